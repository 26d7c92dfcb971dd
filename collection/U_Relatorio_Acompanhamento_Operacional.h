// "Acompanhamento de Inadimplência Operacional - Analítico" (FIN070): the open titles and
// post-dated cheques the follow-up desk's filters select, landscape A4, grouped by agent, one
// line per document with its values, the customer's situation and, when the latest report-type
// dialog asks for them, its two latest collection comments; subtotals per agent and totals.
#pragma once

#include <span>

#include "frame/U_Relatorio_Default.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"

#include <QString>

class TF_Consulta_Acompanhamento_Operacional;

namespace orlex::collection {

// The follow-up desk's filters as the reports' header lines show them and their queries read.
struct TFiltrosAcompanhamento {
    QString Empresas;       // the company memo's lines joined by ", " (empty: all)
    int Regiao = 0;         // 0: all
    QString NomeRegiao;
    int Equipe = 0;         // sales team, 0: all
    QString NomeEquipe;
    int Representante = 0;  // 0: all
    QString NomeRepresentante;
    int Criterio = 0;       // 0 days overdue, 1 due period, 2 dunning ruler
    int DiasDe = 0, DiasAte = 0;
    QString DataTexto;      // the reference date as typed
    TDateTime Data;         // the reference date
    TDateTime Inicio, Fim;  // the due period
    bool Cheques = true;    // "Incluir Cheques Pré-Datados"
};

// The texts of the header lines: "Empresa:", "Região Venda:", "Equipe Venda:", "Agente:" and
// the criterion's caption, window and "Data:" line.
struct TCabecalhoAcompanhamento {
    QString Empresa, Regiao, NomeRegiao, Equipe, NomeEquipe, Agente, NomeAgente;
    QString Criterio;      // "Dias Atraso" or "Vencimento"
    QString Janela;        // "30 a 999", or the period's short dates
    bool MostraDe = true;  // the word "De" and the "Data:" line
    QString Data;
};
TCabecalhoAcompanhamento MontaCabecalho(const TFiltrosAcompanhamento &f);

// The header lines of both reports, made on a band of the report's form.
struct TLinhasCabecalho {
    TQRLabel *Empresa = nullptr, *Regiao = nullptr, *NomeRegiao = nullptr, *Equipe = nullptr;
    TQRLabel *NomeEquipe = nullptr, *Agente = nullptr, *NomeAgente = nullptr;
    TQRLabel *Criterio = nullptr, *De = nullptr, *Janela = nullptr, *DataTitulo = nullptr;
    TQRLabel *Data = nullptr;
    void Preenche(const TFiltrosAcompanhamento &f);
};
// A label of the reports' small font on the band.
TQRLabel *NovoRotulo(TComponent *dono, TQRCustomBand *banda, double x, double y, double largura,
                     const QString &texto, bool negrito = false,
                     TAlignment alinhamento = taLeftJustify);
// A column of the reports' lines: its heading, field, place, width, alignment and mask.
struct TColunaRelatorio {
    const char *Titulo;
    const char *Campo;
    double X, Largura;
    bool Direita;
    const char *Mascara;
};
// The headings of the columns, bold, at height y of the band.
void RotulosColunas(TComponent *dono, TQRCustomBand *banda, double y,
                    std::span<const TColunaRelatorio> colunas);
// The header lines from the band's top, 56 pixels high, with the report's code at the right.
TLinhasCabecalho CriaLinhasCabecalho(TComponent *dono, TQRCustomBand *banda,
                                     const QString &codigo);
// The base's footer widened to landscape, with the user's field and the moment of printing
// to the minute.
void RodapePaisagem(TF_Relatorio_Default *relatorio, TDataSet *dados);
// The follow-up desk's filters as they stand (refills the company key list 10).
TFiltrosAcompanhamento FiltrosAcompanhamento(TF_Consulta_Acompanhamento_Operacional *desk);

} // namespace orlex::collection

class TF_Relatorio_Acompanhamento_Operacional : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Acompanhamento_Operacional, TF_Relatorio_Default)
public:
    TQuery *Q_Relatorio = nullptr;

    TQRBand *QRBandCabecalho = nullptr;
    orlex::collection::TLinhasCabecalho Linhas;
    TQRGroup *QRGroup1 = nullptr; // agent
    TQRGroup *QRGroup2 = nullptr; // document
    TQRBand *QRBand1 = nullptr;   // comment line
    TQRBand *QRBand3 = nullptr;   // agent footer
    TQRBand *SummaryBand1 = nullptr;
    TQRLabel *lbSubtotal[5] = {};
    TQRLabel *lbTotal[5] = {};

    // Agent subtotals and report totals of VALOR, VALOR_ABERTO, VALOR_RECEBIDO, SALDO_DEVEDOR
    // and SALDO.
    double valor = 0, valor_aberto = 0, valor_recebido = 0, saldo_real = 0, saldo_corrigido = 0;
    double total_valor = 0, total_valor_aberto = 0, total_valor_recebido = 0,
           total_saldo_real = 0, total_saldo_corrigido = 0;

    // Fills the header lines from the desk's filters.
    void Cabecalho(const orlex::collection::TFiltrosAcompanhamento &f);
    // Sets the query's text, blocks and parameters from the filters (the company key list 10
    // is filled by the desk) and opens it. The marked documents only (keys 1 and 2) with
    // selecionados.
    void AbreConsulta(const orlex::collection::TFiltrosAcompanhamento &f,
                      bool selecionados = false);

    void FormCreate(TObject *Sender);
    void F_Relatorio_DefaultBeforePrint(TObject *Sender, bool &PrintReport);
    void QRGroup1AfterPrint(TObject *Sender, bool BandPrinted);
    void QRGroup2AfterPrint(TObject *Sender, bool BandPrinted);
    void QRBand1BeforePrint(TObject *Sender, bool &PrintBand);
    void QRBand3BeforePrint(TObject *Sender, bool &PrintBand);
    void SummaryBand1BeforePrint(TObject *Sender, bool &PrintBand);
    void QRBand4BeforePrint(TObject *Sender, bool &PrintBand);

protected:
    explicit TF_Relatorio_Acompanhamento_Operacional(TComponent *owner);

private:
    TQRLabel *Rotulo(TQRCustomBand *banda, double x, double y, double largura,
                     const QString &texto, bool negrito = false,
                     TAlignment alinhamento = taLeftJustify);
    TQRDBText *Campo(TQRCustomBand *banda, double x, double y, double largura,
                     const QString &campo, const QString &mascara = QString(),
                     TAlignment alinhamento = taLeftJustify, bool negrito = false);
};
