/*
 * Points the grid at a data source the entity detail owns and leaves the answer as a flag on that
 * same detail before closing, so the window itself keeps neither data nor result.
 */
#include "partners/U_Entidade2_Cliente_EnderecoR.h"

#include "partners/U_Entidade2_Detalhe.h"

ORLEX_HANDLERS(TF_Entidade2_Cliente_EnderecoR, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_ConfirmarClick), ORLEX_HANDLER(B_CancelarClick))

TF_Entidade2_Cliente_EnderecoR *F_Entidade2_Cliente_EnderecoR = nullptr;

void TF_Entidade2_Cliente_EnderecoR::FormShow(TObject *)
{
    // The list is the open entity detail's search of customers at the partner's address.
    if (F_Entidade2_Detalhe)
        DBGrid1->SetDataSource(F_Entidade2_Detalhe->dsLocalizaEnderecoClientes);
}

void TF_Entidade2_Cliente_EnderecoR::B_ConfirmarClick(TObject *)
{
    // With no entity detail open there is nowhere to leave the answer, and the window just closes.
    if (F_Entidade2_Detalhe)
        F_Entidade2_Detalhe->cadastraEnderecoCliente = true;
    Close();
}

void TF_Entidade2_Cliente_EnderecoR::B_CancelarClick(TObject *)
{
    if (F_Entidade2_Detalhe)
        F_Entidade2_Detalhe->cadastraEnderecoCliente = false;
    Close();
}
