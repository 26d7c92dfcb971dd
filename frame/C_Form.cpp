/*
 * Keeps the current window's name in step with the form, set when it is shown and emptied when it
 * is destroyed, and passes each key press to the shared Enter handling.
 */
#include "frame/C_Form.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TF_Single_Form, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(B_SairClick),
               ORLEX_HANDLER(Sair1Click))

void TF_Single_Form::FormCreate(TObject *)
{
    Application->ProcessMessages();
}

void TF_Single_Form::FormShow(TObject *)
{
    orlex::frame::SetNomeJanelaAtual(Name());
}

void TF_Single_Form::FormDestroy(TObject *)
{
    orlex::frame::SetNomeJanelaAtual(QString());
}

void TF_Single_Form::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {});
}

void TF_Single_Form::B_SairClick(TObject *)
{
    Close();
}

void TF_Single_Form::Sair1Click(TObject *)
{
    // Goes through the button, so whatever its click does applies to the menu too.
    B_Sair->Click();
}
