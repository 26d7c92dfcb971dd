/*
 * Sends the pop-up items through their buttons' Click, so menu and tool bar share one road, and
 * lets Novo repeat the show handler.
 */
#include "frame/C_DetailGrid7.h"

ORLEX_HANDLERS(TCF_DetailGrid7, ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Grava1Click))

void TCF_DetailGrid7::B_NovoClick(TObject *Sender)
{
    if (OnShow)
        OnShow(Sender);
}

void TCF_DetailGrid7::B_SairClick(TObject *)
{
    Close();
}

void TCF_DetailGrid7::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TCF_DetailGrid7::Grava1Click(TObject *)
{
    B_Grava->Click();
}
