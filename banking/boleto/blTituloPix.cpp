// The title's PIX operations: its location, due-date and immediate charges and their queries.

#include "banking/boleto/blCobranca.h"

#include "banking/pix/PixCobranca.h"
#include "banking/pix/PixSchemas.h"

#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// PIX operations of the title

namespace {

// GerarCobrancaPix uses SemImediataNemLocation, which leaves the expiry time, the change-of-value
// setting and both location fields of the charge at their defaults. The other operations copy
// everything.
enum class TCopiaPix { Todos, SemImediataNemLocation };

// The title's PIX settings as the configuration and the charge of one call.
void CopiarEmissaoPix(const TEmissaoQrCode &AEmissao, TCopiaPix ACopia,
                      TConfiguracaoPix &AConfiguracao, TCobranca &ACobranca)
{
    AConfiguracao.ChavePIX = AEmissao.ChavePIX();
    AConfiguracao.RecebedorNome = AEmissao.RecebedorNome();
    AConfiguracao.RecebedorCEP = AEmissao.RecebedorCEP();
    AConfiguracao.RecebedorCidade = AEmissao.RecebedorCidade();
    AConfiguracao.RecebedorUF = AEmissao.RecebedorUF();
    AConfiguracao.Ambiente = AEmissao.Ambiente();
    AConfiguracao.TimeOut = AEmissao.TimeOut();
    AConfiguracao.CodigoBanco = AEmissao.CodigoBanco();
    AConfiguracao.ClientID = AEmissao.ClientID();
    AConfiguracao.ClientSecret = AEmissao.ClientSecret();
    AConfiguracao.ArqChavePrivada = AEmissao.ArqChavePrivada();
    AConfiguracao.ArqCertificado = AEmissao.ArqCertificado();

    ACobranca.CompradorDocumento = AEmissao.CompradorDocumento();
    ACobranca.CompradorNome = AEmissao.CompradorNome();
    ACobranca.Vencimento = AEmissao.Vencimento();
    ACobranca.DiasPagarAposVenc = AEmissao.DiasPagarAposVenc();
    ACobranca.ValorOriginal = AEmissao.ValorOriginal();
    ACobranca.MultaModaliade = AEmissao.MultaModaliade();
    ACobranca.MultaValorPerc = AEmissao.MultaValorPerc();
    ACobranca.JurosModaliade = AEmissao.JurosModaliade();
    ACobranca.JurosValorPerc = AEmissao.JurosValorPerc();
    ACobranca.DescontoModaliade = AEmissao.DescontoModaliade();
    ACobranca.DescontoValorPerc = AEmissao.DescontoValorPerc();
    // The charge takes the TXID at this point. Callers clear the title's own TXID only after this
    // copy, so the request data still carries the earlier id.
    ACobranca.QR_TXID = AEmissao.TXID();
    if (ACopia == TCopiaPix::Todos) {
        ACobranca.TempoExpiracao = AEmissao.TempoExpiracao();
        ACobranca.AlterarValor = AEmissao.AlterarValor();
        ACobranca.QR_IDLOCATION = AEmissao.idLocation();
        ACobranca.QR_LOCATION = AEmissao.Location();
    }
}

void LimparQrCode(TQrCodePIX &AQrCode)
{
    // Used when Gerar() is not 1, so that the texts of an earlier charge are not taken for the
    // result of this call.
    AQrCode.SetidLocation(QString());
    AQrCode.SetLocation(QString());
    AQrCode.SetQrCode(QString());
    AQrCode.SetIdTX(QString());
}

void GravarQrCode(TQrCodePIX &AQrCode, const TDadosQrCode &ADados)
{
    // All four texts are replaced, even by empty ones, so nothing from an earlier answer is mixed
    // with the new one.
    AQrCode.SetidLocation(ADados.idLocation);
    AQrCode.SetLocation(ADados.Location);
    AQrCode.SetQrCode(ADados.QrCode);
    AQrCode.SetIdTX(ADados.IdTX);
}

} // namespace

// The three parts are made together with the object, so a caller can read them even when the query
// stops early or is not made.
TConsultaImediata::TConsultaImediata()
    : FQrCodePIX(std::make_unique<TQrCodePIX>()), FCobCompleta(std::make_unique<TPIXCobCompleta>()),
      FDadosPagamento(std::make_unique<TPagamentoPix>())
{
}

TConsultaImediata::~TConsultaImediata() = default;

TQrCodePIX *TblTitulo::GerarLocationPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    // Set first as a fallback: on the rebuild path, a payload with a blank IdTX leaves this value
    // in place, while one with an id replaces it.
    qr.SetIdTX(EmissaoQrCode()->TXID());
    if (!EmissaoQrCode()->idLocation().trimmed().isEmpty()) {
        // The title already has its location: its payload is rebuilt here, without a request.
        const TDadosQrCode dados = MontarQrCodeLocation(configuracao, cobranca);
        qr.SetQrCode(dados.QrCode);
        qr.SetidLocation(dados.idLocation);
        qr.SetLocation(dados.Location);
        if (!dados.IdTX.trimmed().isEmpty())
            qr.SetIdTX(dados.IdTX);
        return &qr;
    }
    // The settings drop their TXID before the request. If the request throws, the exception
    // reaches the caller and the settings stay without an id.
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarLocationPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::GerarCobrancaPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::SemImediataNemLocation, configuracao, cobranca);
    // Cancelling works on cobranca, which received the TXID in the copy above, so this has to come
    // before the new charge.
    if (!EmissaoQrCode()->TXID().isEmpty()) {
        // The previous due-date charge goes first; a failure there does not stop the new one.
        try {
            CancelarCobrancaVencimento(configuracao, cobranca);
        } catch (const Exception &) {
            // Ignored: the new charge is created all the same.
        }
    }
    // Cleared even if the creation below fails, so a second attempt does not try to cancel the
    // same charge again.
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarCobrancaVencimentoPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::GerarCobrancaImediataPix()
{
    TQrCodePIX &qr = *QRCodePix();
    if (EmissaoQrCode()->Gerar() != 1) {
        LimparQrCode(qr);
        return &qr;
    }
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    // Emptied before the request: if that throws, the title does not go on showing the payload of
    // the previous charge, though its other three texts remain.
    qr.SetQrCode(QString());
    EmissaoQrCode()->SetTXID(QString());
    GravarQrCode(qr, CriarCobrancaImediataPix(configuracao, cobranca));
    return &qr;
}

TQrCodePIX *TblTitulo::ConsultarLocation()
{
    TQrCodePIX &qr = *QRCodePix();
    // Unlike the operations that generate a charge, a query leaves the QR code as it was when
    // Gerar() is not 1.
    if (EmissaoQrCode()->Gerar() != 1)
        return &qr;
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    qr.SetQrCode(QString());
    try {
        // "15" leads to a request, while "0" or a negative id skips it and just leaves the payload
        // empty. A text that is no number throws and ends in the handler below.
        if (StrToInt64(EmissaoQrCode()->idLocation()) > 0) {
            EmissaoQrCode()->SetTXID(QString());
            GravarQrCode(qr, ConsultarLocationPix(configuracao, cobranca));
        }
    } catch (const Exception &) {
        // A query that fails, an id that is no number included, leaves the title's QR code
        // without its payload: the caller reads the empty texts, never an error.
    }
    return &qr;
}

// The result is not null: when Gerar() is not 1, the id is unreadable or a request fails with
// Exception, the caller gets an answer with whatever was filled in until then.
std::unique_ptr<TConsultaImediata> TblTitulo::ConsultarCobrancaImediataTXId()
{
    auto consulta = std::make_unique<TConsultaImediata>();
    if (EmissaoQrCode()->Gerar() != 1)
        return consulta;
    TConfiguracaoPix configuracao;
    TCobranca cobranca;
    CopiarEmissaoPix(*EmissaoQrCode(), TCopiaPix::Todos, configuracao, cobranca);
    TQrCodePIX &qr = *QRCodePix();
    qr.SetQrCode(QString());
    try {
        int64_t idLocation = 0;
        // An id that is no number ends the query here, with the title's payload already emptied
        // and the answer still blank.
        if (!TryStrToInt64(EmissaoQrCode()->idLocation(), idLocation))
            return consulta;
        QString idTxLocation;
        // With a location, the TXID comes from querying it. With id 0 no location is queried, and
        // the IdTX already in the title's QR code is used below.
        if (idLocation > 0) {
            EmissaoQrCode()->SetTXID(QString());
            const TDadosQrCode dados = ConsultarLocationPix(configuracao, cobranca);
            GravarQrCode(qr, dados);
            idTxLocation = dados.IdTX;
        }
        // Copied text by text into the answer's own object, because the title's QR code is
        // overwritten by later operations.
        consulta->QrCodePIX()->SetidLocation(qr.idLocation());
        consulta->QrCodePIX()->SetLocation(qr.Location());
        consulta->QrCodePIX()->SetQrCode(qr.QrCode());
        consulta->QrCodePIX()->SetIdTX(qr.IdTX());
        // Receives the location's TXID, which is empty when no location was queried.
        consulta->SetConsultaJson(idTxLocation);
        if (!qr.IdTX().isEmpty()) {
            EmissaoQrCode()->SetTXID(qr.IdTX());
            // cobranca was filled before this id was known, so it has to be set here as well as in
            // the title's settings.
            cobranca.QR_TXID = qr.IdTX();
            // Filled as local objects first, so a query that throws leaves the answer's payment
            // and charge as they were created.
            TDadosPagamento pagamento;
            TPIXCobCompleta completa;
            ConsultarCobrancaImediataPix(configuracao, cobranca, pagamento, completa);
            consulta->SetRetornoJson(completa.AsJSON());
            *consulta->DadosPagamento() = pagamento;
            *consulta->CobCompleta() = completa;
        }
    } catch (const Exception &) {
        // The answer holds what was read until the failure; the caller reads no error.
    }
    return consulta;
}
