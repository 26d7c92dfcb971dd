// Contracts through a SOAP peer that no one here wrote: the npm soap package serves the test
// binding's generated WSDL, parses our request by its schemas and echoes the contract back,
// which the runtime reads into the same values.
#include "platform/net/soap/SoapCaller.h"

#include "tests/platform/net/soap/SoapTestBinding.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace SoapTestBinding;

namespace {

TEST(SoapPeerRoundTripTest, ContractTravelsToThePeerAndBack)
{
    ORLEX_REQUIRE_SOAP_PEER();
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(
        orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/soap_peer.js")),
        {orlex::test::BuildPath(QStringLiteral("tests/platform/net/soap/SoapTestBinding.wsdl")),
         QStringLiteral("echo")}))
        << peer.Error().toStdString();
    RegisterSoapTestBinding();

    THttpSettings settings;
    settings.TimeoutMs = 20000;
    THttpClient client(settings);
    TSoapCaller caller(IntfInfo_Servico, peer.Url("/Servico"), client);

    Pessoa2 pessoa;
    pessoa.SetApelidos({"Zé", "<b>&"});
    pessoa.SetAtivo(false);
    pessoa.SetCodigo(9007199254740);
    pessoa.SetCores({Cor::Poupanca, Cor::A_Pagar});
    pessoa.SetEndereco(new Endereco2);
    pessoa.Endereco()->SetCidade("Curitiba");
    auto *first = new Endereco2;
    first->SetNumero(0);
    auto *second = new Endereco2;
    second->SetCidade("Recife");
    pessoa.SetEnderecos({first, second});
    pessoa.SetIdade(41);
    pessoa.SetNome("Ana Luísa");
    pessoa.SetResidencia(new Endereco2);
    pessoa.Residencia()->SetNumero(77);
    pessoa.SetSaldo(-12.5);

    const std::unique_ptr<Pessoa2> back =
        GetServico(caller)->Gravar(&pessoa, Cor::Verde, {"x", "y"}, "senha");

    // What the peer made of the request, by the generated schemas.
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["soapAction"].toString(), "\"urn:orlex-test/Servico/Gravar\"");
    const QJsonObject args = last["args"].toObject();
    EXPECT_EQ(args["cor"].toString(), "Verde");
    EXPECT_EQ(args["apelidos"].toObject()["string"].toArray(), QJsonArray({"x", "y"}));
    const QJsonObject p = args["pessoa"].toObject();
    EXPECT_EQ(p["Nome"].toString(), "Ana Luísa");
    EXPECT_EQ(p["Idade"].toInt(), 41); // typed by the schema: a number, not a text
    EXPECT_EQ(p["Ativo"].toBool(true), false);
    EXPECT_EQ(p["Cores"].toObject()["Cor"].toArray(), QJsonArray({"Poupança", "A_Pagar"}));
    EXPECT_EQ(p["Enderecos"].toObject()["Endereco"].toArray().size(), 2);
    EXPECT_EQ(p["Residencia"].toObject()["Numero"].toInt(), 77);
    EXPECT_FALSE(p.contains("Limite")); // optional and never assigned

    // And what came back.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Nome(), pessoa.Nome());
    EXPECT_EQ(back->Apelidos(), pessoa.Apelidos());
    EXPECT_TRUE(back->Ativo_Specified());
    EXPECT_FALSE(back->Ativo());
    EXPECT_EQ(back->Codigo(), pessoa.Codigo());
    EXPECT_EQ(back->Cores(), pessoa.Cores());
    ASSERT_NE(back->Endereco(), nullptr);
    EXPECT_EQ(back->Endereco()->Cidade(), "Curitiba");
    ASSERT_EQ(back->Enderecos().size(), 2);
    EXPECT_TRUE(back->Enderecos()[0]->Numero_Specified());
    EXPECT_EQ(back->Enderecos()[0]->Numero(), 0);
    EXPECT_FALSE(back->Enderecos()[1]->Numero_Specified());
    EXPECT_EQ(back->Enderecos()[1]->Cidade(), "Recife");
    EXPECT_EQ(back->Idade(), 41);
    EXPECT_EQ(back->Saldo(), -12.5);
    ASSERT_NE(back->Residencia(), nullptr);
    EXPECT_EQ(back->Residencia()->Numero(), 77);
    EXPECT_FALSE(back->Limite_Specified());
    EXPECT_FALSE(back->Nascimento_Specified());
}

// An ISO-8859-1 message on the wire, checked byte by byte by a peer of its own.
TEST(SoapPeerRoundTripTest, Iso88591MessageTravelsInThatCharset)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    TNodePeer peer;
    ASSERT_TRUE(peer.Start(
        orlex::test::SourcePath(QStringLiteral("tests/platform/net/soap/latin1_peer.js"))))
        << peer.Error().toStdString();
    RegisterSoapTestBinding();
    THttpClient client;
    TSoapCaller caller(IntfInfo_ServicoRpc, peer.Url("/rpc"), client);
    // Eight letters, eight bytes in ISO-8859-1 (nine in UTF-8); the answer carries an ISO-8859-1
    // byte of its own, which the reader takes by the answer's declaration.
    EXPECT_EQ(GetServicoRpc(caller)->Somar(0, "Poupança"), 8);
    const QJsonObject last =
        QJsonDocument::fromJson(client.Get(peer.Url("/last"), {}).Body).object();
    EXPECT_EQ(last["contentType"].toString(), "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(last["declared"].toString(), "ISO-8859-1");
    EXPECT_EQ(last["params"].toObject()["b"].toString(), "Poupança");
    EXPECT_EQ(last["hex"].toObject()["b"].toString(), "506f7570616ee761");
    EXPECT_FALSE(last["utf8Sequences"].toBool());
}

} // namespace
