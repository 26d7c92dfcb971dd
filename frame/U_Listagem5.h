// The run-time listing of the grid-view list screens, on the report base of that generation:
// every column of a data grid or of a table view, or the visible ones of a banded view.
#pragma once

#include "frame/U_Listagem.h"
#include "frame/U_Relatorio_Default5.h"

class TF_Listagem5 : public TF_Relatorio_Default5 {
    ORLEX_FORM(TF_Listagem5, TF_Relatorio_Default5)
public:
    ORLEX_COMPONENT(TQRBand, DetailBand1);
    ORLEX_COMPONENT(TQRBand, ColumnHeaderBand1);

    // Every column of the grid (hidden ones too); right-aligned for number fields.
    void CriaRelatorio(TDBGrid *Grid);
    // The columns a list screen hands over, as they are (a grid view's list base gives its
    // view's columns aligned by AlinhamentoVisao).
    void CriaRelatorio(TDataSet *dados, const std::vector<orlex::frame::TColunaListagem> &colunas);

    // The alignment of a grid view's column in the listing: right for the number fields and
    // also for text and date-time fields, else left.
    static TAlignment AlinhamentoVisao(const TField *campo);

protected:
    using inherited::inherited;
};
