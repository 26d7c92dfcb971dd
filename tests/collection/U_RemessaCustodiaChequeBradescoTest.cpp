// The remittance writer on data sets shaped as the host's queries deliver them, against a
// file written by hand from the record layout.
#include "collection/U_RemessaCustodiaChequeBradesco.h"

#include "collection/CustodiaInterface.h"
#include "platform/db/DBClient.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, the same as a file with no bytes, so a test that
// compares contents has to check first that the expected side is not empty.
QByteArray LeArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the items query. Codes and amounts stay text because leading zeros, wrong lengths and
// "#" have to reach the writer unchanged; a null Cgc or TipoPessoa, like Emitente 0, leaves its
// column null.
struct TCheque {
    const char *CodigoBarra;
    const char *ValorCheque;
    TDateTime Data, Vencimento;
    int Emitente; // 0: none
    const char *Cgc, *TipoPessoa;
    int Item;
};

// The host's remittance screen, with its two data sets filled in code.
class TRemessaTeste : public ICustodiaRemessa {
public:
    // Leaves the batch data set on its single posted row and the items data set open but empty, so
    // a test that never calls Cheques runs the writer on an empty batch.
    TRemessaTeste()
    {
        // The send date and time come back in the header record: 2026-12-15 14:05:09 is written as
        // 20261215 and 140509.
        FLote.FieldDefs().Add(QStringLiteral("DATA_ENVIO"), ftDateTime);
        FLote.CreateDataSet();
        FLote.Append();
        FLote.FieldByName(QStringLiteral("DATA_ENVIO"))
            ->SetAsDateTime(EncodeDateTime(2026, 12, 15, 14, 5, 9, 0));
        FLote.Post();

        for (const char *nome :
             {"CODIGO_EMPRESA_CUSTODIA", "NUMERO_CONTA", "CODIGO_FILIAL_CUSTODIA", "CODIGO_AGENCIA",
              "CODIGO_CLIENTE_EMITENTE", "ID_CUSTODIA_CHEQUE", "ID_CUSTODIA_CHEQUE_ITEM",
              "SEQUENCIAL_LINHA", "TOTAL_LINHAS", "QTDE_REGISTROS"})
            FItens.FieldDefs().Add(QLatin1String(nome), ftFloat);
        FItens.FieldDefs().Add(QStringLiteral("DIGITO"), ftString, 1);
        FItens.FieldDefs().Add(QStringLiteral("CODIGO_BARRA"), ftString, 30);
        // Twenty characters leave room for the 18-digit amounts of the overflow test, one digit
        // more than the record can hold, so it is the writer that has to notice them and not the
        // field.
        FItens.FieldDefs().Add(QStringLiteral("VALOR_CHEQUE"), ftString, 20);
        FItens.FieldDefs().Add(QStringLiteral("VALOR_TOTAL"), ftString, 20);
        FItens.FieldDefs().Add(QStringLiteral("CGC"), ftString, 14);
        FItens.FieldDefs().Add(QStringLiteral("TIPO_PESSOA"), ftString, 1);
        FItens.FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
        FItens.FieldDefs().Add(QStringLiteral("VENCIMENTO"), ftDateTime);
        FItens.CreateDataSet();
    }

    // Adds the cheques as the items query (program 8802) gives them: account columns and
    // window values repeated on every row.
    void Cheques(std::initializer_list<TCheque> cheques, const char *valorTotal)
    {
        // Record 1 is the header, so the cheques are numbered from 2, and the total adds two for
        // header and trailer: three cheques get 2, 3 and 4, with TOTAL_LINHAS 5 and QTDE_REGISTROS
        // 3.
        int linha = 2;
        for (const TCheque &c : cheques) {
            FItens.Append();
            Valor("CODIGO_EMPRESA_CUSTODIA", 4321);
            Valor("NUMERO_CONTA", 123456);
            Valor("DIGITO", "7");
            Valor("CODIGO_FILIAL_CUSTODIA", 12);
            Valor("CODIGO_AGENCIA", 1234);
            Valor("CODIGO_BARRA", c.CodigoBarra);
            Valor("VALOR_CHEQUE", c.ValorCheque);
            FItens.FieldByName(QStringLiteral("DATA"))->SetAsDateTime(c.Data);
            FItens.FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(c.Vencimento);
            // Skipping the assignment leaves the column null, as for a cheque with no issuer;
            // writing 0 or an empty text would be a different input.
            if (c.Emitente)
                Valor("CODIGO_CLIENTE_EMITENTE", c.Emitente);
            if (c.Cgc)
                Valor("CGC", c.Cgc);
            if (c.TipoPessoa)
                Valor("TIPO_PESSOA", c.TipoPessoa);
            Valor("ID_CUSTODIA_CHEQUE", 15);
            Valor("ID_CUSTODIA_CHEQUE_ITEM", c.Item);
            Valor("SEQUENCIAL_LINHA", linha++);
            Valor("TOTAL_LINHAS", int(cheques.size()) + 2);
            Valor("QTDE_REGISTROS", int(cheques.size()));
            Valor("VALOR_TOTAL", valorTotal);
            FItens.Post();
        }
    }

    // Public so that a test can point the same screen at another file between two calls.
    QString Caminho;
    QString ArquivoRemessa() const override { return Caminho; }
    TDataSet *Q_MainTable() override { return &FLote; }
    TDataSet *Q_RemessaChequesCustodia() override { return &FItens; }

private:
    // Works on the current row, so it has to be called between Append and Post. The QVariant lets
    // numbers and texts share one call, and each field converts to its own type.
    void Valor(const char *campo, const QVariant &valor)
    {
        FItens.FieldByName(QLatin1String(campo))->SetAsVariant(valor);
    }
    TClientDataSet FLote, FItens;
};

// The good first row of every batch that has cheques. Its amount and the two below add up to the
// total passed with them: 150075 + 32000 + 8990 = 191065.
const TCheque ChequeEmpresa = {"341091230180002455400123456789",
                               "0000000150075",
                               EncodeDate(2026, 12, 1),
                               EncodeDate(2027, 1, 20),
                               501,
                               "11222333000181",
                               "J",
                               1001};
// The refusal tests copy this one and spoil a single column, which is why they look for item 1002
// in the message.
const TCheque ChequePessoa = {"001345610411234562700000987650",
                              "0000000032000",
                              EncodeDate(2026, 12, 2),
                              EncodeDate(2026, 12, 28),
                              502,
                              "12345678909",
                              "F",
                              1002};
// Covers the null issuer columns: no client code, no CGC and no person type.
const TCheque ChequeSemEmitente = {"237000180000007775212345678906",
                                   "0000000008990",
                                   EncodeDate(2026, 12, 3),
                                   EncodeDate(2027, 2, 1),
                                   0,
                                   nullptr,
                                   nullptr,
                                   1003};

// GoogleTest builds a new fixture for each test, so the folder, the data sets and the recorded
// dialogs start empty every time.
struct RemessaCustodia : ::testing::Test {
    QTemporaryDir pasta;
    TRemessaTeste tela;
    // The writer takes the address of an interface pointer, so a real pointer variable is needed;
    // the address of the screen object has another type.
    ICustodiaRemessa *referencia = &tela; // the host's variable
    std::vector<orlex::ui::TDialogRequest> dialogos;
    orlex::ui::TDialogHandler anterior;

    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        tela.Caminho = pasta.filePath(QStringLiteral("CUST1512.TXT"));
        // Records each dialog and answers OK at once, so nothing waits for a user. The lambda
        // holds this fixture's address, so TearDown has to put the former handler back before the
        // fixture is destroyed.
        anterior = orlex::ui::SetDialogHandler([this](const orlex::ui::TDialogRequest &r) {
            dialogos.push_back(r);
            return orlex::ui::TDialogAnswer{mrOk, QString()};
        });
    }
    void TearDown() override { orlex::ui::SetDialogHandler(anterior); }
};

TEST_F(RemessaCustodia, WritesTheBatchAsTheHandWrittenFile)
{
    // Covers a company, a person and a cheque with no issuer in one batch; the comparison is byte
    // for byte, line ends and padding included.
    tela.Cheques({ChequeEmpresa, ChequePessoa, ChequeSemEmitente}, "0000000191065");
    GeraArquivoRemessaCustodia(&referencia);
    const QByteArray esperado =
        LeArquivo(orlex::test::TestData(QStringLiteral("collection/remessa-custodia.txt")));
    // Stops here if the test data was not found, since an empty expectation would say nothing
    // about the writer.
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(LeArquivo(tela.Caminho), esperado);
    EXPECT_TRUE(dialogos.empty());
}

// A file that cannot be written whole is refused with its reason (a write cut short said
// "Unknown error"), and no part of it is left.
TEST_F(RemessaCustodia, AFileThatCannotBeWrittenWholeIsRefusedSayingWhy)
{
    tela.Cheques({ChequeEmpresa, ChequePessoa, ChequeSemEmitente}, "0000000191065");
    // Five records of 252 bytes make 1260, so a limit of 600 falls inside the third record: the
    // write starts well and is cut in the middle.
    const QString erro = orlex::test::UnderFileSizeLimit(600, [&] {
        return orlex::test::ErrorOf([&] { GeraArquivoRemessaCustodia(&referencia); });
    });
    EXPECT_EQ(erro,
              QStringLiteral(
                  "Não foi possível gravar o arquivo \"%1\": o arquivo passou do tamanho máximo "
                  "que um arquivo pode ter")
                  .arg(tela.Caminho));
    // Lists the whole folder instead of asking for the one name, so a leftover under a temporary
    // name would fail the test too.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RemessaCustodia, EmptyBatchGivesHeaderAndTrailerWithZeros)
{
    // With no item rows there is no account, sequence or total to read, so both records have to
    // come from the batch row and defaults alone.
    GeraArquivoRemessaCustodia(&referencia);
    const QList<QByteArray> linhas = LeArquivo(tela.Caminho).split('\n');
    ASSERT_EQ(linhas.size(), 3); // two records and what follows the last CR LF
    EXPECT_TRUE(linhas[2].isEmpty());
    const QByteArray header = linhas[0], trailer = linhas[1];
    // Splitting on LF leaves the CR at the end of each piece: 250 characters of record plus one.
    ASSERT_EQ(header.size(), 251);
    ASSERT_EQ(trailer.size(), 251);
    // Record type 0, the date, the literal, eleven zeros in place of the absent numbers, then the
    // time 14:05:09 and a fixed 237.
    EXPECT_EQ(header.mid(0, 37), "020261215CUSTODIA00000000000140509237");
    // Zeros and blanks alternate as FormataCampoRemessa gives them for empty values: kind N fills
    // with zeros, kind A with blanks.
    EXPECT_EQ(header.mid(37, 25), QByteArray(18, '0') + "  00000");
    // The header keeps its own sequence number 1 even without rows, while the trailer, whose
    // number comes from the rows, falls back to zeros.
    EXPECT_EQ(header.mid(180, 10), "0000000001");
    EXPECT_EQ(trailer.mid(0, 43), "920261215CUSTODIA" + QByteArray(26, '0'));
    EXPECT_EQ(trailer.mid(180, 10), "0000000000");
    EXPECT_EQ(trailer.right(1), "\r");
}

TEST_F(RemessaCustodia, FileNameOfMoreThan21CharactersIsRefusedBeforeTheFileIsTouched)
{
    tela.Cheques({ChequeEmpresa}, "0000000150075");
    struct Caso {
        const char *Nome;
        bool Aceito;
    };
    // The limit applies to the name alone: the accepted case has 21 characters after a folder path
    // that already makes the whole longer than that.
    const Caso casos[] = {
        {"REMESSA_CUSTODIA_1.TX", true},   // 21 characters
        {"REMESSA_CUSTODIA_12.TX", false}, // 22
        {"", false},
        {"   ", false},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        dialogos.clear();
        tela.Caminho = pasta.path() + u'/' + QString::fromLatin1(caso.Nome);
        if (caso.Aceito) {
            EXPECT_NO_THROW(GeraArquivoRemessaCustodia(&referencia));
            // Header, one cheque and trailer, each of 250 characters plus CR LF.
            EXPECT_EQ(LeArquivo(tela.Caminho).size(), 3 * 252);
            EXPECT_TRUE(dialogos.empty());
            continue;
        }
        // A blank name gives no usable file to prepare, so only the name of 22 characters gets an
        // earlier file whose content must survive the refusal.
        if (!Trim(QString::fromLatin1(caso.Nome)).isEmpty()) {
            // The block matters: the destructor of the QFile closes it and flushes the text before
            // the writer runs.
            QFile anterior(tela.Caminho);
            ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
            anterior.write("anterior");
        }
        // EAbort is the silent exception: the single error dialog has already told the user, and
        // the host only has to stop.
        EXPECT_THROW(GeraArquivoRemessaCustodia(&referencia), EAbort);
        ASSERT_EQ(dialogos.size(), 1u);
        EXPECT_EQ(dialogos[0].Text,
                  QStringLiteral("O nome do arquivo não pode exceder 21 caracteres"));
        EXPECT_EQ(dialogos[0].Type, mtError);
        if (!Trim(QString::fromLatin1(caso.Nome)).isEmpty()) {
            EXPECT_EQ(LeArquivo(tela.Caminho), "anterior");
        }
    }
}

TEST_F(RemessaCustodia, ChequeWithoutA30DigitCodeIsRefusedAndNothingIsWritten)
{
    // In turn 29 digits, 31 digits, 30 characters ending in a letter, and nothing at all.
    for (const char *codigo : {"34109123018000245540012345678", "3410912301800024554001234567890",
                               "34109123018000245540012345678X", ""}) {
        SCOPED_TRACE(codigo);
        dialogos.clear();
        // A new screen for each case, because the items data set keeps its rows and the bad cheque
        // of one case would spoil the next.
        TRemessaTeste outra;
        outra.Caminho = tela.Caminho;
        TCheque ruim = ChequePessoa;
        ruim.CodigoBarra = codigo;
        // The bad cheque comes second, after a good one, so the test also shows that a refusal
        // found later in the batch leaves no file behind.
        outra.Cheques({ChequeEmpresa, ruim}, "0000000182075");
        ICustodiaRemessa *ref = &outra;
        EXPECT_THROW(GeraArquivoRemessaCustodia(&ref), EAbort);
        ASSERT_EQ(dialogos.size(), 1u);
        EXPECT_EQ(dialogos[0].Type, mtError);
        EXPECT_TRUE(dialogos[0].Text.contains(u"item 1002")) << dialogos[0].Text.toStdString();
        EXPECT_FALSE(QFile::exists(tela.Caminho));
    }
}

// A value too large for the items query's mask comes as "#"; one of more than 17 digits would
// be cut: both are refused naming the cheque or the batch, and no file is written.
TEST_F(RemessaCustodia, AValueThatDoesNotFitItsFieldIsRefusedAndNothingIsWritten)
{
    // Two cases spoil the cheque and two the total. A bad cheque is named by its item key, a bad
    // total by the batch key 15, as it belongs to no single cheque.
    const struct {
        const char *Cheque, *Total, *Nome;
    } casos[] = {{"#################", "0000000182075", "item 1002"},
                 {"123456789012345678", "0000000182075", "item 1002"},
                 {"0000000032000", "#################", "custódia 15"},
                 {"0000000032000", "100000000000000000", "custódia 15"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Cheque + std::string(" ") + caso.Total);
        dialogos.clear();
        TRemessaTeste outra;
        outra.Caminho = tela.Caminho;
        TCheque grande = ChequePessoa;
        grande.ValorCheque = caso.Cheque;
        outra.Cheques({ChequeEmpresa, grande}, caso.Total);
        ICustodiaRemessa *ref = &outra;
        EXPECT_THROW(GeraArquivoRemessaCustodia(&ref), EAbort);
        ASSERT_EQ(dialogos.size(), 1u);
        EXPECT_EQ(dialogos[0].Type, mtError);
        EXPECT_TRUE(dialogos[0].Text.contains(QString::fromUtf8(caso.Nome)))
            << dialogos[0].Text.toStdString();
        EXPECT_FALSE(QFile::exists(tela.Caminho));
    }
}

TEST_F(RemessaCustodia, UnwritableFolderRaisesAndLeavesNoFile)
{
    tela.Cheques({ChequeEmpresa}, "0000000150075");
    tela.Caminho = pasta.filePath(QStringLiteral("nao-existe/CUST.TXT"));
    // EAbort descends from Exception, so EXPECT_THROW alone would accept it. The inner catch tells
    // them apart: an abort without a dialog would hide the failure from the user.
    EXPECT_THROW(
        {
            try {
                GeraArquivoRemessaCustodia(&referencia);
            } catch (const EAbort &) {
                FAIL() << "a file error is not a silent abort";
            }
        },
        Exception);
    EXPECT_FALSE(QFile::exists(tela.Caminho));
    EXPECT_TRUE(dialogos.empty());
}

TEST(FormataCampoRemessa, KindsWidthsAndCut)
{
    // The value is trimmed first and then filled to the width, N with zeros on the left, A with
    // blanks on the right: " 42 " in six places becomes 000042. With Corta false a longer value
    // comes back whole, so the result may exceed the width.
    struct Caso {
        const char *Valor, *Tipo;
        int Tamanho;
        bool Corta;
        const char *Esperado;
    };
    const Caso casos[] = {
        {" 42 ", "N", 6, true, "000042"},
        {"", "N", 3, true, "000"},
        {"12345678", "N", 6, true, "123456"}, // cut on the right
        {"12345678", "N", 6, false, "12345678"},
        {" ab", "A", 4, true, "ab  "},
        {"", "A", 2, true, "  "},
        {"abcdef", "A", 3, true, "abc"},
        {"abcdef", "A", 3, false, "abcdef"},
        {" 7 ", "X", 5, true, "7"}, // any other kind: trimmed
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FormataCampoRemessa(QString::fromLatin1(c.Valor), QString::fromLatin1(c.Tipo),
                                      c.Tamanho, c.Corta),
                  QString::fromLatin1(c.Esperado))
            << c.Valor << " " << c.Tipo;
}

TEST(NomeArquivoRemessaValido, TrimmedNotEmptyAndAtMost21Characters)
{
    // Trimming serves only the test for emptiness: one blank and 21 letters count as 22 and are
    // refused, though 21 would remain after a trim.
    EXPECT_TRUE(NomeArquivoRemessaValido(QString(21, u'a')));
    EXPECT_FALSE(NomeArquivoRemessaValido(QString(22, u'a')));
    EXPECT_FALSE(NomeArquivoRemessaValido(QString()));
    EXPECT_FALSE(NomeArquivoRemessaValido(QStringLiteral("  ")));
    // The length counts the blanks of the name as given.
    EXPECT_FALSE(NomeArquivoRemessaValido(QStringLiteral(" ") + QString(21, u'a')));
}

} // namespace
