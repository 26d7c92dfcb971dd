// The nosso-número range check of a bank account: whether the account's range is finished or
// about to finish, told to the user in the window TF_MensagemNossoNumero.
#pragma once

#include "frame/C_Form5.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

class TF_MensagemNossoNumero : public TF_Single_Form5 {
    ORLEX_FORM(TF_MensagemNossoNumero, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TLabel, lblMensagem);
    ORLEX_COMPONENT(TLabel, lblObservacao);
    // The account the message is about.
    QVariant SeqNumeroConta;

protected:
    using inherited::inherited;
};

// Answers true when the range of the bank's account is finished (its end lies below the next
// number), after showing the end message; shows the end message also when the next number is
// the range's last, and the warning when the end is near and the account asks for it. Any
// failure of the check answers false and shows nothing. ForaDaFaixa, when given, is set true
// only when the counter itself (the number the title just drew) lies past the range's end: that
// title must not be issued, the bank refuses the boleto; the range's last number is still valid.
bool VerificaFaixaNossoNumero(const QVariant &CodigoBanco, const QVariant &SeqContaCorrente,
                              bool *ForaDaFaixa = nullptr);
