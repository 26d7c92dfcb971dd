// The pages of the receivable title detail that follow the title: instructions, boleto,
// negotiation, settlements, conversion, credit bureau, observations, comments, commission and
// cancelled settlements, with their dialogs.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

void TF_Titulo_Receber_Novo_Detalhe::CriaPaginas() {}
void TF_Titulo_Receber_Novo_Detalhe::ReabrePaginas() {}
bool TF_Titulo_Receber_Novo_Detalhe::TemBaixas() const { return false; }
void TF_Titulo_Receber_Novo_Detalhe::GravaObservacoes() {}
void TF_Titulo_Receber_Novo_Detalhe::LiberaPaginas() {}
