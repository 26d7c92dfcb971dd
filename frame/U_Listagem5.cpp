#include "frame/U_Listagem5.h"

ORLEX_HANDLERS(TF_Listagem5)

TAlignment TF_Listagem5::AlinhamentoVisao(const TField *campo)
{
    if (!campo)
        return taLeftJustify;
    switch (campo->DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftDate:
    case ftTime:
    case ftDateTime:
        return taRightJustify;
    default:
        return orlex::frame::AlinhamentoNumerico(campo);
    }
}

void TF_Listagem5::CriaRelatorio(TDBGrid *Grid)
{
    std::vector<orlex::frame::TColunaListagem> colunas;
    for (int i = 0; i < Grid->ColumnCount(); ++i) {
        TColumn *c = Grid->Columns(i);
        const TAlignment a = orlex::frame::AlinhamentoNumerico(c->Field());
        colunas.push_back({c->FieldName(), c->Title(), c->Width(), a, a});
    }
    CriaRelatorio(Grid->DataSet(), colunas);
}

void TF_Listagem5::CriaRelatorio(TDataSet *dados,
                                 const std::vector<orlex::frame::TColunaListagem> &colunas)
{
    orlex::frame::MontaListagem({QuickRep,
                                 ColumnHeaderBand1,
                                 DetailBand1,
                                 {QRLabelEmissao, QRSysDataEmissao, QRLabelPagina, QRSysDataPagina},
                                 this},
                                dados, colunas);
}
