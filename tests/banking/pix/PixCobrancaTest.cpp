// The PIX operations of a boleto title against the loopback PSP peer: the location created once
// and rebuilt locally afterwards, due-date and immediate charges with the payer, fine, interest
// and discount, the reuse of an active immediate charge, the payment query, and the titles that
// never reach the PSP (another bank, PIX not asked for, stored data).
#include "banking/pix/PixCobranca.h"
#include "banking/boleto/blCobranca.h"
#include "banking/pix/PixBRCode.h"

#include "PixPeer.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The peer records each body as text. Text that is not a JSON object gives an empty object here,
// so a bad request fails the comparison instead of stopping the test.
QJsonObject Corpo(const QJsonValue &APedido)
{
    return QJsonDocument::fromJson(APedido.toObject()[QStringLiteral("body")].toString().toUtf8())
        .object();
}

// A missing field, or one that is not text, comes back as an empty string.
QString Campo(const QJsonValue &APedido, const char *ACampo)
{
    return APedido.toObject()[QLatin1String(ACampo)].toString();
}

class PixCobrancaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORLEX_REQUIRE_PIX_PEER();
        // One peer serves all tests, so its recorded requests and settings must be cleared before
        // each; otherwise the request counts would include those of earlier tests.
        Peer().Reiniciar();
        FTitulo = std::make_unique<TblTitulo>(nullptr);
        TEmissaoQrCode *e = FTitulo->EmissaoQrCode();
        e->SetGerar(1);
        e->SetChavePIX(QStringLiteral("fulano@banco.com.br"));
        // Name and city are accented and longer than the BR Code allows, so each generated payload
        // also exercises the normalising: 25 characters for the name, 15 for the city.
        e->SetRecebedorNome(QStringLiteral("Indústria de Móveis Araucária do Sul"));
        e->SetRecebedorCidade(QStringLiteral("São José dos Pinhais"));
        e->SetRecebedorCEP(QStringLiteral("83005-000"));
        e->SetRecebedorUF(QStringLiteral("PR"));
        e->SetAmbiente(0);
        e->SetTimeOut(10000);
        // 341 is the only bank code for which the PSP gets linked; the tests change it to show
        // that other banks send nothing.
        e->SetCodigoBanco(341);
        e->SetClientID(Peer().ClientID());
        e->SetClientSecret(Peer().ClientSecret());
        e->SetCompradorNome(QStringLiteral("Mercado Bom Preço"));
        // The punctuation is deliberate: the request must carry the digits alone, and their number
        // decides between the fields cpf and cnpj.
        e->SetCompradorDocumento(QStringLiteral("11.222.333/0001-81"));
        // Due date and days after it belong to due-date charges, while the expiry in seconds
        // further down belongs to immediate ones. Both are filled so that either kind can be
        // generated from the same title.
        e->SetVencimento(EncodeDate(2031, 5, 20));
        e->SetDiasPagarAposVenc(15);
        e->SetValorOriginal(1520.75);
        // Filled only so that a test can show that the rebate does not appear in the request.
        e->SetValorAbatimento(99);
        e->SetTempoExpiracao(3600);
    }
    static TPixPeer &Peer() { return TPixPeer::Instancia(); }
    TEmissaoQrCode *Emissao() const { return FTitulo->EmissaoQrCode(); }
    TQrCodePIX *QR() const { return FTitulo->QRCodePix(); }

    std::unique_ptr<TblTitulo> FTitulo;
};

TEST_F(PixCobrancaTest, ALocationIsCreatedOnceAndRebuiltAfterwards)
{
    // A txid left from before must be dropped when a new location is created, because that
    // location belongs to no charge yet.
    Emissao()->SetTXID(QStringLiteral("ANTIGO"));
    FTitulo->GerarLocationPix();
    ASSERT_FALSE(QR()->QrCode().isEmpty());
    EXPECT_TRUE(Emissao()->TXID().isEmpty());
    const QJsonArray pedidos = Peer().Pedidos(QStringLiteral("/loc"));
    ASSERT_EQ(pedidos.size(), 1);
    // The body is compared as text and not as parsed JSON, so even the space before the colon
    // matters.
    EXPECT_EQ(Campo(pedidos[0], "body"), QStringLiteral("{\"tipoCob\" : \"cob\"}"));
    const TPixBRCode code = TPixBRCode::Ler(QR()->QrCode());
    EXPECT_EQ(code.URL(), QR()->Location());
    EXPECT_EQ(code.NomeRecebedor(), QStringLiteral("Industria de Moveis Arauc"));
    EXPECT_EQ(code.CidadeRecebedor(), QStringLiteral("Sao Jose dos Pi"));
    EXPECT_FALSE(QR()->idLocation().isEmpty());
    EXPECT_TRUE(QR()->IdTX().isEmpty());

    // The next generation passes the stored data back: the payload is rebuilt, nothing is sent.
    const QString payload = QR()->QrCode();
    Emissao()->SetidLocation(QR()->idLocation());
    Emissao()->SetLocation(QR()->Location());
    Emissao()->SetTXID(QStringLiteral("TXGUARDADO"));
    // Clearing the record here lets the empty list below speak for the second generation alone.
    Peer().Reiniciar();
    FTitulo->GerarLocationPix();
    EXPECT_EQ(QR()->QrCode(), payload);
    EXPECT_EQ(QR()->IdTX(), QStringLiteral("TXGUARDADO"));
    EXPECT_TRUE(Peer().Pedidos().isEmpty());

    // A stored id without its location gives no payload (the print engine's failure) and keeps
    // the stored txid.
    Emissao()->SetLocation(QString());
    // The id alone is enough to prevent a new request, so the missing location cannot be repaired
    // from the PSP. The id is emptied as well, and only the txid is carried over.
    FTitulo->GerarLocationPix();
    EXPECT_TRUE(QR()->QrCode().isEmpty());
    EXPECT_TRUE(QR()->idLocation().isEmpty());
    EXPECT_EQ(QR()->IdTX(), QStringLiteral("TXGUARDADO"));
    EXPECT_TRUE(Peer().Pedidos().isEmpty());
}

// A PSP that answers the creation without a location gives the title nothing: no payload, no
// location id to store beside an empty location.
TEST_F(PixCobrancaTest, ALocationAnswerWithoutUrlLeavesTheTitleWithoutPix)
{
    Peer().Reiniciar({{QStringLiteral("locationSemUrl"), true}});
    FTitulo->GerarLocationPix();
    // The request did go out, so the empty fields below come from handling the answer and not from
    // an early exit.
    EXPECT_EQ(Peer().Pedidos(QStringLiteral("/loc")).size(), 1);
    EXPECT_TRUE(QR()->QrCode().isEmpty());
    EXPECT_TRUE(QR()->idLocation().isEmpty());
    EXPECT_TRUE(QR()->Location().isEmpty());
    EXPECT_TRUE(QR()->IdTX().isEmpty());
}

TEST_F(PixCobrancaTest, TitlesThatNeverReachThePSP)
{
    // The old payload is a marker: if it survived, a title of another bank could be printed with a
    // PIX code that is not its own.
    QR()->SetQrCode(QStringLiteral("velho"));
    Emissao()->SetCodigoBanco(237);
    FTitulo->GerarLocationPix();
    EXPECT_TRUE(QR()->QrCode().isEmpty() && QR()->idLocation().isEmpty() &&
                QR()->Location().isEmpty());
    FTitulo->GerarCobrancaPix();
    FTitulo->GerarCobrancaImediataPix();
    EXPECT_TRUE(QR()->QrCode().isEmpty());
    EXPECT_TRUE(Peer().Pedidos().isEmpty());

    Emissao()->SetCodigoBanco(341);
    Emissao()->SetGerar(0);
    QR()->SetQrCode(QStringLiteral("velho"));
    FTitulo->GerarCobrancaPix();
    EXPECT_TRUE(QR()->QrCode().isEmpty());
    QR()->SetQrCode(QStringLiteral("velho"));
    // With PIX not asked for, reading a location returns before it touches the title, so the
    // marker stays. Generating a charge, just above, clears it.
    FTitulo->ConsultarLocation();
    EXPECT_EQ(QR()->QrCode(), QStringLiteral("velho"));
    // The query hands back a result object even when it asks nothing, so callers can read it
    // without a null check.
    EXPECT_TRUE(FTitulo->ConsultarCobrancaImediataTXId()->QrCodePIX()->QrCode().isEmpty());
    EXPECT_TRUE(Peer().Pedidos().isEmpty());

    // Reading back a location needs a stored id.
    Emissao()->SetGerar(1);
    // Now PIX is asked for but no location id is stored: the old payload is cleared and still
    // nothing is sent.
    FTitulo->ConsultarLocation();
    EXPECT_TRUE(QR()->QrCode().isEmpty());
    EXPECT_TRUE(Peer().Pedidos().isEmpty());
}

TEST_F(PixCobrancaTest, DueDateChargesCarryPayerFineInterestAndDiscount)
{
    Emissao()->SetMultaModaliade(pvmPercentual);
    Emissao()->SetMultaValorPerc(2);
    Emissao()->SetJurosModaliade(pjmPercentualMesDiasCorridos);
    Emissao()->SetJurosValorPerc(1);
    // A fixed discount needs a date, which is the due date here. The per-day kind tested later has
    // none, so the two take different shapes in the request.
    Emissao()->SetDescontoModaliade(pdmValorFixo);
    Emissao()->SetDescontoValorPerc(30.5);
    FTitulo->GerarCobrancaPix();
    ASSERT_FALSE(QR()->QrCode().isEmpty());
    const QJsonArray pedidos = Peer().Pedidos(QStringLiteral("/cobv/"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(Campo(pedidos[0], "method"), QStringLiteral("PUT"));
    // The txid is part of the path of the PUT, so it is chosen on this side before the request and
    // must match the one kept in the title.
    EXPECT_TRUE(Campo(pedidos[0], "path").endsWith(QR()->IdTX()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(QR()->IdTX()).hasMatch());
    const QJsonObject corpo = Corpo(pedidos[0]);
    EXPECT_EQ(corpo[QStringLiteral("chave")].toString(), QStringLiteral("fulano@banco.com.br"));
    // The date travels as ISO text and the 15 days as a number, both taken from the title's
    // settings.
    EXPECT_EQ(corpo[QStringLiteral("calendario")].toObject(),
              (QJsonObject{{QStringLiteral("dataDeVencimento"), QStringLiteral("2031-05-20")},
                           {QStringLiteral("validadeAposVencimento"), 15}}));
    EXPECT_EQ(corpo[QStringLiteral("devedor")].toObject(),
              (QJsonObject{{QStringLiteral("cnpj"), QStringLiteral("11222333000181")},
                           {QStringLiteral("nome"), QStringLiteral("Mercado Bom Preço")}}));
    const QJsonObject valor = corpo[QStringLiteral("valor")].toObject();
    // Amounts are sent as text with a decimal point and two decimals; the discount of 30.5 becomes
    // "30.50" in the same way.
    EXPECT_EQ(valor[QStringLiteral("original")].toString(), QStringLiteral("1520.75"));
    EXPECT_FALSE(valor.contains(QStringLiteral("abatimento"))); // the rebate never goes
    EXPECT_EQ(valor[QStringLiteral("juros")].toObject()[QStringLiteral("modalidade")].toInt(), 3);
    EXPECT_EQ(
        valor[QStringLiteral("desconto")].toObject()[QStringLiteral("descontoDataFixa")].toArray(),
        (QJsonArray{QJsonObject{{QStringLiteral("data"), QStringLiteral("2031-05-20")},
                                {QStringLiteral("valorPerc"), QStringLiteral("30.50")}}}));
    // The PSP's own payload, read by our parser.
    EXPECT_EQ(TPixBRCode::Ler(QR()->QrCode()).URL(), QR()->Location());

    // A new charge of the same title first removes the previous one; CPF, discount per day.
    const QString anterior = QR()->IdTX();
    // Passing the old txid back is what triggers the removal. Without it the title would end up
    // with two payable charges.
    Emissao()->SetTXID(anterior);
    Emissao()->SetCompradorDocumento(QStringLiteral("111.444.777-35"));
    Emissao()->SetDescontoModaliade(pdmValorDiaCorrido);
    FTitulo->GerarCobrancaPix();
    const QJsonArray depois = Peer().Pedidos(QStringLiteral("/cobv/"));
    // The record was not cleared, so the first PUT is still at index 0. The removal comes at index
    // 1 and the new charge at index 2, which also proves that the old charge goes before the new
    // one is created.
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(Campo(depois[1], "method"), QStringLiteral("PATCH"));
    EXPECT_TRUE(Campo(depois[1], "path").endsWith(anterior));
    EXPECT_EQ(Corpo(depois[1]), (QJsonObject{{QStringLiteral("status"),
                                              QStringLiteral("REMOVIDA_PELO_USUARIO_RECEBEDOR")}}));
    const QJsonObject novo = Corpo(depois[2]);
    EXPECT_EQ(novo[QStringLiteral("devedor")].toObject()[QStringLiteral("cpf")].toString(),
              QStringLiteral("11144477735"));
    // The per-day discount carries its kind and value directly, without the dated list that the
    // fixed one uses.
    EXPECT_EQ(novo[QStringLiteral("valor")].toObject()[QStringLiteral("desconto")].toObject(),
              (QJsonObject{{QStringLiteral("modalidade"), 3},
                           {QStringLiteral("valorPerc"), QStringLiteral("30.50")}}));
    EXPECT_NE(QR()->IdTX(), anterior);
}

TEST_F(PixCobrancaTest, ThePayerNeedsADocumentAndMayBeLeftOut)
{
    // The text has no digits, so neither CPF nor CNPJ can be formed from it. As the payer's name
    // is filled, the charge must be refused on this side.
    Emissao()->SetCompradorDocumento(QStringLiteral("sem documento"));
    try {
        FTitulo->GerarCobrancaPix();
        ADD_FAILURE() << "a payer without CPF or CNPJ";
    } catch (const EPixException &erro) {
        EXPECT_EQ(erro.Message(),
                  QStringLiteral(
                      "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    }
    // A name of spaces counts as no name. The payer is then left out altogether, so the unusable
    // document no longer matters.
    Emissao()->SetCompradorNome(QStringLiteral("   "));
    FTitulo->GerarCobrancaImediataPix();
    ASSERT_FALSE(QR()->QrCode().isEmpty());
    EXPECT_FALSE(
        Corpo(Peer().Pedidos(QStringLiteral("/cob/")).last()).contains(QStringLiteral("devedor")));

    // A charge the PSP refuses gives nothing.
    Peer().Configurar(
        {{QStringLiteral("failures"),
          QJsonArray{QJsonObject{
              {QStringLiteral("path"),
               QStringLiteral("/sandboxapi/pix_recebimentos_ext_v2/v2/cob/")},
              {QStringLiteral("status"), 400},
              {QStringLiteral("times"), 1},
              {QStringLiteral("body"),
               QJsonObject{{QStringLiteral("title"), QStringLiteral("Cobrança inválida")}}}}}}});
    // Unlike the payer error above, a refusal by the PSP is not thrown. The previous call had
    // filled the title, so the empty fields show that old data is cleared instead of being taken
    // for the new charge.
    FTitulo->GerarCobrancaImediataPix();
    EXPECT_TRUE(QR()->QrCode().isEmpty() && QR()->idLocation().isEmpty() && QR()->IdTX().isEmpty());
}

TEST_F(PixCobrancaTest, AnActiveImmediateChargeIsReusedAndAConcludedOneReplaced)
{
    // The peer now answers without a ready payload, which forces the title to build one from the
    // location.
    Peer().Configurar({{QStringLiteral("pixCopiaECola"), false}});
    Emissao()->SetAlterarValor(true);
    FTitulo->GerarCobrancaImediataPix();
    ASSERT_FALSE(QR()->QrCode().isEmpty());
    const QJsonObject corpo = Corpo(Peer().Pedidos(QStringLiteral("/cob/")).last());
    EXPECT_EQ(corpo[QStringLiteral("calendario")].toObject()[QStringLiteral("expiracao")].toInt(),
              3600);
    // AlterarValor becomes the number 1, which lets the payer change the amount.
    EXPECT_EQ(
        corpo[QStringLiteral("valor")].toObject()[QStringLiteral("modalidadeAlteracao")].toInt(),
        1);
    // Without the PSP's payload it is built from the charge's location.
    EXPECT_EQ(TPixBRCode::Ler(QR()->QrCode()).URL(), QR()->Location());

    const QString txid = QR()->IdTX();
    Emissao()->SetTXID(txid);
    Emissao()->SetidLocation(QR()->idLocation());
    Emissao()->SetLocation(QR()->Location());
    // With no status set for this txid the peer reports the charge as active.
    Peer().Configurar({{QStringLiteral("cobStatus"), QJsonObject{}}});
    // Earlier requests stay in the record, so the count is taken first. Exactly one more, a GET,
    // means that the charge was looked up and no new one created.
    const int antes = Peer().Pedidos(QStringLiteral("/cob/")).size();
    FTitulo->GerarCobrancaImediataPix();
    const QJsonArray reuso = Peer().Pedidos(QStringLiteral("/cob/"));
    ASSERT_EQ(reuso.size(), antes + 1);
    EXPECT_EQ(Campo(reuso.last(), "method"), QStringLiteral("GET"));
    EXPECT_EQ(QR()->IdTX(), txid);
    EXPECT_FALSE(QR()->QrCode().isEmpty());
    // The txid moves to the QR data even when the charge is reused, and the issuing side is
    // emptied. The next step therefore has to set it again.
    EXPECT_TRUE(Emissao()->TXID().isEmpty());

    Emissao()->SetTXID(txid);
    Peer().Configurar(
        {{QStringLiteral("cobStatus"), QJsonObject{{txid, QStringLiteral("CONCLUIDA")}}}});
    // A concluded charge can no longer be paid, so the lookup is followed by a PUT under a new
    // txid.
    FTitulo->GerarCobrancaImediataPix();
    const QJsonArray troca = Peer().Pedidos(QStringLiteral("/cob/"));
    EXPECT_EQ(Campo(troca.last(), "method"), QStringLiteral("PUT"));
    EXPECT_NE(QR()->IdTX(), txid);
}

TEST_F(PixCobrancaTest, ThePaymentOfAConcludedChargeIsRead)
{
    FTitulo->GerarCobrancaImediataPix();
    const QString txid = QR()->IdTX();
    // The test hands back only the location's id and URL; the query below still reports the txid.
    Emissao()->SetidLocation(QR()->idLocation());
    Emissao()->SetLocation(QR()->Location());

    std::unique_ptr<TConsultaImediata> ativa = FTitulo->ConsultarCobrancaImediataTXId();
    EXPECT_EQ(ativa->QrCodePIX()->IdTX(), txid);
    EXPECT_EQ(ativa->ConsultaJson(), txid);
    // An active charge has no payment yet: amount zero and no end-to-end id, while its QR code
    // remains available.
    EXPECT_EQ(ativa->DadosPagamento()->Status, stcATIVA);
    EXPECT_EQ(ativa->DadosPagamento()->Valor, 0);
    EXPECT_TRUE(ativa->DadosPagamento()->endToEndId.isEmpty());
    EXPECT_FALSE(ativa->QrCodePIX()->QrCode().isEmpty());

    // The charge gets two payments, so the checks below can tell whether the first, the last or
    // the sum is reported.
    Peer().Configurar(
        {{QStringLiteral("cobStatus"), QJsonObject{{txid, QStringLiteral("CONCLUIDA")}}},
         {QStringLiteral("cobPix"),
          QJsonObject{
              {txid,
               QJsonArray{QJsonObject{{QStringLiteral("endToEndId"),
                                       QStringLiteral("E3414567820310520120000000000001")},
                                      {QStringLiteral("txid"), txid},
                                      {QStringLiteral("valor"), QStringLiteral("1520.75")},
                                      {QStringLiteral("horario"),
                                       QStringLiteral("2031-05-19T15:00:00.000Z")}},
                          QJsonObject{{QStringLiteral("endToEndId"), QStringLiteral("E2")},
                                      {QStringLiteral("valor"), QStringLiteral("1.00")}}}}}}});
    std::unique_ptr<TConsultaImediata> paga = FTitulo->ConsultarCobrancaImediataTXId();
    EXPECT_EQ(paga->DadosPagamento()->Status, stcCONCLUIDA);
    // The payment data come from the first entry: 1520.75, neither the 1.00 of the second nor the
    // sum of 1521.75. Both entries remain in the complete charge.
    EXPECT_DOUBLE_EQ(paga->DadosPagamento()->Valor, 1520.75);
    EXPECT_EQ(paga->DadosPagamento()->endToEndId,
              QStringLiteral("E3414567820310520120000000000001"));
    // The comparison is loose because of time zones: 15:00 UTC is 03:00 of the same day even at
    // UTC-12, so it is later than midnight of the 19th wherever the test runs.
    EXPECT_GT(paga->DadosPagamento()->DataHora, EncodeDate(2031, 5, 19));
    EXPECT_EQ(paga->CobCompleta()->Pix.size(), 2u);
    EXPECT_TRUE(paga->RetornoJson().contains(QStringLiteral("\"status\":\"CONCLUIDA\"")));
    EXPECT_EQ(QString::fromUtf8(paga->DadosPagamento()->Retorno), paga->RetornoJson());

    // The location read back on its own.
    QR()->SetQrCode(QString());
    FTitulo->ConsultarLocation();
    EXPECT_EQ(QR()->IdTX(), txid);
    EXPECT_EQ(TPixBRCode::Ler(QR()->QrCode()).URL(), QR()->Location());
    // An id that is not a number is no exception for the caller: the title is left without a
    // payload.
    Emissao()->SetidLocation(QStringLiteral("não é número"));
    FTitulo->ConsultarLocation();
    EXPECT_TRUE(QR()->QrCode().isEmpty());
}

TEST_F(PixCobrancaTest, ProductionGoesWithTheTitlesCertificate)
{
    Emissao()->SetAmbiente(1);
    Emissao()->SetArqCertificado(Peer().Arquivo(QStringLiteral("cliente.pem")));
    Emissao()->SetArqChavePrivada(Peer().Arquivo(QStringLiteral("cliente-key-aberta.pem")));
    FTitulo->GerarLocationPix();
    EXPECT_FALSE(QR()->QrCode().isEmpty());
    const QJsonArray pedidos = Peer().Pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    // The second request is the one examined, and it must have arrived at the peer's "api" server,
    // since the environment is now 1.
    EXPECT_EQ(Campo(pedidos[1], "server"), QStringLiteral("api"));

    // Without it the authentication error reaches the caller, in words.
    Emissao()->SetArqCertificado(QString());
    try {
        // A failed authentication is thrown, whereas a charge refused with status 400 only leaves
        // the title empty. Callers need to handle both outcomes.
        FTitulo->GerarLocationPix();
        ADD_FAILURE() << "production without a certificate";
    } catch (const EPixHttpException &erro) {
        // Only the start of the message is compared, up to the scheme, so the test does not depend
        // on the peer's address.
        EXPECT_TRUE(erro.Message().startsWith(
            QStringLiteral("Erro HTTP: 401, Metodo: POST, URL: https://")));
        Peer().RegistrarTexto(erro.Message());
    }
}

} // namespace
