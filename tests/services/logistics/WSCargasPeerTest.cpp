// The cargo-integration binding against a SOAP peer that no one here wrote: the npm soap
// package serves the generated WSDL on loopback, parses each request by its schemas and
// answers with a result envelope. One call per parameter style: a contract with nested
// contracts of other namespaces, a list of plain values, plain values with an enumeration, and
// an operation without parameters.
#include "platform/net/soap/SoapCaller.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace WSCargas;

namespace {

class WSCargasPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORLEX_REQUIRE_SOAP_PEER();
        ASSERT_TRUE(FPeer.Start(
            orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/soap_peer.js")),
            {orlex::test::BuildPath(QStringLiteral("services/logistics/WSCargas.wsdl")),
             QStringLiteral("retorno")}))
            << FPeer.Error().toStdString();
        RegisterLogisticsBindings();
        THttpSettings settings;
        settings.TimeoutMs = 20000;
        FClient.SetSettings(settings);
    }

    // What the peer made of the last request.
    QJsonObject Last()
    {
        return QJsonDocument::fromJson(FClient.Get(FPeer.Url("/last"), {}).Body).object();
    }

    TNodePeer FPeer;
    THttpClient FClient;
};

TEST_F(WSCargasPeerTest, EachParameterStyleReachesThePeer)
{
    TSoapCaller caller(IntfInfo_ICargas, FPeer.Url("/ICargas"), FClient);
    const std::unique_ptr<ICargas> service = GetICargas(caller);

    CargaIntegracao2 carga;
    carga.SetNumeroCarga("C-1");
    carga.SetCFOP(5102);
    carga.SetLacres({"L-1", "L-2"});
    auto *remetente = new Pessoa2;
    remetente->SetRazaoSocial("Cooperativa Agrícola São José");
    carga.SetRemetente(remetente);
    carga.SetTipoPagamento(TipoPagamento::A_Pagar);
    std::unique_ptr<RetornoOfProtocolosVQbIXuKl2> adicionada = service->AdicionarCarga(&carga);
    ASSERT_NE(adicionada, nullptr);
    EXPECT_TRUE(adicionada->Status_Specified());
    EXPECT_TRUE(adicionada->Status());
    EXPECT_EQ(adicionada->CodigoMensagem(), 200);
    EXPECT_FALSE(adicionada->Objeto_Specified());
    QJsonObject last = Last();
    EXPECT_EQ(last["soapAction"].toString(), "\"http://tempuri.org/ICargas/AdicionarCarga\"");
    const QJsonObject c = last["args"].toObject()["cargaIntegracao"].toObject();
    EXPECT_EQ(c["CFOP"].toInt(), 5102); // typed by the schema
    EXPECT_EQ(c["NumeroCarga"].toString(), "C-1");
    EXPECT_EQ(c["Lacres"].toObject()["string"].toArray(), QJsonArray({"L-1", "L-2"}));
    EXPECT_EQ(c["Remetente"].toObject()["RazaoSocial"].toString(), "Cooperativa Agrícola São José");
    EXPECT_EQ(c["TipoPagamento"].toString(), "A_Pagar");
    EXPECT_FALSE(c.contains("Adicional1")); // optional and never set

    std::unique_ptr<RetornoOfint2> agrupadas = service->AgruparCargas({1, 2, 300});
    ASSERT_NE(agrupadas, nullptr);
    EXPECT_TRUE(agrupadas->Status());
    last = Last();
    EXPECT_EQ(last["args"].toObject()["ProtocoloCargas"].toObject()["int"].toArray(),
              QJsonArray({1, 2, 300}));

    auto *valor = new TXSDecimal;
    valor->SetDecimalString("10.50");
    std::unique_ptr<RetornoOfboolean2> averbada =
        service->AverbarCarga(5, 0, "BK-1", 7, "OS-9", FormaAverbacaoCTE::Provisoria, valor);
    delete valor; // parameters are borrowed
    ASSERT_NE(averbada, nullptr);
    EXPECT_TRUE(averbada->Status());
    const QJsonObject a = Last()["args"].toObject();
    EXPECT_EQ(a["protocoloIntegracaoCarga"].toInt(), 5);
    EXPECT_EQ(a["numeroOrgemServico"].toString(), "OS-9");
    EXPECT_EQ(a["forma"].toString(), "Provisoria");
    EXPECT_EQ(a["novoValorMercadoria"].toVariant().toDouble(), 10.5);

    std::unique_ptr<RetornoOfArrayOfCargaVQbIXuKl2> cargas =
        service->BuscarCargasPorTransportador();
    ASSERT_NE(cargas, nullptr);
    EXPECT_TRUE(cargas->Status());
    EXPECT_EQ(Last()["operation"].toString(), "BuscarCargasPorTransportador");
}

} // namespace
