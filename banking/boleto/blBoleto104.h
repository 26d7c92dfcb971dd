// The boleto page of bank 104: the general layout with the bank's logo alone, no CIP box, the
// bank's captions, the digitable line in the payer's receipt whatever the beneficiary asks, and
// the bank's service numbers under the payer's receipt.
#pragma once

#include "banking/boleto/blBoleto5.h"

class TBoleto104 : public TBoleto {
    ORLEX_CLASS(TBoleto104)
public:
    explicit TBoleto104(TComponent *AOwner);
    TQRLabel *txtLinhaDigitavel4 = nullptr;
    TQRMemo *QRMemo1 = nullptr;
};
