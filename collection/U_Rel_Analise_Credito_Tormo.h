// "Informações para Análise de Crédito": the band report of the credit-analysis window. Once,
// the customer block (register, region, limits, block situation); then the titles of the
// period with every receipt (title columns on a title's first line only) and their totals; the
// post-dated cheques with their movements and totals, and the grand totals; the average payment
// delay of the title lines; and, when asked, the customer's occurrences of the period. The
// column captions of the section in progress repeat under the period line on every page.
#pragma once

#include "frame/U_Relatorio_Default.h"

#include "platform/db/DBTables.h"

#include <QDate>
#include <QString>

class TF_Relatorio_Analise_Credito_Tormo;

namespace orlex::collection {
// The delay text of a line: days is the absolute value of ATRASO (an empty one counts 0).
QString TextoAtraso(const QVariant &atraso, const QString &situacao, bool cheque);
} // namespace orlex::collection

class TF_Rel_Analise_Credito_Tormo : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Rel_Analise_Credito_Tormo, TF_Relatorio_Default)
public:
    // The window whose queries the report reads, its period and its choices.
    void Prepara(TF_Relatorio_Analise_Credito_Tormo *parametros);

    void FormCreate(TObject *Sender);

    // Counters, reset when the report starts.
    QString Chave_Anterior;
    int contador = 0, prazo = 0;
    double Total_Titulos = 0, Total_Titulos_Vencidos = 0, Total_Aberto_Titulos = 0,
           Titulos_A_Vencer = 0, total_vencer = 0, total_vencido = 0, saldo_total = 0;
    // The cheques' open value, overdue and to fall due, once per cheque.
    QString ChequeAnterior;
    double Cheques_Aberto = 0, Cheques_Vencidos = 0, Cheques_A_Vencer = 0;
    // 0 no section, 1 titles, 2 cheques: the captions the column header shows.
    int Secao = 0;

protected:
    explicit TF_Rel_Analise_Credito_Tormo(TComponent *owner);

private:
    TF_Relatorio_Analise_Credito_Tormo *P = nullptr;
    TQRLabel *Rotulo(TQRCustomBand *banda, double x, double y, double largura,
                     const QString &texto, bool negrito = false,
                     TAlignment alinhamento = taLeftJustify);
    TQRDBText *Campo(TQRCustomBand *banda, TDataSet *dados, double x, double y, double largura,
                     const QString &campo, const QString &mascara = QString(),
                     TAlignment alinhamento = taLeftJustify);
    void Monta();
    bool FMontado = false;
    TQRLabel *lbPeriodo = nullptr, *lbTitulos = nullptr, *lbSituacao = nullptr;
    TQRLabel *lbRegiao = nullptr, *lbCnpj = nullptr, *lbAtrasoTitulo = nullptr,
             *lbAtrasoCheque = nullptr, *lbAtrasoMedio = nullptr;
    TQRLabel *lbVencidos = nullptr, *lbAVencer = nullptr, *lbAbertoTitulos = nullptr;
    TQRLabel *lbChequesVencidos = nullptr, *lbChequesAVencer = nullptr,
             *lbTotalAbertoCheques = nullptr;
    TQRLabel *lbTotalVencidos = nullptr, *lbTotalAVencer = nullptr, *lbTotalAberto = nullptr;
    std::vector<TQRPrintable *> FCaptionsTitulo, FCaptionsCheque, FColunasTitulo;
};
