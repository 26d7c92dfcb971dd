// The PIX charges of a boleto title: the procedures that create and read a title's payload
// location, its due-date charge ("cobv") and its immediate charge ("cob") at bank 341, reuse a
// still-active immediate charge, and rebuild a payload from stored data without any request.
// Each procedure that talks to the PSP makes a fresh client pair for itself and frees it.
#pragma once

#include "banking/pix/PixCDPSPItau.h"
#include "banking/pix/PixSchemas.h"

#include "platform/rtl/DateUtils.h"

#include <QByteArray>
#include <QString>

class TPixClient;

// One charge request.
struct TCobranca {
    QString CompradorDocumento; // payer's CPF or CNPJ (its digits are taken)
    QString CompradorNome;
    TDateTime Vencimento = 0;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    int MultaModaliade = 0; // TPIXValoresModalidade
    double MultaValorPerc = 0;
    int JurosModaliade = 0; // TPIXJurosModalidade
    double JurosValorPerc = 0;
    int DescontoModaliade = 0; // TPIXDescontoModalidade
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0; // seconds an immediate charge stays payable
    bool AlterarValor = false;
    QString QR_TXID;
    QString QR_IDLOCATION;
    QString QR_LOCATION;
};

// What a location or charge call obtained; all four empty: nothing.
struct TDadosQrCode {
    QString idLocation;
    QString Location;
    QString QrCode; // the BR Code payload (QR code and copy-and-paste text)
    QString IdTX;
    bool Vazio() const
    {
        return idLocation.isEmpty() && Location.isEmpty() && QrCode.isEmpty() && IdTX.isEmpty();
    }
};

// The payment data of an immediate-charge query.
struct TDadosPagamento {
    QString endToEndId;
    double Valor = 0;
    TDateTime DataHora = 0;
    TPIXStatusCobranca Status = stcNENHUM;
    QByteArray Retorno; // the charge's JSON
};

TDadosQrCode CriarLocationPix(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca);
TDadosQrCode ConsultarLocationPix(const TConfiguracaoPix &AConfiguracao,
                                  const TCobranca &ACobranca);
// No request: the payload of the stored location, with the configured recipient.
TDadosQrCode MontarQrCodeLocation(const TConfiguracaoPix &AConfiguracao,
                                  const TCobranca &ACobranca);
TDadosQrCode CriarCobrancaVencimentoPix(const TConfiguracaoPix &AConfiguracao,
                                        const TCobranca &ACobranca);
// Removes the stored due-date charge (status REMOVIDA_PELO_USUARIO_RECEBEDOR); true with no
// stored txid.
bool CancelarCobrancaVencimento(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca);
// Reuses the stored charge while the PSP holds it active, else creates a new one.
TDadosQrCode CriarCobrancaImediataPix(const TConfiguracaoPix &AConfiguracao,
                                      const TCobranca &ACobranca);
TDadosQrCode ReaproveitarCobrancaImediata(const TConfiguracaoPix &AConfiguracao,
                                          const TCobranca &ACobranca, TPixClient *APixClient);
// Reads the stored immediate charge; true with no stored txid (nothing is touched then).
bool ConsultarCobrancaImediataPix(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca,
                                  TDadosPagamento &ADadosPagamento, TPIXCobCompleta &ACobCompleta);
