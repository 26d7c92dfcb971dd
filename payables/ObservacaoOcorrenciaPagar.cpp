/*
 * Shows a text in a read-only memo: Mostra fills the memo first and then opens the form modally,
 * returning once the user closes it.
 */
#include "payables/ObservacaoOcorrenciaPagar.h"

ORLEX_HANDLERS(TF_Titulo_Pagar_Ocorrencia, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow))

void TF_Titulo_Pagar_Ocorrencia::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    Memo1->SetText(QString());
    Memo1->SetReadOnly(true);
}

void TF_Titulo_Pagar_Ocorrencia::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_Titulo_Pagar_Ocorrencia::Mostra(const QString &observacao)
{
    Memo1->SetText(observacao);
    ShowModal();
}
