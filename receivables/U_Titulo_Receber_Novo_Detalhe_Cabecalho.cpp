// The header of the receivable title detail, its "Documento" and "Lucros e Perdas" pages and the
// title's bank account: which fields may be changed, the look-ups of its codes, the account
// check, the values and the currency.
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

void TF_Titulo_Receber_Novo_Detalhe::HabilitaCabecalho(bool) {}
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool) {}
void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool) {}
bool TF_Titulo_Receber_Novo_Detalhe::ExisteInstrucaoCampo(const QString &) { return false; }
void TF_Titulo_Receber_Novo_Detalhe::AplicaRegrasInstrucao() {}
void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo() {}
void TF_Titulo_Receber_Novo_Detalhe::CabecalhoAntesDasPaginas() {}
void TF_Titulo_Receber_Novo_Detalhe::CabecalhoDepoisDasPaginas() {}
void TF_Titulo_Receber_Novo_Detalhe::CabecalhoNovoRegistro() {}
void TF_Titulo_Receber_Novo_Detalhe::CabecalhoAoFechar() {}
bool TF_Titulo_Receber_Novo_Detalhe::BuscarDadosConta(const QVariant &) { return false; }
void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente() {}
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(const QString &) { return {}; }
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(const QVariant &) {}
