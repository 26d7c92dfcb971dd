// The boleto print engine: the observation placeholders, the tax number, the nosso-número draw
// in its own session, the filling of the boleto from a title, the batch generation with its
// store (read back with zbarimg and pdftotext), and a batch killed at random points.
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/report/QuickRpt.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <iostream>
#include <memory>

using orlex::test::ValueOf;

namespace {

// The suite's schema with a company, two banks with a collection account each (Itaú 341 and
// Bradesco 237), their species and wallets, two customers and four open titles.
const char *const Cadastro[] = {
    "UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_A', CALCULO_MULTA = 'METODO_A'",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO,"
    " CIDADE, UF, CEP) VALUES (1, 'Orlex Comércio de Alimentos Ltda', '12345678000195',"
    " 'Rua das Palmeiras', '450', 'Centro', 'Campinas', 'SP', '13010100')",
    "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_COMPROVANTE_ENTREGA) VALUES (1, 0)",
    "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO)"
    " VALUES (341, 'Itaú Unibanco S.A.', 'C', 0)",
    "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO)"
    " VALUES (237, 'Banco Bradesco S.A.', 'C', 0)",
    "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA,"
    " DIGITO_AGENCIA, NOME) VALUES (1, 341, 57, '1', 'Campinas Centro')",
    "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA,"
    " DIGITO_AGENCIA, NOME) VALUES (2, 237, 3064, '7', 'Campinas Norte')",
    "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
    " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, NOME, NUMERO_BOLETO, NOSSO_NUMERO_INI,"
    " NOSSO_NUMERO_FIM, CODIGO_CEDENTE, DIGITO_CEDENTE, ACEITE_COBRANCA)"
    " VALUES (1, 1, 1, 72192, '7', 'Orlex Comércio de Alimentos Ltda', 1000, 1, 99999999,"
    " '72192', '7', 'N')",
    "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
    " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, NOME, NUMERO_BOLETO, NOSSO_NUMERO_INI,"
    " NOSSO_NUMERO_FIM, CODIGO_CEDENTE, DIGITO_CEDENTE, ACEITE_COBRANCA,"
    " IMPRIME_SACADOR_AVALISTA, SACADOR_AVALISTA, CPF_CNPJ_AVALISTA)"
    " VALUES (2, 1, 2, 18325, '4', 'Orlex Comércio de Alimentos Ltda', 5000, 1, 99999999,"
    " '18325', '4', 'S', 1, 'Fomento Paulista S.A.', '98.765.432/0001-10')",
    "UPDATE ORLEX_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 1 WHERE CODIGO_BANCO = 341",
    "UPDATE ORLEX_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 2 WHERE CODIGO_BANCO = 237",
    "INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO, ESPECIE_BOLETO,"
    " DIAS_PROTESTO) VALUES (109, 'Itaú 109', 0, 'DM', 5)",
    "INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO, ESPECIE_BOLETO,"
    " DIAS_PROTESTO) VALUES (9, 'Bradesco 09', 0, 'DM', 0)",
    "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO,"
    " PERCENTUAL_MORA_DIARIA, MULTA, CODIGO_CARTEIRA) VALUES (1, 'Cobrança Itaú', 'CO', 341,"
    " 0.0333, 2, 109)",
    "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO,"
    " PERCENTUAL_MORA_DIARIA, MULTA, CODIGO_CARTEIRA) VALUES (2, 'Cobrança Bradesco', 'CO', 237,"
    " 0.0333, 2, 9)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO,"
    " NUMERO, BAIRRO, CIDADE, UF, CEP, TIPO_TROCA, ESPECIE_PAGAMENTO) VALUES (10,"
    " 'Mercado Bom Preço Ltda', 'J', '11222333000181', 'Avenida Brasil', '1200',"
    " 'Jardim América', 'Ribeirão Preto', 'SP', '14020-260', 'N', 'B')",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO,"
    " NUMERO, BAIRRO, CIDADE, UF, CEP, TIPO_TROCA, ESPECIE_PAGAMENTO) VALUES (11,"
    " 'Maria Aparecida Souza', 'F', '12345678909', 'Rua Sete de Setembro', '88', 'Vila Nova',"
    " 'Sorocaba', 'SP', '18035-000', 'N', 'B')",
};

// One row of Titulos, also built by position in the kill test, so the order of the fields matters.
// Banco and Especie are written to separate columns and must agree with the registry above:
// species 1 belongs to bank 341, species 2 to bank 237.
struct TTituloFixture {
    int Chave;
    int Cliente;
    int Banco;
    int Especie;
    double Valor;
};
// Titles 101 and 104 fall on the Itaú account, 102 and 103 on the Bradesco one, and each bank has
// one title of the company (client 10) and one of the person (client 11). The tests quote these
// figures as literals: a 2% fine on 1234.56 is the 24,69 they expect.
const TTituloFixture Titulos[] = {{101, 10, 341, 1, 1234.56},
                                  {102, 11, 237, 2, 310.00},
                                  {103, 10, 237, 2, 89.90},
                                  {104, 11, 341, 1, 5000.00}};

// Writes one open title through named parameters. :V goes to both the due date and the original
// due date, and the issue date is 30 days earlier. The number is the key plus 4000, so title 101
// is "4101/1" in the messages. NUMERO_TITULO_BANCO is not set here, and the tests read "." in it
// as a title whose number is still to be drawn.
void Insere(orlex::engine::Connection &ASessao, const TTituloFixture &ATitulo,
            TDateTime AVencimento)
{
    ASessao.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                       " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO,"
                       " DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, MULTA,"
                       " MORA_DIARIA, ID_ESPECIE_COBRANCA, CODIGO_BANCO, ORIGEM, MANUAL)"
                       " VALUES (:K, 1, 1, :C, :N, :E, :V, :V, :VALOR, 2, 1.5, :ES, :B, 'M', 1)"),
        {{QStringLiteral("K"), ATitulo.Chave},
         {QStringLiteral("C"), ATitulo.Cliente},
         {QStringLiteral("N"), QStringLiteral("%1/1").arg(ATitulo.Chave + 4000)},
         {QStringLiteral("E"), AVencimento - 30},
         {QStringLiteral("V"), AVencimento},
         {QStringLiteral("VALOR"), ATitulo.Valor},
         {QStringLiteral("ES"), ATitulo.Especie},
         {QStringLiteral("B"), ATitulo.Banco}});
}

// The 44 digits of a bar code from the 47 of its digitable line.
QString CodigoDaLinha(const QString &ALinha)
{
    // The line holds the code in another order, with a check digit after each of its first three
    // fields. Positions 9, 20 and 31 are those digits and are left out. Position 32 is the code's
    // own check digit and moves to fifth place, followed by the 14 digits of due date and value. 4
    // + 1 + 14 + 5 + 10 + 10 gives 44.
    QString d = ALinha;
    d.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Any other length gives an empty string, so a missing or cut line fails the callers' checks
    // for 44 digits or for the bank number instead of being compared in part.
    if (d.size() != 47)
        return QString();
    return d.mid(0, 4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

// What zbarimg reads on the lower part of the first page, one code a line.
QStringList Decodifica(const QString &APdf)
{
    // A root name, not a file name: with -singlefile pdftoppm adds ".png" itself, which is why
    // zbarimg is given png + ".png". At 300 dpi the crop starts 1600 pixels down and is 1400 high,
    // so a bar code moved out of that band would not be found.
    const QString png = APdf + QStringLiteral(".zbar");
    orlex::test::RunProgram(QStringLiteral("pdftoppm"),
                            {"-r", "300", "-f", "1", "-l", "1", "-y", "1600", "-H", "1400", "-W",
                             "2480", "-png", "-singlefile", APdf, png});
    return orlex::test::RunProgram(QStringLiteral("zbarimg"),
                                   {QStringLiteral("--quiet"), png + ".png"})
        .split(u'\n', Qt::SkipEmptyParts);
}

// pdftotext may put blanks and line breaks where the page only has spacing, so both the extracted
// text and the expected text go through here before they are compared.
QString SemEspacos(QString ATexto)
{
    return ATexto.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Gives each test its own database, an engine made on first use, and a record of the files handed
// over for printing or opening. The registry is written once into a model file and copied for each
// test; on the server it is written again into a database of the test's own. Tests can therefore
// change accounts, titles and parameters freely.
class MotorBoleto : public ::testing::Test {
protected:
    static void Preenche(orlex::engine::Connection &ASessao)
    {
        // The order of the array matters. Banks come before agencies and agencies before accounts,
        // and the two updates that give each bank its account match a row only once that bank
        // exists.
        for (const char *sql : Cadastro)
            ASessao.Execute(QString::fromUtf8(sql));
        // Twenty days ahead, so a title is not overdue at today's base date, and a discount date
        // five days before the due date is still to come.
        const TDateTime vencimento = Date() + 20;
        for (const TTituloFixture &t : Titulos)
            Insere(ASessao, t, vencimento);
    }
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        // No model file is made on the server, so FModelo stays null there; SetUp fills each
        // test's database directly, and deleting the null pointer at the end does nothing.
        if (orlex::test::OnServer())
            return;
        FModelo = new QTemporaryDir;
        // the suite's schema made once (SuiteScratch.h), these rows written once per suite
        orlex::test::CopySuiteSchema(FModelo->filePath(QStringLiteral("modelo.db")));
        // The pointer to this session is a temporary that goes at the end of the statement, so the
        // suite keeps no session on the model file while SetUp copies it.
        Preenche(*orlex::suite::OpenSuiteDatabase(FModelo->filePath(QStringLiteral("modelo.db"))));
    }
    static void TearDownTestSuite()
    {
        delete FModelo;
        FModelo = nullptr;
    }
    void SetUp() override
    {
        // On the server, a database of the test's own with the same rows; on the embedded
        // engine a copy of the suite's file (the draw opens a second session on it).
        if (orlex::test::OnServer()) {
            FServidor = std::make_unique<orlex::test::SuiteOnEngine>();
            Session = FServidor->Connection();
            Preenche(*Session);
        } else {
            FArquivo = FDados.filePath(QStringLiteral("orlex.db"));
            ASSERT_TRUE(QFile::copy(FModelo->filePath(QStringLiteral("modelo.db")), FArquivo));
            Session = orlex::suite::OpenSuiteDatabase(FArquivo);
        }
        // Database wraps the same connection as Session. What is written through it is therefore
        // visible to Valor before a commit, and a TEMP trigger made on Session also acts on the
        // engine's writes.
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        // Stands in for the system's print and open commands: it notes the verb and the path and
        // reports success. The lambda holds this fixture's address, so TearDown has to take it out
        // before the fixture goes.
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues.append(verbo + u' ' + arquivo);
            return true;
        });
    }
    void TearDown() override
    {
        // The order runs from user to used: first the handler that points at this fixture, then
        // the engine, then the TDatabase it works through, then the connection, and last the
        // server database under it.
        orlex::frame::SetManipuladorArquivo({});
        FMotor.reset();
        Database.reset();
        Session.reset();
        FServidor.reset();
    }
    // Another session on the test's database.
    std::shared_ptr<orlex::engine::Connection> OutraSessao()
    {
        // A separate connection sees only committed work, which is what makes it a proof that
        // something was committed; Session would also show its own open transaction.
        return FServidor ? FServidor->Open() : orlex::suite::OpenSuiteDatabase(FArquivo);
    }
    // Made on the first call and kept for the whole test, so properties and callbacks set through
    // Motor() still hold in later Gera calls. Created without an owner, so FMotor is what deletes
    // it.
    TF_eDocImpressaoBoleto *Motor()
    {
        if (!FMotor)
            FMotor.reset(TF_eDocImpressaoBoleto::Create(nullptr));
        return FMotor.get();
    }
    // Replaces the list under key 10, from which origin M takes its titles; it does not add to it.
    // Chaves({}) therefore leaves an empty batch.
    void Chaves(std::initializer_list<int> AChaves)
    {
        LimpaClausulaIn(10);
        for (int c : AChaves)
            InsereClausulaIn(10, double(c));
    }
    // The usual batch of the tests: origin M, today as base date and a fixed justification, both
    // read back from the stored row. By default it issues anew even where a boleto is already
    // stored.
    bool Gera(bool ARegerar = true, bool ASomenteGerado = false, int AOpcaoValor = 0)
    {
        return Motor()->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), AOpcaoValor, Date(),
                                    QStringLiteral("Pedido do cliente"), ARegerar, true, false,
                                    ASomenteGerado);
    }
    QVariant Valor(const QString &ASql, const QHash<QString, QVariant> &AParametros = {})
    {
        return ValueOf(*Session, ASql, AParametros);
    }
    // Counts stored rows, not titles: a title issued twice gives 2, because a new issue adds a row
    // and keeps the old one.
    int Boletos(int ATitulo)
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                     {{QStringLiteral("T"), ATitulo}})
            .toInt();
    }

    static QTemporaryDir *FModelo;
    // Holds the test's database file and goes with the fixture, after TearDown has let go of the
    // sessions on it.
    QTemporaryDir FDados;
    QString FArquivo;
    // Set only on the server. Its being null is also how the tests know they run on the embedded
    // engine, where there is a file to copy and an SQLite handle to use.
    std::unique_ptr<orlex::test::SuiteOnEngine> FServidor;
    std::shared_ptr<orlex::engine::Connection> Session;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TF_eDocImpressaoBoleto> FMotor;
    // One entry for each file handed over, as verb, blank and path. "print " is six characters
    // long, hence the mid(6) that cuts the path out.
    QStringList Entregues;
};
QTemporaryDir *MotorBoleto::FModelo = nullptr;

// ---- Placeholders and the tax number -----------------------------------------------------------

TEST_F(MotorBoleto, PlaceholdersAreReplacedExactlyAndSetTheirFlags)
{
    TF_eDocImpressaoBoleto *m = Motor();
    // A text without placeholders has to come back unchanged and leave both flags at 0, checked
    // before any call that could raise them.
    const QString semNada = QStringLiteral("Não receber após 30 dias.");
    EXPECT_EQ(m->SubstituiValorAbatimento(semNada, 1, 10, 0), semNada);
    EXPECT_EQ(m->ObservacaoValorAbatimento, 0);
    EXPECT_EQ(m->SubstituiDiasProtesto(semNada, 1, 5), semNada);
    EXPECT_EQ(m->ObservacaoDiasProtesto, 0);

    // A call kept as a lambda beside its expected text. In the discount and protest calls, 1 as
    // second argument asks for the whole sentence and 0 for the bare figure.
    struct Caso {
        const char *Nome;
        std::function<QString()> Faz;
        const char *Esperado;
    } casos[] = {
        {"abatimento, frase",
         [&] { return m->SubstituiValorAbatimento("A<valor abatimento>.", 1, 12.5, 0); },
         "A Conceder Abatimento de R$12,50 sobre o Valor do Título."},
        {"abatimento, frase com outra opção de valor",
         [&] { return m->SubstituiValorAbatimento("A<valor abatimento>.", 1, 12.5, 2); }, "A."},
        {"abatimento, número",
         [&] { return m->SubstituiValorAbatimento("<valor abatimento>", 0, 1234.5, 0); },
         "1.234,50"},
        {"protesto, frase", [&] { return m->SubstituiDiasProtesto("<dias protesto>", 1, 5); },
         "Sujeito a Protesto após 5 dias do Vencimento"},
        {"protesto, zero dias", [&] { return m->SubstituiDiasProtesto("[<dias protesto>]", 1, 0); },
         "[]"},
        {"protesto, número", [&] { return m->SubstituiDiasProtesto("<dias protesto>", 0, 10); },
         "10"},
        {"as duas multas",
         [&] {
             // Two calls in a row on one text: between them they resolve the three spellings, the
             // first two to the amount 24,69 and <multa> to the percentage 2,00.
             return m->SubstituiMulta(
                 m->SubstituiValorMultaTitulo("<valor_multa>/<valor multa>/<multa>", 24.69), 24.69,
                 2);
         },
         "24,69/24,69/2,00"},
        {"outra grafia fica",
         [&] { return m->SubstituiMulta("<Valor Multa> <valor  multa>", 1, 2); },
         "<Valor Multa> <valor  multa>"},
        {"mora",
         [&] {
             // Both figures print with two decimals, so a daily rate of 0.0333 shows as 0,03.
             return m->SubstituiMoraDiaria("<valor mora diaria>;<percentual mora diaria>", 1.5,
                                           0.0333);
         },
         "1,50;0,03"},
        {"desconto",
         [&] { return m->SubstituiDesconto("<valor desconto>;<percentual desconto>", 0, 5); },
         "0,00;5,00"},
        {"data do desconto",
         [&] { return m->SubstituiDataDesconto("até <data desconto>", "05/01/2027"); },
         "até 05/01/2027"},
        {"data vazia", [&] { return m->SubstituiDataProtesto("em <data protesto>", ""); }, "em "},
        {"data ilegível fica",
         [&] { return m->SubstituiDataProtesto("em <data protesto>", "amanhã"); },
         "em <data protesto>"},
        {"sem nota", [&] { return m->SubstituiNumeroNota("NF <numero nota> paga", 101); },
         "NF  paga"},
        {"cliente e agente",
         [&] { return m->SubstituiCodigoClienteAgente("<codigo cliente>-<codigo agente>", 101); },
         "10-"},
        {"outro marcador fica",
         [&] { return m->SubstituiNumeroPedido("<pedido> <numero pedido>", 101); }, "<pedido> "},
    };
    // The calls are made here, in table order and on one engine, not when the table is built. The
    // expected texts hold accents and so are read as UTF-8.
    for (const Caso &c : casos)
        EXPECT_EQ(c.Faz(), QString::fromUtf8(c.Esperado)) << c.Nome;
    m->SubstituiValorAbatimento("<valor abatimento>", 1, 12.5, 1);
    EXPECT_EQ(m->ObservacaoValorAbatimento, 1);
    m->SubstituiDiasProtesto("<dias protesto>", 1, 0);
    EXPECT_EQ(m->ObservacaoDiasProtesto, 1);
}

TEST(FormataCPFCNPJ, DigitsToAtLeastFourteenAndFifteenZerosWithoutDigits)
{
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCPFCNPJ("11.222.333/0001-81"), "11222333000181");
    // A CPF has 11 digits and gets three zeros in front to reach 14.
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCPFCNPJ("123.456.789-09"), "00012345678909");
    // Without any digit the result is 15 zeros, one more than the padded width, so it differs from
    // a number that was merely padded.
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCPFCNPJ(""), "000000000000000");
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCPFCNPJ("sem número"), "000000000000000");
    // Fourteen is a minimum: a longer number is not cut.
    EXPECT_EQ(TF_eDocImpressaoBoleto::FormataCPFCNPJ("123456789012345"), "123456789012345");
}

// ---- The nosso-número draw ---------------------------------------------------------------------

TEST_F(MotorBoleto, TheDrawCommitsInItsOwnSessionAndLeavesTheCallersTransactionOpen)
{
    TF_eDocImpressaoBoleto *m = Motor();
    Chaves({101});
    // Opened after Chaves, so the key 101 is already in place and only what follows belongs to the
    // caller's transaction.
    Database->StartTransaction();
    InsereClausulaIn(10, 999.0); // the caller's own uncommitted work
    // GerarNossoNumero takes no argument and works from the title this query stands on. A batch
    // opens the query itself; here it is loaded, given its criterion block and its two parameters,
    // and opened by hand.
    m->Q_Impressao_Boleto_Laser->SQL()->SetText(m->sql_boleto_laser);
    AtivaBlocosSQL(m->Q_Impressao_Boleto_Laser, {QStringLiteral("CRITERIO-00")}, true);
    m->Q_Impressao_Boleto_Laser->ParamByName(QStringLiteral("OPCAO_VALOR"))->SetAsInteger(0);
    m->Q_Impressao_Boleto_Laser->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(Date());
    m->Q_Impressao_Boleto_Laser->Open();
    ASSERT_EQ(m->Q_Impressao_Boleto_Laser->RecordCount(), 1);
    // Account 1 starts with its counter at 1000, and the draw takes the next number.
    EXPECT_EQ(m->GerarNossoNumero(), "1001");
    EXPECT_TRUE(Database->InTransaction());
    // Key 101 and the caller's 999: the uncommitted row is still there, so the draw did not roll
    // the caller's transaction back.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 10")).toInt(),
        2);
    // another session sees the number and the counter at once
    auto outra = OutraSessao();
    EXPECT_EQ(
        ValueOf(*outra, QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                       " WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
            .toString(),
        "1001");
    // Undoes the caller's work but not the draw. The counter stays at 1001, so the number is used
    // up even if the caller gives up, and the next draw goes on from it.
    Database->Rollback();
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"))
                  .toInt(),
              1001);
}

// ---- Generation and store ----------------------------------------------------------------------

TEST_F(MotorBoleto, ABatchIssuesStoresAndPrintsBoletosThatReadBackToTheirCodes)
{
    Chaves({101, 102});
    ASSERT_TRUE(Gera());
    // The batch hands over one merged file, whatever the number of titles, with one page for each
    // of the two.
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("print ")));
    EXPECT_TRUE(Entregues[0].endsWith(QStringLiteral("/Merge.pdf")));
    EXPECT_EQ(orlex::test::PdfPageCount(Entregues[0].mid(6)), 2);
    // Without both outside tools only the reading of the PDF is left out; the checks on rows,
    // lines and page count still run.
    const bool leitores = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
                          !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    for (int titulo : {101, 102}) {
        SCOPED_TRACE(titulo);
        EXPECT_EQ(Boletos(titulo), 1);
        const QString linha =
            Valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                  {{QStringLiteral("T"), titulo}})
                .toString();
        ASSERT_EQ(CodigoDaLinha(linha).size(), 44) << linha.toStdString();
        // The value is joined as text with a decimal comma and no trailing zeros: 1234.56 gives
        // 1234,56 and 310.00 gives 310.
        EXPECT_EQ(
            Valor(
                QStringLiteral(
                    "SELECT ORIGEM || '|' || JUSTIFICATIVA || '|' || VALOR_BOLETO"
                    "  FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                {{QStringLiteral("T"), titulo}})
                .toString(),
            titulo == 101 ? "M|Pedido do cliente|1234,56" : "M|Pedido do cliente|310");
        // Writes the stored PDF back to a file and gives its path, so what is read below is the
        // stored copy and not the merged print.
        const QString copia = Motor()->carregarBoleto(titulo);
        ASSERT_FALSE(copia.isEmpty());
        if (!leitores)
            continue;
        // zbarimg puts the symbology before the digits; I2/5 is Interleaved 2 of 5. The bar code
        // has to hold the same 44 digits that the title's line gives.
        EXPECT_TRUE(Decodifica(copia).contains(QStringLiteral("I2/5:") + CodigoDaLinha(linha)))
            << Decodifica(copia).join(u'|').toStdString();
        EXPECT_TRUE(SemEspacos(orlex::test::PdfText(copia)).contains(SemEspacos(linha)));
    }
    // the nosso números came from each account's counter
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
                  .toString(),
              "1001");
    // Account 2 has its own counter, which starts at 5000.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 102"))
                  .toString(),
              "5001");
    EXPECT_FALSE(Database->InTransaction());
}

// The engine as the library builds it queues the boleto's e-mail and runs the homologation
// comparison of the title's account: in homologation the key is stored, once homologated a
// changed setting of the account is a divergence.
TEST_F(MotorBoleto, TheEngineQueuesTheEmailAndComparesTheHomologatedAccount)
{
    // The rows form a chain: client 10 points to entity 70, which has the 'FI' address, and the
    // company's parameters switch the e-mail on with text 7. The homologation row is for account 1
    // and species 1, the pair title 101 uses, and starts as not yet homologated.
    for (const char *sql : {
             "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ)"
             " VALUES (70, 70, 'Mercado Bom Preço Ltda', '11222333000181')",
             "UPDATE ORLEX_FIN.CLIENTE SET ID_ENTIDADE = 70 WHERE CODIGO_CLIENTE = 10",
             "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL,"
             " EMAIL) VALUES (1, 70, 'FI', 'financeiro@bompreco.com.br')",
             "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO,"
             " REMETENTE_DEFAULT) VALUES (1, 'Financeiro', 'cobranca@orlex.com.br')",
             "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO,"
             " MENSAGEM) VALUES (7, 1, 'Boleto', 'Seu boleto', 'Segue o boleto: <LISTA_ANEXO>')",
             "UPDATE ORLEX_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 7",
             "INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
             " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO) VALUES (1, 1, 1, 0)",
         })
        Session->Execute(QString::fromUtf8(sql));
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = true;
    Chaves({101});
    {
        // The scripted answer lives only in this block, so it covers the first run and not the one
        // made after the account is homologated.
        orlex::test::TUiScript script;
        script.Answer(IDOK);
        ASSERT_TRUE(Gera());
        // Looks through all dialogs shown, so the check does not depend on the warning being the
        // first or the only one.
        bool avisou = false;
        for (const auto &d : script.Shown())
            avisou = avisou || d.Request.Text == QStringLiteral(
                                                    "ATENÇÃO! Conta Corrente em Homologação!");
        EXPECT_TRUE(avisou);
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT DESTINATARIO FROM ORLEX.NOTIFICACAO")).toString(),
              QStringLiteral("financeiro@bompreco.com.br"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 1);
    // While HOMOLOGADO is 0 the run stores its key here, and that key is what the second run is
    // compared with.
    EXPECT_FALSE(Valor(QStringLiteral("SELECT CHAVE_BOLETO FROM ORLEX_FIN.HOMOLOGACAO_BOLETO"))
                     .toString()
                     .isEmpty());
    EXPECT_FALSE(Motor()->VDivergenciaHomologacao);

    // From here on the stored key is the reference. The account's acceptance goes from 'N' to 'S',
    // so the key of the next boleto no longer matches it.
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1"));
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET ACEITE_COBRANCA = 'S'"
                                    " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    // A divergence does not stop the batch: it still succeeds and queues a second e-mail, and the
    // difference is told only by VDivergenciaHomologacao.
    ASSERT_TRUE(Gera());
    EXPECT_TRUE(Motor()->VDivergenciaHomologacao) << "the account's acceptance changed";
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 2);
}

TEST_F(MotorBoleto, AStoredBoletoIsReusedAndOnlyStoredOnesPrintWhenAsked)
{
    Chaves({101});
    ASSERT_TRUE(Gera());
    Entregues.clear();
    // The counter of title 101's account after its first issue. It must not move in the next run,
    // since a reused boleto keeps its number.
    const QVariant numero =
        Valor(QStringLiteral("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                             " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    Chaves({101, 102});
    // Title 102 has nothing stored, so with the last argument true it is left out altogether: no
    // row, and no page in the print, which has one page instead of two.
    ASSERT_TRUE(Gera(false, true)); // reuse; only what was stored
    EXPECT_EQ(Boletos(101), 1);
    EXPECT_EQ(Boletos(102), 0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE"
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE = 1")),
              numero);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_EQ(orlex::test::PdfPageCount(Entregues[0].mid(6)), 1);
    // rebuilt on request: a second stored boleto, the newest one loaded
    Chaves({101});
    ASSERT_TRUE(Gera(true));
    EXPECT_EQ(Boletos(101), 2);
}

TEST_F(MotorBoleto, AnEmptySetStopsWithItsMessageAsTheCallerAsks)
{
    Chaves({});
    // The flag decides how a stop is told. When true the message is the text of the exception;
    // when false it is shown in a dialog first and the run then ends with EAbort, which carries
    // nothing more to show.
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(orlex::test::ErrorOf([&] { Gera(); }), "Não há boletos a serem impressos!");
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = false;
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    EXPECT_THROW(Gera(), EAbort);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text, "Não há boletos a serem impressos!");
    EXPECT_TRUE(Entregues.isEmpty());
}

// Nothing of one customer's boleto (guarantor, address, discount) prints on the next, and under
// METODO_C the daily interest is the percentage of the value.
TEST_F(MotorBoleto, EveryTitleStartsFromACleanBoletoAndKeepsItsInterest)
{
    Session->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = 'METODO_C'"));
    // DESCONTO is a percentage: 10 on the 310.00 of title 102 makes the 31.0 expected below.
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DESCONTO = 10,"
                                    " DATA_DESCONTO = DATA_VENCIMENTO - 5"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 102"));
    // Copies of what the boleto held at the moment of one title. blBoleto is filled again for the
    // next title, so the values have to be taken inside the callback.
    struct Visto {
        QString Avalista, Rua;
        double Desconto, Mora;
    };
    QMap<int, Visto> vistos;
    TF_eDocImpressaoBoleto *m = Motor();
    // Takes the place of the e-mail step, which the engine calls once for each title after its
    // boleto is filled. That makes it a view into the boleto between titles; returning true lets
    // the batch go on.
    m->GerarNotificacaoEnvioBoleto = [&](TF_eDocImpressaoBoleto &e, double titulo, const QString &,
                                         bool) {
        vistos[int(titulo)] = {
            e.blBoleto->SacadoAvalista()->Nome(), e.blBoleto->Sacado()->Endereco()->Rua(),
            e.blBoleto->ValorDesconto().ToDouble(), e.blBoleto->ValorMoraJuros().ToDouble()};
        return true;
    };
    // Titles 102 and 104 share customer 11 but not the account. The guarantor belongs to account 2
    // and the discount to title 102, so either one appearing on 104 would be left over from
    // another title.
    Chaves({101, 102, 104});
    ASSERT_TRUE(Gera());
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_EQ(vistos[102].Avalista, "Fomento Paulista S.A.");
    EXPECT_EQ(vistos[104].Avalista, "");
    EXPECT_DOUBLE_EQ(vistos[102].Desconto, 31.0);
    EXPECT_DOUBLE_EQ(vistos[104].Desconto, 0.0);
    EXPECT_EQ(vistos[104].Rua, "Rua Sete de Setembro, 88");
    // Insere gives each title a daily interest of 1.5. METODO_C reads it as a percentage, so 1.5%
    // of 1234.56 is 18.5184.
    EXPECT_NEAR(vistos[101].Mora, 1.5 / 100 * 1234.56, 0.0001);
}

TEST_F(MotorBoleto, AFailedStoreLeavesNeitherTheBoletoNorTheTitlesLine)
{
    if (FServidor)
        GTEST_SKIP() << "the failure is made with a trigger of the embedded engine";
    // A TEMP trigger exists only for the connection that made it, so it has to be made on the
    // handle beneath Session, the one the engine stores through.
    sqlite3 *db = orlex::engine::SqliteHandleOf(*Session);
    ASSERT_NE(db, nullptr);
    // Makes the update of the title's line fail while the other writes of the store can still
    // work. The quoted name is a single table name with a dot in it, not a schema and a table.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TEMP TRIGGER falha BEFORE UPDATE OF LINHA_DIGITAVEL_BOLETO ON"
                           " \"ORLEX_FIN.TITULO_RECEBER\" BEGIN SELECT RAISE(ABORT, 'falha'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Chaves({101});
    EXPECT_THROW(Gera(), std::exception);
    // The boleto's row and the title's line are written as one unit: when the line fails, no row
    // stays behind, the transaction is closed and nothing goes to print.
    EXPECT_EQ(Boletos(101), 0);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
                    .isNull());
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_TRUE(Entregues.isEmpty());
}

// The titles of the invoices under key 9, by invoice number and title; the species that
// withholds the invoicing boleto is neither mailed nor printed, and the e-mail goes without path.
TEST_F(MotorBoleto, OriginAFollowsTheInvoicesAndTheSpeciesThatWithholdsTheBoleto)
{
    // Invoice 5510 has titles 102 and 104 and invoice 5511 has 101, so the order by invoice
    // differs from the order by title. Species 2, which withholds the invoicing boleto, is that of
    // title 102.
    for (const char *sql :
         {"INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (10, 5510)",
          "INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (11, 5511)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 102, 10)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 101, 11)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (3, 104, 10)",
          "UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 1"
          " WHERE ID_ESPECIE_COBRANCA = 2"})
        Session->Execute(QString::fromUtf8(sql));
    LimpaClausulaIn(9);
    InsereClausulaIn(9, 10.0);
    InsereClausulaIn(9, 11.0);
    // Key 10 holds a title of none of these invoices. Origin A reads key 9, so 103 must get no
    // boleto.
    Chaves({103});
    QStringList emails;
    Motor()->GerarNotificacaoEnvioBoleto = [&](TF_eDocImpressaoBoleto &, double titulo,
                                               const QString &caminho, bool enviar) {
        // Written as title:path:send flag, so "102::0" is an empty path with sending off.
        emails.append(QStringLiteral("%1:%2:%3").arg(titulo).arg(caminho).arg(enviar));
        return true;
    };
    ASSERT_TRUE(Motor()->GerenciarGeracaoBoleto(opEnviar, true, false, false));
    EXPECT_EQ(emails, (QStringList{"102::0", "104::1", "101::1"}));
    // The smallest and the largest origin are both A, so no stored boleto has another one.
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT MIN(ORIGEM) || MAX(ORIGEM) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"))
                  .toString(),
              "AA");
    EXPECT_EQ(Boletos(103), 0);
    ASSERT_EQ(Entregues.size(), 1);
    // Titles 104 and 101: 102 is issued and stored but kept out of the print.
    EXPECT_EQ(orlex::test::PdfPageCount(Entregues[0].mid(6)), 2);

    // a failed e-mail of the last title fails the batch and drops the merged print
    Entregues.clear();
    // Fails only for 101, the last title in invoice order, when the other boletos are already
    // done.
    Motor()->GerarNotificacaoEnvioBoleto = [&](TF_eDocImpressaoBoleto &, double titulo,
                                               const QString &, bool) { return titulo != 101; };
    EXPECT_FALSE(Motor()->GerarBoleto(QStringLiteral("A"), QStringLiteral("N"), 0, Date(),
                                      QString(), true, true, false, false));
    EXPECT_TRUE(Entregues.isEmpty());
}

TEST_F(MotorBoleto, AnUnauthorisedTitleStopsTheBatchUnlessOnlyTheLineIsAsked)
{
    // Only 102 is held back, so 101 shows what happens to a title handled before the stop.
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P'"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 102"));
    Chaves({101, 102});
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(orlex::test::ErrorOf([&] { Gera(); }),
              "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
              "Saída não autorizada!");
    // Each title is stored on its own: 101 was finished before 102 stopped the batch, and the stop
    // does not undo it.
    EXPECT_EQ(Boletos(101), 1);
    EXPECT_EQ(Boletos(102), 0);
    // The same two titles with the seventh argument false and the eighth true: the approval is no
    // longer a reason to stop, and 102 gets its boleto.
    EXPECT_TRUE(Motor()->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, Date(), QString(),
                                     true, false, true, false));
    EXPECT_EQ(Boletos(102), 1);
}

// The updated value: due date at the base date, no discount or interest, the two fixed lines
// last; the eight stored lines are the observation's sentences.
TEST_F(MotorBoleto, TheUpdatedValueOptionAndTheStoredLines)
{
    // The observation has four sentences, the last without its full stop, and three placeholders
    // that must be resolved before the text is split into the stored lines.
    Session->Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1,"
        " GERAR_OBS_PADRAO_VARIAVEIS = 1, OBSERVACAO_BOLETO = 'Multa de <valor multa> após o"
        " vencimento. Título <codigo cliente>. <dias protesto>. Sem ponto final'"
        " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DESCONTO = 10,"
                                    " DATA_DESCONTO = DATA_VENCIMENTO - 5"));
    // The starting values differ from the expected ones, so a callback that never ran would fail
    // the checks below rather than pass them.
    TDateTime vencimento = 0;
    QStringList instrucoes;
    double desconto = -1, mora = -1;
    Motor()->GerarNotificacaoEnvioBoleto = [&](TF_eDocImpressaoBoleto &e, double, const QString &,
                                               bool) {
        vencimento = e.blBoleto->DataVencimento();
        for (int i = 0; i < e.blBoleto->Instrucoes()->Count(); ++i)
            instrucoes.append(e.blBoleto->Instrucoes()->Strings(i));
        desconto = e.blBoleto->ValorDesconto().ToDouble();
        mora = e.blBoleto->ValorMoraJuros().ToDouble();
        return true;
    };
    Chaves({101});
    // The titles fall due in 20 days, so a base date 40 days ahead is past the due date. Option 2
    // then charges the updated value and moves the due date to the base date.
    ASSERT_TRUE(Motor()->GerarBoleto(QStringLiteral("M"), QStringLiteral("V"), 2, Date() + 40,
                                     QString(), true, true, false, false));
    EXPECT_EQ(vencimento, Date() + 40);
    EXPECT_EQ(desconto, 0.0);
    EXPECT_EQ(mora, 0.0);
    ASSERT_GE(instrucoes.size(), 4);
    EXPECT_EQ(instrucoes[0], "  ");
    // The fine is 2% of 1234.56, or 24.6912, printed as 24,69. Client 10 comes from the title and
    // the 5 days from wallet 109, the one species 1 points to. The observation is printed here
    // whole, with its last sentence.
    EXPECT_EQ(instrucoes[1],
              "Multa de 24,69 após o vencimento. Título 10. Sujeito a Protesto após 5 dias do "
              "Vencimento. Sem ponto final");
    // Taken from the end of the list, so the check holds however many instructions come before
    // these two.
    EXPECT_EQ(
        instrucoes.mid(instrucoes.size() - 2),
        (QStringList{"ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO "
                     "VENCIMENTO.",
                     "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS."}));
    auto linha = [&](int i) {
        return Valor(
                   QStringLiteral("SELECT LINHA_INSTRUCAO_%1 FROM ORLEX_FIN.TITULO_RECEBER_BOLETO")
                       .arg(i))
            .toString();
    };
    EXPECT_EQ(linha(1), "Multa de 24,69 após o vencimento.");
    EXPECT_EQ(linha(2), "Título 10.");
    EXPECT_EQ(linha(3), "Sujeito a Protesto após 5 dias do Vencimento.");
    EXPECT_EQ(linha(4), "");
    EXPECT_EQ(linha(8), "");
}

TEST_F(MotorBoleto, APixChargeWithoutPayloadLeavesItsTitleOutAndTheBatchGoesOn)
{
    // Switches the PIX code on for account 1 with species 1. That covers title 101; title 102 is
    // on account 2 and is issued as usual.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.PARAMETROS_COBRANCA (ID_PARAMETROS_COBRANCA, CODIGO_EMPRESA,"
        " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, QR_CODE_GERAR) VALUES (1, 1, 1, 1, 1)"));
    // The title gets the identifier of its location but no QR_CODE_LOCATION, the column the kill
    // test fills to have the PIX text written.
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET QR_CODE_ID_LOCATION = '77'"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = 101"));
    Chaves({101, 102});
    // The batch still reports success although a title was left out; only the missing row and the
    // single page tell it.
    ASSERT_TRUE(Gera());
    EXPECT_EQ(Boletos(101), 0);
    EXPECT_EQ(Boletos(102), 1);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_EQ(orlex::test::PdfPageCount(Entregues[0].mid(6)), 1);
}

// A stored boleto comes back under its stored name reduced to a safe base name, or a name of
// the title and the moment; a title without one prints nothing.
TEST_F(MotorBoleto, AStoredBoletoIsLoadedBackUnderASafeName)
{
    EXPECT_FALSE(Motor()->ImprimeBoletoGerado(101, true));
    EXPECT_TRUE(Entregues.isEmpty());
    Chaves({101});
    ASSERT_TRUE(Gera());
    // Without a stored name one is made up as Tit, the title's key and 14 digits for the moment,
    // in the temporary directory.
    Session->Execute(
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER_BOLETO SET NOME_ARQUIVO = NULL"));
    const QString gerado = Motor()->carregarBoleto(101);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("/Tit101[0-9]{14}\\.pdf$")).match(gerado).hasMatch())
        << gerado.toStdString();
    EXPECT_TRUE(gerado.startsWith(PegaDiretorioTemp()));
    // Only the last part of the stored name is used, and the colon, which some systems do not
    // allow in a file name, becomes a dash: ../../tmp/x:y.pdf gives x-y.pdf. The file stays in the
    // temporary directory whatever path was stored.
    Session->Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.TITULO_RECEBER_BOLETO SET NOME_ARQUIVO = '../../tmp/x:y.pdf'"));
    EXPECT_EQ(Motor()->carregarBoleto(101), PegaDiretorioTemp() + QStringLiteral("x-y.pdf"));
    Entregues.clear();
    EXPECT_TRUE(Motor()->ImprimeBoletoGerado(101, true));
    EXPECT_EQ(Entregues, (QStringList{QStringLiteral("open ") + PegaDiretorioTemp() +
                                      QStringLiteral("x-y.pdf")}));
}

TEST_F(MotorBoleto, ACreditBureauBoletoGoesToItsItemAndLeavesTheTitleAlone)
{
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM,"
                                    " SEQUENCIAL_TITULO_RECEBER) VALUES (5, 101)"));
    // With an item set, the line and the PDF are stored in that item's row instead of on the
    // title, so the title keeps its own columns as they were.
    Motor()->ID_SERASA_PEFIN_ITEM = 5;
    Motor()->Imprimir = 0;
    Chaves({101});
    ASSERT_TRUE(Gera());
    EXPECT_EQ(Boletos(101), 0);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = 101"))
                    .isNull());
    EXPECT_EQ(CodigoDaLinha(
                  Valor(QStringLiteral("SELECT LINHA_DIGITAVEL FROM ORLEX_FIN.SERASA_PEFIN_ITEM"))
                      .toString())
                  .size(),
              44);
    // Checks only that a document of some size was stored; the 44 digits above are what check the
    // line.
    EXPECT_GT(
        Valor(QStringLiteral("SELECT LENGTH(BOLETO_IMPRESSO) FROM ORLEX_FIN.SERASA_PEFIN_ITEM"))
            .toInt(),
        1000);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open ")));
}

TEST_F(MotorBoleto, OnlyBoletosNotStoredBeforePrintWhenAsked)
{
    Chaves({101});
    ASSERT_TRUE(Gera());
    Entregues.clear();
    // Affects the print, not the issue. Both titles get a new row, since Gera issues anew by
    // default, but only 102, which had none before, goes into the merged file.
    Motor()->EnviaBoletoApenasSeNaoExistir = 1;
    Chaves({101, 102});
    ASSERT_TRUE(Gera());
    EXPECT_EQ(Boletos(101), 2);
    EXPECT_EQ(Boletos(102), 1);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_EQ(orlex::test::PdfPageCount(Entregues[0].mid(6)), 1);
}

// ---- The laser print and the boleto component
// ----------------------------------------------------

// Invoices 5510 (titles 101 and 104, Itaú), 5511 (102, Bradesco) and 5512 (103, Bradesco) under
// key 9 of the laser print.
void NotasDoLaser(orlex::engine::Connection &ASessao)
{
    for (const char *sql :
         {"INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (10, 5510)",
          "INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (11, 5511)",
          "INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (12, 5512)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 101, 10)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 104, 10)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (3, 102, 11)",
          "INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB,"
          " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (4, 103, 12)"})
        ASessao.Execute(QString::fromUtf8(sql));
    // Key 9 takes the internal keys of the invoices (10 to 12), not their numbers (5510 to 5512).
    LimpaClausulaIn(9);
    for (double nota : {10.0, 11.0, 12.0})
        InsereClausulaIn(9, nota);
}

// The laser print previews (or prints) the library's page of every title of the invoices, each
// with its own drawn nosso número, and stores nothing.
TEST_F(MotorBoleto, TheLaserPrintShowsEveryTitleOfTheInvoicesAndStoresNothing)
{
    NotasDoLaser(*Session);
    QStringList textos;
    QTemporaryDir saida;
    // Called for each page in place of the preview window. The file is named after the current
    // size of textos, so 0.pdf to 3.pdf do not overwrite each other; the text must be appended
    // only after that name is made.
    orlex::report::SetPreviewHandler([&](TQuickRep *r) {
        const QString pdf = saida.filePath(QStringLiteral("%1.pdf").arg(textos.size()));
        r->ExportToPdf(pdf);
        textos.append(SemEspacos(orlex::test::PdfText(pdf)));
    });
    // With Imprimir at 0 the reports go to the preview handler and not to a printer.
    Motor()->Imprimir = 0;
    Motor()->B_ImpressaoLaserClick(nullptr);
    // The handler refers to this test's locals and must not outlive them.
    orlex::report::SetPreviewHandler(nullptr);
    ASSERT_EQ(textos.size(), 4);
    for (int titulo : {101, 102, 103, 104}) {
        SCOPED_TRACE(titulo);
        EXPECT_EQ(Boletos(titulo), 0);
        EXPECT_NE(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                       " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                        {{QStringLiteral("T"), titulo}})
                      .toString(),
                  "."); // drawn
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        // by invoice: 5510 (the two Itaú titles), 5511, 5512; each with its document number,
        // payer, value and nosso número
        EXPECT_TRUE(textos[0].contains(QStringLiteral("341-7")));
        EXPECT_TRUE(textos[1].contains(QStringLiteral("341-7")));
        // The document number prints with a dash for the slash: title 102 is 4102/1 in the table
        // and 4102-1 here.
        EXPECT_TRUE(textos[2].contains(QStringLiteral("4102-1")));
        EXPECT_TRUE(textos[2].contains(QStringLiteral("MARIAAPARECIDASOUZA")));
        EXPECT_TRUE(textos[2].contains(QStringLiteral("R$310,00")));
        // Wallet 9 written with two digits, the drawn number 5001 filled with zeros to 11 digits,
        // and its check digit. Title 102 comes first of the two on account 2, so it gets that
        // counter's first number.
        EXPECT_TRUE(textos[2].contains(QStringLiteral("09/00000005001-9")));
        EXPECT_TRUE(textos[3].contains(QStringLiteral("4103-1")));
        EXPECT_TRUE(textos[3].contains(QStringLiteral("R$89,90")));
    }
    EXPECT_TRUE(Entregues.isEmpty());
    EXPECT_FALSE(Database->InTransaction());

    // without invoices, the message
    LimpaClausulaIn(9);
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(orlex::test::ErrorOf([&] { Motor()->B_ImpressaoLaserClick(nullptr); }),
              "Não há boletos a serem impressos!");
}

// An account that prints through the boleto component prints its title there, with the payer,
// values and instructions of the title, and the run ends after it.
TEST_F(MotorBoleto, AnAccountOfTheComponentPrintsItsTitleThereAndEndsTheRun)
{
    NotasDoLaser(*Session);
    // Only the Bradesco account uses the component. The two Itaú titles keep to the library's
    // page, so one run goes through both ways of printing.
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 "
                                    "WHERE SEQUENCIAL_CONTA_CORRENTE = 2"));
    struct TImpresso {
        QString Sacado, Documento, NossoNumero, Banco;
        double Valor;
    };
    std::vector<TImpresso> impressos;
    // Saida is static and so shared by every TCobreBemX. Here it takes the title instead of a
    // printer, and it is cleared at the end because the lambda refers to this test's locals.
    TCobreBemX::Saida() = [&](TblTitulo &t) {
        impressos.push_back({t.Sacado()->Nome(), t.NumeroDocumento(), t.NossoNumero(),
                             t.Cedente()->ContaBancaria()->Banco()->Codigo(),
                             t.ValorDocumento().ToDouble()});
    };
    int previstos = 0;
    orlex::report::SetPreviewHandler([&](TQuickRep *) { ++previstos; });
    Motor()->Imprimir = 0;
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        // The component's title ends the run with EAbort. The dialog before it names what was not
        // reached: only 4103/1, as both Itaú titles were already previewed.
        EXPECT_THROW(Motor()->B_ImpressaoLaserClick(nullptr), EAbort);
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Last().Request.Text,
                  "O título 4102/1 foi impresso pelo componente de boletos da conta e a impressão"
                  " terminou nele. Títulos não impressos: 4103/1.");
    }
    orlex::report::SetPreviewHandler(nullptr);
    // the Itaú titles of invoice 5510 were previewed, 102 went to the component, 103 never came
    EXPECT_EQ(previstos, 2);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(impressos[0].Sacado, "Maria Aparecida Souza");
    EXPECT_EQ(impressos[0].Banco, "237");
    EXPECT_EQ(impressos[0].NossoNumero, "5001");
    EXPECT_DOUBLE_EQ(impressos[0].Valor, 310.00);
    // The run ended before title 103 came up, so no number of account 2 was spent on it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = 103"))
                  .toString(),
              "."); // none drawn
    ASSERT_NE(Motor()->CobreBemX, nullptr);
    // The layout used while the bank has no receipt model of its own; with HTML_BOLETO_COBREBEMX
    // filled, the run below switches to the custom receipt.
    EXPECT_EQ(Motor()->CobreBemX->PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto,
              "CarnetReciboTopo");

    // the bank's own receipt model, when it has one
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.BANCO SET HTML_BOLETO_COBREBEMX ="
                                    " '<html>recibo</html>' WHERE CODIGO_BANCO = 237"));
    impressos.clear();
    Chaves({102});
    {
        orlex::test::TUiScript script; // the only title: nothing to tell
        // The run ends with EAbort even when nothing is left over. What is missing is the dialog,
        // since there is no unprinted title to name.
        EXPECT_THROW(Gera(), EAbort);
        EXPECT_TRUE(script.Shown().empty());
    }
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Motor()->CobreBemX->PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto,
              "PadraoReciboPersonalizado");
    EXPECT_EQ(Motor()->CobreBemX->PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado,
              "<html>recibo</html>");
    // A title printed by the component gets its number but no stored boleto.
    EXPECT_EQ(Boletos(102), 0);

    // in the generation, every other title of the batch is left unprinted (the merged print
    // never comes), the one stored before included
    impressos.clear();
    Chaves({101, 102, 103});
    Motor()->ImpressaoBoletoPelaTelaTituloReceber = true;
    EXPECT_EQ(orlex::test::ErrorOf([&] { Gera(); }),
              "O título 4102/1 foi impresso pelo componente de boletos da conta e a impressão"
              " terminou nele. Títulos não impressos: 4101/1, 4103/1.");
    EXPECT_EQ(impressos.size(), 1u);
    // Title 101 was issued and stored before 102 ended the run, yet it counts as unprinted: the
    // merged file is handed over only after the last title.
    EXPECT_EQ(Boletos(101), 1);
    EXPECT_EQ(Boletos(103), 0);
    EXPECT_TRUE(Entregues.isEmpty());
    TCobreBemX::Saida() = nullptr;
}

// ---- A batch killed at random points -----------------------------------------------------------

// The child: one batch over every title of the database it is given, then the end of the process.
TEST(MotorBoletoFilho, LoteDoBancoDado)
{
    // The variable is both the switch and the database path. Without it the test skips itself, so
    // an ordinary run of the whole program does not start a batch here.
    const QString arquivo = qEnvironmentVariable("ORLEX_LOTE_FILHO");
    if (arquivo.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    orlex::test::EnsureApplication();
    auto sessao = orlex::suite::OpenSuiteDatabase(arquivo);
    TDatabase banco;
    banco.SetDatabaseName(QStringLiteral("Data_Base"));
    banco.SetHandle(sessao);
    orlex::frame::SetManipuladorArquivo([](const QString &, const QString &) { return true; });
    LimpaClausulaIn(10);
    auto q = sessao->Prepare(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"));
    // The keys are read to the end and the statement reset before the first insert, so no read is
    // open on the session while the list is written.
    q->Reset();
    QList<double> chaves;
    while (q->Step())
        chaves.append(q->ValueDouble(0));
    q->Reset();
    for (double c : chaves)
        InsereClausulaIn(10, c);
    std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
    motor->Faturamento = 1;
    EXPECT_TRUE(motor->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, Date(), QString(),
                                   true, false, false, false));
}

TEST_F(MotorBoleto, ABatchKilledAnywhereLeavesEveryTitleWholeOrUntouched)
{
    if (FServidor)
        GTEST_SKIP() << "the batch's child process runs on the embedded engine's file";
    // Twenty titles of both banks, each with its PIX location, so that the PIX columns are
    // written with the line.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.PARAMETROS_COBRANCA (ID_PARAMETROS_COBRANCA, CODIGO_EMPRESA,"
        " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, QR_CODE_GERAR, QR_CODE_CHAVE_PIX)"
        " VALUES (1, 1, 1, 1, 1, '12345678000195')"));
    // Sixteen titles besides the four of the registry. The parity of i settles everything: even
    // keys from 200 are Itaú titles of client 10 with species 1, odd ones Bradesco titles of
    // client 11 with species 2. The check on the PIX columns below relies on it.
    for (int i = 0; i < 16; ++i)
        Insere(*Session, {200 + i, 10 + i % 2, i % 2 ? 237 : 341, i % 2 ? 2 : 1, 100.0 + i},
               Date() + 15);
    Session->Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.TITULO_RECEBER SET QR_CODE_ID_LOCATION = "
        "TO_CHAR(SEQUENCIAL_TITULO_RECEBER),"
        " QR_CODE_LOCATION = 'pix.exemplo.com.br/qr/v2/' || SEQUENCIAL_TITULO_RECEBER"));
    // the PIX recipient's city and postal code come from the title's own account
    Session->Execute(
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 1"
                       " WHERE CODIGO_BANCO = 341"));
    Session->Execute(
        QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET CIDADE_CEDENTE = 'Campinas',"
                       " CEP_CEDENTE = '13010100', UF_CEDENTE = 'SP'"
                       " WHERE SEQUENCIAL_CONTA_CORRENTE = 1"));
    // Both hold the connection, so both are let go before the file is copied as the starting point
    // of each run and later removed and replaced.
    Session.reset();
    Database.reset();
    const QString modelo = FDados.filePath(QStringLiteral("lote.db"));
    ASSERT_TRUE(QFile::copy(FArquivo, modelo));

    // One whole run measures how long a batch takes.
    auto roda = [&](int AMatarEm) {
        // Runs the batch in a child process on a fresh copy of the starting database. A negative
        // argument lets it finish; any other is the number of milliseconds after its start at
        // which it is killed. Returns the child's exit code, which means something only for a run
        // that was not killed.
        QFile::remove(FArquivo);
        // A killed child leaves its write-ahead log and shared memory file behind. They belong to
        // the old database and must not be found beside the new copy.
        QFile::remove(FArquivo + QStringLiteral("-wal"));
        QFile::remove(FArquivo + QStringLiteral("-shm"));
        EXPECT_TRUE(QFile::copy(modelo, FArquivo));
        QProcess filho;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("ORLEX_LOTE_FILHO"), FArquivo);
        // Lets the child start without a display.
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        filho.setProcessEnvironment(ambiente);
        // The child is this same test program, cut down to the one test that reads the variable.
        filho.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MotorBoletoFilho.*")});
        EXPECT_TRUE(filho.waitForStarted());
        if (AMatarEm >= 0) {
            // SIGKILL cannot be caught, so the child closes and rolls back nothing; whatever was
            // half written is left for the next opening of the file to sort out.
            QThread::msleep(AMatarEm);
            ::kill(pid_t(filho.processId()), SIGKILL);
        }
        // The database may be opened again only once the child is really gone.
        EXPECT_TRUE(filho.waitForFinished(120000));
        // The child's output is shown only for the whole run; after a kill a failing exit code is
        // expected.
        if (AMatarEm < 0 && filho.exitCode() != 0)
            ADD_FAILURE() << filho.readAllStandardOutput().toStdString();
        return filho.exitCode();
    };
    QElapsedTimer relogio;
    relogio.start();
    ASSERT_EQ(roda(-1), 0);
    // Includes the copy of the file and the start of the process, so delays from 0 to this figure
    // reach from before the batch begins to about its end.
    const int duracao = int(relogio.elapsed());
    // A fixed seed draws the same sequence in each run, but the delays also depend on the measured
    // duration, so the exact points of the kills still vary.
    QRandomGenerator sorteio(20261217);
    int inteiros = 0, parciais = 0;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        roda(int(sorteio.bounded(duracao + 1)));
        auto sessao = orlex::suite::OpenSuiteDatabase(FArquivo);
        // Opening the file again is part of the test, since that is when the interrupted
        // transaction is undone. Each title then comes with its line, its PIX text, its number of
        // stored boletos and the PIX text stored with the boleto.
        auto q = sessao->Prepare(QStringLiteral(
            "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.LINHA_DIGITAVEL_BOLETO, T.QR_CODE_COPIA_COLA,"
            "       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO B"
            "         WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER),"
            "       (SELECT MAX(B.QR_CODE_COPIA_COLA) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO B"
            "         WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)"
            "  FROM ORLEX_FIN.TITULO_RECEBER T"));
        q->Reset();
        int feitos = 0, total = 0;
        while (q->Step()) {
            ++total;
            const int boletos = int(q->ValueInt64(3));
            const bool linha = !q->IsNull(1);
            ASSERT_LE(boletos, 1) << "tentativa " << tentativa;
            // The rule under test: a stored boleto and the title's line exist together or not at
            // all. Either one alone would mean the kill split what has to be a single commit.
            EXPECT_EQ(boletos == 1, linha)
                << "tentativa " << tentativa << " título " << q->ValueInt64(0);
            // Even keys from 200 are the Itaú titles made above, the ones with account 1's PIX
            // settings. The four titles of the registry do not follow that parity and are left to
            // the general check.
            const bool comPix = int(q->ValueInt64(0)) % 2 == 0 && q->ValueInt64(0) >= 200;
            if (boletos == 1 && comPix) {
                EXPECT_FALSE(q->IsNull(2));
                // The title and its stored boleto carry the same PIX text, so the two copies were
                // written together.
                EXPECT_EQ(q->ValueText(2), q->ValueText(4));
            }
            if (boletos == 0) {
                // An untouched title has no PIX text either: it is not written ahead of the
                // boleto.
                EXPECT_TRUE(q->IsNull(2));
            }
            feitos += boletos;
        }
        q->Reset();
        (feitos == total ? inteiros : parciais) += 1;
    }
    // the kills fell inside the batches, not all before or after them
    EXPECT_GT(parciais, 10) << inteiros;
}

} // namespace

namespace {

// The demo's boleto titles of every bank, issued on a copy of the demo database that orlex-demo
// made, each stored PDF read back to its title's bar code and digitable line.
TEST(MotorBoletoDemo, EveryBankOfTheDemoIssuesBoletosThatReadBack)
{
    orlex::test::EnsureApplication();
    QString arquivo;
    auto sessao = orlex::test::OpenDemoCopy(&arquivo);
    TDatabase banco;
    banco.SetDatabaseName(QStringLiteral("Data_Base"));
    banco.SetHandle(sessao);
    orlex::frame::SetManipuladorArquivo([](const QString &, const QString &) { return true; });
    LimpaClausulaIn(10);
    // Titles by bank, to know which bank each code must start with. QMap keeps its keys sorted, so
    // they can be compared with an ascending list.
    QMap<int, QList<double>> porBanco;
    {
        auto q = sessao->Prepare(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, CODIGO_BANCO"
                                                "  FROM ORLEX_FIN.TITULO_RECEBER"
                                                " WHERE NUMERO_TITULO LIKE 'BOL%'"));
        q->Reset();
        while (q->Step()) {
            porBanco[int(q->ValueInt64(1))].append(q->ValueDouble(0));
            InsereClausulaIn(10, q->ValueDouble(0));
        }
        q->Reset();
    }
    // Without this check a bank missing from the demo would go unnoticed, as the loop below only
    // visits the banks it finds.
    EXPECT_EQ(porBanco.keys(), (QList<int>{1, 33, 104, 237, 341, 748, 756}));
    std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
    motor->Faturamento = 1;
    ASSERT_TRUE(motor->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, Date(), QString(),
                                   true, false, false, false));
    const bool leitores = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    for (auto it = porBanco.cbegin(); it != porBanco.cend(); ++it) {
        SCOPED_TRACE(it.key());
        for (double titulo : it.value()) {
            const QString linha =
                ValueOf(*sessao,
                        QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                                       " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                        {{QStringLiteral("T"), titulo}})
                    .toString();
            // A bar code starts with the bank in three digits: 033 reads as 33. A line that is not
            // 47 digits long gives an empty code, which reads as 0 and matches no bank.
            ASSERT_EQ(CodigoDaLinha(linha).left(3).toInt(), it.key()) << linha.toStdString();
            // Each title has its line checked, but only the first of each bank is turned into an
            // image and read back.
            if (!leitores || titulo != it.value().first())
                continue;
            const QString copia = motor->carregarBoleto(titulo);
            ASSERT_FALSE(copia.isEmpty());
            EXPECT_TRUE(Decodifica(copia).contains(QStringLiteral("I2/5:") + CodigoDaLinha(linha)));
            EXPECT_TRUE(SemEspacos(orlex::test::PdfText(copia)).contains(SemEspacos(linha)));
        }
    }
    orlex::frame::SetManipuladorArquivo({});
}

// Caixa's nosso número loses its first digit on the boleto component's route: a one-digit number
// is left blank and stops with its message; a longer one goes to the component without it.
TEST(MotorBoletoDemo, CaixasNossoNumeroLosesItsFirstDigitOnTheComponentsRoute)
{
    orlex::test::EnsureApplication();
    auto sessao = orlex::test::OpenDemoCopy(nullptr);
    TDatabase banco;
    banco.SetDatabaseName(QStringLiteral("Data_Base"));
    banco.SetHandle(sessao);
    orlex::frame::SetManipuladorArquivo([](const QString &, const QString &) { return true; });
    // A subquery put after the "=" of the updates below, so the test works on whichever account
    // the demo gave to bank 104.
    const QString conta = QStringLiteral(
        " (SELECT SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 104)");
    sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1"
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE =") +
                    conta);
    const QVariant titulo =
        ValueOf(*sessao,
                QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                               " WHERE NUMERO_TITULO = 'BOL104-1'"));
    QStringList numeros;
    TCobreBemX::Saida() = [&](TblTitulo &t) { numeros.append(t.NossoNumero()); };
    // Each call uses a new engine, so nothing of the refused boleto reaches the second run. With
    // the flag set the message arrives as an exception, and its text is what the lambda returns.
    auto gera = [&] {
        LimpaClausulaIn(10);
        InsereClausulaIn(10, titulo.toDouble());
        std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
        motor->ImpressaoBoletoPelaTelaTituloReceber = true;
        return orlex::test::ErrorOf([&] {
            motor->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, Date(), QString(), true,
                               false, false, false);
        });
    };
    auto desenhado = [&] {
        return ValueOf(*sessao,
                       QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                      " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                       {{QStringLiteral("T"), titulo}})
            .toString();
    };
    // The first number drawn is 1. Without its first digit nothing is left, which is why the
    // parentheses in the message are empty.
    EXPECT_EQ(gera(), "Nosso Número em branco ou Inválido ()");
    // The draw is committed on its own, so the title keeps its number although the boleto was
    // refused, and the component is not called.
    EXPECT_EQ(desenhado(), "1");
    EXPECT_TRUE(numeros.isEmpty());

    // The next draw gives 2345678, long enough to leave something once the first digit is dropped.
    sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 2345677"
                                   " WHERE SEQUENCIAL_CONTA_CORRENTE =") +
                    conta);
    // (the title keeps a number once drawn: a new draw only for a title without one)
    sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '.'"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                    {{QStringLiteral("T"), titulo}});
    EXPECT_EQ(gera(), "Operation aborted"); // the silent end after the component's title
    // The title keeps the whole number; only the copy for the component loses the leading 2 and
    // arrives as 345678.
    EXPECT_EQ(desenhado(), "2345678");
    EXPECT_EQ(numeros, QStringList{QStringLiteral("345678")});
    // Saida and the file handler are shared by the whole program, and this one refers to the
    // test's own list, so both are cleared before it ends.
    TCobreBemX::Saida() = nullptr;
    orlex::frame::SetManipuladorArquivo({});
}

} // namespace
