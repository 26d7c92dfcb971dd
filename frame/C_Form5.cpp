/*
 * Behaves as TF_Single_Form does, publishing its name while it lives and closing through the exit
 * button, but with other options for the Enter key.
 */
#include "frame/C_Form5.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TF_Single_Form5, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Sair1Click))

void TF_Single_Form5::FormCreate(TObject *)
{
    Application->ProcessMessages();
}

void TF_Single_Form5::FormShow(TObject *)
{
    orlex::frame::SetNomeJanelaAtual(Name());
}

void TF_Single_Form5::FormDestroy(TObject *)
{
    orlex::frame::SetNomeJanelaAtual(QString());
}

void TF_Single_Form5::FormKeyPress(TObject *, QChar &Key)
{
    // Both options are set here, where TF_Single_Form passes an empty set and takes the defaults.
    orlex::frame::TrataEnter(this, Key, {.DeixaMemo = true, .DeixaGradePacote = true});
}

void TF_Single_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Single_Form5::Sair1Click(TObject *)
{
    B_Sair->Click();
}
