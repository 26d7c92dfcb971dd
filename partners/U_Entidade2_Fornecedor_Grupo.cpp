/*
 * Edits one link between a supplier, a family and a group, on a query opened for that one key.
 * PreparaDetalhe must run first: it keeps the supplier for new rows, binds the key and opens the
 * query, if asked on a new row. From then on, data changes in the row refresh the save button and
 * the names beside the two codes. The save button, the start of another row and the closing of the
 * window all save through GravaDetalhe, which then hands the saved codes to the register's
 * callback.
 */
#include "partners/U_Entidade2_Fornecedor_Grupo.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "partners/DadosFornecedorAbas.h"
#include "partners/NovosComponentes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_Grupo, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormClose), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_GravaClick),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(EditKeyDown),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(DBEdit1Exit),
               ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(DBEdit2Exit))

TF_Entidade2_Fornecedor_Grupo *F_Entidade2_Fornecedor_Grupo = nullptr;

using namespace orlex::partners;

TF_Entidade2_Fornecedor_Grupo::TF_Entidade2_Fornecedor_Grupo(TComponent *owner)
    : TF_DetailGrid2(owner)
{
    qryGrupoFornecedor =
        NovaQuery(this, "qryGrupoFornecedor",
                  QStringLiteral("SELECT /*PRG # 4373*/ G.CODIGO_FORNECEDOR, G.CODIGO_FAMILIA,"
                                 " G.CODIGO_GRUPO FROM ORLEX_MAT.GRUPO_FORNECEDOR G"
                                 " WHERE G.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                                 "   AND G.CODIGO_FAMILIA = :CODIGO_FAMILIA"
                                 "   AND G.CODIGO_GRUPO = :CODIGO_GRUPO"));
    // The row is found by its OLD_ values because family and group are both key and editable:
    // changing group 3 to 5 sets CODIGO_GRUPO to 5 where it is still 3. The supplier is left out
    // of SET, so an update cannot move the link to another supplier.
    usqlGrupoFornecedor = NovaAtualizacao(
        this, "usqlGrupoFornecedor", qryGrupoFornecedor,
        QStringLiteral(
            "INSERT /*PRG # 4373*/ INTO ORLEX_MAT.GRUPO_FORNECEDOR (CODIGO_FAMILIA, CODIGO_GRUPO,"
            " CODIGO_FORNECEDOR) VALUES (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_FORNECEDOR)"),
        QStringLiteral(
            "UPDATE /*PRG # 4373*/ ORLEX_MAT.GRUPO_FORNECEDOR SET CODIGO_FAMILIA = :CODIGO_FAMILIA,"
            " CODIGO_GRUPO = :CODIGO_GRUPO WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR"
            " AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"),
        QStringLiteral(
            "DELETE /*PRG # 4373*/ FROM ORLEX_MAT.GRUPO_FORNECEDOR"
            " WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR"
            " AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"));
    dsGrupoFornecedor = NovaFonte(this, "dsGrupoFornecedor", qryGrupoFornecedor);
    for (const char *p : {"CODIGO_FORNECEDOR", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
        qryGrupoFornecedor->ParamByName(QLatin1String(p))->SetDataType(ftFloat);
    // The window has no edit for the supplier, so an appended row gets it here. FFornecedor must
    // be set before Append.
    qryGrupoFornecedor->AfterInsert = [this](TDataSet *) {
        qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))
            ->SetAsFloat(FFornecedor);
    };
    qryGrupoFornecedor->OnUpdateError = [](TDataSet *, EDatabaseError &e, TUpdateKind,
                                           TUpdateAction &action) {
        // An error naming this constraint is told as a duplicate family and group; others keep the
        // database's own text.
        Application->MessageBox(
            e.Message().contains(QLatin1String("ORLEX_MAT.MAT0148_0005"))
                ? QStringLiteral("Esta família e este grupo de materiais já estão cadastrados.")
                : e.Message(),
            QStringLiteral("Mensagem"), MB_OK | MB_ICONWARNING);
        action = uaAbort;
    };
    // Values set by code, such as a search result, come through here as well as typed ones, so the
    // button and names follow both.
    dsGrupoFornecedor->OnDataChange = [this](TObject *, TField *) { AtualizaEstado(); };
}

void TF_Entidade2_Fornecedor_Grupo::FormCreate(TObject *) {}

void TF_Entidade2_Fornecedor_Grupo::PreparaDetalhe(double CFornec, double CFamilia, double CGrupo,
                                                   bool Insere)
{
    FFornecedor = CFornec;
    FFamilia = CFamilia;
    FGrupo = CGrupo;
    // Closed before the parameters change, so that Open runs the query again with the new key.
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CFornec);
    qryGrupoFornecedor->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetAsFloat(CFamilia);
    qryGrupoFornecedor->ParamByName(QStringLiteral("CODIGO_GRUPO"))->SetAsFloat(CGrupo);
    qryGrupoFornecedor->Open();
    // Append needs the open query, and its AfterInsert reads the supplier stored above.
    if (Insere)
        qryGrupoFornecedor->Append();
    AtualizaEstado();
}

void TF_Entidade2_Fornecedor_Grupo::FormShow(TObject *)
{
    // SetFocus raises an error on a control that cannot take the focus, hence the test.
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    AtualizaEstado();
}

void TF_Entidade2_Fornecedor_Grupo::AtualizaEstado()
{
    // A data event may arrive before the controls exist; there is nothing to refresh then.
    if (!B_Grava || !DBEdit1)
        return;
    B_Grava->SetEnabled(EmEdicao(qryGrupoFornecedor));
    // The exit handlers serve here as plain lookups and ignore their sender. The group's name
    // depends on the family too, so both are refreshed together.
    DBEdit1Exit(DBEdit1);
    DBEdit2Exit(DBEdit2);
}

// There is no false result: a save that fails by an exception skips the callback and whatever the
// caller does next.
bool TF_Entidade2_Fornecedor_Grupo::GravaDetalhe()
{
    GravaLinhaPropria(qryGrupoFornecedor);
    // The codes are read after the save, so an edited link is reported under its new family and
    // group. An unset callback is skipped, since calling an empty std::function throws.
    if (AtualizaGridFamiliaGrupo)
        AtualizaGridFamiliaGrupo(
            qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsFloat(),
            qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_FAMILIA"))->AsFloat(),
            qryGrupoFornecedor->FieldByName(QStringLiteral("CODIGO_GRUPO"))->AsFloat());
    return true;
}

void TF_Entidade2_Fornecedor_Grupo::B_GravaClick(TObject *)
{
    // Losing the focus makes the current edit run its exit, so text just typed reaches the row
    // before the save.
    orlex::frame::TiraFoco(this);
    if (GravaDetalhe()) {
        SetModalResult(mrOk);
        // A modal window closes by its modal result; one shown otherwise needs Close.
        if (!Modal())
            Close();
    }
}

void TF_Entidade2_Fornecedor_Grupo::B_NovoClick(TObject *)
{
    orlex::frame::TiraFoco(this);
    // A row still in edit is saved before another is appended; with no edit pending, GravaDetalhe
    // is not called.
    if (EmEdicao(qryGrupoFornecedor) && !GravaDetalhe())
        return;
    qryGrupoFornecedor->Append();
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Entidade2_Fornecedor_Grupo::B_SairClick(TObject *)
{
    // Nothing is discarded here: an unsaved row is dealt with in FormClose.
    SetModalResult(mrCancel);
    if (!Modal())
        Close();
}

void TF_Entidade2_Fornecedor_Grupo::FormClose(TObject *, TCloseAction &Action)
{
    PerguntaGravarDados(
        qryGrupoFornecedor, [this] { return GravaDetalhe(); }, Action);
    // With caNone the window stays open, so its query and row must stay open too.
    if (Action != caNone)
        qryGrupoFornecedor->Close();
}

void TF_Entidade2_Fornecedor_Grupo::EditKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    if (Sender == DBEdit1)
        SpeedButton1->Click();
    else if (Sender == DBEdit2)
        SpeedButton2->Click();
}

namespace fornecedor_grupo {

// A code chosen in the shared search into the field (the row into edit first), as an integer.
void Escolhe(TQuery *q, const char *campo, const QVariant &escolha)
{
    // No choice leaves the row out of edit, so the save button is not enabled without a change.
    if (escolha.isNull())
        return;
    if (!EmEdicao(q))
        q->Edit();
    // The cast drops decimals: 15.7 would be stored as 15.
    q->FieldByName(QLatin1String(campo))->SetAsFloat(double(qint64(escolha.toDouble())));
}

} // namespace fornecedor_grupo

void TF_Entidade2_Fornecedor_Grupo::SpeedButton1Click(TObject *)
{
    // The search window and its query are shared with other windows, so text, result column and
    // word option are all set anew before it opens.
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(
        QStringLiteral("SELECT /*PRG # 4373*/ Nome \"Familia\", Codigo_Familia \"Código\""
                       "  FROM ORLEX_MAT.FAMILIA ORDER BY Nome"));
    // Columns count from 1: the name is 1 and the code to return is 2.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    fornecedor_grupo::Escolhe(qryGrupoFornecedor, "CODIGO_FAMILIA", escolha);
    if (!escolha.isNull())
        DBEdit1Exit(DBEdit1);
}

void TF_Entidade2_Fornecedor_Grupo::DBEdit1Exit(TObject *)
{
    // Cleared first, so a blank code or a closed query does not leave the previous name showing.
    lblFamilia->SetCaption(QString());
    if (!qryGrupoFornecedor->Active() || DBEdit1->Text().trimmed().isEmpty())
        return;
    lblFamilia->SetCaption(PegaValorCampo(QStringLiteral("ORLEX_MAT.FAMILIA"),
                                          QStringLiteral("Nome"), QStringLiteral("Codigo_Familia"),
                                          QString(), TextoParaNumero(DBEdit1->Text(), 0))
                               .toString());
}

void TF_Entidade2_Fornecedor_Grupo::SpeedButton2Click(TObject *)
{
    // Groups are listed within one family, so without a family code the user is sent back to that
    // edit.
    if (DBEdit1->Text().trimmed().isEmpty()) {
        Application->MessageBox(QStringLiteral("O código da família não é válido."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONINFORMATION);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        return;
    }
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG # 4373*/ Nome \"Grupo\", Codigo_Grupo \"Código\""
        "  FROM ORLEX_MAT.GRUPO WHERE Codigo_Familia = :CODIGO_FAMILIA ORDER BY Nome"));
    q->ParamByName(QStringLiteral("CODIGO_FAMILIA"))
        ->SetAsFloat(TextoParaNumero(DBEdit1->Text(), 0));
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    fornecedor_grupo::Escolhe(qryGrupoFornecedor, "CODIGO_GRUPO", escolha);
    if (!escolha.isNull())
        DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Fornecedor_Grupo::DBEdit2Exit(TObject *)
{
    lblGrupo->SetCaption(QString());
    if (!qryGrupoFornecedor->Active() || DBEdit2->Text().trimmed().isEmpty())
        return;
    // The group is looked up inside its family: with family 7 and group 3, the key is 3 and the
    // extra condition reads "Codigo_Familia = 7". The cast keeps that number whole in the text.
    lblGrupo->SetCaption(
        PegaValorCampo(
            QStringLiteral("ORLEX_MAT.GRUPO"), QStringLiteral("Nome"),
            QStringLiteral("Codigo_Grupo"),
            QStringLiteral("Codigo_Familia = %1").arg(qint64(TextoParaNumero(DBEdit1->Text(), 0))),
            TextoParaNumero(DBEdit2->Text(), 0))
            .toString());
}
