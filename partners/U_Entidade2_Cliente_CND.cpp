/*
 * Feeds the window's data controls from one source, names the first tab field before the base's
 * FormShow runs, and turns a database error of the base's save into a silent abort, while other
 * exceptions pass through unchanged.
 */
#include "partners/U_Entidade2_Cliente_CND.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_CND, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_GravaClick))

TF_Entidade2_Cliente_CND *F_Entidade2_Cliente_CND = nullptr;

void TF_Entidade2_Cliente_CND::LigaFonte(TDataSource *fonte)
{
    dbtCodigo->SetDataSource(fonte);
    for (TCustomDBEdit *e :
         std::initializer_list<TCustomDBEdit *>{edtNome, edtProtocolo, edtDataValidade})
        e->SetDataSource(fonte);
}

void TF_Entidade2_Cliente_CND::FormShow(TObject *Sender)
{
    FirstTabField = edtNome;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Entidade2_Cliente_CND::B_GravaClick(TObject *Sender)
{
    try {
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (const EDatabaseError &) {
        Abort();
    }
}
