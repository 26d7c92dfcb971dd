/*
 * Turns a boleto title's charge data into PIX requests at the PSP and brings back the payload,
 * location and txid as a TDadosQrCode. Procedures that need a connection go through ComPar, which
 * hands a configured component and PSP to a lambda. The lambda clears and fills the endpoint's
 * request object, sends it, and copies what it needs from the answer object before the pair is
 * freed. MontarQrCodeLocation needs no pair, and ReaproveitarCobrancaImediata works with the
 * client its caller already has open.
 */
#include "banking/pix/PixCobranca.h"

#include "banking/pix/PixBRCode.h"
#include "banking/pix/PixClient.h"

#include <memory>

namespace {

// This overload and the next let ComPar configure either pair under one name: the component's type
// selects ConfigurarPixCDLoc here or ConfigurarPixCD below.
bool Configurar(const TConfiguracaoPix &AConfiguracao, TPixCDLoc *APixCD, TPixCDPSPItau *APSP)
{
    return ConfigurarPixCDLoc(AConfiguracao, APixCD, APSP);
}

bool Configurar(const TConfiguracaoPix &AConfiguracao, TPixClient *APixClient, TPixPSPItau *APSP)
{
    return ConfigurarPixCD(AConfiguracao, APixClient, APSP);
}

// Creates the pair without owner, configures it, runs the work and frees both (component
// first, then the PSP) whatever happens; a bank other than 341 gives the empty result.
template <class TComponente, class TPSP, class TResultado, class TTrabalho>
TResultado ComPar(const TConfiguracaoPix &AConfiguracao, TResultado AVazio, TTrabalho ATrabalho)
{
    // Locals are destroyed in reverse order, so the PSP must be declared before the component that
    // works with it.
    const auto psp = std::make_unique<TPSP>();
    const auto componente = std::make_unique<TComponente>();
    if (!Configurar(AConfiguracao, componente.get(), psp.get()))
        return AVazio;
    // The result leaves by value; a lambda must not return references into the endpoints, because
    // both objects die as this returns.
    return ATrabalho(*componente, *psp);
}

// The debtor is optional: without a name it is left untouched, even if a document was given. A
// name whose document has no digits raises, and the exception leaves through ComPar, whose smart
// pointers still free the pair.
void PreencherDevedor(const TCobranca &ACobranca, TPIXDevedor &ADevedor)
{
    const QString nome = ACobranca.CompradorNome.trimmed();
    if (nome.isEmpty())
        return;
    ADevedor.Nome = nome;
    const QString documento = ApenasNumeros(ACobranca.CompradorDocumento);
    if (documento.isEmpty())
        throw EPixException(QStringLiteral(
            "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    // A CPF has 11 digits and a CNPJ 14, so the limit of 12 separates them: 11 digits go to Cpf,
    // 14 to Cnpj.
    if (documento.size() < 12)
        ADevedor.Cpf = documento;
    else
        ADevedor.Cnpj = documento;
}

// Id 0 stands for no location and becomes an empty text rather than "0", which would make
// TDadosQrCode::Vazio report a result that is not there.
QString TextoId(int64_t AId)
{
    return AId != 0 ? QString::number(AId) : QString();
}

// The payload of a created charge: the PSP's copy-and-paste text, else one built from its
// location (none without a location).
QString PayloadCobranca(TPixCDLoc &APixCD, const QString &APixCopiaECola, const QString &ALocation)
{
    // A text of blanks counts as absent: trimming empties it and the location is used instead.
    // With no location either, that empty text is returned.
    const QString payload = APixCopiaECola.trimmed();
    if (!payload.isEmpty() || ALocation.isEmpty())
        return payload;
    return APixCD.GerarQRCodeDinamico(ALocation);
}

// A payload passed in wins; with an empty one it is built from the location URL, and without a URL
// QrCode stays empty while the other fields are still copied.
TDadosQrCode DadosLocation(TPixCDLoc &APixCD, const TPIXLocationCompleta &ALoc,
                           const QString &APayload)
{
    TDadosQrCode dados;
    dados.QrCode = APayload.isEmpty() && !ALoc.Location.isEmpty()
                       ? APixCD.GerarQRCodeDinamico(ALoc.Location)
                       : APayload;
    dados.idLocation = TextoId(ALoc.Id);
    dados.Location = ALoc.Location;
    dados.IdTX = ALoc.TxId;
    return dados;
}

} // namespace

// The location is requested under a fresh txid and takes nothing from the title, hence the unnamed
// parameter. A refused request gives the empty result.
TDadosQrCode CriarLocationPix(const TConfiguracaoPix &AConfiguracao, const TCobranca &)
{
    return ComPar<TPixCDLoc, TPixCDPSPItau>(
        AConfiguracao, TDadosQrCode(), [](TPixCDLoc &pixCD, TPixCDPSPItau &psp) {
            TPixEndPointLoc *loc = psp.epLoc();
            loc->LocSolicitada().Clear();
            if (!loc->CriarLocation(CriarTxId()))
                return TDadosQrCode();
            return DadosLocation(pixCD, loc->LocCompleta(), loc->CopiaECola().trimmed());
        });
}

TDadosQrCode ConsultarLocationPix(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca)
{
    return ComPar<TPixCDLoc, TPixCDPSPItau>(
        AConfiguracao, TDadosQrCode(), [&ACobranca](TPixCDLoc &pixCD, TPixCDPSPItau &psp) {
            TPixEndPointLoc *loc = psp.epLoc();
            loc->LocSolicitada().Clear();
            if (!loc->ConsultarLocation(ACobranca.QR_IDLOCATION))
                return TDadosQrCode();
            // The query hands over no payload, so DadosLocation builds it from the URL the PSP
            // returned.
            return DadosLocation(pixCD, loc->LocCompleta(), QString());
        });
}

TDadosQrCode MontarQrCodeLocation(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca)
{
    TDadosQrCode dados;
    // Both the stored id and the stored URL are required; with either missing, even a stored txid
    // is not returned.
    if (ACobranca.QR_IDLOCATION.isEmpty() || ACobranca.QR_LOCATION.isEmpty())
        return dados;
    dados.Location = ACobranca.QR_LOCATION;
    dados.idLocation = ACobranca.QR_IDLOCATION;
    dados.IdTX = ACobranca.QR_TXID;
    // The builder normalises the recipient's name and city as every other road does.
    dados.QrCode =
        GerarBRCodeDinamico(AConfiguracao.RecebedorNome, AConfiguracao.RecebedorCidade,
                            AConfiguracao.RecebedorCEP, ACobranca.QR_LOCATION, Currency());
    return dados;
}

TDadosQrCode CriarCobrancaVencimentoPix(const TConfiguracaoPix &AConfiguracao,
                                        const TCobranca &ACobranca)
{
    return ComPar<TPixClient, TPixPSPItau>(
        AConfiguracao, TDadosQrCode(), [&ACobranca](TPixClient &pixClient, TPixPSPItau &psp) {
            TPIXCobVSolicitada &cobv = psp.epCobV()->CobVSolicitada();
            cobv.Clear();
            // The receiving key comes from the configured PSP and not from the title.
            cobv.Chave = psp.ChavePIX();
            cobv.DataDeVencimento = ACobranca.Vencimento;
            cobv.ValidadeAposVencimento = ACobranca.DiasPagarAposVenc;
            PreencherDevedor(ACobranca, cobv.Devedor);
            cobv.ValorOriginal = Currency::FromDouble(ACobranca.ValorOriginal);
            // Fine and interest are pairs of kind and value. A kind of 0 keeps the whole block out
            // of the JSON, whatever the value (see EscreverModalidade).
            cobv.Multa = {ACobranca.MultaModaliade, Currency::FromDouble(ACobranca.MultaValorPerc)};
            cobv.Juros = {ACobranca.JurosModaliade, Currency::FromDouble(ACobranca.JurosValorPerc)};
            cobv.Desconto.Modalidade = ACobranca.DescontoModaliade;
            const Currency desconto = Currency::FromDouble(ACobranca.DescontoValorPerc);
            // These two kinds tie the discount to a date, so the value becomes a single list entry
            // dated on the due date; other kinds use ValorPerc. TPIXCobVSolicitada::Escrever
            // ignores ValorPerc once the list has entries, so just one of the two is filled. For
            // example, 5.00 with pdmValorFixo gives one entry with the due date and "5.00".
            if (ACobranca.DescontoModaliade == pdmValorFixo ||
                ACobranca.DescontoModaliade == pdmPercentual)
                cobv.Desconto.DescontosDataFixa.push_back({ACobranca.Vencimento, desconto});
            else
                cobv.Desconto.ValorPerc = desconto;

            // The txid is kept in a local so that the result carries the one requested, whatever
            // the answer repeats.
            const QString txid = CriarTxId();
            if (!psp.epCobV()->CriarCobranca(txid))
                return TDadosQrCode();
            const TPIXCobVGerada &gerada = psp.epCobV()->CobVGerada();
            TDadosQrCode dados;
            dados.QrCode = PayloadCobranca(pixClient, gerada.PixCopiaECola, gerada.Loc.Location);
            dados.idLocation = TextoId(gerada.Loc.Id);
            dados.Location = gerada.Loc.Location;
            dados.IdTX = txid;
            return dados;
        });
}

bool CancelarCobrancaVencimento(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca)
{
    // Without a stored txid there is nothing to remove, which counts as success and opens no
    // connection. A pair that cannot be configured gives false.
    if (ACobranca.QR_TXID.isEmpty())
        return true;
    return ComPar<TPixClient, TPixPSPItau>(
        AConfiguracao, false, [&ACobranca](TPixClient &, TPixPSPItau &psp) {
            TPIXCobVRevisada &revisada = psp.epCobV()->CobVRevisada();
            // After Clear the status is the one field set, so the revision asks for the removal
            // and for no other change.
            revisada.Clear();
            revisada.Status = stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
            return psp.epCobV()->RevisarCobranca(ACobranca.QR_TXID);
        });
}

TDadosQrCode CriarCobrancaImediataPix(const TConfiguracaoPix &AConfiguracao,
                                      const TCobranca &ACobranca)
{
    return ComPar<TPixClient, TPixPSPItau>(
        AConfiguracao, TDadosQrCode(),
        [&AConfiguracao, &ACobranca](TPixClient &pixClient, TPixPSPItau &psp) {
            TDadosQrCode dados;
            TPIXCobSolicitada &cob = psp.epCob()->CobSolicitada();
            cob.Clear();
            cob.Chave = psp.ChavePIX();
            cob.Expiracao = ACobranca.TempoExpiracao;
            PreencherDevedor(ACobranca, cob.Devedor);
            cob.ValorOriginal = Currency::FromDouble(ACobranca.ValorOriginal);
            cob.ModalidadeAlteracao = ACobranca.AlterarValor;

            // The order of the tests matters: no query is sent without a stored txid, and the
            // status is read after the query has succeeded.
            if (!ACobranca.QR_TXID.isEmpty() &&
                psp.epCob()->ConsultarCobrancaImediata(ACobranca.QR_TXID, 0) &&
                psp.epCob()->CobCompleta().Status == stcATIVA)
                dados = ReaproveitarCobrancaImediata(AConfiguracao, ACobranca, &pixClient);
            // Reuse can come back without a payload, when no location is stored or its builder
            // raised. The flow then goes on to create a new charge, whose values replace what
            // dados kept from the old one.
            if (!dados.QrCode.isEmpty())
                return dados;

            const QString txid = CriarTxId();
            // On failure a fresh empty result is returned, not dados, which may still hold the old
            // charge's location and txid.
            if (!psp.epCob()->CriarCobrancaImediata(txid))
                return TDadosQrCode();
            const TPIXCobGerada &gerada = psp.epCob()->CobGerada();
            dados.QrCode = PayloadCobranca(pixClient, gerada.PixCopiaECola, gerada.Loc.Location);
            dados.idLocation = TextoId(gerada.Loc.Id);
            dados.Location = gerada.Loc.Location;
            dados.IdTX = txid;
            return dados;
        });
}

// Rebuilds the result from the stored fields and does not look at the charge's status; the caller
// must have confirmed that it is still active.
TDadosQrCode ReaproveitarCobrancaImediata(const TConfiguracaoPix &, const TCobranca &ACobranca,
                                          TPixClient *APixClient)
{
    TDadosQrCode dados;
    if (ACobranca.QR_TXID.isEmpty() || ACobranca.QR_LOCATION.isEmpty())
        return dados;
    dados.Location = ACobranca.QR_LOCATION;
    dados.idLocation = ACobranca.QR_IDLOCATION;
    dados.IdTX = ACobranca.QR_TXID;
    try {
        // An exception here becomes an empty QrCode, which CriarCobrancaImediataPix takes as the
        // signal to create a new charge. Letting it through would end that procedure instead.
        dados.QrCode = APixClient->GerarQRCodeDinamico(ACobranca.QR_LOCATION, ACobranca.QR_TXID);
    } catch (const Exception &) {
        dados.QrCode.clear();
    }
    return dados;
}

bool ConsultarCobrancaImediataPix(const TConfiguracaoPix &AConfiguracao, const TCobranca &ACobranca,
                                  TDadosPagamento &ADadosPagamento, TPIXCobCompleta &ACobCompleta)
{
    if (ACobranca.QR_TXID.isEmpty())
        return true;
    return ComPar<TPixClient, TPixPSPItau>(
        AConfiguracao, false, [&](TPixClient &, TPixPSPItau &psp) {
            // The outputs below are filled even when the query fails, so the caller must look at
            // the returned value before using them. If the pair cannot be configured, the result
            // is false and they keep their former content.
            const bool ok = psp.epCob()->ConsultarCobrancaImediata(ACobranca.QR_TXID, 0);
            const TPIXCobCompleta &completa = psp.epCob()->CobCompleta();
            // The reset keeps an earlier payment's amount, id and time from surviving in the
            // answer for an unpaid charge.
            ADadosPagamento = TDadosPagamento();
            ADadosPagamento.Status = completa.Status;
            // This JSON is written anew from the parsed fields, so it holds what TPIXCobCompleta
            // knows and not the raw answer.
            ADadosPagamento.Retorno = completa.AsJSON().toUtf8();
            if (completa.Status == stcCONCLUIDA && !completa.Pix.empty()) {
                // The payment data describes the first payment of the list; the whole list reaches
                // the caller in ACobCompleta.
                const TPIXPix &pix = completa.Pix.front();
                ADadosPagamento.Valor = pix.Valor.ToDouble();
                ADadosPagamento.endToEndId = pix.EndToEndId;
                ADadosPagamento.DataHora = pix.Horario;
            }
            ACobCompleta = completa;
            return ok;
        });
}
