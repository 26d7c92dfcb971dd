// The read-only tabs of the payable-title detail, built on the pages the detail gives them:
// "Histórico Pagamento" (settlements, reversals and pending invoice settlements, the amounts per
// currency and the printout), "Nota Entrada" ("Compensação" for an advance, with its totals and
// the settlements it paid), "Conversão", "Títulos de Adiantamento", "Hist. Cancelamento Baixa"
// and "Histórico Aprovação"; and the two figures of the title that rest on the history
// (`Valor_Pago_Sem_Modalidade`, `Verifica_Titulo_Compensado`).
#pragma once

#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QString>

#include <functional>

class TPaginasHistoricoPagar {
public:
    // owner owns what is built; the six pages are the detail's tab sheets, in the order
    // "Histórico Pagamento" (TabSheet3), "Nota Entrada" (TabSheet6), "Conversão"
    // (tbs_Conversao), "Títulos de Adiantamento" (tabTitulosAdiantamento), "Hist. Cancelamento
    // Baixa" (tbHistoricoCancelamentoBaixa) and "Histórico Aprovação" (tbsHistoricoAprovacao).
    TPaginasHistoricoPagar(TComponent *owner, TTabSheet *TabSheet3, TTabSheet *TabSheet6,
                           TTabSheet *tbs_Conversao, TTabSheet *tabTitulosAdiantamento,
                           TTabSheet *tbHistoricoCancelamentoBaixa,
                           TTabSheet *tbsHistoricoAprovacao);

    // Inputs the detail sets once, after construction:
    // - Titulo: the list's title query; its current row is the title shown (key
    //   SEQUENCIAL_TITULO_PAGAR). The summary panes are bound to it.
    // - Origem: the value of the window's origin selector ("M", "T", "A", ...; empty when none).
    // - ModificaAnexo: a double click on the invoice grid or on the "Tipo Baixa" grid (the
    //   attachment tab's modify); unset: nothing.
    // - AnexosNotaEntrada: the button " &Anexos" of the invoice tab (the invoice's attachments);
    //   unset: the button stays disabled.
    TQuery *Titulo = nullptr;
    std::function<QString()> Origem;
    std::function<void()> ModificaAnexo;
    std::function<void()> AnexosNotaEntrada;

    // Queries of the tabs (all read-only, on the main connection).
    TQuery *Q_Baixa = nullptr;       // payment history (its SQL kept as sql_baixa)
    TQuery *Q_Resumo = nullptr;      // settled amounts per currency
    TQuery *Q_ConfigOrlex = nullptr; // currencies of the configuration and of the payments
    TQuery *Q_Cotacao = nullptr;     // the title's rate and today's rate
    TQuery *Q_NotaEntrada = nullptr;
    TQuery *Q_Total = nullptr;     // an advance's totals
    TQuery *Q_TipoBaixa = nullptr; // settlements paid with an advance
    TQuery *Q_TitulosAdiantamento = nullptr;
    TQuery *Q_ConversaoOrigem = nullptr;
    TQuery *Q_ConversaoDestino = nullptr;
    TQuery *Q_HistoricoCancelamento = nullptr;
    TQuery *Q_HistoricoAprovacao = nullptr;
    TQuery *Q_ValorAtualizado = nullptr; // VALOR_ATUALIZADO of the stored title today

    // Controls the detail may touch.
    TDBGrid *DBGrid1 = nullptr;           // payment history
    TSpeedButton *b_imprimir = nullptr;   // "Im&prime": the payment-history report
    TLabel *lbMoedaNacional = nullptr;    // "Moeda Nacional"
    TLabel *lbMoedaEstrangeira = nullptr; // the title's currency sign
    TLabel *LbNacional = nullptr;         // "Liquidado" lines
    TLabel *LbEstrangeira1 = nullptr;
    TLabel *LbEstrangeira2 = nullptr;
    TLabel *Label42 = nullptr;   // "Em Aberto"
    TDBText *DBText11 = nullptr; // its value while the history has rows (Q_Baixa's VALOR_ABERTO)
    TDBText *DBText35 = nullptr; // its value without rows (the title's VALOR_ATUALIZADO)
    TDBText *DBText27 = nullptr; // the settled amount of foreign line 1
    TDBText *DBText15 = nullptr; // the settled amount of foreign line 2
    TLabel *Label45 = nullptr;   // "Cotação Dia" of the quote pane
    TDBText *DBText28 = nullptr;
    TPanel *pLegenda = nullptr;
    TPanel *pMoedaNacional = nullptr;
    TPanel *pCotacao = nullptr;
    TPanel *pMoedaEstrangeira = nullptr;
    TPanel *p_Total = nullptr; // an advance's totals (invoice tab)
    TGroupBox *gbNotaEntrada = nullptr;
    TGroupBox *gbTipoBaixa = nullptr;
    TDBGrid *dbg_NotaEntrada = nullptr;
    TSpeedButton *SpeedButton6 = nullptr;        // "&Vencimentos"
    TSpeedButton *B_AnexosNotaEntrada = nullptr; // " &Anexos"
    TDBGrid *dbg_TipoBaixa = nullptr;
    TDBGrid *dbg_Origem = nullptr;  // conversion: origin titles
    TDBGrid *dbg_Destino = nullptr; // conversion: destination titles
    TDBGrid *dbg_TitulosAdiantamento = nullptr;
    TDBGrid *dbg_HistoricoCancelamento = nullptr;
    TDBGrid *dbg_HistoricoAprovacao = nullptr;

    // Show steps, in the order the detail runs them; "the key" is the title's
    // SEQUENCIAL_TITULO_PAGAR.
    void AbreTotal(); // step 2: Q_Total for the key (also after the window closed)
    void PreparaAdiantamento(bool adiantamento); // step 3: totals and "Tipo Baixa"; caption
                                                 // "Compensação" or "Nota Entrada"
    void GuardaSqlBaixa();                       // step 4: keeps Q_Baixa's SQL as sql_baixa
    void ConfiguraMoedas();   // step 10: opens Q_ConfigOrlex; currency captions and lines
    bool CotacaoDiaVisivel(); // step 11: shows Label45/DBText28; true when "Cotação Dia" applies
    bool AbreBaixa();         // step 12: Q_Baixa from sql_baixa; enables b_imprimir; true with rows
    // Step 13, the queries of these tabs: Q_ConfigOrlex, Q_Resumo, Q_Cotacao,
    // Q_HistoricoAprovacao (its tab visible exactly when qtdeAprovacaoFinanceira > 1),
    // Q_NotaEntrada, Q_TipoBaixa.
    void AbreConsultas(int qtdeAprovacaoFinanceira);
    bool AbreConversao();     // step 31: the conversion of the key; the tab visible (and true) with
                              // destination rows
    bool AbreAdiantamentos(); // step 32: the tab visible (and true) with rows
    void AbreHistoricoCancelamento(); // step 37
    // Step 38: the number of receivable settlements (type "CD") the title compensated; the
    // detail shows its sales-order panel exactly when it is above 0.
    int Verifica_Titulo_Compensado();

    // Tab change to "Histórico Pagamento": currency panes and sign as at show; a title with no
    // open amount gets COTACAO_HOJE 0 (when its row is in edit or insert).
    void AoMostrarHistorico();
    // Close: the captions the show extends back to "Liquidado" and "Moeda Nacional".
    void RestauraLegendas();
    // The panes of the history tab: legend and national always, quote and foreign with a
    // foreign-currency title.
    void MostraPaineisMoeda(bool estrangeira);

    // The gross amount settled outside payment modalities: payments without a modality,
    // invoice settlements (pending ones too), less reversals. Leaves Q_Baixa filtered; the
    // caller reopens it with AbreBaixa().
    double Valor_Pago_Sem_Modalidade();
    // The updated value of the stored title today (0 when it is not stored).
    double ValorAtualizado();

    // Handlers. The printout goes to the preview, or into the PDF file when one is named.
    void b_imprimirClick(TObject *Sender);
    void Imprime(const QString &arquivoPdf = {});
    void SpeedButton6Click(TObject *Sender); // "&Vencimentos": the invoice's due dates

    // The "Em Aberto" amount as shown.
    QString EmAberto() const;

private:
    double Chave() const;
    QVariant CampoTitulo(const char *nome) const;
    void Liga(); // binds the summary panes to Titulo
    bool TituloMostrado(TDBGrid *grade, int recNo) const;
    void Reabre(TQuery *q, const char *parametro, const QVariant &valor);
    void MostraMoedaTitulo();
    void PosicionaLinhas(); // the foreign lines shown, "Em Aberto" below them
    void AtualizaEmAberto();
    QString sql_baixa;
    bool FEstrangeira1Visivel = false, FEstrangeira2Visivel = false;
    TDataSource *DS_Titulo = nullptr;
    TTabSheet *FHistorico = nullptr, *FNotaEntrada = nullptr, *FConversao = nullptr,
              *FAdiantamentos = nullptr, *FCancelamento = nullptr, *FAprovacao = nullptr;
};
