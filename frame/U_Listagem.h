// The run-time listing of a list screen: its columns built from a grid's columns (caption,
// field, width, alignment) in a column header and a detail band; a column that does not fit
// turns the page to landscape once, one that does not fit in landscape either is left out.
#pragma once

#include "frame/U_Relatorio_Default.h"
#include "platform/ui/DBGrids.h"

#include <vector>

namespace orlex::frame {

// One column of a listing as a list screen hands it over.
struct TColunaListagem {
    QString Campo;  // field name of the data set
    QString Titulo; // caption
    int Largura = 64;
    TAlignment AlinhamentoTitulo = taLeftJustify;
    TAlignment Alinhamento = taLeftJustify;
};

// The parts of a listing report the builder fills.
struct TPartesListagem {
    TQuickRep *Relatorio = nullptr;
    TQRBand *Cabecalho = nullptr; // column header band
    TQRBand *Detalhe = nullptr;   // detail band
    // What moves right when the page turns to landscape (the footer's issue and page texts).
    std::vector<TQRPrintable *> Rodape;
    TComponent *Dono = nullptr; // owner of the printables made
};

// The report's data set := dados; then, per column in order, a caption and a field text of the
// column's width, each column 8 pixels right of the one before; the page turns to landscape
// (the footer's texts 328 pixels to the right) at the first column that ends beyond the band,
// and a column that still ends beyond it is removed again. Nothing is built without a data set.
void MontaListagem(const TPartesListagem &partes, TDataSet *dados,
                   const std::vector<TColunaListagem> &colunas);

// The parts of a listing form of either report base (the same component names in both).
template <class TListagemForm> TPartesListagem PartesListagem(TListagemForm *listagem)
{
    return {listagem->QuickRep,
            listagem->ColumnHeaderBand1,
            listagem->DetailBand1,
            {listagem->QRLabelEmissao, listagem->QRSysDataEmissao, listagem->QRLabelPagina,
             listagem->QRSysDataPagina},
            listagem};
}

// The grid's columns in order (only the visible ones when asked), each with its field, title
// and width, aligned by the function (caption and field alike).
std::vector<TColunaListagem> ColunasDaGrade(TDBGrid *grade, bool soVisiveis,
                                            TAlignment (*alinhamento)(const TColumn *coluna));

// Right for the number fields (small integer, integer, word, float, currency, BCD, large
// integer), else left.
TAlignment AlinhamentoNumerico(const TField *campo);

} // namespace orlex::frame

class TF_Listagem : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Listagem, TF_Relatorio_Default)
public:
    ORLEX_COMPONENT(TQRBand, ColumnHeaderBand1);
    ORLEX_COMPONENT(TQRBand, DetailBand1);

    // The grid's visible columns, captions with the title's alignment, fields with the
    // column's.
    void CriaRelatorio(TDBGrid *Grid);
    // The columns a list screen hands over, as they are.
    void CriaRelatorio(TDataSet *dados, const std::vector<orlex::frame::TColunaListagem> &colunas);

protected:
    using inherited::inherited;
};
