// The promissory note: one note per receivable title listed under key 0 of ORLEX.CLAUSULA_IN,
// the customer promising to pay the title's value on its due date to the title's company, the
// due date and the value in words filled with asterisks to the end of their lines, and below
// each note the titles settled into it. Custom paper 210.08 x 137.58 mm, 10 mm margins, no
// page header or footer; the report prints even without rows.
#pragma once

#include "frame/U_Relatorio_Default.h"
#include "platform/db/DBTables.h"

#include <QStringList>

class TF_RRelatorioNotaPromissoria : public TF_Relatorio_Default {
    ORLEX_FORM(TF_RRelatorioNotaPromissoria, TF_Relatorio_Default)
public:
    TQuery *Q_Relatorio = nullptr;
    TQuery *Q_Titulos = nullptr;

    TQRBand *QRBandNota = nullptr;
    TQRLabel *QRLabelVencimento = nullptr;
    TQRLabel *QRLabelNumero = nullptr;
    TQRLabel *QRLabelValor = nullptr;
    TQRLabel *QRLabelData1 = nullptr;
    TQRLabel *QRLabelData2 = nullptr;
    TQRLabel *QRLabelEmpresa = nullptr;
    TQRLabel *QRLabelCgcEmpresa = nullptr;
    TQRLabel *QRLabelExtenso1 = nullptr;
    TQRLabel *QRLabelExtenso2 = nullptr;
    TQRLabel *QRLabelPagavel = nullptr;
    TQRLabel *QRLabelEmitente = nullptr;
    TQRLabel *QRLabelDataEmissao = nullptr;
    TQRLabel *QRLabelCgcCliente = nullptr;
    TQRLabel *QRLabelEndereco = nullptr;
    TQRBand *QRBandCabecalhoTitulos = nullptr;
    TQRSubDetail *QRSubDetailTitulos = nullptr;
    TQRLabel *QRLabelReferente = nullptr;
    TQRLabel *QRLabelNumeroTitulo = nullptr;
    TQRLabel *QRLabelValorTitulo = nullptr;
    TQRLabel *QRLabelValorLiquido = nullptr;
    TQRBand *QRBandFimTitulos = nullptr;

    // Close and open the report query (the titles of key 0), then the preview.
    void Mostra();
    // The same pages written to a PDF file.
    void GravaPdf(const QString &arquivo);

protected:
    explicit TF_RRelatorioNotaPromissoria(TComponent *owner);

private:
    void Monta();
    void Abre();
    void AntesNota(bool &imprime);
    void AntesTitulo(bool &imprime);
};

namespace orlex::receivables {

// The text split into two lines of the label's width in its font: the text followed by 300
// " *" word-wrapped, each of the first two lines followed by 80 " *" (the label cuts what
// overflows); what wraps beyond two lines is dropped.
QStringList DuasLinhasComAsteriscos(const QString &texto, TQRPrintable *rotulo);
// "cinco dia(s) do mês de janeiro do ano de dois mil e vinte e três".
QString DataPorExtenso(TDateTime data);
// The Portuguese month name, "janeiro" to "dezembro".
QString NomeMes(int mes);

// The notes of the titles: key 0 of ORLEX.CLAUSULA_IN emptied and filled with the keys, then
// the preview.
void ImprimeNotasPromissorias(const QList<double> &titulos);

} // namespace orlex::receivables
