// The customer register's specific information, sections, families and groups, rural
// properties, dependants, contacts, owners and attachments: the group's tabs, their data sets
// at the steps of the window's life, their handlers.
#include "partners/U_Entidade2_Cliente.h"

void TF_Entidade2_Cliente::PassoInformacoes(TPassoCliente passo)
{
    switch (passo) {
    default:
        // The group's tabs hold nothing to load yet.
        break;
    }
}
