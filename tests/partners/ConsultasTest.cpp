// The taxpayer-registry lookup against a loopback e-document manager answering as the NF-e
// standard's return, and the postal-code lookup against a loopback service made from its
// description.
#include "partners/U_CEP.h"
#include "partners/U_Entidade2_Detalhe.h"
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
    // The base is set up first, then the settings path is made and published through ORLEX_CONFIG.
    // The file itself does not exist until Ajustes writes it. Failing to get the temporary folder
    // stops the set-up at once, before the environment is touched.
    void SetUp() override
    {
        Parceiros::SetUp();
        ASSERT_TRUE(Pasta.isValid());
        Configuracao = Pasta.filePath(QStringLiteral("orlex.ini"));
        // The value is read before qputenv overwrites it, so that TearDown can put it back; the
        // environment belongs to the whole process and outlives each test.
        FAnterior = qgetenv("ORLEX_CONFIG");
        qputenv("ORLEX_CONFIG", Configuracao.toUtf8());
        RegisterWS_CEP();
    }
    void TearDown() override
    {
        qputenv("ORLEX_CONFIG", FAnterior);
        Parceiros::TearDown();
    }
    // Opening for writing truncates the file, so each call replaces the whole settings text:
    // sections that must hold together have to be passed in one call. The file is closed, and so
    // fully written, when the function returns. A failed ASSERT here leaves this helper but not
    // the test that called it.
    void Ajustes(const QString &texto)
    {
        QFile f(Configuracao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Access is narrowed to the owner while the file is still empty, so the text, which can
        // carry the service's authentication values, is written under the narrow permissions.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(texto.toUtf8());
    }
    // The delete makes a second call replace the row of company 1 instead of adding one, which is
    // how a test moves from one manager to another halfway. The group, user and password are
    // fixed, and the tests compare them with what is sent. The default `mensageiro` "M" is the
    // value under which the manager is called; "N" is refused without a request.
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
    // Each address is appended, so the size of Urls tells whether a consultation sent anything,
    // while Cabecalhos holds just the headers of the latest GET. The empty answer has no cStat, so
    // it is not cached and the same number and state can be asked again.
    THttpResponse Get(const QString &url, const THttpHeaders &headers) override
    {
        Urls.append(url);
        Cabecalhos = headers;
        return {};
    }
    QStringList Urls;
    THttpHeaders Cabecalhos;
};

// The dialog is made after the base has published the settings path and freed before the base
// takes it back, so its whole life falls within the test's own settings.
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
    // The peer starts first because its port is known only afterwards and goes into the parameters
    // row. The permite_http setting is needed since the loopback peer does not speak TLS.
    void ComPeer()
    {
        ASSERT_TRUE(
            Peer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/conscad_peer.js"))))
            << Peer.Error().toStdString();
        Ajustes(QStringLiteral("[edoc]\npermite_http=1\n"));
        Gerenciador(QStringLiteral("127.0.0.1"), Peer.Port());
    }
    // Asks the peer itself how many consultations it has served. The request to /count is not
    // counted, as the steady totals between two calls of this helper show, so it can be used at
    // any point of a test.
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
    // A reference, not a copy: each consultation refills the dialog's one record, so the checks
    // after a call read the latest answer.
    const TXMLCadastro &x = S->XMLCadastro;
    // The result is 0 for an enabled registration, 1 for one that is not enabled and -1 when no
    // registration could be read. The situation 111 or 259 in the record is the answer's own
    // status, kept apart from this result.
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

    // Order matters in this table. The record is shared, so a row expecting an empty situation
    // right after one that gave 259 also proves that a failed answer clears the former one, and
    // the last row leaves the name checked after the loop.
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
        {"77777777000191", 0, "111"},  // a name holding "Exception" is no exception
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Cnpj);
        EXPECT_EQ(S->ConsultaCNPJ(0, QLatin1String(c.Cnpj), QStringLiteral("PR")), c.Resultado);
        EXPECT_EQ(x.SituacaoRetorno, QLatin1String(c.Situacao));
    }
    EXPECT_EQ(x.Nome, QStringLiteral("Exception Alimentos Ltda"));
    // Asked again because the loop compares the status only: here the text of the manager's
    // exception has to reach MotivoRetorno, where the user can be shown why there was no answer.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("55555555000191"), QStringLiteral("PR")), -1);
    EXPECT_EQ(x.MotivoRetorno, QStringLiteral("Usuário sem permissão no grupo"));
}

// Several registrations: the customer's own state registration, else the first enabled one,
// else the last block.
TEST_F(Sefaz, SeveralRegistrationsChooseTheCustomersOrTheEnabledOne)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    const TXMLCadastro &x = S->XMLCadastro;
    // No customer row has this number yet, so the choice falls to the enabled registration, hence
    // the result 0.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("33000167000101"), QStringLiteral("PR")), 0);
    EXPECT_EQ(x.Nome, QStringLiteral("PETRO FILIAL DOIS"));
    EXPECT_EQ(x.CEP, QStringLiteral("87013-000"));
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
        " INSCRICAO_ESTADUAL) VALUES (99002, 'PETRO', 'J', '33000167000101', '1-0-0')"));
    // With the customer's row in place its own registration wins even though it is not enabled, so
    // the result turns from 0 to 1. The state changes to RJ because the answer for PR is already
    // kept for the day; another state makes this a fresh consultation.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("33000167000101"), QStringLiteral("RJ")), 1);
    EXPECT_EQ(x.Nome, QStringLiteral("PETRO FILIAL UM"));
    // None of this number's registrations is enabled, so the result is 1 and the name is that of
    // the last block.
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
    // Two consultations but one request: the second was answered from the cache, and the name is
    // checked next to show that the record is filled from there too.
    EXPECT_EQ(Consultadas(), 1);
    EXPECT_EQ(S->XMLCadastro.Nome, QStringLiteral("PEREIRA & FILHOS COMERCIO LTDA"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("SC")), 0);
    EXPECT_EQ(Consultadas(), 2);
    // Answers without cStat are not kept; a day and more later the answer is fetched again.
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("55555555000191"), QStringLiteral("PR")), -1);
    // The two rows are those of PR and SC for the first number; the manager's exception just
    // received added none.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CACHE_CADASTRO")), 2);
    // Dates count in days here, so 1.5 makes both rows 36 hours old, clearly past the one day they
    // are valid.
    Executa(QStringLiteral("UPDATE ORLEX.CACHE_CADASTRO SET DATA = SYSDATE - 1.5"));
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), 0);
    // Two requests before, one for the exception and one for the expired answer make 4.
    EXPECT_EQ(Consultadas(), 4);
}

// Two ways to get no answer, both giving -1 with a reason in MotivoRetorno: the time limit passes,
// or the company has no parameters row. The number in the second case is one the peer does answer,
// so the missing row alone explains the failure.
TEST_F(Sefaz, SlowManagerAndNoParameters)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeer();
    // Set before the call so that the wait ends after one second; the number that follows is the
    // one the peer is slow to answer.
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
    // The recorder takes the place of the network, so this test needs no peer and can use a host
    // name that is not reached.
    S->Transporte = &t;
    // An empty settings file leaves permite_http unset, which is the strict case.
    Ajustes(QString());
    Gerenciador(QStringLiteral("edoc.exemplo.com.br"), 8443);
    S->ConsultaCNPJ(0, QStringLiteral("11.222.333/0001-81"), QStringLiteral("PR"));
    ASSERT_EQ(t.Urls.size(), 1);
    // The number consulted goes into the address with its punctuation as typed, while the `cnpj`
    // parameter is the number of company 1, read from its own row. The port comes from the
    // parameters row and the scheme is added because the host has none.
    EXPECT_EQ(
        t.Urls[0],
        QStringLiteral("https://edoc.exemplo.com.br:8443/ManagerAPIWeb/nfe/conscad?grupo=grupo-1"
                       "&cnpj=%1&CNPJConsCad=11.222.333/0001-81&UF=PR")
            .arg(Valor(QStringLiteral("SELECT CGC FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"))
                     .toString()));
    // The header may stand anywhere in the list, so all are looked at. The expected value is the
    // Basic scheme's: user and password of the parameters row joined by a colon, then Base64.
    bool autenticado = false;
    for (const auto &[nome, valor] : t.Cabecalhos)
        autenticado = autenticado || (nome == "Authorization" &&
                                      valor == "Basic " + QByteArray("edoc:s3nha").toBase64());
    EXPECT_TRUE(autenticado);
    Gerenciador(QStringLiteral("http://edoc.exemplo.com.br"), 8080);
    S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR"));
    // Still one address: the refusal comes before any request is made, so the credentials are not
    // sent over plain http.
    EXPECT_EQ(t.Urls.size(), 1);
    EXPECT_EQ(S->XMLCadastro.MotivoRetorno,
              QStringLiteral("O gerenciador de e-documentos deve ser acessado por https."));
    // Only the settings change here, not the dialog or the parameters row, so the next call also
    // shows that the setting is read at consultation time and not once when the dialog is made.
    Ajustes(QStringLiteral("[edoc]\npermite_http=1\n"));
    S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR"));
    ASSERT_EQ(t.Urls.size(), 2);
    EXPECT_TRUE(t.Urls[1].startsWith(QStringLiteral("http://edoc.exemplo.com.br:8080/")));
    // The outside NF-e component is no road here.
    Gerenciador(QStringLiteral("edoc.exemplo.com.br"), 8443, "N");
    EXPECT_EQ(S->ConsultaCNPJ(0, QStringLiteral("11222333000181"), QStringLiteral("PR")), -1);
    // No third address: this kind of messenger is turned down before a request is built, and the
    // -1 does not come from the recorder's empty answer.
    EXPECT_EQ(t.Urls.size(), 2);
}

// A reference ends at a ";" within ten characters of its "&": a field of eight million "&"
// without one is read as it stands, and one reference after them is still decoded. (Each "&"
// looked for its ";" to the end of the field: more than an hour on this one.)
TEST(LeRetornoCadastro, AFieldOfManyAmpersandsIsReadAsItStands)
{
    // 8 << 20 is 8,388,608 characters, enough for a search that runs to the end of the field from
    // each "&" to show up as a test that does not finish.
    const QString muitos(8 << 20, u'&');
    const QString decodificado =
        orlex::partners::DecodificaEntidades(muitos + QStringLiteral("&#233; &amp;x;"));
    // The 14 characters after the run become 5: "&#233;" gives one letter, the space stays,
    // "&amp;" gives "&", and "x;" stays. The result "&x;" is not decoded a second time.
    EXPECT_EQ(decodificado.size(), muitos.size() + 5);
    EXPECT_TRUE(decodificado.startsWith(muitos));
    EXPECT_TRUE(decodificado.endsWith(QStringLiteral("\u00E9 &x;")));
    // The ";" ten characters after the "&" ends a reference; one eleven after it does not.
    EXPECT_EQ(orlex::partners::DecodificaEntidades(QStringLiteral("&#00000233;&#000000233;")),
              QStringLiteral("\u00E9&#000000233;"));
}

TEST(LeRetornoCadastro, EntitiesAndNamespaces)
{
    // Covers the named, decimal and hexadecimal forms: 233 is é and hexadecimal E7 is ç.
    EXPECT_EQ(orlex::partners::DecodificaEntidades(QStringLiteral("A &amp; B &#233; &#xE7;&lt;")),
              QStringLiteral("A & B é ç<"));
    // A ";" with no "&" before it and a reference with an unknown name both stay as written, so no
    // text of the field is lost.
    EXPECT_EQ(orlex::partners::DecodificaEntidades(QStringLiteral("sem; &nada;")),
              QStringLiteral("sem; &nada;"));
    // The prefixed IE comes first and belongs to another namespace. A reader going by the local
    // name alone would take 999, or let one value overwrite the other.
    const auto r = orlex::partners::LeRetornoCadastro(QStringLiteral(
        "<retConsCad xmlns='http://www.portalfiscal.inf.br/nfe'><infCons><cStat>111</cStat><infCad>"
        "<x:IE "
        "xmlns:x='urn:outro'>999</x:IE><IE>123</IE><ender><xLgr>RUA</xLgr></ender></infCad></"
        "infCons>"
        "</retConsCad>"));
    // These two ASSERTs guard the lines below: without a result, or with no block in it, reading
    // the first block would be undefined.
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Blocos.size(), 1);
    EXPECT_EQ(r->Blocos[0].Campos.value(QStringLiteral("IE")), QStringLiteral("123"));
    EXPECT_TRUE(r->Blocos[0].Endereco);
    // The "b" element is closed by "a", so the text is not well-formed and gives no result at all
    // rather than the part read before the error.
    EXPECT_FALSE(orlex::partners::LeRetornoCadastro(QStringLiteral("<a><b></a>")));
}

// ---- The entity detail's uses of the registry ---------------------------------------------

// The entity detail with the e-document manager and the postal-code service on loopback.
class Ganchos : public Consultas {
protected:
    void SetUp() override
    {
        Consultas::SetUp();
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        // D owns the form; the global is a plain pointer to the same object, set because the
        // program's own code reaches the detail through it.
        D.reset(F_Entidade2_Detalhe);
    }
    void TearDown() override
    {
        D.reset();
        Consultas::TearDown();
    }
    // Both peers must be running before the settings and the parameters row are written, since
    // their addresses go into them. The two sections are written in one Ajustes call because a
    // second one would wipe the first.
    void ComPeers()
    {
        ASSERT_TRUE(
            Edoc.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/conscad_peer.js"))))
            << Edoc.Error().toStdString();
        ASSERT_TRUE(
            CepPeer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/cep_peer.js")),
                          {orlex::test::BuildPath(QStringLiteral("partners/WS_CEP.wsdl"))}))
            << CepPeer.Error().toStdString();
        Ajustes(
            QStringLiteral("[edoc]\npermite_http=1\n[cep]\nhost=%1\n").arg(CepPeer.Url(QString())));
        Gerenciador(QStringLiteral("127.0.0.1"), Edoc.Port());
    }
    int Id(const char *nome)
    {
        return Valor(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = :N"),
                     {{QStringLiteral("N"), QString::fromUtf8(nome)}})
            .toInt();
    }
    TField *Campo(const char *nome) { return D->qryEntidade->FieldByName(QLatin1String(nome)); }
    std::unique_ptr<TF_Entidade2_Detalhe> D;
    TNodePeer Edoc, CepPeer;
};

// The customer register's consultation keeps each answer as an occurrence of the customer and
// blocks a customer whose registration is not enabled; each consultation asks again.
TEST_F(Ganchos, ConsultationRecordsTheAnswerAndBlocksANotEnabledCustomer)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeers();
    const int cliente = Conta(QStringLiteral("SELECT MIN(CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE"));
    const QHash<QString, QVariant> c{{QStringLiteral("C"), cliente}};
    // The database's own day, as day, month and year, since the occurrence's file name is the
    // number consulted followed by this text.
    const QString hoje =
        Valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DDMMYYYY') FROM DUAL")).toString();
    D->ConsultarDadosSefaz(QStringLiteral("00000000000191"), QStringLiteral("PR"), cliente, cliente,
                           Consulta);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_CONSULTA || '/' || TIPO_OCORRENCIA || '/' ||"
                                   " HISTORICO || '/' || NOME_ARQUIVO FROM"
                                   " ORLEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C"),
                    c),
              QStringLiteral("Z/0/Consulta Automática Sefaz/00000000000191%1.xml").arg(hoje));
    EXPECT_TRUE(Valor(QStringLiteral("SELECT ARQUIVO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                     " WHERE CODIGO_CLIENTE = :C"),
                      c)
                    .toString()
                    .contains(QStringLiteral("<xNome>BANCO EXEMPLO SA</xNome>")));
    EXPECT_EQ(Valor(QStringLiteral("SELECT MOTIVO || '/' || TIPO || '/' || TIPO_MOTIVO || '/' ||"
                                   " USUARIO FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ/B/7/%1").arg(Session->Context().User));
    // The shared record is emptied once the answer has been recorded, so a later reader cannot
    // take this number's data for its own.
    EXPECT_TRUE(F_SEFAZ->XMLCadastro.CNPJ.isEmpty());
    // An enabled registration is only recorded; the same number twice is asked twice.
    for (int i = 0; i < 2; ++i)
        D->ConsultarDadosSefaz(QStringLiteral("11222333000181"), QStringLiteral("PR"), cliente,
                               cliente, Consulta);
    // One occurrence from the first consultation and two from the loop. Repeating a number adds a
    // row each time, unlike ConsultaCNPJ, which the day's cache would answer without a new
    // request.
    EXPECT_EQ(
        Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C"),
              c),
        3);
    // The count stays at the block made by the first consultation: the two enabled answers neither
    // add a block nor remove that one.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    c),
              1);
    // No answer: nothing is recorded.
    D->ConsultarDadosSefaz(QStringLiteral("99999999000191"), QStringLiteral("PR"), cliente, cliente,
                           Consulta);
    EXPECT_EQ(
        Conta(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE WHERE CODIGO_CLIENTE = :C"),
              c),
        3);
}

// The SEFAZ button posts the partner, asks the registry for its number and state and offers
// the answer's values; without an answer it asks the user to type them.
TEST_F(Ganchos, SefazButtonOffersTheRegistrysValues)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeers();
    D->PreparaDetalhe(Id("NOVA PARCERIA CONSULTORIA LTDA"), false);
    D->situacao = QStringLiteral("A");
    // The handler is called directly, as the form is not put on the screen; it has to run after
    // PreparaDetalhe and `situacao`, which say what is being opened.
    D->FormShow(D.get());
    D->qryEntidade->Edit();
    Campo("CPF_CNPJ")->SetAsString(QStringLiteral("11222333000181"));
    // Taking the parameters away makes the consultation fail while the peer keeps running, so the
    // same click can succeed once the row is back.
    Executa(QStringLiteral("DELETE FROM ORLEX_NFE.PARAMETROS"));
    // Answers are queued before the click, because the message opens and has to be closed inside
    // the handler.
    Script.Answer(mrOk);
    D->SpeedButton1Click(D->SpeedButton1);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("A consulta não retonou os dados, favor inserir manualmente!"));
    EXPECT_FALSE(D->PnlSefaz->Visible());
    // The button posts the partner before asking, yet the record is back in edit mode afterwards,
    // so the user can type the values by hand as the message asks.
    EXPECT_EQ(D->qryEntidade->State(), dsEdit);
    EXPECT_EQ(Campo("NOME")->AsString(), QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA"));

    Gerenciador(QStringLiteral("127.0.0.1"), Edoc.Port());
    Script.Answer(mrYes);
    D->SpeedButton1Click(D->SpeedButton1);
    // The list grows over the whole test: the first entry is the failure message above, the second
    // the offer. The ASSERT stops here if the second was not shown, before its text is read.
    ASSERT_EQ(Script.Shown().size(), 2u);
    // The state asked for is the partner's own, SC, and the offer repeats it, which is why SC
    // stands beside the city of Londrina.
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atualizar Dados?\nNome: PEREIRA & FILHOS COMERCIO LTDA\n"
                             "Fantasia: PEREIRA & FILHOS\nI.E.: 1234567850\n"
                             "Endereço: AV HIGIENOPOLIS, SALA 3\nNúmero: 1200\nBairro: CENTRO\n"
                             "Cidade: LONDRINA\nUF: SC\nCEP: 86010-000"));
    EXPECT_EQ(Campo("NOME")->AsString(), QStringLiteral("PEREIRA & FILHOS COMERCIO LTDA"));
    EXPECT_EQ(Campo("ENDERECO")->AsString(), QStringLiteral("AV HIGIENOPOLIS, SALA 3"));
    EXPECT_EQ(Campo("CEP")->AsString(), QStringLiteral("86010-000"));
    // The activity code and the tax regime are written although the offer does not list them; the
    // regime "SIMPLES NACIONAL" becomes 1 in the field.
    EXPECT_EQ(Campo("CODIGO_CNAE")->AsString(), QStringLiteral("4639701"));
    EXPECT_EQ(Campo("SIMPLES_NACIONAL")->AsInteger(), 1);
}

// A new legal person's number asks the registry through the dialog: the state chosen, the
// registry's or the postal service's address confirmed, the partner filled and its number and
// legal form locked. A postal code the service does not know is filled with a warning.
TEST_F(Ganchos, NewLegalPersonIsFilledFromTheRegistry)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeers();
    // The first two rows use the same number and differ only in the address chosen: the postal
    // service gives the bare street and no number, the registry gives "SALA 3" and 1200. The third
    // has a postal code the service lacks, so a warning is expected and the registry's address is
    // kept.
    const struct {
        const char *Cnpj;
        bool EnderecoDoCep;
        const char *Aviso; // nullptr: none
        const char *Nome, *Endereco, *Numero, *Cidade, *Cep;
        int Simples;
    } casos[] = {
        {"11222333000181", true, nullptr, "PEREIRA & FILHOS COMERCIO LTDA", "AV HIGIENOPOLIS", "",
         "LONDRINA", "86010-000", 1},
        {"11222333000181", false, nullptr, "PEREIRA & FILHOS COMERCIO LTDA",
         "AV HIGIENOPOLIS, SALA 3", "1200", "LONDRINA", "86010-000", 1},
        {"00000000000191", false,
         "A consulta de dados no WebService retornou um CEP inválido! Será necessário corrigir "
         "essa informação.",
         "BANCO EXEMPLO SA", "RUA XV", "10", "MARINGÁ", "87013-000", 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.Cnpj) + (c.EnderecoDoCep ? " postal address" : ""));
        // The former detail is destroyed before the next is made, so two never exist together and
        // the global points at the live one.
        D.reset();
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
        // Identifier 0 with `true` opens the detail for a new partner; the registry is asked
        // through the dialog only in this case.
        D->PreparaDetalhe(0, true);
        D->situacao = QStringLiteral("N");
        D->FormShow(D.get());
        Campo("CPF_CNPJ")->SetAsString(QLatin1String(c.Cnpj));
        const bool doCep = c.EnderecoDoCep;
        // Registered before the field is left, since the dialog opens and closes within
        // dbeCPF_CNPJExit. The function plays the user: it picks the state, consults, chooses the
        // address and confirms. The flag is captured by value, so it does not depend on the loop's
        // row.
        Script.OnModal([doCep](TForm *f) {
            auto *s = static_cast<TF_SEFAZ *>(f);
            // The position in the list is checked by its text on the next line, so a change in the
            // order of the states fails there and not in an unrelated field.
            s->cmbUF->SetItemIndex(17);
            EXPECT_EQ(s->cmbUF->Text(), QStringLiteral("PR"));
            s->cxButton1->Click();
            EXPECT_TRUE(s->PnlResultado->Visible());
            if (doCep)
                s->R_endereco2->SetChecked(true);
            s->b_confirmar->Click();
        });
        // Queued only for the row that warns; the message comes after the dialog has been
        // confirmed.
        if (c.Aviso)
            Script.Answer(mrOk);
        D->dbeCPF_CNPJExit(D->dbeCPF_CNPJ);
        if (c.Aviso) {
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Aviso));
        }
        EXPECT_EQ(Campo("NOME")->AsString(), QString::fromUtf8(c.Nome));
        EXPECT_EQ(Campo("ENDERECO")->AsString(), QString::fromUtf8(c.Endereco));
        EXPECT_EQ(Campo("NUMERO")->AsString(), QString::fromUtf8(c.Numero));
        EXPECT_EQ(Campo("CIDADE")->AsString(), QString::fromUtf8(c.Cidade));
        EXPECT_EQ(Campo("UF")->AsString(), QStringLiteral("PR"));
        EXPECT_EQ(Campo("CEP")->AsString(), QLatin1String(c.Cep));
        EXPECT_EQ(Campo("SIMPLES_NACIONAL")->AsInteger(), c.Simples);
        // The number and the legal form are locked because the other fields now come from the
        // registry's answer for that very number.
        EXPECT_TRUE(D->dbeCPF_CNPJ->ReadOnly());
        EXPECT_FALSE(D->dbrgFormaJuridica->Enabled());
        // Drops the unsaved partner, so no pending insert is left when the next turn frees the
        // form.
        D->qryEntidade->Cancel();
    }
}

// With the postal-code service: leaving the CEP asks before overwriting a filled address; a
// code the service lacks or a failing service stops there; "Grava" then does nothing visible
// for a Brazilian partner and saves a foreign party.
TEST_F(Ganchos, PostalServiceFillsTheAddressAndGuardsTheSave)
{
    ORLEX_REQUIRE_NODE_PEER(false);
    ComPeers();
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_WEBSERVICE_CEP = 1"));
    // The detail was made in SetUp, before the setting changed, so its configuration query is
    // reopened to read the new value. This must come before FormShow, which decides the button's
    // visibility.
    D->Q_ConfigOrlex->Close();
    D->Q_ConfigOrlex->Open();
    const int id = Id("NOVA PARCERIA CONSULTORIA LTDA");
    D->PreparaDetalhe(id, false);
    D->situacao = QStringLiteral("A");
    D->FormShow(D.get());
    EXPECT_FALSE(D->sbCadastroCep->Visible());
    D->qryEntidade->Edit();
    // Kept to prove that "No" leaves the former street; the state is checked too, as the service
    // would have changed it from SC to PR.
    const QString rua = Campo("ENDERECO")->AsString();
    Campo("CEP")->SetAsString(QStringLiteral("86010-000"));
    Script.Answer(mrNo);
    D->dbeCEPExit(D->dbeCEP);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atualizar o campos?\nEndereço: AV HIGIENOPOLIS\nBairro: CENTRO\n"
                             "Cidade: LONDRINA-PR"));
    EXPECT_EQ(Campo("ENDERECO")->AsString(), rua);
    EXPECT_EQ(Campo("UF")->AsString(), QStringLiteral("SC"));
    Script.Answer(mrYes);
    D->dbeCEPExit(D->dbeCEP);
    EXPECT_EQ(Campo("ENDERECO")->AsString(), QStringLiteral("AV HIGIENOPOLIS"));
    EXPECT_EQ(Campo("BAIRRO")->AsString(), QStringLiteral("CENTRO"));
    EXPECT_EQ(Campo("CIDADE")->AsString(), QStringLiteral("LONDRINA"));
    EXPECT_EQ(Campo("UF")->AsString(), QStringLiteral("PR"));

    // The first code is one the service does not have, the second makes it answer with a fault.
    // Both raise EAbort after their message, which stops whatever followed leaving the field, and
    // the address already there is untouched.
    const struct {
        const char *Cep, *Mensagem;
    } recusas[] = {{"00000-000", "CEP não encontrado!"}, {"99999-999", "Falha na Comunicação!"}};
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.Cep);
        Campo("CEP")->SetAsString(QLatin1String(r.Cep));
        Script.Answer(mrOk);
        EXPECT_THROW(D->dbeCEPExit(D->dbeCEP), EAbort);
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(r.Mensagem));
        EXPECT_EQ(Campo("ENDERECO")->AsString(), QStringLiteral("AV HIGIENOPOLIS"));
    }
    // "Grava" with a code the service lacks: nothing happens, nothing is written.
    Campo("CEP")->SetAsString(QStringLiteral("00000-000"));
    // The name is changed so that a write would be visible in the table; with an unchanged name
    // the query further down would prove nothing.
    Campo("NOME")->SetAsString(QStringLiteral("NOVA PARCERIA RENOMEADA LTDA"));
    // Counted before the click because the refusal is silent: no new message, the record still in
    // edit and ModalResult still mrNone, so the window stays open with what was typed.
    const size_t vistos = Script.Shown().size();
    D->B_GravaClick(D->B_Grava);
    EXPECT_EQ(Script.Shown().size(), vistos);
    EXPECT_EQ(D->qryEntidade->State(), dsEdit);
    EXPECT_EQ(D->ModalResult(), mrNone);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), id}}),
              QStringLiteral("NOVA PARCERIA CONSULTORIA LTDA"));
    D->qryEntidade->Cancel();

    // A foreign party is saved all the same.
    const int exterior = Id("AGROEXPORT DEL ESTE S.A.");
    D->PreparaDetalhe(exterior, false);
    D->FormShow(D.get());
    D->qryEntidade->Edit();
    Campo("NOME")->SetAsString(QStringLiteral("AGROEXPORT DEL ESTE S.R.L."));
    // No answer is queued for this save: the partner is foreign, so the postal code is not looked
    // up and no question is expected.
    D->B_GravaClick(D->B_Grava);
    EXPECT_EQ(D->ModalResult(), mrOk);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :I"),
                    {{QStringLiteral("I"), exterior}}),
              QStringLiteral("AGROEXPORT DEL ESTE S.R.L."));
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
    // The settings also carry the two authentication values, which the lookup sends as arguments
    // of each call; the test below finds the first of them in the request received.
    void ComPeer()
    {
        ASSERT_TRUE(
            Peer.Start(orlex::test::SourcePath(QStringLiteral("tests/partners/cep_peer.js")),
                       {orlex::test::BuildPath(QStringLiteral("partners/WS_CEP.wsdl"))}))
            << Peer.Error().toStdString();
        Ajustes(QStringLiteral("[cep]\nhost=%1\nhash_aut=hash-secreto\ninfo=info-1\n")
                    .arg(Peer.Url(QString())));
    }
    // The last request the peer received, as JSON. The object is empty when there was none, which
    // is how a test proves that a call was not made.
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
    // Counted before the first valid lookup, so the later checks hold whatever number of cities
    // the database starts with.
    const int cidades = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CIDADE"));
    EXPECT_EQ(C->Consulta(QStringLiteral("01001-000")), 0);
    const QJsonObject ultima = Ultima();
    EXPECT_EQ(ultima[QStringLiteral("soapAction")].toString(),
              QStringLiteral("urn:U_ZAZ-ISDMCep#ConsultaCep"));
    // The code is typed with a hyphen but travels as eight digits; the record and the table get
    // the hyphenated form back.
    EXPECT_EQ(ultima[QStringLiteral("params")].toObject()[QStringLiteral("cep")].toString(),
              QStringLiteral("01001000"));
    EXPECT_EQ(ultima[QStringLiteral("params")].toObject()[QStringLiteral("pHashAut")].toString(),
              QStringLiteral("hash-secreto"));
    EXPECT_EQ(C->Dados.CEP, QStringLiteral("01001-000"));
    EXPECT_EQ(C->Dados.Municipio, QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(C->Dados.UF, QStringLiteral("SP"));
    // São Paulo was not among the cities, so the lookup added it; the row is found below through
    // the identifier left in Dados, with the municipality code the service sent.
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
    // Still one more than at the start: Londrina was already registered and is reused, not added
    // again.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CIDADE")), cidades + 1);
    // The two failures are kept apart: -1 means the service answered without such a code, 9 that
    // the call itself failed.
    EXPECT_EQ(C->Consulta(QStringLiteral("00000-000")), -1);
    EXPECT_EQ(C->Consulta(QStringLiteral("99999-999")), 9); // a fault
}

TEST_F(Cep, ServiceUnreachableAnswersNine)
{
    // Nothing is expected to listen on port 1 of the loopback address, so the connection is
    // refused and no peer is needed; the result is the same 9 as for a fault.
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
    // The limit is sent to the service as text, and the count of 30 and the request checked below
    // both follow from it.
    C->spnLimite->SetText(QStringLiteral("30"));
    C->B_LocalizaClick(nullptr);
    EXPECT_EQ(C->CDS->RecordCount(), 30);
    C->CDS->First();
    EXPECT_EQ(C->CDS->FieldByName(QStringLiteral("Cep"))->AsString(), QStringLiteral("86010-000"));
    EXPECT_EQ(Ultima()[QStringLiteral("params")].toObject()[QStringLiteral("limit")].toString(),
              QStringLiteral("30"));
    // The button to press is registered before Pesquisa, which does not return until the dialog
    // closes. Cancelling gives -2, distinct from the -1 of a code not found; confirming gives 0
    // and puts the selected row into Dados.
    Script.OnModal([](TForm *f) { static_cast<TF_CEP *>(f)->B_Cancela->Click(); });
    EXPECT_EQ(C->Pesquisa(), -2);
    Script.OnModal([](TForm *f) { static_cast<TF_CEP *>(f)->B_OK->Click(); });
    EXPECT_EQ(C->Pesquisa(), 0);
    EXPECT_EQ(C->Dados.CEP, QStringLiteral("86010-000"));
}

} // namespace
