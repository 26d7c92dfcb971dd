/*
 * Keeps the next follow-up date editable only while its check box is ticked; when the form shows,
 * the box is ticked if the record already has a date.
 */
#include "collection/U_AcompanhamentoCobranca.h"

ORLEX_HANDLERS(TF_AcompanhamentoCobranca, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(cbProximoAcompanhamentoClick))

void TF_AcompanhamentoCobranca::FormShow(TObject *Sender)
{
    FirstTabField = DBRichEdit1;
    inherited::FormShow(Sender);
    // Without a table the box starts cleared, as it does for a null date.
    const bool data =
        MainTable && !MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->IsNull();
    cbProximoAcompanhamento->SetChecked(data);
    HabilitaData(data);
}

void TF_AcompanhamentoCobranca::cbProximoAcompanhamentoClick(TObject *)
{
    // A date already typed stays when the box is cleared.
    HabilitaData(cbProximoAcompanhamento->Checked());
}

void TF_AcompanhamentoCobranca::HabilitaData(bool habilita)
{
    dtProximoAcompanhamento->SetEnabled(habilita);
    dtProximoAcompanhamento->SetColor(habilita ? clWindow : clBtnFace);
}
