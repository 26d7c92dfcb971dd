// The payable-title detail's read-only history tabs ("Histórico Pagamento", "Nota Entrada",
// "Conversão", "Títulos de Adiantamento", "Hist. Cancelamento Baixa", "Histórico Aprovação"):
// until their pages are installed the six tabs stay empty and the show's steps that ask them
// answer from the stored title (see U_Titulo_Pagar_Detalhe.h).
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/DetalheCustoPagar.h"
#include "payables/DetalheOcorrenciaAnexoPagar.h"
#include "payables/PaginaCustoPagar.h"
#include "payables/PaginasOcorrenciaAnexoPagar.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "platform/db/Fields.h"

#include <cmath>

using orlex::frame::NovaConsulta;

namespace {

QVariant ValorHistoricoPagar(const QStringList &sql, double chave)
{
    auto q = NovaConsulta(sql);
    q->ParamByName(QStringLiteral("chave"))->SetAsFloat(chave);
    q->Open();
    return q->IsEmpty() || q->Fields(0)->IsNull() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

// The history pages, until installed: nothing on their tabs.
class TPaginasHistoricoPagar {};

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

void TF_Titulo_Pagar_Detalhe::CriaPaginasHistorico() {}
void TF_Titulo_Pagar_Detalhe::LiberaPaginasHistorico()
{
    PaginasHistorico.reset();
}
void TF_Titulo_Pagar_Detalhe::HistoricoAbreTotal() {}
void TF_Titulo_Pagar_Detalhe::ReabreTotal() {}
void TF_Titulo_Pagar_Detalhe::HistoricoPreparaAdiantamento(bool adiantamento)
{
    TabSheet6->SetCaption(adiantamento ? QStringLiteral("Compensação")
                                       : QStringLiteral("Nota Entrada"));
}
void TF_Titulo_Pagar_Detalhe::HistoricoGuardaSqlBaixa() {}
void TF_Titulo_Pagar_Detalhe::HistoricoConfiguraMoedas() {}

// "Cotação Dia" exactly for an index other than the two currencies of the configuration.
void TF_Titulo_Pagar_Detalhe::HistoricoCotacaoDia()
{
    TField *indice = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"));
    const double nacional = PegaConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    const double estrangeira = PegaConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble();
    HistoricoCotacaoDiaVisivel(!indice->IsNull() && indice->AsFloat() != nacional &&
                               indice->AsFloat() != estrangeira);
}

void TF_Titulo_Pagar_Detalhe::HistoricoCotacaoDiaVisivel(bool visivel)
{
    Label46->SetVisible(visivel);
    DBText32->SetVisible(visivel);
}

bool TF_Titulo_Pagar_Detalhe::HistoricoAbreBaixa()
{
    return false;
}
void TF_Titulo_Pagar_Detalhe::HistoricoAbreConsultas(int qtdeAprovacao)
{
    tbsHistoricoAprovacao->SetTabVisible(qtdeAprovacao > 1);
}
void TF_Titulo_Pagar_Detalhe::HistoricoAbreConversao()
{
    tbs_Conversao->SetTabVisible(false);
}
void TF_Titulo_Pagar_Detalhe::HistoricoAbreAdiantamentos()
{
    tabTitulosAdiantamento->SetTabVisible(false);
}
void TF_Titulo_Pagar_Detalhe::HistoricoAbreCancelamento() {}
void TF_Titulo_Pagar_Detalhe::HistoricoAoMostrar() {}
void TF_Titulo_Pagar_Detalhe::HistoricoRestauraLegendas() {}
void TF_Titulo_Pagar_Detalhe::HistoricoMostraPaineisMoeda(bool) {}

// The title has inbound invoices: its own, or due dates of invoices that point to it.
bool TF_Titulo_Pagar_Detalhe::HistoricoTemNotas()
{
    return !ValorHistoricoPagar(
                {QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_PAGAR"),
                 QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :chave AND "
                                "SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"),
                 QStringLiteral("UNION ALL SELECT 1 FROM ORLEX_MAT.VENCIMENTOS_NOTA"),
                 QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :chave")},
                Chave())
                .isNull();
}

void TF_Titulo_Pagar_Detalhe::HistoricoReabreNotas() {}

double TF_Titulo_Pagar_Detalhe::HistoricoValorAtualizado()
{
    return ValorHistoricoPagar(
               {QStringLiteral("SELECT /* PRG #4044 */ ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO("
                               "t.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_ATUALIZADO"),
                QStringLiteral(
                    "  FROM ORLEX_FIN.TITULO_PAGAR t WHERE t.SEQUENCIAL_TITULO_PAGAR = :chave")},
               Chave())
        .toDouble();
}

std::pair<QVariant, QVariant> TF_Titulo_Pagar_Detalhe::HistoricoCotacao()
{
    auto q = NovaConsulta(
        {QStringLiteral("SELECT CASE WHEN :ORIGEM = 'T' THEN :VALOR ELSE "
                        "ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,"),
         QStringLiteral(
             "       ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE FROM DUAL")});
    q->ParamByName(QStringLiteral("ORIGEM"))->SetAsString(RG_Origem->Value());
    q->ParamByName(QStringLiteral("VALOR"))
        ->SetAsFloat(MainTable->FieldByName(QStringLiteral("VALOR_CAMBIO"))->AsFloat());
    q->ParamByName(QStringLiteral("CODIGO_INDICE"))
        ->SetAsFloat(MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->AsFloat());
    q->ParamByName(QStringLiteral("HOJE"))
        ->SetAsDateTime(MainTable->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime());
    q->Open();
    return {q->Fields(0)->AsVariant(), q->Fields(1)->AsVariant()};
}

double TF_Titulo_Pagar_Detalhe::Valor_Pago_Sem_Modalidade()
{
    return 0;
}

void TF_Titulo_Pagar_Detalhe::Verifica_Titulo_Compensado()
{
    pnlOrdemVenda->SetVisible(false);
}
