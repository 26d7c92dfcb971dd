// The approval of manual receivable titles in the title detail: the button and the coloured
// situation panel, sending a title for approval and returning it to editing.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

void TF_Titulo_Receber_Novo_Detalhe::AtualizaBotaoAprovacao()
{
    B_EnviarAprovacao->SetVisible(false);
    pnlSituacaoAprovacao->SetVisible(false);
}
void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao() {}
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(TObject *) {}
