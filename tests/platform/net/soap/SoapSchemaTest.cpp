// The generated WSDL and schemas checked with xmllint: the WSDL is well-formed, and what the
// runtime writes for the test binding's contracts validates against the generated schemas.
#include "platform/net/soap/SoapEnvelope.h"

#include "tests/platform/net/soap/SoapTestBinding.h"
#include "tests/support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlex::soap;
using namespace SoapTestBinding;

namespace {

const QString GenDir = orlex::test::BuildPath(QStringLiteral("tests/platform/net/soap"));
// Each namespace goes with a schema file named by its alias: Dc with dc.xsd and Outro with
// outro.xsd. ExpectValid takes both, and they must match.
const QString Dc = "http://schemas.datacontract.org/2004/07/Orlex.Teste";
const QString Outro = "http://schemas.datacontract.org/2004/07/Orlex.Teste.Outro";

// Runs xmllint; the text is its output when it fails.
bool Xmllint(const QStringList &arguments, QString &output)
{
    QProcess process;
    // xmllint reports validation errors on standard error; merging the channels puts them in the
    // text that a failed check prints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xmllint"), QStringList{"--noout", "--nonet"} + arguments);
    // Also false when the program could not be started. The output is left untouched on this path,
    // so such a failure prints no text.
    if (!process.waitForFinished(60000))
        return false;
    output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class SoapSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            // CI must check the schemas: there a missing xmllint fails instead of skipping.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "xmllint is not installed";
            GTEST_SKIP() << "xmllint is not installed (libxml2-utils, tools/deps installs it)";
        }
        // Reached only when xmllint was found: FAIL and GTEST_SKIP both return from SetUp, and the
        // test body does not run after either.
        RegisterSoapTestBinding();
    }

    // Writes the value as a document and validates it against the namespace's schema.
    void ExpectValid(const QString &nameSpaceAlias, const QString &nameSpace, const QString &name,
                     const TTypeInfo &type, const TSoapValue &value)
    {
        // The file is named after the element, so a second "Pessoa" in the same test overwrites
        // the first, which has been validated by then.
        const QString file = FDir.filePath(name + ".xml");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(WriteValueDocument(nameSpace, name, type, value));
        // Closing flushes the document to disk before xmllint opens it by its path.
        out.close();
        QString output;
        EXPECT_TRUE(Xmllint(
            {"--schema", GenDir + "/SoapTestBinding.xsd/" + nameSpaceAlias + ".xsd", file}, output))
            << output.toStdString();
    }

    // Each test gets a fixture, and so a directory, of its own, removed when the fixture is
    // destroyed.
    QTemporaryDir FDir;
};

TEST_F(SoapSchemaTest, GeneratedWsdlIsWellFormed)
{
    QString output;
    EXPECT_TRUE(Xmllint({GenDir + "/SoapTestBinding.wsdl"}, output)) << output.toStdString();
}

TEST_F(SoapSchemaTest, WrittenContractsValidateAgainstTheGeneratedSchemas)
{
    // Nothing is assigned, so the schema must accept a Pessoa whose fields were all left unset.
    Pessoa2 empty;
    ExpectValid("dc", Dc, "Pessoa", TypeInfo_Pessoa2, TSoapValue::FromObject(&empty));

    Pessoa2 full;
    full.SetApelidos({"a", "b"});
    full.SetAtivo(true);
    full.SetCodigo(-5);
    full.SetCor(Cor::Poupanca);
    full.SetCores({Cor::A_Pagar, Cor::Verde});
    full.SetEndereco(new Endereco2);
    full.Endereco()->SetCidade("São Paulo");
    auto *item = new Endereco2;
    item->SetNumero(12);
    // The second item has no field set, so an empty element inside an array is validated too.
    full.SetEnderecos({item, new Endereco2});
    full.SetExtra(3.5);
    full.SetIdade(40);
    auto *limite = new TXSDecimal;
    limite->SetDecimalString("1000.25");
    full.SetLimite(limite);
    auto *nascimento = new TXSDateTime;
    nascimento->XSToNative("1984-01-31T08:00:00Z");
    full.SetNascimento(nascimento);
    // A null string is assigned here, unlike in the empty object above, where the setter was never
    // called.
    full.SetNome(QString());
    full.SetResidencia(new Endereco2);
    full.SetSaldo(-0.125);
    full.Setclass_("A");
    ExpectValid("dc", Dc, "Pessoa", TypeInfo_Pessoa2, TSoapValue::FromObject(&full));

    PessoaJuridica2 empresa;
    empresa.SetNome("ACME");
    empresa.SetCnpj("1");
    ExpectValid("outro", Outro, "PessoaJuridica", TypeInfo_PessoaJuridica2,
                TSoapValue::FromObject(&empresa));

    // The array is the root element here, not a field of a contract, so its value is built
    // directly as a list with one enum item.
    const TSoapValue cores = TSoapValue::FromList({TSoapValue::FromEnum(2)});
    ExpectValid("dc", Dc, "ArrayOfCor", TypeInfo_ArrayOfCor, cores);
}

} // namespace
