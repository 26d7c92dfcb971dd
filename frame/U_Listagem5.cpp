/*
 * Gives the later report base the same two ways to build a listing, leaving the layout to
 * MontaListagem; only the choice and alignment of the columns differ.
 */
#include "frame/U_Listagem5.h"

ORLEX_HANDLERS(TF_Listagem5)

TAlignment TF_Listagem5::AlinhamentoVisao(const TField *campo)
{
    // A null field falls through to AlinhamentoNumerico, which answers left for it.
    if (campo &&
        (orlex::db::IsTextType(campo->DataType()) || orlex::db::IsDateType(campo->DataType())))
        return taRightJustify;
    return orlex::frame::AlinhamentoNumerico(campo);
}

void TF_Listagem5::CriaRelatorio(TDBGrid *Grid)
{
    // The alignment comes from the field's type, not from the column's own setting.
    CriaRelatorio(Grid->DataSet(), orlex::frame::ColunasDaGrade(Grid, false, [](const TColumn *c) {
                      return orlex::frame::AlinhamentoNumerico(c->Field());
                  }));
}

void TF_Listagem5::CriaRelatorio(TDataSet *dados,
                                 const std::vector<orlex::frame::TColunaListagem> &colunas)
{
    orlex::frame::MontaListagem(orlex::frame::PartesListagem(this), dados, colunas);
}
