/*
 * The behaviour shared by list windows: each menu item's handler presses the matching tool-bar
 * button, so an action runs through one path however it is started. The Novo, Altera and Exclui
 * button handlers do nothing at this level.
 */
#include "frame/ListBase.h"

#include "frame/U_Registro.h"

namespace orlex::frame {

void TListBase::LeDireitos()
{
    // The qualified name reaches the free function; unqualified, it would find this method, which
    // returns nothing.
    const TDireitos direitos = orlex::frame::LeDireitos();
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

void TListBase::GemeosSeguemBotoes()
{
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

void TListBase::FormDestroy(TObject *)
{
    // The query is closed, not deleted, and MainTable keeps pointing at it.
    if (MainTable)
        MainTable->Close();
}

void TListBase::B_NovoClick(TObject *) {}

void TListBase::B_AlteraClick(TObject *) {}

void TListBase::B_ExcluiClick(TObject *) {}

void TListBase::B_SairClick(TObject *)
{
    Close();
}

void TListBase::Novo1Click(TObject *)
{
    B_Novo->Click();
}

void TListBase::Altera1Click(TObject *)
{
    B_Altera->Click();
}

void TListBase::Exclui1Click(TObject *)
{
    B_Exclui->Click();
}

void TListBase::Filtro1Click(TObject *)
{
    B_Filtro->Click();
}

void TListBase::Imprime1Click(TObject *)
{
    B_Print->Click();
}

void TListBase::Sair1Click(TObject *)
{
    B_Sair->Click();
}

} // namespace orlex::frame
