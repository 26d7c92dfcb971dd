// The payable-title detail's read-only history tabs ("Histórico Pagamento", "Nota Entrada",
// "Conversão", "Títulos de Adiantamento", "Hist. Cancelamento Baixa", "Histórico Aprovação"),
// hosted on the window's tab sheets: the show's, tab change's and close's steps that ask them.
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/DetalheCustoPagar.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/PaginasHistoricoPagar.h"
#include "payables/PaginasOcorrenciaAnexoPagar.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/Fields.h"

#include <cmath>

// The pages go before the sub-windows they call, while the window and the list still live
// (the platform's own teardown runs after the members are gone).
TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    LiberaPaginasHistorico();
    PaginaAnexo.reset();
    PaginaOcorrencia.reset();
    PaginaCusto.reset();
    const auto libera = [](auto *&janela) {
        delete janela;
        janela = nullptr;
    };
    libera(F_Titulo_Pagar_Detalhe_Custo);
    libera(F_GerarParcelasContasPagar);
    libera(F_Titulo_Pagar_Detalhe_Ocorrencia);
    libera(F_Titulo_Pagar_Detalhe_Anexos);
}

// The six read-only tabs, built on the window's tab sheets and bound to the list's title.
void TF_Titulo_Pagar_Detalhe::CriaPaginasHistorico()
{
    PaginasHistorico = std::make_unique<TPaginasHistoricoPagar>(
        this, TabSheet3, TabSheet6, tbs_Conversao, tabTitulosAdiantamento,
        tbHistoricoCancelamentoBaixa, tbsHistoricoAprovacao);
    PaginasHistorico->Titulo = Lista ? Lista->Q_TituloPagar : MainTable;
    PaginasHistorico->Origem = [this] { return RG_Origem->Value(); };
    PaginasHistorico->ModificaAnexo = [this] {
        if (PaginaAnexo)
            PaginaAnexo->B_ModificaAnexosClick(PaginaAnexo->B_ModificaAnexos);
    };
}

void TF_Titulo_Pagar_Detalhe::LiberaPaginasHistorico()
{
    PaginasHistorico.reset();
}

void TF_Titulo_Pagar_Detalhe::HistoricoAbreTotal()
{
    PaginasHistorico->AbreTotal();
}

// The list asks for an advance's totals again after the window closed.
void TF_Titulo_Pagar_Detalhe::ReabreTotal()
{
    if (PaginasHistorico)
        PaginasHistorico->AbreTotal();
}

void TF_Titulo_Pagar_Detalhe::HistoricoPreparaAdiantamento(bool adiantamento)
{
    PaginasHistorico->PreparaAdiantamento(adiantamento);
}

void TF_Titulo_Pagar_Detalhe::HistoricoGuardaSqlBaixa()
{
    PaginasHistorico->GuardaSqlBaixa();
}

void TF_Titulo_Pagar_Detalhe::HistoricoConfiguraMoedas()
{
    PaginasHistorico->ConfiguraMoedas();
}

// "Cotação Dia" of the quote pane; the header's line follows it.
void TF_Titulo_Pagar_Detalhe::HistoricoCotacaoDia()
{
    const bool visivel = PaginasHistorico->CotacaoDiaVisivel();
    Label46->SetVisible(visivel);
    DBText32->SetVisible(visivel);
}

void TF_Titulo_Pagar_Detalhe::HistoricoCotacaoDiaVisivel(bool visivel)
{
    PaginasHistorico->Label45->SetVisible(visivel);
    PaginasHistorico->DBText28->SetVisible(visivel);
    Label46->SetVisible(visivel);
    DBText32->SetVisible(visivel);
}

bool TF_Titulo_Pagar_Detalhe::HistoricoAbreBaixa()
{
    return PaginasHistorico->AbreBaixa();
}

void TF_Titulo_Pagar_Detalhe::HistoricoAbreConsultas(int qtdeAprovacao)
{
    PaginasHistorico->AbreConsultas(qtdeAprovacao);
}

void TF_Titulo_Pagar_Detalhe::HistoricoAbreConversao()
{
    PaginasHistorico->AbreConversao();
}

void TF_Titulo_Pagar_Detalhe::HistoricoAbreAdiantamentos()
{
    PaginasHistorico->AbreAdiantamentos();
}

void TF_Titulo_Pagar_Detalhe::HistoricoAbreCancelamento()
{
    PaginasHistorico->AbreHistoricoCancelamento();
}

void TF_Titulo_Pagar_Detalhe::HistoricoAoMostrar()
{
    PaginasHistorico->AoMostrarHistorico();
}

void TF_Titulo_Pagar_Detalhe::HistoricoRestauraLegendas()
{
    PaginasHistorico->RestauraLegendas();
}

void TF_Titulo_Pagar_Detalhe::HistoricoMostraPaineisMoeda(bool estrangeira)
{
    PaginasHistorico->MostraPaineisMoeda(estrangeira);
}

// The title has inbound invoices (the invoice tab's rows).
bool TF_Titulo_Pagar_Detalhe::HistoricoTemNotas()
{
    TQuery *notas = PaginasHistorico->Q_NotaEntrada;
    if (!notas->Active())
        notas->Open();
    return !notas->IsEmpty();
}

void TF_Titulo_Pagar_Detalhe::HistoricoReabreNotas()
{
    TQuery *notas = PaginasHistorico->Q_NotaEntrada;
    notas->Close();
    notas->Open();
}

double TF_Titulo_Pagar_Detalhe::HistoricoValorAtualizado()
{
    return PaginasHistorico->ValorAtualizado();
}

// The quote pane reopened: the title's rate and today's.
std::pair<QVariant, QVariant> TF_Titulo_Pagar_Detalhe::HistoricoCotacao()
{
    TQuery *cotacao = PaginasHistorico->Q_Cotacao;
    cotacao->Close();
    cotacao->Open();
    if (cotacao->IsEmpty())
        return {};
    return {cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO"))->AsVariant(),
            cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->AsVariant()};
}

double TF_Titulo_Pagar_Detalhe::Valor_Pago_Sem_Modalidade()
{
    const double valor = PaginasHistorico->Valor_Pago_Sem_Modalidade();
    PaginasHistorico->AbreBaixa();
    return valor;
}

// The sales-order panel for a title that compensated receivable settlements.
void TF_Titulo_Pagar_Detalhe::Verifica_Titulo_Compensado()
{
    pnlOrdemVenda->SetVisible(PaginasHistorico->Verifica_Titulo_Compensado() > 0);
}
