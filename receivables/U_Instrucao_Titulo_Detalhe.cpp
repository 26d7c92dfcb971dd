/*
 * Completes one pending row in a modal dialog. Edita sets up the complement field for the
 * requested form, shows the screen and touches the caller's row only after mrOk. B_OKClick is the
 * gate: while RecusaComplemento returns a message the modal result stays unset and the dialog
 * stays open. The keyboard shortcuts click the buttons, so they pass the same check.
 */
#include "receivables/U_Instrucao_Titulo_Detalhe.h"

#include "frame/U_Funcoes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

using namespace orlex::receivables;

ORLEX_HANDLERS(TF_Instrucao_Titulo_Detalhe, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormKeyDown),
               ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick))

bool TF_Instrucao_Titulo_Detalhe::Edita(InstrucaoPendente &linha, FormaComplemento forma)
{
    Forma = forma;
    Edit_Complemento->SetEditMask(MascaraComplemento(forma));
    const bool editavel = forma != FormaComplemento::Nenhum;
    // A lone dot stands for an absent complement, so an editable field shows it as blank.
    Edit_Complemento->SetText(editavel && linha.Complemento != u"." ? linha.Complemento
                                                                     : QString());
    if (!editavel)
        Edit_Complemento->SetText(QStringLiteral("."));
    Edit_Complemento->SetEnabled(editavel);
    Edit_Complemento->SetReadOnly(!editavel);
    Edit_Complemento->SetColor(editavel ? clWindow : clMenu);
    // The remark starts blank for each row, because the same dialog object may serve many.
    Memo_Observacao->SetText(QString());
    if (ShowModal() != mrOk)
        return false;
    // FormShow fills the date field during ShowModal, so it can be read only now.
    linha.Data = StrToDate(Edit_Data->Text());
    linha.Complemento = ComplementoGravado(forma, Edit_Complemento->Text().trimmed());
    const QString observacao = Memo_Observacao->Text().trimmed();
    // A blank remark is stored as a dot, and a longer one is cut to 1024 characters.
    linha.Observacao = observacao.isEmpty() ? QStringLiteral(".") : observacao.left(1024);
    return true;
}

void TF_Instrucao_Titulo_Detalhe::FormShow(TObject *)
{
    Edit_Data->SetText(DateToStr(std::floor(PegaDataServidor())));
    Edit_Data->SetEnabled(false);
    if (Edit_Complemento->Enabled() && Edit_Complemento->CanFocus())
        Edit_Complemento->SetFocus();
}

void TF_Instrucao_Titulo_Detalhe::FormKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_INSERT)
        B_OK->Click();
    else if (Key == VK_ESCAPE)
        B_Cancela->Click();
}

void TF_Instrucao_Titulo_Detalhe::B_OKClick(TObject *)
{
    const QString recusa = RecusaComplemento(Forma, Edit_Complemento->Text());
    if (!recusa.isEmpty()) {
        MessageDlg(recusa, mtError, {mbOK}, 0);
        if (Edit_Complemento->CanFocus())
            Edit_Complemento->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TF_Instrucao_Titulo_Detalhe::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}
