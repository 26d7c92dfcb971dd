// The taxpayer-registry lookup against a loopback e-document manager answering as the NF-e
// standard's return, and the postal-code lookup against a loopback service made from its
// description.
#include "partners/U_CEP.h"
#include "partners/U_SEFAZ.h"
#include "tests/partners/PartnersFixture.h"

#include "NodePeer.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

// The settings file of the lookups: the postal-code service's host, plain http to the loopback
// manager.
class Consultas : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        ASSERT_TRUE(Pasta.isValid());
        Configuracao = Pasta.filePath(QStringLiteral("orlex.ini"));
        FAnterior = qgetenv("ORLEX_CONFIG");
        qputenv("ORLEX_CONFIG", Configuracao.toUtf8());
        RegisterWS_CEP();
    }
    void TearDown() override
    {
        qputenv("ORLEX_CONFIG", FAnterior);
        Parceiros::TearDown();
    }
    void Ajustes(const QString &texto)
    {
        QFile f(Configuracao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(texto.toUtf8());
    }
    void Gerenciador(const QString &host, int porta, const char *mensageiro = "M")
    {
        Executa(QStringLiteral("DELETE FROM ORLEX_NFE.PARAMETROS"));
        Executa(QStringLiteral(
                    "INSERT INTO ORLEX_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, "
                    "EDOC_GRUPO,"
                    " EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO) VALUES (1, :H, :P, 'grupo-1', 'edoc',"
                    " 's3nha', :M)"),
                {{QStringLiteral("H"), host},
                 {QStringLiteral("P"), porta},
                 {QStringLiteral("M"), QString::fromLatin1(mensageiro)}});
    }
    QTemporaryDir Pasta;
    QString Configuracao;
    QByteArray FAnterior;
};

// Records what would be sent and answers nothing.
class TTransporteGravado : public THttpTransport {
public:
    THttpResponse Post(const QString &, const THttpHeaders &, const QByteArray &) override
    {
        return {};
    }
    THttpResponse Get(const QString &url, const THttpHeaders &headers) override
    {
        Urls.append(url);
        Cabecalhos = headers;
        return {};
    }
    QStringList Urls;
    THttpHeaders Cabecalhos;
};

class Sefaz : public Consultas {
protected:
    void SetUp() override
    {
        Consultas::SetUp();
        S.reset(TF_SEFAZ::Create(nullptr));
    }
    void TearDown() override
    {
        S.reset();
        Consultas::TearDown();
    }
    void ComPeer()
    {
        ASSERT_TRUE(
            Peer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/conscad_peer.js"))))
            << Peer.Error().toStdString();
        Ajustes(QStringLiteral("[edoc]\npermite_http=1\n"));
        Gerenciador(QStringLiteral("127.0.0.1"), Peer.Port());
    }
    int Consultadas()
    {
        THttpClient client;
        return client.Get(Peer.Url(QStringLiteral("/count")), {}).Body.toInt();
    }
    std::unique_ptr<TF_SEFAZ> S;
    TNodePeer Peer;
};

// The answers of the registry, each read into the record with its result.
TEST_F(Sefaz, AnswersOfTheRegistry)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    const TXMLCadastro &x = S->XMLCadastro;
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), 0);
    EXPECT_EQ(x.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(x.SituacaoCadastro, QStringLiteral("1"));
    EXPECT_EQ(x.Nome, QStringLiteral("PEREIRA & FILHOS COMERCIO LTDA"));
    EXPECT_EQ(x.Endereco, QStringLiteral("AV HIGIENOPOLIS, SALA 3"));
    EXPECT_EQ(x.Numero, QStringLiteral("1200"));
    EXPECT_EQ(x.Cidade, QStringLiteral("LONDRINA"));
    EXPECT_EQ(x.CEP, QStringLiteral("86010-000"));
    EXPECT_EQ(x.IE, QStringLiteral("1234567850"));
    EXPECT_EQ(x.RegimeApuracao, QStringLiteral("SIMPLES NACIONAL"));
    EXPECT_EQ(x.CNAE, QStringLiteral("4639701"));

    // Not enabled; the city of a "-" comes from the municipality's code.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("00000000000191"), QStringLiteral("PR")), 1);
    EXPECT_EQ(x.Cidade, QStringLiteral("MARINGÁ"));

    const struct {
        const char *Cnpj;
        int Resultado;
        const char *Situacao;
    } casos[] = {
        {"99999999000191", -1, "259"}, // none registered
        {"11111111000191", -1, ""},    // cut short
        {"22222222000191", -1, ""},    // a DTD is never read
        {"44444444000191", -1, "259"}, // the cStat of another namespace is not the answer's
        {"55555555000191", -1, ""},    // the manager's exception
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Cnpj);
        EXPECT_EQ(S->ConsultaCNPJ(0, QLatin1String(c.Cnpj), QStringLiteral("PR")), c.Resultado);
        EXPECT_EQ(x.SituacaoRetorno, QLatin1String(c.Situacao));
    }
    EXPECT_EQ(x.MotivoRetorno, QStringLiteral("Usuário sem permissão no grupo"));
}

// Several registrations: the customer's own state registration, else the first enabled one,
// else the last block.
TEST_F(Sefaz, SeveralRegistrationsChooseTheCustomersOrTheEnabledOne)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    const TXMLCadastro &x = S->XMLCadastro;
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("33000167000101"), QStringLiteral("PR")), 0);
    EXPECT_EQ(x.Nome, QStringLiteral("PETRO FILIAL DOIS"));
    EXPECT_EQ(x.CEP, QStringLiteral("87013-000"));
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
        " INSCRICAO_ESTADUAL) VALUES (99002, 'PETRO', 'J', '33000167000101', '1-0-0')"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("33000167000101"), QStringLiteral("RJ")), 1);
    EXPECT_EQ(x.Nome, QStringLiteral("PETRO FILIAL UM"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("60746948000112"), QStringLiteral("PR")), 1);
    EXPECT_EQ(x.Nome, QStringLiteral("SEM ATIVA DOIS"));
    EXPECT_EQ(x.Endereco, QStringLiteral("RUA A")); // the last block had no address
}

// A day's cache: the same number and state again costs no call; another state does.
TEST_F(Sefaz, AnswersAreKeptOneDay)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), 0);
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), 0);
    EXPECT_EQ(Consultadas(), 1);
    EXPECT_EQ(S->XMLCadastro.Nome, QStringLiteral("PEREIRA & FILHOS COMERCIO LTDA"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("SC")), 0);
    EXPECT_EQ(Consultadas(), 2);
    // Answers without cStat are not kept; a day and more later the answer is fetched again.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("55555555000191"), QStringLiteral("PR")), -1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CACHE_CADASTRO")), 2);
    Executa(QStringLiteral("UPDATE ORLEX.CACHE_CADASTRO SET DATA = SYSDATE - 1.5"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), 0);
    EXPECT_EQ(Consultadas(), 4);
}

TEST_F(Sefaz, SlowManagerAndNoParameters)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    S->TempoLimiteMs = 1000;
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("66666666000191"), QStringLiteral("PR")), -1);
    EXPECT_EQ(S->XMLCadastro.SituacaoRetorno, QString());
    EXPECT_FALSE(S->XMLCadastro.MotivoRetorno.isEmpty());
    Executa(QStringLiteral("DELETE FROM ORLEX_NFE.PARAMETROS"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), -1);
    EXPECT_EQ(S->XMLCadastro.MotivoRetorno,
              QStringLiteral("Parametros NFE não configurado para a empresa"));
}

// The manager's credentials travel over TLS: a host without a scheme is reached by https, a
// plain http address only where the installation allows it.
TEST_F(Sefaz, CredentialsOnlyOverHttpsUnlessAllowed)
{
    TTransporteGravado t;
    S->Transporte = &t;
    Ajustes(QString());
    Gerenciador(QStringLiteral("edoc.exemplo.com.br"), 8443);
    S->ConsultaCNPJ(0, QStringLiteral("11.222.333/0001-81"), QStringLiteral("PR"));
    ASSERT_EQ(t.Urls.size(), 1);
    EXPECT_EQ(
        t.Urls[0],
        QStringLiteral("https://edoc.exemplo.com.br:8443/ManagerAPIWeb/nfe/conscad?grupo=grupo-1"
                       "&cnpj=%1&CNPJConsCad=11.222.333/0001-81&UF=PR")
            .arg(Valor(QStringLiteral("SELECT CGC FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"))
                     .toString()));
    bool autenticado = false;
    for (const auto &[nome, valor] : t.Cabecalhos)
        autenticado = autenticado || (nome == "Authorization" &&
                                      valor == "Basic " + QByteArray("edoc:s3nha").toBase64());
    EXPECT_TRUE(autenticado);
    Gerenciador(QStringLiteral("http://edoc.exemplo.com.br"), 8080);
    S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR"));
    EXPECT_EQ(t.Urls.size(), 1);
    EXPECT_EQ(S->XMLCadastro.MotivoRetorno,
              QStringLiteral("O gerenciador de e-documentos deve ser acessado por https."));
    Ajustes(QStringLiteral("[edoc]\npermite_http=1\n"));
    S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR"));
    ASSERT_EQ(t.Urls.size(), 2);
    EXPECT_TRUE(t.Urls[1].startsWith(QStringLiteral("http://edoc.exemplo.com.br:8080/")));
    // The outside NF-e component is no road here.
    Gerenciador(QStringLiteral("edoc.exemplo.com.br"), 8443, "N");
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), -1);
    EXPECT_EQ(t.Urls.size(), 2);
}

TEST(LeRetornoCadastro, EntitiesAndNamespaces)
{
    EXPECT_EQ(orlex::partners::DecodificaEntidades(QStringLiteral("A &amp; B &#233; &#xE7;&lt;")),
              QStringLiteral("A & B é ç<"));
    EXPECT_EQ(orlex::partners::DecodificaEntidades(QStringLiteral("sem; &nada;")),
              QStringLiteral("sem; &nada;"));
    const auto r = orlex::partners::LeRetornoCadastro(QStringLiteral(
        "<retConsCad xmlns='http://www.portalfiscal.inf.br/nfe'><infCons><cStat>111</cStat><infCad>"
        "<x:IE "
        "xmlns:x='urn:outro'>999</x:IE><IE>123</IE><ender><xLgr>RUA</xLgr></ender></infCad></"
        "infCons>"
        "</retConsCad>"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Blocos.size(), 1);
    EXPECT_EQ(r->Blocos[0].Campos.value(QStringLiteral("IE")), QStringLiteral("123"));
    EXPECT_TRUE(r->Blocos[0].Endereco);
    EXPECT_FALSE(orlex::partners::LeRetornoCadastro(QStringLiteral("<a><b></a>")));
}

// ---- Postal codes --------------------------------------------------------------------------

class Cep : public Consultas {
protected:
    void SetUp() override
    {
        Consultas::SetUp();
        C.reset(TF_CEP::Create(nullptr));
    }
    void TearDown() override
    {
        C.reset();
        Consultas::TearDown();
    }
    void ComPeer()
    {
        ASSERT_TRUE(
            Peer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/cep_peer.js")),
                       {orlex::test::BuildPath(QStringLiteral("partners/WS_CEP.wsdl"))}))
            << Peer.Error().toStdString();
        Ajustes(QStringLiteral("[cep]\nhost=%1\nhash_aut=hash-secreto\ninfo=info-1\n")
                    .arg(Peer.Url(QString())));
    }
    QJsonObject Ultima()
    {
        THttpClient client;
        return QJsonDocument::fromJson(client.Get(Peer.Url(QStringLiteral("/last")), {}).Body)
            .object();
    }
    std::unique_ptr<TF_CEP> C;
    TNodePeer Peer;
};

TEST_F(Cep, LookupOfOneCodeSynchronisesTheTables)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    // Only "99999-999" is asked for; other forms answer -1 without a call.
    for (const char *malformado : {"01001000", "0100-1000", "01001-00", ""})
        EXPECT_EQ(C->Consulta(QLatin1String(malformado)), -1) << malformado;
    EXPECT_TRUE(Ultima().isEmpty());
    const int cidades = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CIDADE"));
    EXPECT_EQ(C->Consulta(QStringLiteral("01001-000")), 0);
    const QJsonObject ultima = Ultima();
    EXPECT_EQ(ultima[QStringLiteral("soapAction")].toString(),
              QStringLiteral("urn:U_ZAZ-ISDMCep#ConsultaCep"));
    EXPECT_EQ(ultima[QStringLiteral("params")].toObject()[QStringLiteral("cep")].toString(),
              QStringLiteral("01001000"));
    EXPECT_EQ(ultima[QStringLiteral("params")].toObject()[QStringLiteral("pHashAut")].toString(),
              QStringLiteral("hash-secreto"));
    EXPECT_EQ(C->Dados.CEP, QStringLiteral("01001-000"));
    EXPECT_EQ(C->Dados.Municipio, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(C->Dados.UF, QStringLiteral("SP"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CIDADE")), cidades + 1);
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT LOGRADOURO || '/' || BAIRRO FROM ORLEX_FIN.CEP WHERE CEP = '01001-000'")),
              QStringLiteral("PRAÇA DA SÉ/SÉ"));
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT CODIGO_MUNICIPIO_IBGE FROM ORLEX_FIN.CIDADE WHERE ID_CIDADE = :I"),
                    {{QStringLiteral("I"), C->Dados.IDCidade}})
                  .toInt(),
              3550308);
    // A code already kept keeps its street; the lookup still answers the service's.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.CEP SET LOGRADOURO = 'RUA ANTIGA' WHERE CEP = '86010-000'"));
    EXPECT_EQ(C->Consulta(QStringLiteral("86010-000")), 0);
    EXPECT_EQ(C->Dados.Endereco, QStringLiteral("AV HIGIENOPOLIS"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT LOGRADOURO FROM ORLEX_FIN.CEP WHERE CEP = '86010-000'")),
              QStringLiteral("RUA ANTIGA"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CIDADE")), cidades + 1);
    EXPECT_EQ(C->Consulta(QStringLiteral("00000-000")), -1);
    EXPECT_EQ(C->Consulta(QStringLiteral("99999-999")), 9); // a fault
}

TEST_F(Cep, ServiceUnreachableAnswersNine)
{
    Ajustes(QStringLiteral("[cep]\nhost=http://127.0.0.1:1\n"));
    EXPECT_EQ(C->Consulta(QStringLiteral("86010-000")), 9);
}

TEST_F(Cep, AddressSearchShowsWhatTheServiceReturnsUpToTheLimit)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    C->edtEnd->SetText(QStringLiteral("RUA"));
    C->edtMunic->SetText(QStringLiteral("LONDRINA"));
    C->edtUf->SetText(QStringLiteral("PR"));
    C->spnLimite->SetText(QStringLiteral("30"));
    C->B_LocalizaClick(nullptr);
    EXPECT_EQ(C->CDS->RecordCount(), 30);
    C->CDS->First();
    EXPECT_EQ(C->CDS->FieldByName(QStringLiteral("Cep"))->AsString(), QStringLiteral("86010-000"));
    EXPECT_EQ(Ultima()[QStringLiteral("params")].toObject()[QStringLiteral("limit")].toString(),
              QStringLiteral("30"));
    Script.OnModal([](TForm *f) { static_cast<TF_CEP *>(f)->B_Cancela->Click(); });
    EXPECT_EQ(C->Pesquisa(), -2);
    Script.OnModal([](TForm *f) { static_cast<TF_CEP *>(f)->B_OK->Click(); });
    EXPECT_EQ(C->Pesquisa(), 0);
    EXPECT_EQ(C->Dados.CEP, QStringLiteral("86010-000"));
}

} // namespace
