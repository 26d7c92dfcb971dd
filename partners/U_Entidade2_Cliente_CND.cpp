#include "partners/U_Entidade2_Cliente_CND.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_CND, ORLEX_HANDLER(FormShow))

TF_Entidade2_Cliente_CND *F_Entidade2_Cliente_CND = nullptr;

void TF_Entidade2_Cliente_CND::LigaFonte(TDataSource *fonte)
{
    dbtCodigo->SetDataSource(fonte);
    for (TCustomDBEdit *e : std::initializer_list<TCustomDBEdit *>{edtNome, edtProtocolo,
                                                                   edtDataValidade})
        e->SetDataSource(fonte);
}

void TF_Entidade2_Cliente_CND::FormShow(TObject *Sender)
{
    FirstTabField = edtNome;
    TF_DetailGrid5::FormShow(Sender);
}
