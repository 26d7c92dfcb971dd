// The customer register's occurrences and blocks, sales agents, product lines, label models,
// order categories, price tables and CNAE codes: the group's tabs, their data sets at the steps
// of the window's life, their handlers.
#include "partners/U_Entidade2_Cliente.h"

void TF_Entidade2_Cliente::PassoOcorrencias(TPassoCliente passo)
{
    switch (passo) {
    default:
        // The group's tabs hold nothing to load yet.
        break;
    }
}

bool TF_Entidade2_Cliente::PossuiCNAE()
{
    return false;
}

int TF_Entidade2_Cliente::ContaCNAEPadrao()
{
    return 0;
}
