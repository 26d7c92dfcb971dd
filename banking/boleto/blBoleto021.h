// The boleto page of bank 021: the general layout with the Banestes logo alone (the bank's name
// where the logo folder has no picture of it), without PIX QR code, and the ASBACE key under the
// instructions of three bands.
#pragma once

#include "banking/boleto/blBoleto5.h"

class TBoleto021 : public TBoleto {
    ORLEX_CLASS(TBoleto021)
public:
    explicit TBoleto021(TComponent *AOwner);
    TQRLabel *txtChaveASBACE1 = nullptr;
    TQRLabel *txtChaveASBACE2 = nullptr;
    TQRLabel *txtChaveASBACE3 = nullptr;

protected:
    void PreencheVariante(TblTitulo *ATitulo) override;
};
