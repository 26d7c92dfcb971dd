/*
 * Opens and closes the seven windows that edit the print positions of a cheque. Their handlers are
 * alike: FormShow runs the base one and, in six of the windows, then puts the focus on the line
 * edit; B_SairClick leaves through the shared Sai helper. The common behaviour sits in the two
 * banco_cheque helpers, so a change there reaches all the windows that call them.
 */
#include "banking/registers/U_Detalhe_Banco_Cheque.h"

#include "frame/BaseFormKeys.h"

namespace banco_cheque {

// The focus taken off the fields (their text written to the row), then the window closed.
void Sai(TForm *janela)
{
    orlex::frame::TiraFoco(janela);
    janela->Close();
}

// Setting the focus on a control that cannot take it raises an error in the VCL, so a line edit
// that is disabled or cannot be focused is left alone.
void FocaLinha(TDBEdit *linha)
{
    if (linha->Enabled() && linha->CanFocus())
        linha->SetFocus();
}

} // namespace banco_cheque

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Valores, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Valores::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    // Comes after the base FormShow, so that this choice of focus is made last.
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Valores::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Extenso, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Extenso::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Extenso::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Extenso2, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Extenso2::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Extenso2::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Nominal, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Nominal::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Nominal::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Data, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Data::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Data::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Ano, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Ano::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    banco_cheque::FocaLinha(DBEdit_Linha);
}

void TF_Detalhe_Banco_Cheque_Ano::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}

ORLEX_HANDLERS(TF_Detalhe_Banco_Cheque_Vencimento, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(B_SairClick))

void TF_Detalhe_Banco_Cheque_Vencimento::FormShow(TObject *Sender)
{
    // The due-date window sets no focus of its own; where it lands is left to the base form.
    TF_Single_Form::FormShow(Sender);
}

void TF_Detalhe_Banco_Cheque_Vencimento::B_SairClick(TObject *)
{
    banco_cheque::Sai(this);
}
