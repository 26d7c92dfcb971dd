/*
 * Adds one comment through the desk's own Q_Comentario query, so the dialog keeps no data of its
 * own and needs F_Consulta_Acompanhamento_Operacional alive. Showing it starts a new row, which OK
 * posts and commits before closing with mrOk, and Cancel discards. When DBMemo1 is read-only, all
 * three handlers leave the query untouched.
 */
#include "collection/U_Consulta_Acompanhamento_Operacional_Comentarios.h"

#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Consulta_Acompanhamento_Operacional_Comentarios, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick))

namespace {

TQuery *Comentarios()
{
    return F_Consulta_Acompanhamento_Operacional->Q_Comentario;
}

} // namespace

void TF_Consulta_Acompanhamento_Operacional_Comentarios::FormShow(TObject *)
{
    if (DBMemo1->ReadOnly())
        return;
    F_Consulta_Acompanhamento_Operacional->CarregaComentarios();
    if (!Comentarios()->Active())
        Comentarios()->Open();
    Comentarios()->Insert();
}

void TF_Consulta_Acompanhamento_Operacional_Comentarios::B_OKClick(TObject *)
{
    if (DBMemo1->ReadOnly()) {
        Close();
        return;
    }
    // Text of spaces alone counts as empty; the dialog stays open with the row still unposted.
    if (DBMemo1->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário digitar o comentário!"), mtWarning, {mbOK}, 0);
        return;
    }
    // The post writes the comment at once (the list's after-post).
    Comentarios()->Post();
    Comentarios()->CommitUpdates();
    SetModalResult(mrOk);
}

void TF_Consulta_Acompanhamento_Operacional_Comentarios::B_CancelaClick(TObject *)
{
    if (!DBMemo1->ReadOnly()) {
        if (Comentarios()->State() == dsInsert || Comentarios()->State() == dsEdit)
            Comentarios()->Cancel();
        Comentarios()->CancelUpdates();
    }
    Close();
}
