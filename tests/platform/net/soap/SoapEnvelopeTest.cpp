// Envelopes of the SOAP runtime through a generated binding and a scripted transport: the
// request shape, optional and nillable fields, arrays, enumerations, masking in the log, and
// reading answers, defaults for the result element, faults and hostile documents.
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapCaller.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/SoapXml.h"

#include "tests/platform/net/soap/SoapTestBinding.h"
#include "tests/platform/net/soap/SoapTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace orlex::soap;
using namespace SoapTestBinding;

namespace {

// Drives the SOAP runtime end to end without a network. A test puts an answer into the scripted
// transport, calls a generated service proxy, then checks either the value read back or the
// request the transport recorded, parsed again with ParseXmlTree. The answer must be in place
// before the call, and it is given again to later calls until it is replaced. The fixture holds
// the transport, caller and proxy that a test's calls share, and tests of other interfaces build
// their own caller over the same transport. A few tests skip the caller and exercise contracts,
// values and XML reading directly.
const QString Tns = "urn:orlex-test";
// Fields of Pessoa and Endereco belong to this namespace, while those that PessoaJuridica adds
// belong to Outro. Items of plain text arrays use Arrays. The tests compare them because a field
// keeps the namespace of the contract that declares it.
const QString Dc = "http://schemas.datacontract.org/2004/07/Orlex.Teste";
const QString Outro = "http://schemas.datacontract.org/2004/07/Orlex.Teste.Outro";
const QString Arrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// Binds the prefixes s, xsi and xsd, so bodies can use s:Fault, xsi:nil or xsd:int without
// declaring them. There is no default namespace: an element in a body without its own xmlns is
// unqualified. The body is spliced in as text, so what it holds must already be escaped.
QByteArray Envelope(const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><s:Body>") +
            body + QStringLiteral("</s:Body></s:Envelope>"))
        .toUtf8();
}

// GoogleTest builds a new fixture for each test, so recorded requests, limits and log callbacks
// set on these members do not leak from one test to the next.
class SoapEnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before GetServico so that the types are registered when the proxy is used. SetUp
        // runs once per test, so this registration is repeated within one process and has to
        // tolerate that.
        RegisterSoapTestBinding();
        FService = GetServico(FCaller);
    }

    // The operation element of the last request.
    TXmlNode SentOperation() const
    {
        // Returns a copy, because the parsed envelope dies with this function. Child gives a
        // pointer into its node, so callers that keep such a pointer must first store the returned
        // node in a variable.
        const TXmlNode envelope = ParseXmlTree(FTransport.Body);
        return envelope.Child("Body")->Children.first();
    }
    // The temporary operation lives until the end of the full expression, long enough for the
    // parameter to be copied out. Only for requests that carry a pessoa element, since a missing
    // child is a null pointer.
    TXmlNode SentPessoa() const { return *SentOperation().Child("pessoa"); }

    // Replaces the whole response, status and headers included. Tests that need a body which is no
    // envelope, or one in another charset, assign FTransport.Answer themselves.
    void Answer(const QString &body, int status = 200)
    {
        FTransport.Answer = THttpResponse{status, {}, Envelope(body)};
    }

    // The order of these three members matters: the caller is built over the transport and the
    // proxy over the caller, so they are constructed in this order and destroyed in reverse.
    // Changing FTransport.Answer later affects calls already wired to it.
    TScriptedTransport FTransport;
    TSoapCaller FCaller{IntfInfo_Servico, "http://127.0.0.1:1/servico", FTransport};
    std::unique_ptr<Servico> FService;
};

// Nome is assigned before Codigo and Endereco on purpose: the order in the request has to come
// from the contract, not from the order of the setter calls.
TEST_F(SoapEnvelopeTest, DocumentRequestCarriesParametersAndFieldsInOrderAndNamespace)
{
    Answer("<GravarResponse xmlns=\"urn:orlex-test\"/>");
    Pessoa2 pessoa;
    pessoa.SetNome("Ana");
    pessoa.SetCodigo(7);
    // The contract takes ownership of the object and deletes it with itself, which is why nothing
    // here frees the address.
    pessoa.SetEndereco(new Endereco2);
    pessoa.Endereco()->SetCidade("Curitiba");
    FService->Gravar(&pessoa, Cor::Poupanca, {"a", "b"}, "segredo");

    EXPECT_EQ(FTransport.Url, "http://127.0.0.1:1/servico");
    // SOAP 1.1 wants the action as a quoted URI, so the quotation marks are part of the header
    // value.
    EXPECT_EQ(FTransport.Header("SOAPAction"), "\"urn:orlex-test/Servico/Gravar\"");
    EXPECT_EQ(FTransport.Header("Content-Type"), "text/xml; charset=utf-8");

    const TXmlNode op = SentOperation();
    EXPECT_EQ(op.Namespace, Tns);
    EXPECT_EQ(op.Name, "Gravar");
    EXPECT_EQ(ChildNames(op), QStringList({"pessoa", "cor", "apelidos", "senha"}));
    for (const TXmlNode &param : op.Children)
        EXPECT_EQ(param.Namespace, Tns) << param.Name.toStdString();

    // Unassigned optional fields stay out; required ones are always there.
    const TXmlNode &p = *op.Child("pessoa");
    // Residencia was never assigned and is here because it is required. Optional fields left
    // alone, such as Idade or Saldo, must not show up.
    EXPECT_EQ(ChildNames(p), QStringList({"Codigo", "Endereco", "Nome", "Residencia"}));
    for (const TXmlNode &field : p.Children)
        EXPECT_EQ(field.Namespace, Dc) << field.Name.toStdString();
    EXPECT_EQ(p.Child("Codigo")->Text, "7");
    EXPECT_EQ(p.Child("Endereco")->Child("Cidade")->Text, "Curitiba");
    EXPECT_TRUE(p.Child("Residencia")->IsNil()); // a required object field without object

    // The text is the name registered for the enumeration value, with its cedilla, not the C++
    // identifier Poupanca.
    EXPECT_EQ(op.Child("cor")->Text, "Poupança");
    // Checks the raw bytes as well as the parsed text: ç is C3 A7 in UTF-8. The literal is split
    // because the letter a is a hex digit and would otherwise be read as part of the \xA7 escape.
    EXPECT_TRUE(FTransport.Body.contains("Poupan\xC3\xA7"
                                         "a"));
    const TXmlNode &apelidos = *op.Child("apelidos");
    // Asserted rather than expected, since the lines below index the second item and would read
    // past the end of a shorter list.
    ASSERT_EQ(apelidos.Children.size(), 2);
    EXPECT_EQ(apelidos.Children[1].Name, "string");
    EXPECT_EQ(apelidos.Children[1].Namespace, Arrays);
    EXPECT_EQ(apelidos.Children[1].Text, "b");
    EXPECT_EQ(op.Child("senha")->Text, "segredo");
}

// The values are mostly those a new contract already reports, such as 0, false and an empty text.
// A writer that left out fields by comparing them with a default would therefore fail here; only
// the assignment may decide.
TEST_F(SoapEnvelopeTest, OptionalFieldsTravelExactlyWhenAssigned)
{
    Answer("<GravarResponse/>");
    // Field is the element name on the wire and Assign sets just that field. The two can differ:
    // the element class is set through Setclass_, because class is a C++ keyword. Saldo shows the
    // short form of a double, 0.1 and not 0.1000000000000000055.
    struct {
        const char *Field;
        std::function<void(Pessoa2 &)> Assign;
        QString Text;
    } cases[] = {
        {"Idade", [](Pessoa2 &p) { p.SetIdade(0); }, "0"},
        {"Ativo", [](Pessoa2 &p) { p.SetAtivo(false); }, "false"},
        {"Nome", [](Pessoa2 &p) { p.SetNome(""); }, ""},
        {"Saldo", [](Pessoa2 &p) { p.SetSaldo(0.1); }, "0.1"},
        {"Cor", [](Pessoa2 &p) { p.SetCor(Cor::Azul); }, "Azul"},
        {"class", [](Pessoa2 &p) { p.Setclass_("x"); }, "x"},
    };
    for (const auto &c : cases) {
        // Each case first sends a contract without the field, then one with it. The element
        // missing from the first request and present in the second ties its presence to the
        // assignment alone.
        Pessoa2 untouched;
        FService->Gravar(&untouched, Cor::Azul, {}, "s");
        EXPECT_EQ(SentPessoa().Child(c.Field), nullptr) << c.Field;

        Pessoa2 assigned;
        c.Assign(assigned);
        FService->Gravar(&assigned, Cor::Azul, {}, "s");
        // Held in a variable because the pointer taken next points into it; calling Child on the
        // temporary would leave that pointer dangling.
        const TXmlNode sent = SentPessoa();
        const TXmlNode *field = sent.Child(c.Field);
        ASSERT_NE(field, nullptr) << c.Field;
        // Matters for Nome, set to an empty text that is not null: it must travel as an empty
        // element and not as nil.
        EXPECT_FALSE(field->IsNil()) << c.Field;
        EXPECT_EQ(field->Text, c.Text) << c.Field;
    }
}

// Three states are kept apart: a field left out, a field sent as nil, and a field sent empty.
// Assigning a null still counts as assigning, so Nome and Endereco below appear as nil elements
// instead of disappearing.
TEST_F(SoapEnvelopeTest, NillableTextsAndObjectsTravelAsNilButEnumerationsNever)
{
    Answer("<GravarResponse/>");
    Pessoa2 pessoa;
    pessoa.SetNome(QString());   // a null text in a nillable field
    pessoa.SetEndereco(nullptr); // no object
    pessoa.SetEnderecos({});     // an empty array is an empty element
    // The parameters themselves are null here, not fields of a contract. A null parameter keeps
    // its element, marked nil, so the operation still shows each of them.
    FService->Gravar(nullptr, Cor::Azul, {}, QString());
    const TXmlNode op = SentOperation();
    EXPECT_TRUE(op.Child("pessoa")->IsNil());
    EXPECT_TRUE(op.Child("senha")->IsNil());
    EXPECT_FALSE(op.Child("cor")->IsNil());
    EXPECT_EQ(op.Child("cor")->Text, "Azul");

    // The same password parameter with an empty text in place of a null one: compared with the
    // previous call, only the nil mark may go.
    FService->Gravar(&pessoa, Cor::A_Pagar, {}, "");
    const TXmlNode p = SentPessoa();
    EXPECT_TRUE(p.Child("Nome")->IsNil());
    EXPECT_TRUE(p.Child("Endereco")->IsNil());
    EXPECT_FALSE(p.Child("Enderecos")->IsNil());
    EXPECT_TRUE(p.Child("Enderecos")->Children.isEmpty());
    EXPECT_FALSE(SentOperation().Child("senha")->IsNil()); // empty, not null
    EXPECT_EQ(SentOperation().Child("cor")->Text, "A_Pagar");
}

// Item elements take the name of their type, Endereco or Cor, and not the name of the field that
// holds them. Text items are the exception in namespace: they live in Arrays, while the field
// around them is in Dc.
TEST_F(SoapEnvelopeTest, ArraysOfContractsAndEnumerationsUseTheirItemNames)
{
    Answer("<GravarResponse/>");
    Pessoa2 pessoa;
    auto *a = new Endereco2;
    a->SetNumero(1);
    auto *b = new Endereco2;
    b->SetNumero(2);
    // The array hands both objects over to pessoa, which deletes them; a and b must not be deleted
    // here.
    pessoa.SetEnderecos({a, b});
    pessoa.SetCores({Cor::Verde, Cor::Poupanca});
    pessoa.SetApelidos({"x"});
    FService->Gravar(&pessoa, Cor::Azul, {}, "s");
    const TXmlNode p = SentPessoa();
    const TXmlNode &enderecos = *p.Child("Enderecos");
    EXPECT_EQ(ChildNames(enderecos), QStringList({"Endereco", "Endereco"}));
    EXPECT_EQ(enderecos.Children[0].Namespace, Dc);
    EXPECT_EQ(enderecos.Children[1].Child("Numero")->Text, "2");
    EXPECT_EQ(ChildNames(*p.Child("Cores")), QStringList({"Cor", "Cor"}));
    EXPECT_EQ(p.Child("Cores")->Children[1].Text, "Poupança");
    EXPECT_EQ(p.Child("Apelidos")->Children[0].Namespace, Arrays);
}

// The static parameter type is Pessoa2, so a reader could not tell the real class unless the
// element names it with xsi:type.
TEST_F(SoapEnvelopeTest, DerivedContractNamesItsTypeAndKeepsEachFieldInItsNamespace)
{
    Answer("<GravarResponse/>");
    PessoaJuridica2 empresa;
    empresa.SetNome("ACME");
    empresa.SetCnpj("00.000.000/0001-91");
    FService->Gravar(&empresa, Cor::Azul, {}, "s");
    const TXmlNode p = SentPessoa();
    EXPECT_EQ(p.XsiTypeNamespace, Outro);
    EXPECT_EQ(p.XsiTypeName, "PessoaJuridica");
    // Base fields come first and the derived ones after them. Sorting all the names together would
    // have put Cnpj before Codigo.
    EXPECT_EQ(ChildNames(p), QStringList({"Codigo", "Nome", "Residencia", "Cnpj"}));
    EXPECT_EQ(p.Child("Nome")->Namespace, Dc);
    EXPECT_EQ(p.Child("Cnpj")->Namespace, Outro);
}

TEST_F(SoapEnvelopeTest, AnObjectOfAnotherClassIsRefusedByName)
{
    Endereco2 endereco;
    try {
        // FromObject only borrows the object: endereco is on the stack and is destroyed at the end
        // of the test. The type information says Pessoa2 while the object is an Endereco2, and
        // writing must notice that mismatch.
        WriteValueDocument(Dc, "Pessoa", TypeInfo_Pessoa2, TSoapValue::FromObject(&endereco));
        // By default FAIL records the failure and returns from the test instead of throwing, so
        // the handler below cannot swallow it.
        FAIL() << "an Endereco2 was written as a Pessoa2";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().contains("Endereco2")) << error.Message().toStdString();
    }
}

// Only the log is masked. The request must carry the real password, and the fault given to the
// application keeps the text as the service wrote it.
TEST_F(SoapEnvelopeTest, TheLogMasksCredentialsAndTheWireDoesNot)
{
    // Each password as sent, as it stands escaped in XML, and an answer that quotes it back.
    const struct {
        // Secret is the plain text and OnTheWire its escaped form in the request. The references
        // in the answers spell the same letters: &#116; is t, &#x27; the apostrophe, &#83; is S,
        // &#231; and &#xE7; are both ç, and &#128273; is U+1F511, the four bytes F0 9F 94 91.
        const char *Secret, *OnTheWire, *Answer;
    } cases[] = {
        {"S3nh@Secreta", "S3nh@Secreta", "<GravarResponse/>"},
        {"S3nh@Secreta", "S3nh@Secreta",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>Senha S3nh@Secreta "
         "recusada</faultstring></s:Fault>"},
        {"a&b<c>\"d", "a&amp;b&lt;c&gt;&quot;d",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>Senha a&amp;b&lt;c&gt;&quot;d "
         "recusada</faultstring></s:Fault>"},
        // Quoted back in spellings of its own: &apos;, character references, a CDATA section.
        {"it's", "it's",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>Senha it&apos;s / i&#116;&#x27;s "
         "/ <![CDATA[it]]>&#x27;<![CDATA[s]]> recusada</faultstring></s:Fault>"},
        {"Senha\xc3\xa7", "Senha\xc3\xa7",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>&#83;enha&#231; "
         "recusada</faultstring></s:Fault>"},
        // A reference may carry any number of leading zeros.
        {"Senha\xc3\xa7", "Senha\xc3\xa7",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>&#00000000000083;enha"
         "&#x00000000000000E7; recusada</faultstring></s:Fault>"},
        // Begun again after a part of it, from a letter outside the plane of two bytes, from
        // an "&" inside a CDATA section, and after "]" that close no section.
        {"Senha\xc3\xa7", "Senha\xc3\xa7",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>SeSenhSenha&#231; "
         "recusada</faultstring></s:Fault>"},
        {"\xf0\x9f\x94\x91"
         "chave",
         "\xf0\x9f\x94\x91"
         "chave",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>x\xf0\x9f\x94\x91"
         "chave / "
         "&#128273;chave / <![CDATA[]]]\xf0\x9f\x94\x91"
         "ch]]>ave recusada</faultstring></s:Fault>"},
        {"&senha", "&amp;senha",
         "<s:Fault><faultcode>s:Client</faultcode><faultstring>&amp;senha / &#38;senha / "
         "<![CDATA[]&senha]]> recusada</faultstring></s:Fault>"},
    };
    for (const auto &c : cases) {
        Answer(QString::fromUtf8(c.Answer));
        QString log;
        // The callback refers to this iteration's log, so it has to be set again for each case
        // before the call is made.
        FCaller.OnLog = [&](const QString &text) { log += text; };
        Pessoa2 pessoa;
        // The first case answers without a fault and skips the handler. The others raise one, and
        // the secret is compared after decoding, whatever spelling the answer used.
        try {
            FService->Gravar(&pessoa, Cor::Azul, {}, QString::fromUtf8(c.Secret));
        } catch (const ERemotableException &fault) {
            EXPECT_TRUE(fault.Message().contains(QString::fromUtf8(c.Secret)));
        }
        EXPECT_TRUE(FTransport.Body.contains(c.OnTheWire)) << c.Secret;
        EXPECT_FALSE(log.contains(QString::fromUtf8(c.Secret))) << log.toStdString();
        EXPECT_FALSE(log.contains(QString::fromUtf8(c.OnTheWire))) << log.toStdString();
        // Leftovers of the other spellings. Finding one would mean that a quoted password had been
        // recognised only in part, with some of its letters still standing in the log.
        for (const char *spelling : {"&apos;", "&#", "it]]>"})
            EXPECT_FALSE(log.contains(QLatin1String(spelling))) << log.toStdString();
        // The mask is eight asterisks in each case, for passwords from four to twelve characters
        // long, so it does not give the length away. The element around it stays readable.
        EXPECT_TRUE(log.contains(QStringLiteral(":senha>********</"))) << log.toStdString();
        // Guards against masking by dropping too much: the action of the call must still be found
        // in the log.
        EXPECT_TRUE(log.contains("urn:orlex-test/Servico/Gravar")) << log.toStdString();
    }
}

// The wrapper is called QualquerNome, which shows that its name is not compared with the
// operation. Desconhecido is no member of the contract and is passed over without failing the
// call.
TEST_F(SoapEnvelopeTest, SpecifiedFlagsTellWhichElementsTheAnswerCarried)
{
    Answer("<QualquerNome xmlns=\"urn:orlex-test\"><GravarResult xmlns:d=\"" + Dc +
           "\"><d:Ativo>false</d:Ativo><d:Codigo>9000000000</d:Codigo><d:Cor>A_Pagar</d:Cor>"
           "<d:Enderecos><d:Endereco><d:Numero>3</d:Numero></d:Endereco><d:Endereco "
           "xsi:nil=\"true\"/></d:Enderecos><d:Extra xsi:type=\"xsd:int\">42</d:Extra>"
           "<d:Limite>12345678901234567890.1234</d:Limite>"
           "<d:Nascimento>2024-02-29T13:45:10.250-03:00</d:Nascimento>"
           "<d:Nome>Jos&#233; &amp; Cia</d:Nome><d:Desconhecido>1</d:Desconhecido>"
           "</GravarResult></QualquerNome>");
    Pessoa2 pessoa;
    std::unique_ptr<Pessoa2> r = FService->Gravar(&pessoa, Cor::Azul, {}, "s");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->Ativo_Specified());
    EXPECT_FALSE(r->Ativo());
    // These elements are absent from the answer. Their getters would still return a default, so
    // only the flag tells an absent field from one that was received with that value, as Ativo was
    // with false.
    EXPECT_FALSE(r->Idade_Specified());
    EXPECT_FALSE(r->Saldo_Specified());
    EXPECT_FALSE(r->Endereco_Specified());
    // Nine billion is past 2,147,483,647, so a reader that went through a 32-bit integer would
    // fail here.
    EXPECT_EQ(r->Codigo(), 9000000000LL);
    EXPECT_EQ(r->Cor(), Cor::A_Pagar);
    ASSERT_EQ(r->Enderecos().size(), 2);
    EXPECT_EQ(r->Enderecos()[0]->Numero(), 3);
    // A nil item keeps its place as a null pointer, so the positions of the list match those of
    // the answer. Code that walks such a list has to expect nulls.
    EXPECT_EQ(r->Enderecos()[1], nullptr);
    EXPECT_EQ(r->Extra(), QVariant(42));
    ASSERT_NE(r->Limite(), nullptr);
    // Twenty-four significant digits, more than a double can hold. The value comes back complete
    // because it is not passed through floating point.
    EXPECT_EQ(r->Limite()->DecimalString(), "12345678901234567890.1234");
    ASSERT_NE(r->Nascimento(), nullptr);
    EXPECT_EQ(r->Nascimento()->NativeToXS(), "2024-02-29T13:45:10.250-03:00");
    // 45351 is 29 February 2024 counted in days from 30 December 1899. The time is 13:45:10.25, or
    // 49510.25 seconds, divided by 86400 for about 0.573035 of a day. The -03:00 offset is kept in
    // the text but does not shift this number. The tolerance of 1e-9 day is under a tenth of a
    // millisecond.
    EXPECT_NEAR(r->Nascimento()->AsDateTime(), 45351 + (13 * 3600 + 45 * 60 + 10.25) / 86400.0,
                1e-9);
    EXPECT_EQ(r->Nome(), QStringLiteral("José & Cia"));
}

// The prefix in xsi:type is resolved through the xmlns:o declaration of the same element. The
// declared return type is Pessoa2, so the derived class only shows through a cast.
TEST_F(SoapEnvelopeTest, AnswerWithDerivedTypeIsReadAsThatClass)
{
    Answer("<GravarResponse><GravarResult xmlns:o=\"" + Outro + "\" xmlns:d=\"" + Dc +
           "\" xsi:type=\"o:PessoaJuridica\"><d:Nome>ACME</d:Nome><o:Cnpj>1</o:Cnpj>"
           "</GravarResult></GravarResponse>");
    Pessoa2 pessoa;
    std::unique_ptr<Pessoa2> r = FService->Gravar(&pessoa, Cor::Azul, {}, "s");
    // A borrowed view of the object; r remains its owner and must outlive this pointer.
    auto *empresa = dynamic_cast<PessoaJuridica2 *>(r.get());
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->Nome(), "ACME");
    EXPECT_EQ(empresa->Cnpj(), "1");
}

TEST_F(SoapEnvelopeTest, ResultElementDefaults)
{
    Pessoa2 pessoa;
    // Without the registered element the only child is taken; a contract result that is
    // missing completes the call without object.
    Answer("<GravarResponse><Outro/></GravarResponse>");
    EXPECT_NE(FService->Gravar(&pessoa, Cor::Azul, {}, "s"), nullptr);
    // With two children and neither named as registered there is nothing to choose by, so the
    // result is null and not an error. A contract has null to stand for a missing result, unlike
    // the int of Contar below.
    Answer("<GravarResponse><a/><b/></GravarResponse>");
    EXPECT_EQ(FService->Gravar(&pessoa, Cor::Azul, {}, "s"), nullptr);
    Answer("<GravarResponse/>");
    EXPECT_EQ(FService->Gravar(&pessoa, Cor::Azul, {}, "s"), nullptr);

    // Contar registers no result name: the only child, else one named Result or Return.
    struct {
        // Names are compared without regard to case, so RETURN matches. When both names occur, the
        // first in document order wins: result before Return gives 7, and Return before Result
        // gives 9.
        QString Wrapper;
        int Expected;
    } found[] = {
        {"<ContarResponse><qualquer>5</qualquer></ContarResponse>", 5},
        {"<ContarResponse><a>1</a><RETURN>6</RETURN></ContarResponse>", 6},
        {"<ContarResponse><a>1</a><result>7</result><Return>8</Return></ContarResponse>", 7},
        {"<ContarResponse><a>1</a><Return>9</Return><Result>10</Result></ContarResponse>", 9},
    };
    for (const auto &c : found) {
        Answer(c.Wrapper);
        EXPECT_EQ(FService->Contar("x"), c.Expected) << c.Wrapper.toStdString();
    }
    Answer("<ContarResponse><a>1</a><b>2</b></ContarResponse>");
    try {
        FService->Contar("x");
        FAIL() << "no result element was found";
    } catch (const ESOAPError &error) {
        // Beginning and end are checked separately, because the message quotes the received packet
        // between them and its exact serialisation is not the point.
        EXPECT_TRUE(error.Message().startsWith(
            "SOAP Response Packet: element matching function return not found, received \"<"))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().endsWith("</ContarResponse>\""));
    }
}

// The fault comes with HTTP status 500 and must still be read as a fault: its text and detail
// reach the application instead of a bare HTTP error.
TEST_F(SoapEnvelopeTest, FaultsAndUnreadableAnswersFailTheCall)
{
    Answer("<s:Fault><faultcode>s:Server</faultcode><faultstring>Empresa inválida</faultstring>"
           "<detail><erro xmlns=\"urn:e\">42</erro></detail></s:Fault>",
           500);
    try {
        FService->Contar("x");
        FAIL() << "the fault was not raised";
    } catch (const ERemotableException &fault) {
        EXPECT_EQ(fault.Message(), QStringLiteral("Empresa inválida"));
        EXPECT_EQ(fault.FaultCode(), "s:Server");
        EXPECT_TRUE(fault.FaultDetail().contains("42"));
    }

    struct {
        // In turn: a page that is no envelope, text that is no XML, an envelope cut short, a word
        // where an int is due, and an enumeration name that the type lacks.
        int Status;
        QByteArray Body;
    } unreadable[] = {
        {200, "<html><body>proxy</body></html>"},
        {200, "not xml at all"},
        {200, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"},
        {200, Envelope("<ContarResponse><r>muitos</r></ContarResponse>")},
        {200, Envelope("<GravarResponse><GravarResult xmlns:d=\"" + Dc +
                       "\"><d:Cor>Roxo</d:Cor></GravarResult></GravarResponse>")},
    };
    for (const auto &c : unreadable) {
        FTransport.Answer = THttpResponse{c.Status, {}, c.Body};
        Pessoa2 pessoa;
        // The body picks the operation: those that mention Gravar go to Gravar and the rest to
        // Contar. The casts to void give both branches of the conditional one type, since the
        // calls return different ones.
        EXPECT_THROW(c.Body.contains("Gravar") ? void(FService->Gravar(&pessoa, Cor::Azul, {}, ""))
                                               : void(FService->Contar("x")),
                     ESOAPError)
            << c.Body.toStdString();
    }
    // Here the status decides. A page that is no fault raises the HTTP exception with its code,
    // not a complaint about unreadable XML.
    FTransport.Answer = THttpResponse{404, {}, "<html>not found</html>"};
    try {
        FService->Contar("x");
        FAIL();
    } catch (const ESOAPHTTPException &error) {
        EXPECT_EQ(error.StatusCode(), 404);
    }
}

TEST_F(SoapEnvelopeTest, EntitiesAndDocumentTypesAreNeverExpanded)
{
    // An external entity naming a local file, an entity built from eight references to another of
    // ten letters, and an entity that is used but not declared. Each must fail the call instead of
    // yielding a value.
    const QByteArray hostile[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<ContarResponse><r>&x;</r></ContarResponse></s:Body></s:Envelope>",
        "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><ContarResponse><r>&b;"
        "</r></ContarResponse></s:Body></s:Envelope>",
        Envelope("<ContarResponse><r>&undeclared;</r></ContarResponse>"),
    };
    for (const QByteArray &body : hostile) {
        FTransport.Answer = THttpResponse{200, {}, body};
        try {
            FService->Contar("x");
            FAIL() << "a hostile answer was read";
        } catch (const ESOAPError &error) {
            // Text of this kind begins the usual passwd file, so finding it would show that the
            // file had been opened and its content quoted in the error.
            EXPECT_FALSE(error.Message().contains("root:")) << error.Message().toStdString();
        }
    }
    QByteArray deep = "<a>";
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    EXPECT_THROW(ParseXmlTree(deep), ESOAPError);
}

TEST_F(SoapEnvelopeTest, RpcRequestIsEncodedWithUnqualifiedTypedParameters)
{
    // A second caller for another interface over the fixture's transport, so that Answer and
    // SentOperation keep working for it.
    TSoapCaller caller(IntfInfo_ServicoRpc, "http://127.0.0.1:1/rpc", FTransport);
    Answer("<ns:SomarResponse xmlns:ns=\"urn:orlex-test\"><return>3</return></ns:SomarResponse>");
    EXPECT_EQ(GetServicoRpc(caller)->Somar(1, "2"), 3);
    // This interface joins namespace and operation with a hash sign, unlike the slashes in the
    // action of the document interface.
    EXPECT_EQ(FTransport.Header("SOAPAction"), "\"urn:orlex-test#Somar\"");
    const TXmlNode body = *ParseXmlTree(FTransport.Body).Child("Body");
    EXPECT_EQ(body.Attribute(SoapEnvelopeNs, "encodingStyle"), SoapEncodingNs);
    const TXmlNode &op = body.Children.first();
    EXPECT_EQ(op.Namespace, Tns);
    EXPECT_EQ(ChildNames(op), QStringList({"a", "b"}));
    // In RPC style only the operation element is qualified. The parameters have no namespace and
    // carry an xsi:type each instead.
    EXPECT_EQ(op.Children[0].Namespace, QString());
    EXPECT_EQ(op.Children[0].XsiTypeName, "int");
    EXPECT_EQ(op.Children[1].XsiTypeName, "string");
}

// Records the order in which addresses are destroyed.
QStringList DestroyedOrder;
class TTracedEndereco : public Endereco2 {
public:
    explicit TTracedEndereco(const QString &name) : FName(name) {}
    // Runs even when the contract deletes the object through an Endereco2 pointer, because the
    // base destructor is virtual.
    ~TTracedEndereco() override { DestroyedOrder << FName; }

private:
    QString FName;
};

TEST(SoapContractTest, DestroysArrayItemsInOrderThenSingleObjects)
{
    // The list is global and outlives a test, so entries of an earlier run in the same process
    // have to go first.
    DestroyedOrder.clear();
    {
        Pessoa2 pessoa;
        // Assigned in nearly the opposite order to the one expected: the order of destruction
        // comes from the contract, not from the setters. The inner block ends the life of pessoa
        // before the list is compared.
        pessoa.SetResidencia(new TTracedEndereco("residencia"));
        pessoa.SetEndereco(new TTracedEndereco("endereco"));
        pessoa.SetEnderecos(
            {new TTracedEndereco("a0"), new TTracedEndereco("a1"), new TTracedEndereco("a2")});
    }
    EXPECT_EQ(DestroyedOrder, QStringList({"a0", "a1", "a2", "endereco", "residencia"}));
}

TEST(SoapContractTest, ANewContractIsEmptyAndAssignmentSetsTheFlagWhateverTheValue)
{
    Pessoa2 pessoa;
    EXPECT_FALSE(pessoa.Nome_Specified());
    EXPECT_EQ(pessoa.Endereco(), nullptr);
    EXPECT_TRUE(pessoa.Enderecos().isEmpty());
    EXPECT_EQ(pessoa.Idade(), 0);
    // A null text, the same value the field already reported. Only the flag changes, which is what
    // makes the field travel later on.
    pessoa.SetNome(QString());
    EXPECT_TRUE(pessoa.Nome_Specified());
    // Required fields count as stored from the start, optional ones only once assigned. Index 11
    // is Nome, the one field assigned above; a field added ahead of it in the contract moves that
    // number.
    for (int i = 0; i < int(AllFields(pessoa.ClassTypeInfo()).size()); ++i)
        EXPECT_EQ(pessoa.IsFieldStored(i),
                  !(AllFields(pessoa.ClassTypeInfo())[i]->Flags & sfOptional) || i == 11)
            << i;
}

TEST(SoapValueTest, DateTimeAndDecimalTexts)
{
    TXSDateTime date;
    // Half a day past the midnight of day 45351, so noon. A value set from a number has no offset
    // and no fraction of a second to write.
    date.SetAsDateTime(45351.5);
    EXPECT_EQ(date.NativeToXS(), "2024-02-29T12:00:00");
    // A day that February does not have, a word, a date without its time, and an empty text.
    for (const char *bad : {"2024-02-30T00:00:00", "ontem", "2024-02-29", ""})
        EXPECT_THROW(date.XSToNative(bad), EConvertError) << bad;
    TXSDecimal decimal;
    decimal.SetDecimalString("-0.50");
    // The trailing zero survives, so a decimal keeps its scale and is not reduced to -0.5.
    EXPECT_EQ(decimal.DecimalString(), "-0.50");
    // No exponent, no decimal comma, and at least one digit is needed.
    for (const char *bad : {"1e5", "1,5", "", "."})
        EXPECT_THROW(decimal.SetDecimalString(bad), EConvertError) << bad;
}

} // namespace

namespace {

// Fails each Post before an answer exists, either as a timeout or as a refused connection, so that
// the caller's translation of each network error can be checked.
class TFailingTransport : public THttpTransport {
public:
    explicit TFailingTransport(bool timeout) : FTimeout(timeout) {}
    THttpResponse Post(const QString &, const THttpHeaders &, const QByteArray &) override
    {
        if (FTimeout)
            throw ENetTimeout("Time-out calling x");
        throw ENetError("Connection refused");
    }
    THttpResponse Get(const QString &, const THttpHeaders &) override { return {}; }

private:
    bool FTimeout;
};

TEST_F(SoapEnvelopeTest, AnswersPastTheLimitsAreRefusedBeforeTheyTakeTheMemory)
{
    TXmlLimits limits;
    // The padding below has 5000 letters, which alone exceeds this limit. The number is also what
    // the message must quote.
    limits.MaxBytes = 4096;
    limits.MaxTreeBytes = 1024 * 1024;
    FCaller.SetLimits(limits);
    // Too large: refused by its size, whatever it holds.
    Answer("<ContarResponse><r>1</r><x>" + QString(5000, 'a') + "</x></ContarResponse>");
    try {
        FService->Contar("x");
        FAIL() << "an answer past the size limit was read";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().contains("limite de 4096 bytes"))
            << error.Message().toStdString();
    }
    // Small but of very many empty elements: refused by the memory its tree would take.
    QByteArray many = "<a>";
    for (int i = 0; i < 100000; ++i)
        many += "<b/>";
    many += "</a>";
    // The document is about 400,000 bytes, 100,000 times four and a little more. The size limit is
    // raised above that so that only the limit on the tree, still 1 MiB, can refuse it.
    limits.MaxBytes = 1024 * 1024;
    try {
        ParseXmlTree(many, limits);
        FAIL() << "a tree past the memory limit was built";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().contains("limite de 1048576 bytes de mem"))
            << error.Message().toStdString();
    }
    // Within the limits the same shape is read.
    limits.MaxTreeBytes = 64 * 1024 * 1024;
    EXPECT_EQ(ParseXmlTree(many, limits).Children.size(), 100000);
    // An answer within the limits is read as before.
    FCaller.SetLimits(TXmlLimits());
    Answer("<ContarResponse><r>3</r></ContarResponse>");
    EXPECT_EQ(FService->Contar("x"), 3);
}

// A service that omits a required member does not break the call. The member keeps its default, 0
// or null, and the omission goes to a callback that has to be set before the call.
TEST_F(SoapEnvelopeTest, RequiredMemberMissingFromTheAnswerIsReportedNotRaised)
{
    QStringList missing;
    FCaller.OnMemberNotReceived = [&](const QString &cls, const QString &member) {
        missing << cls + '.' + member;
    };
    // Codigo and Residencia are required; Nome is optional.
    Answer("<GravarResponse xmlns=\"urn:orlex-test\"><GravarResult xmlns:d=\"" + Dc +
           "\"><d:Nome>Ana</d:Nome><d:Enderecos><d:Endereco><d:Cidade>Lapa</d:Cidade>"
           "</d:Endereco></d:Enderecos></GravarResult></GravarResponse>");
    Pessoa2 pessoa;
    const std::unique_ptr<Pessoa2> back = FService->Gravar(&pessoa, Cor::Azul, {}, "s");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Nome(), "Ana");
    EXPECT_EQ(back->Codigo(), 0);
    EXPECT_EQ(back->Residencia(), nullptr);
    // The class is given by its C++ name, Pessoa2, without a namespace. Optional members that are
    // absent are not listed, and neither is the address that came without a Numero.
    EXPECT_EQ(missing, QStringList({"Pessoa2.Codigo", "Pessoa2.Residencia"}));
}

TEST_F(SoapEnvelopeTest, TransportFailuresRaiseTheRuntimeOwnErrorsInPortuguese)
{
    // Each kind of failure has its own handler below, and the check of the flag inside it makes
    // sure the error did not arrive as the other kind.
    for (const bool timeout : {false, true}) {
        TFailingTransport transport(timeout);
        TSoapCaller caller(IntfInfo_Servico, "http://127.0.0.1:1/servico", transport);
        try {
            GetServico(caller)->Contar("x");
            FAIL() << "no error";
        } catch (const ESOAPTimeout &error) {
            EXPECT_TRUE(timeout);
            EXPECT_TRUE(error.Message().startsWith("O serviço em http://127.0.0.1:1/servico não "
                                                   "respondeu a tempo"));
        } catch (const ESOAPTransportError &error) {
            EXPECT_FALSE(timeout);
            // The transport's own words close the message, so the cause stays visible under the
            // translated sentence.
            EXPECT_EQ(error.Message(), "Não foi possível chamar o serviço em "
                                       "http://127.0.0.1:1/servico: Connection refused");
        }
    }
    // An HTTP error whose body is plain text: the message combines the address, the status and
    // that body.
    FTransport.Answer = THttpResponse{503, {}, "Service Unavailable"};
    try {
        FService->Contar("x");
        FAIL() << "no error";
    } catch (const ESOAPHTTPException &error) {
        EXPECT_EQ(
            error.Message(),
            "O serviço em http://127.0.0.1:1/servico respondeu HTTP 503: Service Unavailable");
    }
}

} // namespace

namespace {

TEST_F(SoapEnvelopeTest, Iso88591InterfaceWritesItsBytesInThatCharsetAndRefusesOthers)
{
    TSoapCaller caller(IntfInfo_ServicoRpc, "http://127.0.0.1:1/rpc", FTransport);
    // The answer in ISO-8859-1 too, declared so.
    FTransport.Answer = THttpResponse{
        200,
        {},
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s:Envelope xmlns:s=\"") +
            SoapEnvelopeNs +
            "\"><s:Body><ns:SomarResponse xmlns:ns=\"urn:orlex-test\">"
            "<return>7</return></ns:SomarResponse></s:Body></s:Envelope>"};
    // ç and à both exist in ISO-8859-1, so this text can be sent. The answer is decoded by the
    // encoding it declares.
    EXPECT_EQ(GetServicoRpc(caller)->Somar(1, "Poupança à vista"), 7);
    const QByteArray &sent = FTransport.Body;
    EXPECT_TRUE(sent.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // One byte for each accented letter: E7 for ç and E0 for à. Their UTF-8 forms would take two
    // bytes apiece.
    EXPECT_TRUE(sent.contains("Poupan\xE7"
                              "a \xE0 vista"))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains("\xC3\xA7")); // no UTF-8 sequence
    EXPECT_EQ(FTransport.Header("Content-Type"), "text/xml; charset=ISO-8859-1");
    // Read back by a reader that honours the declaration, the text is the same.
    EXPECT_EQ(ParseXmlTree(sent).Child("Body")->Children.first().Children[1].Text,
              "Poupança à vista");
    // A character the charset lacks fails the call, naming the parameter; nothing is sent.
    FTransport.Body.clear();
    try {
        GetServicoRpc(caller)->Somar(1, "custo de 10 €");
        FAIL() << "a character outside ISO-8859-1 was sent";
    } catch (const ESOAPError &error) {
        // The euro sign is not in ISO-8859-1. The message names b, the parameter that held it, and
        // the code point. The body was cleared before the call, so finding it empty afterwards
        // proves that the refusal came before anything was sent.
        EXPECT_EQ(error.Message(), "O campo b tem o caractere \"€\" (U+20AC), que a codificação "
                                   "ISO-8859-1 não representa");
    }
    EXPECT_TRUE(FTransport.Body.isEmpty());
    // The UTF-8 interfaces are unchanged.
    Answer("<ContarResponse><r>1</r></ContarResponse>");
    FService->Contar("custo de 10 €");
    // In UTF-8 the same sign is the three bytes E2 82 AC, so the restriction belongs to the
    // interface and not to the runtime as a whole.
    EXPECT_TRUE(FTransport.Body.contains("\xE2\x82\xAC"));
    EXPECT_EQ(FTransport.Header("Content-Type"), "text/xml; charset=utf-8");
}

} // namespace

namespace {

TEST_F(SoapEnvelopeTest, RpcEncodedPartsCarryTheirTypesAndMultiReferencesAreRead)
{
    TSoapCaller caller(IntfInfo_ServicoRpc, "http://127.0.0.1:1/rpc", FTransport);
    const std::unique_ptr<ServicoRpc> rpc = GetServicoRpc(caller);
    // The result and one of its fields stand apart in the body, named by href and id.
    Answer("<ns:ListarResponse xmlns:ns=\"urn:orlex-test\"><return href=\"#id0\"/>"
           "</ns:ListarResponse><multiRef id=\"id0\" xsi:type=\"dc:Endereco\" xmlns:dc=\"" +
           Dc +
           "\"><Cidade href=\"#id1\"/><Numero xsi:type=\"xsd:int\">12</Numero></multiRef>"
           "<multiRef id=\"id1\" xsi:type=\"xsd:string\">Recife</multiRef>");
    Endereco2 endereco;
    endereco.SetNumero(3);
    // Reading follows the references twice: return points to id0, which holds the address, and its
    // Cidade points to id1, which holds Recife. The Numero of 3 that is sent differs from the 12
    // received, so an echo of the request would be noticed.
    const std::unique_ptr<Endereco2> back = rpc->Listar({"Lapa", "Sé"}, Cor::Verde, &endereco);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Cidade(), "Recife");
    EXPECT_EQ(back->Numero(), 12);

    // Every part names its type; the array is a SOAP-encoded array of its item type and count.
    const TXmlNode op = SentOperation();
    EXPECT_EQ(ChildNames(op), QStringList({"cidades", "cor", "endereco"}));
    const TXmlNode &cidades = op.Children[0];
    EXPECT_EQ(cidades.XsiTypeNamespace, SoapEncodingNs);
    EXPECT_EQ(cidades.XsiTypeName, "Array");
    // The count in brackets is the number of items sent, two here. The attribute is compared as
    // raw text, so this also fixes the xsd prefix used in the request.
    EXPECT_EQ(cidades.Attribute(SoapEncodingNs, "arrayType"), "xsd:string[2]");
    EXPECT_EQ(ChildNames(cidades), QStringList({"item", "item"}));
    EXPECT_EQ(cidades.Children[1].XsiTypeName, "string");
    EXPECT_EQ(cidades.Children[1].Text, "Sé");
    EXPECT_EQ(op.Children[1].XsiTypeNamespace, Dc);
    EXPECT_EQ(op.Children[1].XsiTypeName, "Cor");
    EXPECT_EQ(op.Children[1].Text, "Verde");
    EXPECT_EQ(op.Children[2].XsiTypeNamespace, Dc);
    EXPECT_EQ(op.Children[2].XsiTypeName, "Endereco");
    EXPECT_EQ(op.Children[2].Child("Numero")->XsiTypeName, "int");

    // A reference that names nothing, or a loop of references, fails the call.
    Answer("<ns:ListarResponse xmlns:ns=\"urn:orlex-test\"><return href=\"#falta\"/>"
           "</ns:ListarResponse><multiRef id=\"id0\"/>");
    // The only id in that answer is id0, so #falta leads nowhere. It must not be taken as an empty
    // result.
    EXPECT_THROW(rpc->Listar({}, Cor::Azul, &endereco), ESOAPError);
    Answer("<ns:ListarResponse xmlns:ns=\"urn:orlex-test\"><return href=\"#a\"/>"
           "</ns:ListarResponse><multiRef id=\"a\"><Cidade href=\"#a\"/></multiRef>");
    // The element a holds a Cidade that refers to a again, so following it without a check would
    // not end.
    EXPECT_THROW(rpc->Listar({}, Cor::Azul, &endereco), ESOAPError);
    // Nor may references multiply a small answer: a variant of ten levels of arrays of ten
    // references each to the level below.
    QString layers;
    for (int level = 0; level < 10; ++level) {
        layers += QStringLiteral("<multiRef id=\"n%1\" xsi:type=\"enc:Array\" "
                                 "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\">")
                      .arg(level);
        // Levels 0 to 8 refer ten times to the next one and level 9 holds ten plain values. About
        // a hundred small elements would thus expand to 10 to the tenth power values, so the limit
        // has to count what is built and not what was received.
        for (int i = 0; i < 10; ++i)
            layers += level < 9 ? QStringLiteral("<x href=\"#n%1\"/>").arg(level + 1)
                                : QStringLiteral("<x>1</x>");
        layers += QStringLiteral("</multiRef>");
    }
    Answer("<ns:NomesResponse xmlns:ns=\"urn:orlex-test\"><return href=\"#n0\"/>"
           "</ns:NomesResponse>" +
           layers);
    try {
        rpc->Nomes();
        FAIL() << "ten billion values were read";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().contains("limite de memória")) << error.Message().toStdString();
    }
}

// A variant result that holds an array of the SOAP encoding is a list of its items' values:
// typed by each item or by the array's item type, nil items null, items standing apart by
// reference, arrays inside it lists, and an array of two dimensions a list of rows.
TEST_F(SoapEnvelopeTest, AVariantHoldingAnEncodedArrayIsAListOfItsItems)
{
    TSoapCaller caller(IntfInfo_ServicoRpc, "http://127.0.0.1:1/rpc", FTransport);
    const std::unique_ptr<ServicoRpc> rpc = GetServicoRpc(caller);
    // Begins with a blank because it is spliced into the start tag right after another attribute.
    const QString enc = " xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\"";
    const struct {
        // Only labels the case in a failure. Expected also fixes the types: the numbers are ints
        // even where only arrayType tells so, and the blanks around 333 are dropped.
        const char *Name;
        QString Result;
        QVariant Expected;
    } cases[] = {
        {"texts by their own types",
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"xsd:string[2]\"" + enc +
             "><item xsi:type=\"xsd:string\">CEP</item><item xsi:type=\"xsd:string\">Cidade"
             "</item></return>",
         QVariantList{"CEP", "Cidade"}},
        {"numbers by the array's item type",
         "<return enc:arrayType=\"xsd:int[3]\"" + enc +
             "><item>1</item><item>22</item><item> 333 </item></return>",
         QVariantList{1, 22, 333}},
        {"variants of every kind, a nil one null",
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"xsd:anyType[4]\"" + enc +
             "><item xsi:type=\"xsd:int\">7</item><item xsi:type=\"xsd:boolean\">true</item>"
             "<item xsi:type=\"xsd:string\">sete</item><item xsi:nil=\"true\"/></return>",
         QVariantList{7, true, "sete", QVariant()}},
        {"items that stand apart by reference",
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"xsd:anyType[2]\"" + enc +
             "><item href=\"#a\"/><item href=\"#b\"/></return>",
         QVariantList{"Recife", 12}},
        {"an array inside the array",
         "<return xsi:type=\"enc:Array\" enc:arrayType=\"xsd:anyType[2]\"" + enc +
             "><item xsi:type=\"xsd:string\">x</item><item xsi:type=\"enc:Array\" "
             "enc:arrayType=\"xsd:int[2]\"><item>1</item><item>2</item></item></return>",
         QVariantList{"x", QVariantList{1, 2}}},
        {"two dimensions, the last innermost",
         "<return enc:arrayType=\"xsd:int[2,3]\"" + enc +
             "><item>1</item><item>2</item><item>3</item><item>4</item><item>5</item>"
             "<item>6</item></return>",
         QVariantList{QVariantList{1, 2, 3}, QVariantList{4, 5, 6}}},
        {"an empty array", "<return enc:arrayType=\"xsd:string[0]\"" + enc + "/>", QVariantList{}},
        {"a plain text stays a text", "<return xsi:type=\"xsd:string\">nomes</return>",
         QVariant("nomes")},
    };
    // Appended to each case, though only the one with references uses them. In the other cases
    // they check that unrelated elements beside the response do no harm.
    const QString refs = "<multiRef id=\"a\" xsi:type=\"xsd:string\">Recife</multiRef>"
                         "<multiRef id=\"b\" xsi:type=\"xsd:int\">12</multiRef>";
    for (const auto &c : cases) {
        Answer("<ns:NomesResponse xmlns:ns=\"urn:orlex-test\">" + c.Result + "</ns:NomesResponse>" +
               refs);
        EXPECT_EQ(rpc->Nomes(), c.Expected) << c.Name;
    }
    // Items that do not fill the dimensions they declare fail the call.
    Answer("<ns:NomesResponse xmlns:ns=\"urn:orlex-test\"><return enc:arrayType=\"xsd:int[2,3]\"" +
           enc + "><item>1</item><item>2</item></return></ns:NomesResponse>");
    try {
        rpc->Nomes();
        FAIL() << "an array short of its dimensions was read";
    } catch (const ESOAPError &error) {
        // Two rows of three need six items, so two are too few. The message gives the type without
        // its prefix.
        EXPECT_EQ(error.Message(), "O arranjo return declara int[2,3] e traz 2 itens");
    }
}

// An answer dense in elements costs little more than its size to read: one of 40,000 texts
// and 40,000 addresses (the addresses far more than one piece of the array) is read whole, in
// order, with a limit of the document's memory of twice the answer's size; an item the
// contract cannot take fails the call and leaves nothing behind.
TEST_F(SoapEnvelopeTest, AnAnswerDenseInElementsIsReadWithinTwiceItsSize)
{
    // Large enough to make any fixed cost per element show against the size of the text, and to
    // spread the addresses over several pieces of the array.
    constexpr int Count = 40000;
    QString apelidos, enderecos;
    for (int i = 0; i < Count; ++i) {
        apelidos += QStringLiteral("<b:string>a%1</b:string>").arg(i);
        enderecos += QStringLiteral("<Endereco><Cidade>c%1</Cidade><Numero>%1</Numero>"
                                    "</Endereco>")
                         .arg(i);
    }
    const QString pessoa = "<GravarResponse xmlns=\"urn:orlex-test\"><GravarResult xmlns=\"" + Dc +
                           "\" xmlns:b=\"" + Arrays + "\"><Apelidos>" + apelidos +
                           "</Apelidos><Enderecos>" + enderecos +
                           "</Enderecos></GravarResult></GravarResponse>";
    Answer(pessoa);
    TXmlLimits limits;
    // Taken from the body just stored, so Answer has to be called first. The limit then follows
    // the size of the text if the count or the elements change.
    limits.MaxTreeBytes = 2 * FTransport.Answer.Body.size();
    FCaller.SetLimits(limits);
    Pessoa2 entrada;
    const std::unique_ptr<Pessoa2> lida = FService->Gravar(&entrada, Cor::Azul, {}, "x");
    ASSERT_NE(lida, nullptr);
    ASSERT_EQ(lida->Apelidos().size(), Count);
    ASSERT_EQ(lida->Enderecos().size(), Count);
    // Samples 41 positions, from 0 to 39880, instead of checking them all. Each text carries its
    // own index, so an item lost or swapped at a sampled place shows up. The last item is not hit
    // by this step and is checked on its own below.
    for (int i = 0; i < Count; i += 997) {
        EXPECT_EQ(lida->Apelidos()[i], QStringLiteral("a%1").arg(i));
        EXPECT_EQ(lida->Enderecos()[i]->Cidade(), QStringLiteral("c%1").arg(i));
        EXPECT_EQ(lida->Enderecos()[i]->Numero(), i);
    }
    EXPECT_EQ(lida->Enderecos().last()->Numero(), Count - 1);
    EXPECT_TRUE(lida->Enderecos_Specified());

    // Past the first pieces, a number that is no int.
    Answer(QString(pessoa).replace("<Numero>30000</Numero>", "<Numero>trinta mil</Numero>"));
    try {
        FService->Gravar(&entrada, Cor::Azul, {}, "x");
        FAIL() << "an address without its number was read";
    } catch (const ESOAPError &error) {
        // Address 30000 is the one spoiled in a copy of the answer, so reading fails with
        // thousands of objects already built. The message names the element and quotes its text.
        EXPECT_EQ(error.Message(), "O elemento Numero traz 'trinta mil', que não é um int");
    }
}

} // namespace

namespace {

TEST_F(SoapEnvelopeTest, InOutParametersGoOutAndComeBackOutParametersOnlyComeBack)
{
    TSoapCaller caller(IntfInfo_ServicoRpc, "http://127.0.0.1:1/rpc", FTransport);
    const std::unique_ptr<ServicoRpc> rpc = GetServicoRpc(caller);
    // The result stands among the parameters the answer carries back, in any order.
    Answer("<ns:TrocarResponse xmlns:ns=\"urn:orlex-test\"><contagem xsi:type=\"xsd:int\">3"
           "</contagem><entrada xsi:type=\"xsd:int\">9</entrada><return xsi:type=\"xsd:string\">"
           "ok</return></ns:TrocarResponse>");
    // Goes out as a text and comes back as the number 9: the variable takes the type of the
    // answer, not the one it had.
    QVariant entrada = QStringLiteral("vai");
    // An out parameter. This starting value must not appear in the request, and it differs from
    // the 3 that the answer carries.
    int contagem = -1;
    EXPECT_EQ(rpc->Trocar("k", entrada, contagem), "ok");
    EXPECT_EQ(entrada, QVariant(9));
    EXPECT_EQ(contagem, 3);
    const TXmlNode op = SentOperation();
    EXPECT_EQ(ChildNames(op), QStringList({"chave", "entrada"}));
    EXPECT_EQ(op.Children[1].Text, "vai");
    // Without the in/out parameter in the answer the variable keeps its value; with only one
    // other child, that child is the result.
    Answer("<ns:TrocarResponse xmlns:ns=\"urn:orlex-test\"><contagem>4</contagem>"
           "<resultado>de novo</resultado></ns:TrocarResponse>");
    // contagem is claimed by its parameter first, which leaves resultado as the only candidate for
    // the result although its name is not registered.
    EXPECT_EQ(rpc->Trocar("k", entrada, contagem), "de novo");
    EXPECT_EQ(entrada, QVariant(9));
    EXPECT_EQ(contagem, 4);
    // A number that is no int fails the call.
    Answer("<ns:TrocarResponse xmlns:ns=\"urn:orlex-test\"><return>x</return>"
           "<contagem>quatro</contagem></ns:TrocarResponse>");
    EXPECT_THROW(rpc->Trocar("k", entrada, contagem), ESOAPError);
    // The variable still has the 4 of the previous call: a failed read does not leave a
    // half-converted value in it.
    EXPECT_EQ(contagem, 4);
}

TEST_F(SoapEnvelopeTest, PlainHttpBindingSendsAFormAndReadsTheResultElement)
{
    TSoapCaller caller(IntfInfo_ServicoForm, "http://127.0.0.1:1/form", FTransport);
    QString log;
    caller.OnLog = [&](const QString &text) { log += text; };
    FTransport.Answer = {200,
                         {},
                         "<Endereco xmlns=\"" + Dc.toUtf8() +
                             "\"><Cidade>S\xE3o Paulo</Cidade>"
                             "<Numero>12</Numero></Endereco>"};
    // The answer declares no charset: XML reads it as UTF-8, and refuses the Latin-1 byte.
    EXPECT_THROW(GetServicoForm(caller)->Consultar("São Paulo", 12, "s&gredo"), ESOAPError);
    // The operation joins the path and the parameters the query, percent-encoded from ISO-8859-1:
    // ã is %E3, where UTF-8 would give %C3%A3. The & inside the password becomes %26, or it would
    // start another parameter. The address is recorded even though reading the answer failed.
    EXPECT_EQ(FTransport.Url, "http://127.0.0.1:1/form/Consultar?cidade=S%E3o%20Paulo&numero=12&"
                              "senha=s%26gredo");
    EXPECT_TRUE(log.contains("senha=********")) << log.toStdString();
    // The part of the password after its & is looked for on its own, to make sure that the mask
    // does not stop at that character.
    EXPECT_FALSE(log.contains("gredo")) << log.toStdString();
    // The same bytes, now with a declaration in front, become readable: E3 is ã in that charset.
    FTransport.Answer.Body.prepend("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    const std::unique_ptr<Endereco> endereco = GetServicoForm(caller)->Consultar("Sé", 1, "");
    ASSERT_NE(endereco, nullptr);
    EXPECT_EQ(endereco->Cidade(), "São Paulo");
    EXPECT_EQ(endereco->Numero(), 12);
    // A character outside ISO-8859-1 is refused naming the parameter, and nothing is sent.
    FTransport.Url.clear();
    try {
        GetServicoForm(caller)->Consultar("10 €", 1, "");
        FAIL() << "a character outside ISO-8859-1 was sent";
    } catch (const ESOAPError &error) {
        EXPECT_TRUE(error.Message().startsWith("O campo cidade")) << error.Message().toStdString();
    }
    EXPECT_TRUE(FTransport.Url.isEmpty());
}

TEST_F(SoapEnvelopeTest, ByteStreamsTravelAsBase64AndAnEmptyOneAsNil)
{
    // Sent: base64 text of the bytes (a zero and a high byte included); an empty stream is nil.
    const struct {
        // The length is given because the first byte is zero and would end the literal at once. 00
        // FF 10 splits into the six-bit groups 0, 15, 60 and 16, which are A, P, 8 and Q. Two
        // bytes leave a group short, hence the = in TWE=.
        QByteArray Bytes;
        const char *Text;
        bool Nil;
    } sent[] = {{QByteArray("\x00\xFF\x10", 3), "AP8Q", false},
                {"Ma", "TWE=", false},
                {QByteArray(), "", true}};
    for (const auto &c : sent) {
        Answer("<EnviarResponse xmlns=\"urn:orlex-test\"><EnviarResult>QUJD</EnviarResult>"
               "</EnviarResponse>");
        // The answer is the same for each case, QUJD for ABC, so the result does not depend on
        // what was sent.
        EXPECT_EQ(FService->Enviar(c.Bytes), "ABC");
        const TXmlNode arquivo = *SentOperation().Child("arquivo");
        EXPECT_EQ(arquivo.Text, c.Text) << c.Text;
        EXPECT_EQ(arquivo.IsNil(), c.Nil) << c.Text;
    }
    // Read: blanks and line breaks between groups are allowed, nil is an empty stream, and a
    // text that is no base64 fails the call.
    const struct {
        // QU*D has a character outside the base64 alphabet and QUJ is one short of a group of
        // four. Both must fail the call instead of returning the bytes that could be decoded.
        const char *Element;
        QByteArray Bytes;
        bool Fails;
    } read[] = {{"<EnviarResult>QUJD\n REVG</EnviarResult>", "ABCDEF", false},
                {"<EnviarResult xsi:nil=\"true\"/>", QByteArray(), false},
                {"<EnviarResult>QU*D</EnviarResult>", QByteArray(), true},
                {"<EnviarResult>QUJ</EnviarResult>", QByteArray(), true}};
    for (const auto &c : read) {
        Answer(QStringLiteral("<EnviarResponse xmlns=\"urn:orlex-test\">%1</EnviarResponse>")
                   .arg(c.Element));
        if (c.Fails) {
            EXPECT_THROW(FService->Enviar("x"), ESOAPError) << c.Element;
            continue;
        }
        EXPECT_EQ(FService->Enviar("x"), c.Bytes) << c.Element;
    }
}

TEST_F(SoapEnvelopeTest, AnXmlElementIsHeldWholeAndWrittenBackAsItCame)
{
    const TXmlNode node = ParseXmlTree(
        "<Conjunto xmlns=\"" + Dc.toUtf8() +
        "\"><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"d\"><xs:element "
        "name=\"T\"/></xs:schema></Conjunto>");
    TSoapValue value = ReadValue(node, TypeInfo_Conjunto);
    // TakeObject moves the object out of the value, and from here on the unique_ptr is its owner.
    std::unique_ptr<Conjunto> conjunto(TakeObject<Conjunto>(value));
    ASSERT_NE(conjunto, nullptr);
    ASSERT_NE(conjunto->schema(), nullptr);
    // A second owner of the same tree, taken now so that it can be examined after the contract is
    // gone.
    const std::shared_ptr<const TXmlNode> document = conjunto->schema();
    EXPECT_EQ(document->Attribute(QString(), "id"), "d");
    // The contract is lent to the writer and stays with conjunto. The result is parsed again, so
    // the comparison is about names, namespaces and attributes and not about prefixes or spacing.
    const TXmlNode written = ParseXmlTree(WriteValueDocument(
        Dc, "Conjunto", TypeInfo_Conjunto, TSoapValue::FromObject(conjunto.get())));
    ASSERT_EQ(written.Children.size(), 1);
    EXPECT_EQ(written.Children[0].Namespace, "http://www.w3.org/2001/XMLSchema");
    EXPECT_EQ(written.Children[0].Name, "schema");
    EXPECT_EQ(written.Children[0].Children[0].Attribute(QString(), "name"), "T");
    // The document is shared: it outlives the contract that held it.
    conjunto.reset();
    EXPECT_EQ(document->Name, "schema");
    // An empty one travels as nil.
    Conjunto empty;
    EXPECT_TRUE(ParseXmlTree(WriteValueDocument(Dc, "Conjunto", TypeInfo_Conjunto,
                                                TSoapValue::FromObject(&empty)))
                    .Child("schema")
                    ->IsNil());
}

} // namespace
