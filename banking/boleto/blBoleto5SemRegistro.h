// The boleto page of bank 399's unregistered collection: the general layout in the wording of
// that collection ("Cedente", "Sacado"), with the instalment box, the beneficiary's address in
// the payer's receipt and no CIP box, digitable line in the receipt or PIX QR code.
#pragma once

#include "banking/boleto/blBoleto5.h"

class TBoletoSemRegistro : public TBoleto {
    ORLEX_CLASS(TBoletoSemRegistro)
public:
    explicit TBoletoSemRegistro(TComponent *AOwner);
    TQRLabel *txtParcela = nullptr, *txtParcela2 = nullptr, *txtParcela3 = nullptr;
    TQRLabel *txtCedenteRuaNumeroComplementoBairro = nullptr, *txtCedenteCEPEstado = nullptr;

protected:
    void PreencheVariante(TblTitulo *ATitulo) override;
};
