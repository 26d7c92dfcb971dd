// The boleto page: its filling read through the layout's components, its PDF read back by
// outside decoders (zbarimg for the bar code, pdftotext for the texts) and its output operations.
#include "banking/boleto/blBoleto021.h"
#include "banking/boleto/blBoleto104.h"
#include "banking/boleto/blBoleto5.h"
#include "banking/boleto/blBoleto5SemRegistro.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPage.h"
#include "tests/banking/boleto/BoletoTestData.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <climits>
#include <cmath>
#include <functional>

using boletotest::CodigosDosBancos;
using boletotest::DataIso;
using boletotest::ErrorOf;
using boletotest::TituloDoBanco;
using orlex::test::PdfLines;
using orlex::test::PdfPageCount;
using orlex::test::RunProgram;

namespace {

// Copies the lines of a TStrings into a QStringList, so that one EXPECT_EQ compares the number of
// lines, their order and their text together. An empty TStrings gives an empty list.
QStringList Linhas(const TStrings &ALinhas)
{
    QStringList linhas;
    for (int i = 0; i < ALinhas.Count(); ++i)
        linhas << ALinhas.Strings(i);
    return linhas;
}

// The fixture of the tests below. It changes state that belongs to the whole process, the
// environment and the test clock, so SetUp must run before a form is filled or a file written, and
// TearDown has to give the clock and TMPDIR back. Its helpers build a title, fill a layout with it
// and read the results, either from the labels or from the PDF.
class PaginaBoleto : public ::testing::Test {
protected:
    // Runs once for the suite, before the first SetUp, so what it prepares is there by the time a
    // test builds a form.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // Logos are looked for under the user's data folder: none unless a test puts one. The
        // PDF files go to the test's own temporary folder, not to the user's shared one.
        ASSERT_TRUE(FDados.isValid());
        // This must come before the first form is filled: the tests that write a logo do so under
        // TBoleto::PastaLogos() and expect the next filling to find it, and a logo already on the
        // machine would change the bank names and captions that other tests expect.
        qputenv("XDG_DATA_HOME", FDados.path().toUtf8());
        // Saved before the next line overwrites it. qgetenv gives an empty array both for an unset
        // and for an empty variable, and TearDown treats the two alike by unsetting TMPDIR.
        FTmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", FDados.path().toUtf8());
        // Freezes the clock at 14:30:05 on 1 March 2025. Expected values rest on it: the
        // processing date 01/03/2025 in the boxes and the stamp 01032025143005 in the PDF file
        // names. Changing it means changing those texts too.
        SetNowForTests(EncodeDateTime(2025, 3, 1, 14, 30, 5, 0));
    }
    void TearDown() override
    {
        // An empty optional ends the frozen time, so tests that run later in the same process
        // don't inherit it.
        SetNowForTests(std::nullopt);
        if (FTmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", FTmpdir);
    }

    // A title of the bank with its parties filled in.
    static std::unique_ptr<TblTitulo> Titulo(const QString &ABanco)
    {
        // TituloDoBanco supplies what is not set below. Tests rely on its amount of 1.234,56 and
        // its due date of 10/03/2025 without setting them, so a change to that base data shows up
        // here as failed texts.
        auto titulo = TituloDoBanco(ABanco);
        TblCedente *cedente = titulo->Cedente();
        // The accented, mixed-case name and the plain upper-case company name on the next line
        // differ on purpose: the boxes print METALÚRGICA, which also checks the upper-casing of
        // accented letters, while some instruction lines print METALURGICA, so a mix-up of the two
        // fields is noticed.
        cedente->SetNome("Metalúrgica Vale Verde Ltda");
        cedente->SetRazaoSocial("METALURGICA VALE VERDE LTDA");
        cedente->SetNumeroCPFCGC("12345678000195");
        // These address parts don't fill the address label under the beneficiary's name. That
        // label follows SetEnderecoCedente, which the tests that need it call themselves.
        cedente->Endereco()->SetRua("Rua das Indústrias");
        cedente->Endereco()->SetNumero("100");
        cedente->Endereco()->SetCEP("89010100");
        cedente->Endereco()->SetBairro("Centro");
        cedente->Endereco()->SetCidade("Blumenau");
        cedente->Endereco()->SetEstado("SC");
        TblPessoa *sacado = titulo->Sacado();
        sacado->SetNome("Comércio de Peças Andrade");
        // The kind of registration selects how the number is printed. As a company, 98765432000110
        // becomes CNPJ: 98.765.432/0001-10; tests that switch to tiPessoaFisica or tiOutro must
        // change the number along with it.
        sacado->SetTipoInscricao(tiPessoaJuridica);
        sacado->SetNumeroCPFCGC("98765432000110");
        sacado->Endereco()->SetRua("Av. Brasil");
        sacado->Endereco()->SetNumero("2500");
        sacado->Endereco()->SetComplemento("Sala 3");
        sacado->Endereco()->SetCEP("01310100");
        sacado->Endereco()->SetBairro("Bela Vista");
        sacado->Endereco()->SetCidade("São Paulo");
        sacado->Endereco()->SetEstado("SP");
        // The slash matters to the file name tests, where it turns into a hyphen: 000123/01 gives
        // 000123-01.
        titulo->SetNumeroDocumento("000123/01");
        // The document, processing and due dates are three different days (10/02, 01/03 and
        // 10/03/2025), so a date printed in the wrong box doesn't pass unnoticed.
        titulo->SetDataDocumento(EncodeDate(2025, 2, 10));
        return titulo;
    }

    // The filled layout the output operations choose for the title.
    template <class T = TBoleto> static std::unique_ptr<T> Pagina(TblTitulo *ATitulo)
    {
        // The caller picks the class: TBoleto unless T names another, whatever the bank of the
        // title. The title stays the caller's. The form shows the title as it was at this call, so
        // a test that changes the title afterwards has to fill again. An exception from Preencher
        // passes through to the caller, which the tests of failures use.
        auto pagina = std::make_unique<T>(nullptr);
        pagina->Preencher(ATitulo);
        return pagina;
    }

    static QString Texto(const TBoleto &APagina, const QString &ANome)
    {
        // A label that doesn't exist gives a text such as <sem txtCIP3> instead of a null pointer
        // access. The failed comparison then names the label, and a missing label can't be taken
        // for one with an empty caption.
        const auto *rotulo = APagina.Componente<TQRLabel>(ANome);
        return rotulo ? rotulo->Caption() : QStringLiteral("<sem %1>").arg(ANome);
    }

    // What zbarimg reads on the lower part of the first page (the compensation section with its
    // bar code and QR code, with or without the delivery receipt above it), or on the whole of
    // another page, rendered at 300 dpi, one code a line.
    static QStringList Decodifica(const QString &APdf, int APagina = 1)
    {
        // The picture goes beside the PDF under a name derived from it. With -singlefile pdftoppm
        // adds no page number, only the extension, so x.pdf gives x.pdf.zbar.png, the name handed
        // to zbarimg below.
        const QString png = APdf + QStringLiteral(".zbar");
        const QString pagina = QString::number(APagina);
        // An A4 page at 300 dpi is 2480 x 3508 dots. On page 1 only the rows 1600 to 3000 are
        // rendered, about 135 to 254 mm from the top. On another page the whole height is taken,
        // because the section may stand anywhere on it. A layout change that moves the codes out
        // of that strip makes the decoding tests fail.
        RunProgram(QStringLiteral("pdftoppm"),
                   {"-r", "300", "-f", pagina, "-l", pagina, "-y", APagina == 1 ? "1600" : "0",
                    "-H", APagina == 1 ? "1400" : "3508", "-W", "2480", "-png", "-singlefile", APdf,
                    png});
        // zbarimg puts the kind of code before its content, as in I2/5: or QR-Code:, and the
        // expected texts carry the same prefixes. Skipping empty parts drops the piece after the
        // last line break, so a page without codes gives an empty list.
        return RunProgram(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png + ".png"})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Removes the folder and what is in it when the fixture is destroyed, which comes after
    // TearDown, so files written under it need no cleaning up by the test.
    QTemporaryDir FDados;
    // The value TMPDIR had before SetUp, kept for TearDown.
    QByteArray FTmpdir;
};

// ---- Outside checks ----------------------------------------------------------------------------

TEST_F(PaginaBoleto, PublishedItauBoletoIsReadBackFromThePdf)
{
    // The one test whose bar code and digitable line are written out as constants. Most other
    // tests compare the page with what the title itself calculates, so a wrong calculation would
    // slip past them but not past this one.
    auto titulo = Titulo("341");
    TblContaBancaria *conta = titulo->Cedente()->ContaBancaria();
    conta->SetCodigoAgencia("0293");
    conta->SetNumeroConta("01328");
    titulo->SetCarteira("109");
    titulo->SetNossoNumero("157");
    titulo->SetDataVencimento(DataIso("2009-10-19"));
    titulo->SetValorDocumento(Currency::Parse("29,80"));
    // Puts the digitable line into the head of the payer's receipt as well; without it the count
    // of two heads below would be one.
    titulo->Cedente()->SetLinhaDigitavelRecibPagador("1");
    TStringList mensagem;
    const QString pdf = titulo->GerarPDF("X", "A", &mensagem);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    QFile::remove("/tmp/page-pdf/itau.pdf");
    QFile::copy(pdf, "/tmp/page-pdf/itau.pdf");
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(orlex::test::PdfPageSize(pdf), "595 x 842 pts (A4)");
    // Read from the left: 341 the bank, 9 the currency, 9 the check digit, 4395 the days from 7
    // October 1997 to the due date of 19 October 2009, 0000002980 the amount of 29,80, and then 25
    // digits with the 109, the 00000157, the branch 0293 and the account 01328.
    EXPECT_EQ(Decodifica(pdf), QStringList{"I2/5:34199439500000029801090000015710293013280000"});

    // The digitable line in both heads, then each box's value beside its neighbours.
    const QStringList linhas = PdfLines(pdf);
    // The same digits as the bar code in another order: the 25 free digits are spread over the
    // first three groups, each closed by a check digit of its own, then follow the 9 and the 14
    // digits of due date and amount.
    const QString linha = "34191.09008 00015.710296 30132.800001 9 43950000002980";
    // Counts the text lines that hold all the given pieces, in whatever order. Pieces found on one
    // line were printed side by side. The expected count is 2 where both the payer's receipt and
    // the compensation section print the box, and 1 where only the receipt does.
    auto comTudo = [&](const QStringList &APartes) {
        return std::count_if(linhas.begin(), linhas.end(), [&](const QString &l) {
            return std::all_of(APartes.begin(), APartes.end(),
                               [&](const QString &p) { return l.contains(p); });
        });
    };
    EXPECT_EQ(comTudo({"341-7", linha}), 2);
    EXPECT_EQ(comTudo({"PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO", "19/10/2009"}), 2);
    EXPECT_EQ(comTudo({"METALÚRGICA VALE VERDE LTDA", "0293/"}), 2);
    // The number 157 is padded to eight digits after the 109. The check digit behind the hyphen is
    // left open here.
    EXPECT_EQ(comTudo({"10/02/2025", "000123/01", "N", "01/03/2025", "109/00000157-"}), 2);
    EXPECT_EQ(comTudo({"R$", "29,80"}), 2);
    // The caption of the payer's tax number stands exactly half its type size above the
    // payer's caption: pdftotext may put it on the payer's line or on the line above.
    EXPECT_EQ(comTudo({"Pagador", "COMÉRCIO DE PEÇAS ANDRADE"}), 2);
    EXPECT_EQ(comTudo({"CPF/CNPJ do Pagador"}), 2);
    EXPECT_EQ(comTudo({"CNPJ: 98.765.432/0001-10"}), 2);
    EXPECT_EQ(comTudo({"AV. BRASIL, 2500 SALA 3"}), 2);
    EXPECT_EQ(comTudo({"01310-100 BELA VISTA SÃO PAULO", "SP", "Código de Baixa"}), 2);
    EXPECT_EQ(comTudo({"Recibo Pagador"}), 1);
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 100), "Boleto_341");
}

TEST_F(PaginaBoleto, EachLayoutPrintsABarCodeThatDecodesToTheTitlesDigits)
{
    // Counts the titles, so the loop uses the numbers 41874 to 41877. The number is part of the
    // PDF file's name.
    int n = 0;
    for (const char *banco : {"237", "021", "104", "399"}) {
        SCOPED_TRACE(banco);
        auto titulo = Titulo(banco);
        titulo->SetNossoNumero(QString::number(41873 + ++n)); // a file of its own
        // Switching registration off is what sends bank 399 to its own layout. With 237 on the
        // general one and 021 and 104 on theirs, the four banks cover four layouts.
        titulo->SetCobrancaRegistrada(0);
        titulo->SetImprimeComprovanteEntrega(aSim);
        const QString pdf = titulo->GerarPDF(QString(), "A", nullptr);
        // The expected digits come from the title, so this checks the drawing of the bars and not
        // the calculation behind them. Equality with a one-element list also rules out a second
        // code in the strip.
        EXPECT_EQ(Decodifica(pdf), QStringList{"I2/5:" + titulo->CodigoBarra()->Codigo()});
        const QString texto = orlex::test::PdfText(pdf);
        EXPECT_TRUE(texto.contains(titulo->CodigoBarra()->LinhaDigitavel()));
        EXPECT_TRUE(texto.contains("Comprovante de Entrega"));
        EXPECT_TRUE(texto.contains("1.234,56"));
        EXPECT_TRUE(texto.contains("10/03/2025"));
    }
}

TEST_F(PaginaBoleto, EveryBankFillsAndWritesItsPage)
{
    // Each bank goes through two routes: the general layout filled directly, even for a bank that
    // has its own, and then the layout GerarPDF chooses.
    for (const QString &banco : CodigosDosBancos()) {
        SCOPED_TRACE(banco.toStdString());
        auto titulo = Titulo(banco);
        TBoleto pagina(nullptr);
        pagina.Preencher(titulo.get());
        // An assertion rather than an expectation, because the next line reads page 0.
        ASSERT_EQ(pagina.Prepare(), 1);
        const QStringList textos = pagina.PreparedPages().Page(0).Texts();
        EXPECT_TRUE(textos.contains(titulo->CodigoBarra()->LinhaDigitavel()));
        // The suffix of a label tells its section: none for the payer's receipt, 2 for the
        // registration section, 3 for the compensation section, and Entrega for the delivery
        // receipt.
        EXPECT_TRUE(Texto(pagina, "txtCodigoBanco3").startsWith(banco + u'-'));
        EXPECT_EQ(Texto(pagina, "txtValorDocumento3"), "1.234,56");
        // The bars are held as rectangles and not as a bitmap, so an empty list means that no bar
        // code was made.
        EXPECT_FALSE(pagina.imgCodigoBarras3->Rects().empty());
        // Written by the output operation (on the bank's own layout where it has one) and read
        // back from the file.
        const QString pdf = titulo->GerarPDF("X", "A", nullptr);
        EXPECT_TRUE(orlex::test::PdfText(pdf).contains(titulo->CodigoBarra()->LinhaDigitavel()));
        QFile::remove(pdf);
        // A page of each kind of head to look at: a logo bank without its picture, bank 594's
        // name in large type, bank 004's in small.
        if (banco == u"033" || banco == u"594" || banco == u"004") {
            const QString png = FDados.filePath(banco + QStringLiteral(".png"));
            ASSERT_TRUE(orlex::report::RenderPage(pagina.PreparedPages().Page(0), 100).save(png));
            orlex::test::KeepPicture(png, QStringLiteral("Boleto_banco_") + banco);
        }
    }
}

// ---- Filling -----------------------------------------------------------------------------------

TEST_F(PaginaBoleto, BankHeadsCodeBoxesAndPaymentPlaceCaptions)
{
    // A null pointer in one of the texts means that the row doesn't check it, while an empty
    // Correspondente means a title without a correspondent bank. The delivery receipt has a code
    // column of its own because it can differ, as the row of bank 094 shows.
    struct Caso {
        const char *Banco, *Correspondente, *Nome, *Codigo, *CodigoEntrega, *Caption;
    };
    // The code box follows the correspondent as well as the bank: bank 237 shows 237-2 with
    // correspondent 229 but 237-4 with 707. Bank 094 shows 094-1 in two heads and 094-9 in the
    // delivery receipt.
    const Caso casos[] = {
        {"341", "", "Banco Itaú S.A.", "341-7", "341-7",
         "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
        {"094", "", nullptr, "094-1", "094-9", nullptr},
        {"748", "", nullptr, "748-X", "748-X", nullptr},
        {"237", "229", nullptr, "237-2", "237-2", "Local de Pagamento"},
        {"237", "707", nullptr, "237-4", "237-4", "Local de Pagamento"},
        {"001", "", nullptr, "001-9", "001-9", "Local de Pagamento"},
        {"409", "", nullptr, nullptr, nullptr,
         "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
        {"399", "", nullptr, nullptr, nullptr,
         "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
        {"594", "", "ASA", nullptr, nullptr,
         "Local de Pagamento (Pagável preferencialmente em "
         "qualquer Agência ASA)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Banco);
        auto titulo = Titulo(c.Banco);
        titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente(c.Correspondente);
        // Both optional sections are on, so the labels read below belong to sections that this
        // title prints.
        titulo->SetImprimeComprovanteEntrega(aSim);
        titulo->SetImprimeFichaRegistro(tSim);
        auto pagina = Pagina(titulo.get());
        if (c.Nome) {
            EXPECT_EQ(Texto(*pagina, "txtNomeBanco3"), c.Nome);
        }
        // The registration section's head stands four pixels higher up than the others; bank
        // 594's large name has tops of its own.
        const bool asa = QLatin1String(c.Banco) == u"594";
        // The usual tops are 3 in the receipt, -1 in the registration section and 3 in the
        // compensation section; the larger type of bank 594 needs 4, 1 and 5.
        EXPECT_EQ(pagina->Componente<TQRLabel>("txtNomeBanco")->Top(), asa ? 4 : 3);
        EXPECT_EQ(pagina->Componente<TQRLabel>("txtNomeBanco2")->Top(), asa ? 1 : -1);
        EXPECT_EQ(pagina->Componente<TQRLabel>("txtNomeBanco3")->Top(), asa ? 5 : 3);
        if (c.Codigo) {
            EXPECT_EQ(Texto(*pagina, "txtCodigoBanco3"), c.Codigo);
            EXPECT_EQ(Texto(*pagina, "txtCodigoBanco"), c.Codigo);
            EXPECT_EQ(Texto(*pagina, "txtCodigoBancoEntrega"), c.CodigoEntrega);
        }
        if (c.Caption) {
            EXPECT_EQ(Texto(*pagina, "lblLocalPagamento3"), c.Caption);
            EXPECT_EQ(Texto(*pagina, "lblLocalPagamentoEntrega"), c.Caption);
        }
    }
}

TEST_F(PaginaBoleto, ALogoInTheLogoFolderTakesThePlaceOfTheBanksName)
{
    // The same title is filled twice, before and after the logo file exists, so the differences
    // come from the file alone.
    auto titulo = Titulo("033");
    EXPECT_EQ(Texto(*Pagina(titulo.get()), "lblLocalPagamento3"),
              "Local de Pagamento (Pagável preferencialmente em qualquer Agência Santander)");
    // The folder doesn't exist yet in the fresh temporary data folder, and saving an image doesn't
    // create it.
    ASSERT_TRUE(QDir().mkpath(TBoleto::PastaLogos()));
    // The size is compared with that of the loaded picture further down, which shows that the logo
    // is held at its original size.
    QImage logo(132, 32, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(TBoleto::PastaLogos() + "/033.png"));
    auto pagina = Pagina(titulo.get());
    EXPECT_EQ(Texto(*pagina, "txtNomeBanco3"), "");
    // The caption has lost the bank's name along with the head: with a logo nothing stands between
    // the last blank and the closing bracket. This expected text is exact, blank included.
    EXPECT_EQ(Texto(*pagina, "lblLocalPagamento3"),
              "Local de Pagamento (Pagável preferencialmente em qualquer Agência )");
    const auto *imagem = pagina->Componente<TQRImage>("imgNomeBancoSantander3");
    ASSERT_NE(imagem, nullptr);
    EXPECT_EQ(imagem->Picture().size(), QSize(132, 32));
    // Printables are drawn in their order, so the last one lies on top. The logo has to be at the
    // end of the band to cover what shares its place in the head.
    EXPECT_EQ(pagina->bandDetalhe->Printables(pagina->bandDetalhe->PrintableCount() - 1), imagem);
    // The picture goes only into this bank's own image. Filling another bank's as well would print
    // a second logo.
    EXPECT_TRUE(pagina->Componente<TQRImage>("imgNomeBancoItau3")->Picture().isNull());
}

TEST_F(PaginaBoleto, BoxesFollowTheTitleAndTheBanksRules)
{
    // Three titles take turns here because one box can follow different rules by bank: carteira
    // 101 prints RCR for bank 033 and nothing for bank 341.
    auto titulo = Titulo("033");
    titulo->SetCarteira("101");
    // A payer who is neither a person nor a company has a document of free form, so the text is
    // printed as it was entered, without prefix or mask.
    titulo->Sacado()->SetTipoInscricao(tiOutro);
    titulo->Sacado()->SetNumeroCPFCGC("EX-12345");
    titulo->SacadoAvalista()->SetNome("João Fiador");
    titulo->SacadoAvalista()->SetNumeroCPFCGC("12345678909");
    // A negative amount leaves the deduction box blank. In the instruction lines a negative
    // discount is printed with its sign, as the test of their order shows.
    titulo->SetDescontoAbatimento(Currency::Parse("-1,00"));
    titulo->SetValorOutrosCreditos(Currency::Parse("2,50"));
    titulo->SetAceiteDocumento(adSim);
    auto pagina = Pagina(titulo.get());
    EXPECT_EQ(Texto(*pagina, "txtCarteira3"), "RCR");
    EXPECT_EQ(Texto(*pagina, "txtSacadoCPFCGC3"), "EX-12345");
    EXPECT_EQ(Texto(*pagina, "txtSacadoAvalistaNome3"), "JOÃO FIADOR");
    // The guarantor always goes through the CNPJ mask.
    EXPECT_EQ(Texto(*pagina, "txtSacadoAvalistaCPFCGC3"),
              "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", "12345678909"));
    // The label keeps three blanks before the complement and four between the parts of the next
    // line. The checks on PDF text expect single blanks there, so the two kinds of expected text
    // can't be exchanged.
    EXPECT_EQ(Texto(*pagina, "txtSacadoRuaNumeroComplemento3"), "AV. BRASIL, 2500   SALA 3");
    EXPECT_EQ(Texto(*pagina, "txtSacadoCEPBairroCidadeEstado"),
              QStringLiteral("01310-100    BELA VISTA    SÃO PAULO    SP"));
    EXPECT_EQ(Texto(*pagina, "txtValorDescontoAbatimento3"), "");
    // The other credits of 2,50 end up in the second box for late charges.
    EXPECT_EQ(Texto(*pagina, "txtValorMoraMultaB3"), "2,50");
    EXPECT_EQ(Texto(*pagina, "txtAceite3"), "S");
    EXPECT_EQ(Texto(*pagina, "txtEspecieMoeda3"), "R$");
    EXPECT_EQ(Texto(*pagina, "txtDataProcessamento3"), "01/03/2025");
    EXPECT_EQ(Texto(*pagina, "txtCodigoBaixa3"), Texto(*pagina, "txtNossoNumero3"));
    // The leading blank and the double blank before the bank's name belong to the expected title.
    // The payer's name keeps its own case here, unlike in the boxes.
    EXPECT_EQ(pagina->ReportTitle(),
              " Cobrança - 000123/01  Santander - Sacado: Comércio de Peças Andrade");

    auto outro = Titulo("341");
    outro->SetCarteira("101");
    outro->SetCobrancaRegistrada(0);
    // The amount charged is set and the box must still be empty for this bank, so the check below
    // isn't met by a title that simply has no such amount.
    outro->SetValorCobrado(Currency::Parse("10,00"));
    outro->Sacado()->SetTipoInscricao(tiPessoaFisica);
    outro->Sacado()->SetNumeroCPFCGC("12345678909");
    auto itau = Pagina(outro.get());
    EXPECT_EQ(Texto(*itau, "txtCarteira3"), "");
    EXPECT_EQ(Texto(*itau, "txtValorCobrado3"), "");
    EXPECT_EQ(Texto(*itau, "lblOutrasDeducoes3"), "");
    EXPECT_EQ(Texto(*itau, "lblOutrosAcrescimos"), "");
    EXPECT_FALSE(Texto(*itau, "txtCodigoBaixa3").isEmpty());
    // The individual's mask splits the eleven digits 3-3-3-2: 12345678909 becomes 123.456.789-09.
    EXPECT_EQ(Texto(*itau, "txtSacadoCPFCGC"), "CPF: 123.456.789-09");
    // This title names no guarantor, and the caption is blank as well, so no label stands without
    // a value.
    EXPECT_EQ(Texto(*itau, "lblSacadoAvalista3"), "");

    auto hsbc = Titulo("399");
    // Asks for the check digit of the nosso número; the hyphen looked for below is what sets it
    // off.
    hsbc->Cedente()->ContaBancaria()->SetImprimirDigitoBoleto(1);
    auto registrada = Pagina(hsbc.get());
    EXPECT_EQ(Texto(*registrada, "txtEspecieDocumento3"), "PD");
    EXPECT_EQ(Texto(*registrada, "txtEspecieMoeda"), "REAL");
    EXPECT_TRUE(Texto(*registrada, "txtNossoNumero3").contains(u'-'));
    // Only the registration changes between the two fillings of this title, so the blank box comes
    // from that.
    hsbc->SetCobrancaRegistrada(0);
    EXPECT_EQ(Texto(*Pagina(hsbc.get()), "txtCodigoBaixa3"), "");
}

TEST_F(PaginaBoleto, InstructionLinesInTheirOrder)
{
    // Each setting below gives one or more lines of the memo. They are set in an order other than
    // the printed one, so the expected list shows that the filling, and not the order of the
    // calls, decides the sequence.
    auto titulo = Titulo("237");
    titulo->Instrucoes()->Add("Não receber após 30 dias");
    titulo->SetGeraObsevacaoPadraoVariaveis(1);
    titulo->SetDataProtesto(EncodeDate(2025, 4, 1));
    // Entered with one decimal and printed with two: 1.234,5 becomes R$ 1.234,50. The date in the
    // same line is the title's own due date, 10/03/2025.
    titulo->SetValorAbatimento(Currency::Parse("1.234,5"));
    titulo->SetValorDesconto(Currency::Parse("-5,00"));
    titulo->SetValorMoraJuros(Currency::Parse("0,41"));
    titulo->SetDataMoraJuros(EncodeDate(2025, 3, 11));
    // Correspondent 320 adds the last three expected lines: the notice of assignment, the company
    // with its number unmasked, and the address joined from its parts.
    titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("320");
    // Protest, abatement, discount and interest come first, then the title's own line, then those
    // of the correspondent. The comparison is of the whole list, so an extra line fails as much as
    // a missing one.
    const QStringList esperado = {
        "Protestar em 01/04/2025",
        "Conceder abatimento de R$ 1.234,50 para pagamento até 10/03/2025",
        "Conceder desconto de -R$ 5,00",
        "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de 11/03/2025",
        "Não receber após 30 dias",
        "Titulo cedido fiduciariamente, não pagar diretamente a METALURGICA VALE VERDE LTDA",
        "METALURGICA VALE VERDE LTDA CNPJ: 12345678000195",
        "Rua das Indústrias, 100 - 89010100 Centro Blumenau SC"};
    auto pagina = Pagina(titulo.get());
    EXPECT_EQ(Linhas(*pagina->Faixa(TFaixaBoleto::Compensacao).Instrucoes->Lines()), esperado);
    EXPECT_FALSE(pagina->Faixa(TFaixaBoleto::Compensacao).QRCode->Enabled());
    // The memo's full width. With a QR code beside it the width is 368, as the PIX test checks.
    EXPECT_EQ(pagina->Faixa(TFaixaBoleto::Compensacao).Instrucoes->Width(), 502);

    // Bank 329 puts the title's own lines first; without the standard lines only they remain.
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("329");
    // Clears the correspondent, so that its three lines don't join the list; the last comparison
    // of this test expects the title's own line alone.
    titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("");
    EXPECT_EQ(Pagina(titulo.get())->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines()->Strings(0),
              "Não receber após 30 dias");
    titulo->SetGeraObsevacaoPadraoVariaveis(0);
    EXPECT_EQ(Linhas(*Pagina(titulo.get())->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines()),
              QStringList{"Não receber após 30 dias"});
}

TEST_F(PaginaBoleto, BeneficiaryAddressAndPayersReceiptHead)
{
    // The title's address parts are filled but its beneficiary address text is not, which is
    // enough to leave the label off and the name at its lower place.
    auto titulo = Titulo("237");
    auto sem = Pagina(titulo.get());
    EXPECT_FALSE(sem->Componente<TQRLabel>("txtEnderecoCedente3")->Enabled());
    EXPECT_EQ(sem->Componente<TQRLabel>("txtNomeCedente3")->Left(), 8);
    EXPECT_EQ(sem->Componente<TQRLabel>("txtNomeCedente3")->Top(), 72);
    EXPECT_FALSE(sem->Componente<TQRLabel>("txtLinhaDigitavel")->Enabled());
    EXPECT_TRUE(sem->Componente<TQRLabel>("lblReciboSacado")->Enabled());

    // With an address text the name moves up, in the compensation section from 72 to 63, and right
    // from 8 to 48. The receipt has a top of its own, 61, so the two sections are checked in a
    // loop with separate values.
    titulo->Cedente()->SetEnderecoCedente("Rua das Indústrias, 100 - Blumenau/SC");
    titulo->Cedente()->SetLinhaDigitavelRecibPagador("1");
    auto com = Pagina(titulo.get());
    for (const auto &[sufixo, topo] :
         std::vector<std::pair<QString, double>>{{"", 61}, {"3", 63}}) {
        EXPECT_TRUE(com->Componente<TQRLabel>("txtEnderecoCedente" + sufixo)->Enabled());
        EXPECT_EQ(com->Componente<TQRLabel>("txtNomeCedente" + sufixo)->Left(), 48);
        EXPECT_EQ(com->Componente<TQRLabel>("txtNomeCedente" + sufixo)->Top(), topo);
    }
    EXPECT_EQ(Texto(*com, "txtLinhaDigitavel"), titulo->CodigoBarra()->LinhaDigitavel());
    EXPECT_EQ(Texto(*com, "lblReciboPagador"), "Recibo Pagador");
    // The two heads of the receipt exclude each other: the plain caption gives way to the
    // digitable line with its shorter caption. Both enabled at once would print over one another.
    EXPECT_FALSE(com->Componente<TQRLabel>("lblReciboSacado")->Enabled());
}

TEST_F(PaginaBoleto, FillingFailuresNameTheirCause)
{
    // One title goes through the failures in turn, so each step has to put right what the step
    // before broke.
    auto titulo = Titulo("237");
    for (const auto &[nosso, mensagem] : std::vector<std::pair<QString, QString>>{
             {"", "Nosso Número em branco ou Inválido ()!"},
             {"000", "Nosso Número em branco ou Inválido (000)!"}}) {
        // An empty number and one of zeros only are refused alike, and the message repeats the
        // value between brackets so that the user can find the title.
        titulo->SetNossoNumero(nosso);
        EXPECT_EQ(ErrorOf([&] { Pagina(titulo.get()); }), mensagem);
    }
    // A letter in the number is refused with another message. Only the presence of the offending
    // text is checked, not its wording.
    titulo->SetNossoNumero("12A");
    EXPECT_TRUE(ErrorOf([&] { Pagina(titulo.get()); }).contains("12A"));
    // A usable number again, so that the next failure can come only from the bank's code.
    titulo->SetNossoNumero("41873");
    titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("999");
    EXPECT_EQ(ErrorOf([&] { titulo->GerarPDF("X", "A", nullptr); }),
              "O banco 999 não está disponível");
}

TEST_F(PaginaBoleto, BothOptionalSectionsPushTheCompensationSectionToASecondPage)
{
    auto titulo = Titulo("237");
    titulo->SetImprimeComprovanteEntrega(aSim);
    titulo->SetImprimeFichaRegistro(tSim);
    // Forty lines are more than the memo is likely to need, and the last check of this test shows
    // that they alone don't add a page: with the registration section off the same text fits on
    // one.
    titulo->Instrucoes()->AddStrings(QStringList(40, "Linha de instrução que ocupa o memo"));
    EXPECT_EQ(Pagina(titulo.get())->Prepare(), 2);
    const QString pdf = titulo->GerarPDF("X", "A", nullptr);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    // The first page, with the delivery receipt, the payer's receipt and the registration
    // section, to look at.
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 100), "Boleto_ficha_registro");
    // Only the registration section is switched off, and the delivery receipt stays. One optional
    // section still leaves room for the compensation section on the first page; both together
    // don't.
    titulo->SetImprimeFichaRegistro(tNao);
    EXPECT_EQ(PdfPageCount(titulo->GerarPDF("X", "A", nullptr)), 1);
}

TEST_F(PaginaBoleto, PixQrCodeIsPrintedBesideTheNarrowedInstructionsAndReadBack)
{
    // The first field of the table's first row is enough here, since the test is about printing
    // the text and reading it back.
    const QString brCode = boletotest::LerTabela("brcode.tsv").front().front();
    auto titulo = Titulo("341");
    // Two things are needed for a QR code: this switch and a PIX object with a non-empty text. The
    // end of the test removes only the text and the code disappears.
    titulo->EmissaoQrCode()->SetGerar(1);
    auto pix = std::make_unique<TQrCodePIX>();
    pix->SetQrCode(brCode);
    // The title takes ownership, so from here on the object is reached through
    // titulo->QRCodePix().
    titulo->SetQRCodePix(std::move(pix));
    auto pagina = Pagina(titulo.get());
    // A reference into the form, so it may be used only while pagina exists.
    const TFaixaBoleto &f = pagina->Faixa(TFaixaBoleto::Compensacao);
    EXPECT_TRUE(f.QRCode->Enabled());
    // The memo gives up 134 pixels, from 502 to 368, and its type goes from 7 to 6 so that longer
    // lines still find room.
    EXPECT_EQ(f.Instrucoes->Width(), 368);
    EXPECT_EQ(f.Instrucoes->Font()->Size(), 6);
    const QString pdf = titulo->GerarPDF("X", "A", nullptr);
    QStringList lidos = Decodifica(pdf);
    // The order in which the decoder finds the two codes is not what is tested. After sorting,
    // I2/5 stands before QR-Code, as in the expected list.
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{"I2/5:" + titulo->CodigoBarra()->Codigo(), "QR-Code:" + brCode}));
    // The file keeps the QR code as a one-bit picture, never as a lossy colour one.
    QStringList imagens = RunProgram("pdfimages", {"-list", pdf}).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages prints two header lines before the pictures, so more than two lines means at least
    // one picture. Without this check the loop below could pass by having nothing to look at.
    ASSERT_GT(imagens.size(), 2) << imagens.join(u'\n').toStdString();
    // After the blanks are reduced to one, fields 5 to 8 of a row are colour, components, bits and
    // encoding. A JPEG picture would show jpeg in the last of them.
    for (const QString &imagem : imagens.mid(2))
        EXPECT_EQ(imagem.simplified().section(u' ', 5, 8), "gray 1 1 image")
            << imagem.toStdString();

    // Asked for but without a BR Code: no QR code, the memo at full width.
    titulo->QRCodePix()->SetQrCode(QString());
    auto sem = Pagina(titulo.get());
    EXPECT_FALSE(sem->Faixa(TFaixaBoleto::Compensacao).QRCode->Enabled());
    EXPECT_EQ(sem->Faixa(TFaixaBoleto::Compensacao).Instrucoes->Font()->Size(), 7);
}

// ---- One form for a batch ----------------------------------------------------------------------

// Every drawing of a page, one line each: kind, place, clipping, text with its font, colour and
// glyphs' places, pen and fill, picture by its pixels.
QStringList Desenho(const orlex::report::TPreparedPage &APagina)
{
    // Two decimals are compared, so differences smaller than a hundredth of a unit that come from
    // rounding don't count as a different drawing.
    auto ret = [](const QRectF &r) {
        return QString::asprintf("%.2f %.2f %.2f %.2f", r.x(), r.y(), r.width(), r.height());
    };
    QStringList itens;
    for (const orlex::report::TPageItem &i : APagina.Items()) {
        // The clipping field stays empty when the item has none, so an item that gains or loses
        // its clipping gives another text even if its place is the same.
        QString d = QString::number(int(i.Type)) + u'|' + ret(i.Bounds) + u'|' +
                    (i.Clip ? ret(i.ClipRect) : QString()) + u'|';
        switch (i.Type) {
        // Style is an index into the page's own font table. The font is written out instead of the
        // index, because two pages can draw the same and still number their fonts differently.
        case orlex::report::TPageItemKind::Text:
            d += i.Text + u'|' + APagina.Fonts()[size_t(i.Style)].toString() + u'|' +
                 i.Color.name() + QString::asprintf("|%.2f %.2f|", i.Origin.x(), i.Origin.y());
            for (const QPointF &p : i.Positions)
                d += QString::asprintf("%.2f ", p.x());
            break;
        case orlex::report::TPageItemKind::Image: {
            // Converted to one format first, so equal pixels held in different formats give equal
            // hashes. At four bytes a pixel the rows have no padding, whose content would
            // otherwise enter the hash. The copy is named because fromRawData only points to its
            // bytes and needs them alive until the hash is done.
            const QImage figura =
                APagina.Pictures()[size_t(i.Picture)].convertToFormat(QImage::Format_RGB32);
            d += QString::fromLatin1(
                QCryptographicHash::hash(
                    QByteArray::fromRawData(reinterpret_cast<const char *>(figura.constBits()),
                                            figura.sizeInBytes()),
                    QCryptographicHash::Md5)
                    .toHex());
            break;
        }
        // The remaining kinds are drawn with a pen and perhaps a fill. A negative Fill means no
        // fill and leaves the field empty; using it as an index would read outside the brush
        // table.
        default: {
            const QPen &pen = APagina.Pens()[size_t(i.Style)];
            d += pen.color().name() +
                 QString::asprintf(" %.2f %d|", pen.widthF(), int(pen.style())) +
                 (i.Fill >= 0 ? APagina.Brushes()[size_t(i.Fill)].name() : QString());
        }
        }
        itens << d;
    }
    return itens;
}

// The pages of the titles, one after another, from one form filled again for each.
class TLoteUmaPagina : public orlex::report::TPageSource {
public:
    // Keeps a reference to the form and plain pointers to the titles, so both must outlive this
    // object. It owns neither.
    TLoteUmaPagina(TBoleto &APagina, std::vector<TblTitulo *> ATitulos)
        : FPagina(APagina), FTitulos(std::move(ATitulos))
    {
    }
    // Fills the form with one title and passes its pages on before touching the next, because a
    // filling replaces the content of the one before. A page therefore has to be consumed while
    // the sink is called.
    void ProducePages(const orlex::report::TPageSink &sink) override
    {
        for (TblTitulo *titulo : FTitulos) {
            FPagina.Preencher(titulo);
            // The sink's last answer is kept here because it is given inside the form's own page
            // loop. Returning false there ends that loop, and the check after it ends the loop
            // over the titles too; without it the next title would still be filled and sent.
            bool seguir = true;
            FPagina.ProducePages([&](const orlex::report::TPreparedPage &p) {
                seguir = sink(p);
                return seguir;
            });
            if (!seguir)
                return;
        }
    }

private:
    TBoleto &FPagina;
    std::vector<TblTitulo *> FTitulos;
};

TEST_F(PaginaBoleto, OneFormFilledTitleAfterTitleDrawsEachPageAsANewFormWould)
{
    // The Itau logo comes in front of the name label in the heads of a title of bank 341.
    ASSERT_TRUE(QDir().mkpath(TBoleto::PastaLogos()));
    // The file stays in place for the whole test, so the form of the batch has to show the logo
    // for bank 341 and take it away again for the next bank.
    QImage logo(132, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(TBoleto::PastaLogos() + "/341.png"));
    const QString brCode = boletotest::LerTabela("brcode.tsv").front().front();

    // Titles that differ in everything the filling sets: bank and head, PIX QR code, the
    // optional sections, the beneficiary's address, the guarantor, the digitable line in the
    // receipt, long and short instructions, captions a bank empties.
    auto completo = [&](const char *ABanco) {
        // The title that switches on as much as possible. It comes first in each batch, so what it
        // leaves behind in the form would show in the sparser titles after it.
        auto titulo = Titulo(ABanco);
        titulo->SetNossoNumero("57102");
        titulo->SetImprimeComprovanteEntrega(aSim);
        titulo->Cedente()->SetEnderecoCedente("Rua das Indústrias, 100 - Blumenau/SC");
        titulo->Cedente()->SetLinhaDigitavelRecibPagador("1");
        titulo->Cedente()->ContaBancaria()->SetBoletoResponsabilidade("S");
        titulo->SacadoAvalista()->SetNome("João Fiador");
        titulo->SacadoAvalista()->SetNumeroCPFCGC("11222333000181");
        // Also makes the title fit the layout for unregistered collection when this helper is
        // called with bank 399.
        titulo->SetCobrancaRegistrada(0);
        titulo->SetParcela("002");
        titulo->SetDescontoAbatimento(Currency::Parse("3,00"));
        titulo->SetValorCobrado(Currency::Parse("1.231,56"));
        // Fourteen lines against the single one of the later titles: a memo that isn't emptied
        // between fillings would keep some of them.
        for (int i = 1; i <= 14; ++i)
            titulo->Instrucoes()->Add(
                QStringLiteral("Instrução longa do primeiro título, linha %1 de catorze").arg(i));
        titulo->EmissaoQrCode()->SetGerar(1);
        auto pix = std::make_unique<TQrCodePIX>();
        pix->SetQrCode(brCode);
        titulo->SetQRCodePix(std::move(pix));
        return titulo;
    };
    auto simples = [&](const char *ABanco, const char *ANosso) {
        // The sparse title. Its number, amount, due date, payer and address differ from those of
        // the full title, and the search for leftovers further down depends on that: a value
        // shared by both would be found on the second title's pages and fail the test.
        auto titulo = Titulo(ABanco);
        titulo->SetNossoNumero(ANosso);
        titulo->SetImprimeFichaRegistro(tSim);
        titulo->SetValorDocumento(Currency::Parse("87,65"));
        titulo->SetDataVencimento(EncodeDate(2025, 4, 22));
        titulo->Sacado()->SetNome("José da Silva");
        titulo->Sacado()->SetTipoInscricao(tiPessoaFisica);
        titulo->Sacado()->SetNumeroCPFCGC("12345678909");
        titulo->Sacado()->Endereco()->SetRua("Rua Sete");
        // An empty complement after one with text, so that Sala 3 has to vanish from the payer's
        // line.
        titulo->Sacado()->Endereco()->SetComplemento("");
        titulo->Cedente()->Endereco()->SetRua("Rua Oito");
        titulo->Instrucoes()->Add("Pagar somente em dinheiro");
        return titulo;
    };
    // Nova makes an empty form of the layout under test and is called several times for each case,
    // since every comparison needs a form that was never filled before. The case owns its titles,
    // and the batch works with pointers to them.
    struct Caso {
        const char *Layout;
        std::function<std::unique_ptr<TBoleto>()> Nova;
        std::vector<std::unique_ptr<TblTitulo>> Titulos;
    };
    std::vector<Caso> casos;
    auto caso = [&](const char *ALayout, auto ANova, std::unique_ptr<TblTitulo> A,
                    std::unique_ptr<TblTitulo> B, std::unique_ptr<TblTitulo> C) {
        // The titles are pushed one by one because an initializer list copies its elements and a
        // unique_ptr can't be copied.
        Caso c{ALayout, ANova, {}};
        c.Titulos.push_back(std::move(A));
        c.Titulos.push_back(std::move(B));
        c.Titulos.push_back(std::move(C));
        casos.push_back(std::move(c));
    };
    auto geral = [] { return std::make_unique<TBoleto>(nullptr); };
    // The general layout: bank 341 with its logo, bank 594's large name, bank 001's small
    // payment place with the standard instruction lines and a guarantor.
    auto bb = simples("001", "60311");
    // The third title prints neither optional section, so with the first one's delivery receipt
    // and the second one's registration section the form goes through three different sets of
    // bands.
    bb->SetImprimeFichaRegistro(tNao);
    bb->SetGeraObsevacaoPadraoVariaveis(1);
    bb->SetValorMoraJuros(Currency::Parse("0,41"));
    bb->SacadoAvalista()->SetNome("Maria Avalista");
    caso("TBoleto", geral, completo("341"), simples("594", "60310"), std::move(bb));
    auto comCorrespondente = completo("104");
    // Gives the first title the correspondent's extra instruction lines, which the two later
    // titles of this bank must not show.
    comCorrespondente->Cedente()->ContaBancaria()->SetBancoCorrespondente("320");
    caso(
        "TBoleto104", [] { return std::make_unique<TBoleto104>(nullptr); },
        std::move(comCorrespondente), simples("104", "60310"), simples("104", "60312"));
    caso(
        "TBoleto021", [] { return std::make_unique<TBoleto021>(nullptr); }, completo("021"),
        simples("021", "60310"), simples("021", "60312"));
    auto semRegistro = [&](std::unique_ptr<TblTitulo> ATitulo) {
        // The sparse helper leaves registration as the base title has it, and this layout is for
        // titles without it.
        ATitulo->SetCobrancaRegistrada(0);
        return ATitulo;
    };
    caso(
        "TBoletoSemRegistro", [] { return std::make_unique<TBoletoSemRegistro>(nullptr); },
        completo("399"), semRegistro(simples("399", "60310")),
        semRegistro(simples("399", "60312")));

    for (Caso &c : casos) {
        SCOPED_TRACE(c.Layout);
        // The form of the batch fills the first title, the second, the third and the first
        // again; each time its pages are drawn as those of a new form filled with that title.
        std::unique_ptr<TBoleto> lote = c.Nova();
        // Returning to title 0 at the end checks the other direction: a caption that was emptied,
        // a label switched off or a memo narrowed for a later title has to come back for the full
        // one.
        for (int i : {0, 1, 2, 0}) {
            SCOPED_TRACE(i);
            TblTitulo *titulo = c.Titulos[size_t(i)].get();
            lote->Preencher(titulo);
            // The reference is made anew in each round, so it can't carry anything from an earlier
            // title.
            std::unique_ptr<TBoleto> nova = c.Nova();
            nova->Preencher(titulo);
            // Equal page counts have to be certain before the loop below uses the new form's count
            // to index the pages of the batch form.
            ASSERT_EQ(lote->Prepare(), nova->Prepare());
            for (int p = 0; p < nova->PreparedPages().Count(); ++p) {
                const QStringList esperado = Desenho(nova->PreparedPages().Page(p));
                const QStringList desenhado = Desenho(lote->PreparedPages().Page(p));
                // Checked before the items are compared one by one, because the loop reads both
                // lists by the same index.
                ASSERT_EQ(desenhado.size(), esperado.size());
                // Comparing item by item stops at the first difference and names its position,
                // which is easier to trace than two long lists printed whole.
                for (qsizetype k = 0; k < esperado.size(); ++k)
                    ASSERT_EQ(desenhado[k], esperado[k]) << "item " << k;
            }
            EXPECT_EQ(lote->ReportTitle(), nova->ReportTitle());
            EXPECT_EQ(Linhas(*lote->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines()),
                      Linhas(*nova->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines()));
        }

        // Two titles into one PDF from one form: the second title's pages carry nothing of the
        // first title, and each title's bar code (the first's with its QR code, the second's
        // without) is read back from its last page.
        TblTitulo *primeiro = c.Titulos[0].get(), *segundo = c.Titulos[1].get();
        // The page counts are measured first, title by title, to know which pages of the joint PDF
        // belong to whom. With paginas1 = 1 and paginas2 = 2, the second title is on pages 2 to 3.
        std::unique_ptr<TBoleto> pagina = c.Nova();
        pagina->Preencher(primeiro);
        const int paginas1 = pagina->Prepare();
        pagina->Preencher(segundo);
        const int paginas2 = pagina->Prepare();
        // The form still holds the second title at this point. That does no harm, as the source
        // fills it again before the pages of each title.
        TLoteUmaPagina dois(*pagina, {primeiro, segundo});
        const QString pdf = FDados.filePath(QStringLiteral("lote%1.pdf").arg(c.Layout));
        orlex::report::WritePdf(dois, pdf);
        ASSERT_EQ(PdfPageCount(pdf), paginas1 + paginas2);
        // The last argument, a hyphen, sends the text to standard output, from where RunProgram
        // returns it. Both page numbers are included in the range.
        auto textoDasPaginas = [&](int ADe, int AAte) {
            return RunProgram("pdftotext", {"-layout", "-f", QString::number(ADe), "-l",
                                            QString::number(AAte), pdf, "-"});
        };
        const QString pagina1 = textoDasPaginas(1, paginas1);
        const QString pagina2 = textoDasPaginas(paginas1 + 1, paginas1 + paginas2);
        const QString linha1 = primeiro->CodigoBarra()->LinhaDigitavel();
        const QString linha2 = segundo->CodigoBarra()->LinhaDigitavel();
        EXPECT_TRUE(pagina1.contains(linha1));
        EXPECT_TRUE(pagina2.contains(linha2));
        EXPECT_TRUE(pagina2.contains("JOSÉ DA SILVA"));
        EXPECT_TRUE(pagina2.contains("Pagar somente em dinheiro"));
        // Each of these texts comes from the full title alone: its number, amounts, due date,
        // names, address and the captions of things the second title lacks. A new entry has to be
        // absent from the sparse title too.
        for (const QString &doPrimeiro :
             {linha1, QStringLiteral("57102"), QStringLiteral("COMÉRCIO DE PEÇAS ANDRADE"),
              QStringLiteral("JOÃO FIADOR"), QStringLiteral("Instrução longa"),
              QStringLiteral("Rua das Indústrias"), QStringLiteral("Comprovante de Entrega"),
              QStringLiteral("1.234,56"), QStringLiteral("1.231,56"), QStringLiteral("10/03/2025"),
              QStringLiteral("Sacador/Avalista")})
            EXPECT_FALSE(pagina2.contains(doPrimeiro)) << doPrimeiro.toStdString();
        // Sorted for the same reason as in the PIX test: the two codes may be found in either
        // order.
        QStringList lidos1 = Decodifica(pdf, paginas1);
        lidos1.sort();
        QStringList esperados1{"I2/5:" + primeiro->CodigoBarra()->Codigo()};
        // The first title asks for a QR code in every case, but only the general layout is
        // expected to print it. The comparison is made with a std::string because == on two char
        // pointers would compare addresses.
        if (c.Layout == std::string("TBoleto"))
            esperados1 << "QR-Code:" + brCode;
        EXPECT_EQ(lidos1, esperados1);
        // A single bar code is expected, so a QR code left over from the first title would fail
        // here even though the text search above can't see it.
        EXPECT_EQ(Decodifica(pdf, paginas1 + paginas2),
                  QStringList{"I2/5:" + segundo->CodigoBarra()->Codigo()});
    }
}

// ---- Layouts of their own ----------------------------------------------------------------------

TEST_F(PaginaBoleto, Banco021ShowsTheAsbaceKeyAndTheBeneficiaryAddressOnlyInTheReceipt)
{
    auto titulo = Titulo("021");
    titulo->Cedente()->SetEnderecoCedente("Rua das Indústrias, 100");
    titulo->SetCobrancaRegistrada(0);
    // The class is named so that the layout's own members, such as txtChaveASBACE3, can be reached
    // directly; the shared labels are still looked up by name.
    auto pagina = Pagina<TBoleto021>(titulo.get());
    EXPECT_EQ(pagina->txtChaveASBACE3->Caption(), "CHAVE ASBACE: " + titulo->ChaveASBACE());
    // Without this check the comparison above would also hold for a caption that ends after its
    // prefix.
    EXPECT_FALSE(titulo->ChaveASBACE().isEmpty());
    EXPECT_EQ(Texto(*pagina, "txtNomeBanco3"), titulo->Cedente()->ContaBancaria()->Banco()->Nome());
    EXPECT_FALSE(pagina->Componente<TQRLabel>("txtLinhaDigitavel")->Enabled());
    EXPECT_TRUE(pagina->Componente<TQRLabel>("lblReciboSacado")->Enabled());
    EXPECT_NE(pagina->Componente<TQRImage>("imgNomeBancoBanestes1"), nullptr);
    EXPECT_EQ(pagina->Componente<TQRImage>("ImgQRCode3"), nullptr);
    // In the general layout an address text appears in both sections. Here the receipt shows it
    // and the compensation section keeps it off.
    EXPECT_TRUE(pagina->Componente<TQRLabel>("txtEnderecoCedente")->Enabled());
    EXPECT_FALSE(pagina->Componente<TQRLabel>("txtEnderecoCedente3")->Enabled());
    EXPECT_EQ(Texto(*pagina, "txtCodigoBaixa3"), Texto(*pagina, "txtNossoNumero3"));
}

TEST_F(PaginaBoleto, Banco104PrintsTheDigitableLineInTheReceiptAndItsOwnCaptions)
{
    auto titulo = Titulo("104");
    titulo->Instrucoes()->Add("Própria");
    titulo->Cedente()->ContaBancaria()->SetBancoCorrespondente("320");
    auto pagina = Pagina<TBoleto104>(titulo.get());
    // The title doesn't ask for the digitable line in the receipt, and this layout prints it all
    // the same, in a label of its own.
    EXPECT_EQ(pagina->txtLinhaDigitavel4->Caption(), titulo->CodigoBarra()->LinhaDigitavel());
    EXPECT_EQ(pagina->Componente<TQRLabel>("txtCIP3"), nullptr);
    EXPECT_EQ(Texto(*pagina, "lblValorMoeda3"), "xValor");
    EXPECT_EQ(Texto(*pagina, "lblLocalPagamento"), "Local de Pagamento");
    EXPECT_EQ(Texto(*pagina, "lblMoraMulta2"), "(+) Mora/Multa/Juros");
    EXPECT_EQ(Texto(*pagina, "lblInstrucoes"),
              "Instruções (Texto de Responsabilidade do Beneficiário)");
    EXPECT_EQ(pagina->QRMemo1->Lines()->Count(), 3);
    const QStringList linhas = Linhas(*pagina->Faixa(TFaixaBoleto::Recibo).Instrucoes->Lines());
    // The title's own line and the three that correspondent 320 adds make four. The count is
    // asserted before the first line is read by index.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], "Própria");
    // The band's height in layout pixels. It agrees with the 103.2 mm the geometry test uses for
    // this receipt: 103.2 / 25.4 x 96 is about 390.
    EXPECT_EQ(pagina->QRSubDetail1->Height(), 390);
}

TEST_F(PaginaBoleto, UnregisteredCollectionOfBank399)
{
    auto titulo = Titulo("399");
    titulo->SetCobrancaRegistrada(0);
    // Only this layout is checked for the instalment number, which it shows in a label of its own.
    titulo->SetParcela("002");
    titulo->Cedente()->ContaBancaria()->SetImprimirDigitoBoleto(1);
    titulo->Cedente()->Endereco()->SetComplemento("Galpão 2");
    auto pagina = Pagina<TBoletoSemRegistro>(titulo.get());
    // The receipt's code box holds the part that stands in front of the number, and the box of the
    // compensation section joins the two. The same code box in the compensation section is
    // expected to be blank just below.
    EXPECT_EQ(Texto(*pagina, "txtNossoNumero3"), Texto(*pagina, "txtCodigoBaixa") + "41873");
    for (const char *vazio :
         {"txtCodigoBaixa3", "txtAceite3", "txtEspecieDocumento", "txtDataProcessamento2"})
        EXPECT_EQ(Texto(*pagina, vazio), "") << vazio;
    EXPECT_EQ(pagina->txtParcela3->Caption(), "002");
    // The label shows the address complement here, whatever its name suggests; the test sets one
    // for this purpose.
    EXPECT_EQ(pagina->txtCedenteCEPEstado->Caption(), "Galpão 2");
    EXPECT_EQ(Texto(*pagina, "txtEspecieMoeda3"), "REAL");
    EXPECT_EQ(Texto(*pagina, "lblSacado3"), "Sacado");
    EXPECT_EQ(Texto(*pagina, "lblReciboSacado"), "Recibo do Sacado");
    // Name and number share one label, six blanks apart, and the number is printed without its
    // mask.
    EXPECT_EQ(Texto(*pagina, "txtNomeCedente3"),
              "METALÚRGICA VALE VERDE LTDA      CNPJ: 12345678000195");
    // The title has a form of its own here: no leading blank, and hyphens between the parts.
    EXPECT_EQ(pagina->ReportTitle(), "Cobrança - 000123/01 - HSBC - Sacado: Comércio de Peças "
                                     "Andrade");
    EXPECT_EQ(pagina->Componente<TQRLabel>("txtLinhaDigitavel"), nullptr);
}

// ---- Geometry of the rendered page ------------------------------------------------------------

// The first page of a PDF measured in the layout's pixels (96 to the inch, from the top left of
// the printable area: 10 mm from the left edge, 5 mm from the top): rules and bars from a
// rendering at 192 dpi, texts from pdftotext's word boxes.
class TPaginaMedida {
public:
    // The words and the picture are both taken from the file at once, so the measuring methods
    // below only read. At 192 dpi one layout pixel is two dots, which lets a line be placed to
    // half a pixel.
    explicit TPaginaMedida(const QString &APdf) : FPalavras(orlex::test::PdfWords(APdf))
    {
        FImagem =
            QImage(orlex::test::PdfToPng(APdf, 192)).convertToFormat(QImage::Format_Grayscale8);
    }

    // The rows between ATopo and ABase crossed by a dark run longer than AComprimento pixels,
    // one per rule (the middle of its rows), relative to ATopo.
    QList<int> RegrasHorizontais(double ATopo, double ABase, int AComprimento = 300) const
    {
        // Finds, row by row, the longest unbroken dark run and counts the row as part of a rule
        // when the run is long enough. Neighbouring rows are joined into one rule. For a section
        // at the top of the page, the dot rows 109 and 110 give (109 + 110 + 1) / 4 = 55, less the
        // margin of 18.9, so the rule is reported at 36.
        QList<int> regras;
        // A value of -10 stands for no row yet: the first row found always starts a new rule, and
        // fecha has nothing to report before that.
        int primeira = -10, ultima = -10;
        auto fecha = [&] {
            if (primeira >= 0)
                regras.append(
                    int(std::lround(Pixel(primeira + ultima + 1, MargemTopo * 2) / 2 - ATopo)));
        };
        for (int y = Ponto(ATopo, MargemTopo); y < Ponto(ABase, MargemTopo); ++y) {
            int corrida = 0, maior = 0;
            const uchar *linha = FImagem.constScanLine(y);
            for (int x = 0; x < FImagem.width(); ++x) {
                // A single lighter dot ends the run. That is what keeps text and bar code rows
                // out: they are dark in many places but never for hundreds of dots on end.
                corrida = linha[x] < 160 ? corrida + 1 : 0;
                maior = std::max(maior, corrida);
            }
            // Twice the length, because the run is counted in dots and the parameter is given in
            // layout pixels: the default of 300 asks for more than 600 dots.
            if (maior > 2 * AComprimento) {
                if (y > ultima + 1) {
                    fecha();
                    primeira = y;
                }
                ultima = y;
            }
        }
        // A rule is reported when the next one begins, so the last one needs this call. Without it
        // the list would lack its final entry.
        fecha();
        return regras;
    }

    // The columns between ATopo and ABase crossed by a dark run longer than AComprimento pixels.
    QList<int> RegrasVerticais(double ATopo, double ABase, int AComprimento) const
    {
        QList<int> regras;
        // Works like the search for horizontal rules but reports the first column of each rule,
        // its left edge, and not its middle. Expected values for the two methods are therefore not
        // measured in the same way.
        int ultima = -10;
        for (int x = 0; x < FImagem.width(); ++x) {
            int corrida = 0, maior = 0;
            for (int y = Ponto(ATopo, MargemTopo); y < Ponto(ABase, MargemTopo); ++y) {
                corrida = FImagem.constScanLine(y)[x] < 160 ? corrida + 1 : 0;
                maior = std::max(maior, corrida);
            }
            if (maior > 2 * AComprimento) {
                if (x > ultima + 1)
                    regras.append(int(std::lround(Pixel(x, MargemEsquerda))));
                ultima = x;
            }
        }
        return regras;
    }

    // The box of the dark dots inside the area (layout pixels, the area's top at ATopo).
    QRectF Tinta(const QRectF &AArea, double ATopo) const
    {
        // The extremes start the wrong way round, so the first dark dot sets all four. If none is
        // found x1 stays at -1 and the result is a null rectangle, which the caller uses to check
        // that an area is blank.
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = Ponto(ATopo + AArea.top(), MargemTopo);
             y < Ponto(ATopo + AArea.bottom(), MargemTopo); ++y)
            for (int x = Ponto(AArea.left(), MargemEsquerda);
                 x < Ponto(AArea.right(), MargemEsquerda); ++x)
                if (FImagem.constScanLine(y)[x] < 128) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 < 0)
            return QRectF();
        // The right and bottom edges lie one dot further on, since a dot has a width: the dots 76
        // to 905 span 830 dots, or 415 pixels.
        return QRectF(QPointF(Pixel(x0, MargemEsquerda), Pixel(y0, MargemTopo) - ATopo),
                      QPointF(Pixel(x1 + 1, MargemEsquerda), Pixel(y1 + 1, MargemTopo) - ATopo));
    }

    // The place of the word of that text nearest to the point (layout pixels below ATopo; the
    // box's left edge, or its right edge when ADireita); a free axis is not compared.
    QPointF Palavra(const QString &ATexto, double ATopo, QPointF APerto, bool ADireita,
                    bool AXLivre, bool AYLivre) const
    {
        // The starting value is also the answer when the word isn't on the page. It is so far away
        // that a comparison with an expected place fails.
        QPointF melhor(1e9, 1e9);
        double distancia = 1e18;
        for (const auto &p : FPalavras) {
            if (p.Text != ATexto)
                continue;
            // Word boxes are in points, 72 to the inch. The factor is written after the coordinate
            // so that the arithmetic stays in floating point; 96 / 72 by itself would be the
            // integer 1.
            const QPointF lugar((ADireita ? p.Box.right() : p.Box.left()) * 96 / 72 -
                                    MargemEsquerda,
                                p.Box.top() * 96 / 72 - MargemTopo - ATopo);
            const double dx = AXLivre ? 0 : lugar.x() - APerto.x();
            // When the height is free, a word above the section's top still gets a huge distance,
            // so the same word in an earlier section isn't chosen.
            const double dy = AYLivre ? (lugar.y() < 0 ? 1e9 : 0) : lugar.y() - APerto.y();
            // Strictly smaller, so of two equally near words the first in the order of the list is
            // kept.
            if (dx * dx + dy * dy < distancia) {
                distancia = dx * dx + dy * dy;
                melhor = lugar;
            }
        }
        return melhor;
    }

    // In layout pixels the margins are about 37.8 at the left and 18.9 at the top.
    static constexpr double MargemEsquerda = 10 / 25.4 * 96, MargemTopo = 5 / 25.4 * 96;

private:
    static int Ponto(double APixel, double AMargem)
    {
        // Turns a layout pixel into a dot of the rendering: the margin is added and the sum
        // doubled, so height 0 is dot row 38. Pixel goes the other way but doesn't round, and its
        // callers round where they need whole numbers.
        return int(std::lround((APixel + AMargem) * 2));
    }
    static double Pixel(int APonto, double AMargem) { return APonto / 2.0 - AMargem; }

    QList<orlex::test::TPdfWord> FPalavras;
    QImage FImagem;
};

TEST_F(PaginaBoleto, RenderedPagesKeepTheLayoutsGeometry)
{
    // The values serve as indexes into topos further down, so their order has to stay that of the
    // sections on the page.
    enum TFaixa { Entrega, Recibo, Compensacao };
    // Inside this test the name means this struct and hides the fixture's method that reads a
    // label.
    struct Texto {
        const char *Palavra;
        TFaixa Faixa;
        double X, Y;          // X: the word's left edge; NaN: not checked
        bool Direita = false; // X is the word's right edge
    };
    struct Caso {
        const char *Banco;
        int Registrada;
        bool ComEntrega, ComQRCode;
        double AlturaRecibo; // 0.1 mm
        QList<int> RegrasRecibo;
        std::vector<Texto> Textos;
    };
    // NaN isn't equal to anything, itself included, so a free coordinate is recognised with
    // std::isnan and not by comparison.
    const double livre = std::nan("");
    // The general grid, in the compensation section of every layout.
    const std::vector<Texto> comuns = {
        {"Instruções", Compensacao, 2, 134}, {"Não", Compensacao, 8, 145},
        {"COMÉRCIO", Compensacao, 32, 256},  {"AV.", Compensacao, 32, 270},
        {"01310-100", Compensacao, 32, 284}, {"Sacador", Compensacao, 2, 298},
        {"JOÃO", Compensacao, 70, 297},      {"METALÚRGICA", Recibo, 8, 71},
    };
    // The lower part of the receipt as the registered layouts print it. The layout for
    // unregistered collection has these texts elsewhere and lists its own.
    const std::vector<Texto> cheque = {{"Recebimento", Recibo, 8, 310},
                                       {"Esta", Recibo, 8, 319},
                                       {"Autenticação", Recibo, 516, 311},
                                       {"Pagador", Compensacao, 1, 258}};
    // The rules of the common grid, measured from the top of a section. The receipt adds its cut
    // line, at 343 or 380. Bank 399's receipt has a taller second row, so from the third rule on
    // its values are 30 higher: 84 becomes 114 and 309 becomes 339.
    const QList<int> grade = {36, 59, 84, 108, 132, 252, 309};
    const Caso casos[] = {
        {"237",
         1,
         false,
         true,
         971.0,
         grade + QList<int>{343},
         {{"Beneficiário", Compensacao, 2, 61},
          {"METALÚRGICA", Compensacao, 8, 72},
          {"Beneficiário", Recibo, 2, 61},
          {"Pagador", Recibo, 225 + 481, 12, true}}},
        {"021",
         1,
         true,
         false,
         971.0,
         grade + QList<int>{343},
         {{"CHAVE", Compensacao, 5, 239},
          {"CHAVE", Recibo, 5, 240},
          {"Beneficiário", Entrega, 3, 39},
          {"METALÚRGICA", Entrega, 3, 49},
          {"Recebi(emos)", Entrega, 3, 112},
          {"Processamento", Entrega, livre, 137},
          {"Entrega", Entrega, 229 + 481, 14, true}}},
        {"104",
         1,
         false,
         false,
         1032.0,
         grade + QList<int>{380},
         {{"SAC", Recibo, livre, 343}, {"Pagador", Recibo, 581 + 125, 1, true}}},
        {"399",
         0,
         false,
         false,
         1027.0,
         {36, 59, 114, 138, 162, 282, 339, 383},
         {{"METALÚRGICA", Compensacao, 6, 72},
          {"Rua", Recibo, 8, 86},
          {"Recebimento", Recibo, 8, 340},
          {"Sacado", Compensacao, 1, 258},
          {"Parcela", Recibo, 516, livre}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Banco);
        auto titulo = Titulo(c.Banco);
        // Builds a number for each bank, such as 52237 for bank 237 and 52021 for bank 021.
        titulo->SetNossoNumero(QString::number(52000 + QString(c.Banco).toInt()));
        titulo->SetCobrancaRegistrada(c.Registrada);
        titulo->SetImprimeComprovanteEntrega(c.ComEntrega ? aSim : aNao);
        titulo->Instrucoes()->Add("Não receber após 30 dias");
        titulo->SacadoAvalista()->SetNome("João Fiador");
        if (c.ComQRCode) {
            titulo->EmissaoQrCode()->SetGerar(1);
            auto pix = std::make_unique<TQrCodePIX>();
            pix->SetQrCode(boletotest::LerTabela("brcode.tsv").front().front());
            titulo->SetQRCodePix(std::move(pix));
        }
        const QString pdf = titulo->GerarPDF("X", "A", nullptr);
        orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 100),
                                 QStringLiteral("Boleto_geometria_%1").arg(c.Banco));
        const TPaginaMedida pagina(pdf);
        const double mm = 96 / 25.4;
        // The top of each section is the sum of the heights above it. The delivery receipt is
        // 49.48 mm, or 187 pixels, and a receipt of 97.1 mm is 367, so the compensation section
        // starts at 367 for bank 237 and at 554 for bank 021.
        const double topos[] = {0, c.ComEntrega ? 49.48 * mm : 0,
                                (c.ComEntrega ? 49.48 * mm : 0) + c.AlturaRecibo / 10 * mm};

        // Rules: the grid's full-width lines, the band borders and the column rule, the cut line
        // below each receipt.
        if (c.ComEntrega) {
            // Only the last rule of the delivery receipt is checked, the one it is cut along.
            EXPECT_EQ(pagina.RegrasHorizontais(topos[Entrega], topos[Recibo]).back(), 173);
        }
        EXPECT_EQ(pagina.RegrasHorizontais(topos[Recibo], topos[Compensacao]), c.RegrasRecibo);
        EXPECT_EQ(pagina.RegrasHorizontais(topos[Compensacao], topos[Compensacao] + 378), grade);
        // The search starts just below the first rule at 36 and ends at the last one at 309. More
        // than 150 pixels of unbroken line are required, which leaves out the short dividers
        // between single boxes.
        EXPECT_EQ(pagina.RegrasVerticais(topos[Compensacao] + 37, topos[Compensacao] + 309, 150),
                  (QList<int>{0, 512, 716}));

        // The bars fill their picture at (0, 316), 415 x 49.
        const QRectF barras = pagina.Tinta(QRectF(0, 311, 500, 60), topos[Compensacao]);
        // The area searched begins 5 pixels above the expected picture and ends 6 below it, so
        // bars that stick out are noticed, while the rule at 309 stays outside it.
        EXPECT_NEAR(barras.left(), 0, 1);
        EXPECT_NEAR(barras.top(), 316, 1);
        EXPECT_NEAR(barras.width(), 415, 1);
        EXPECT_NEAR(barras.height(), 49, 1);
        // The QR code's modules stand in the middle of its picture at (381, 140), 123 x 97.
        const QRectF qr = pagina.Tinta(QRectF(378, 137, 130, 110), topos[Compensacao]);
        if (c.ComQRCode) {
            // The centre should be at 442.5 across and 188.5 down. The centre is checked and not
            // the edges, because the size of the drawn code depends on how many modules the text
            // needs.
            EXPECT_NEAR(qr.center().x(), 381 + 123 / 2.0, 1.5);
            EXPECT_NEAR(qr.center().y(), 140 + 97 / 2.0, 1.5);
            // A lower limit, so that a few stray dots near the centre don't pass for a code.
            EXPECT_GT(qr.width(), 80);
            EXPECT_LE(qr.width(), 123);
            EXPECT_LE(qr.height(), 97);
        } else {
            // The instruction line used here is short and ends before this area. A longer one
            // would leave ink in it and fail the check without any QR code.
            EXPECT_TRUE(qr.isNull());
        }

        // The common texts come first, then those of the registered receipt if it applies, then
        // those of the case.
        std::vector<Texto> textos = comuns;
        if (c.Registrada)
            textos.insert(textos.end(), cheque.begin(), cheque.end());
        textos.insert(textos.end(), c.Textos.begin(), c.Textos.end());
        for (const Texto &t : textos) {
            SCOPED_TRACE(
                QStringLiteral("%1 (%2, %3)").arg(t.Palavra).arg(t.X).arg(t.Y).toStdString());
            // A free coordinate is replaced by 0 only to have a number to pass on; the two flags
            // tell Palavra to leave that axis out.
            const QPointF perto(std::isnan(t.X) ? 0 : t.X, std::isnan(t.Y) ? 0 : t.Y);
            const QPointF lugar = pagina.Palavra(t.Palavra, topos[t.Faixa], perto, t.Direita,
                                                 std::isnan(t.X), std::isnan(t.Y));
            if (!std::isnan(t.X)) {
                EXPECT_NEAR(lugar.x(), t.X, 1);
            }
            if (!std::isnan(t.Y)) {
                EXPECT_NEAR(lugar.y(), t.Y, 1);
            }
        }
    }
}

// ---- Output ------------------------------------------------------------------------------------

TEST_F(PaginaBoleto, PdfFileIsPrivateSafelyNamedAndAFailureReturnsNoPath)
{
    auto titulo = Titulo("237");
    titulo->SetNossoNumero("41873");
    // A document number that would lead out of the folder if it were used as it is. In the
    // expected name the dots and slashes have become hyphens: ../12/A gives ---12-A, between the
    // nosso número and the date and time.
    titulo->SetNumeroDocumento("../12/A");
    titulo->Instrucoes()->Add("Linha do título");
    TStringList mensagem;
    // A line left from earlier use, to show that the list is replaced by the title's instructions
    // and not added to.
    mensagem.Add("antiga");
    const QString pdf = titulo->GerarPDF("X", "M", &mensagem);
    const QFileInfo arquivo(pdf);
    EXPECT_EQ(arquivo.fileName(), "Tit41873---12-A01032025143005.pdf");
    struct stat pasta {};
    ASSERT_EQ(stat(QFile::encodeName(arquivo.absolutePath()).constData(), &pasta), 0);
    // The mask drops the bits for the kind of file. What remains has to be exactly 0700, access
    // for the owner alone.
    EXPECT_EQ(pasta.st_mode & 0777, 0700u);
    EXPECT_EQ(Linhas(mensagem), QStringList{"Linha do título"});

    // A file that cannot be written (the disk takes no more than 4 kB) is reported and leaves
    // nothing behind.
    QFile::remove(pdf);
    // Taken after the good file is gone, so the comparison at the end shows whether the failed
    // attempt left a partial file.
    const QStringList antes =
        QDir(arquivo.absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    struct rlimit limite {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    // Only the soft limit is lowered. Keeping the hard limit lets the process raise the soft one
    // again without special rights.
    const struct rlimit pequeno = {4096, limite.rlim_max};
    // Writing past the limit sends SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and that error is what the test wants to see
    // reported.
    const auto sinal = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    const QString erro = ErrorOf([&] { titulo->GerarPDF("X", "M", nullptr); });
    // The limit holds for the whole process, so it is lifted, and the signal handler put back,
    // before any expectation is checked.
    setrlimit(RLIMIT_FSIZE, &limite);
    signal(SIGXFSZ, sinal);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(QDir(arquivo.absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              antes);
}

// Two boletos of one second (the same title twice, another of the same nosso número and
// document) are files of their own, each with its own page; a name already taken, by a folder
// too, is passed over.
TEST_F(PaginaBoleto, BoletosOfOneSecondAreFilesOfTheirOwn)
{
    // The clock stands still and both titles have the same nosso número and document number, so
    // the names built from them are equal and only the suffix can tell the files apart.
    auto primeiro = Titulo("237");
    primeiro->SetNossoNumero("41873");
    auto segundo = Titulo("237");
    segundo->SetNossoNumero("41873");
    segundo->SetValorDocumento(Currency::Parse("777,77"));
    const QString linhaPrimeiro = primeiro->CodigoBarra()->LinhaDigitavel();
    const QString linhaSegundo = segundo->CodigoBarra()->LinhaDigitavel();
    // The search for each line in the other file would prove nothing if the two were the same. The
    // different amount makes them differ.
    ASSERT_NE(linhaPrimeiro, linhaSegundo);

    const QString a = primeiro->GerarPDF("X", "A", nullptr);
    const QString b = segundo->GerarPDF("X", "A", nullptr);
    // Drops the four characters of .pdf, so that the numbered names can be built from what is
    // left.
    const QString base = a.chopped(4);
    EXPECT_EQ(QFileInfo(a).fileName(), "Tit41873000123-0101032025143005.pdf");
    EXPECT_EQ(b, base + "_2.pdf");
    // Takes the third name with a folder. The next file has to skip it and become _4, which shows
    // that any existing entry counts and not only a regular file.
    ASSERT_TRUE(QDir().mkdir(base + "_3.pdf"));
    const QString c = primeiro->GerarPDF("X", "A", nullptr);
    EXPECT_EQ(c, base + "_4.pdf");
    EXPECT_TRUE(orlex::test::PdfText(a).contains(linhaPrimeiro));
    EXPECT_TRUE(orlex::test::PdfText(b).contains(linhaSegundo));
    // The second file holds its own page and not the first one's, so the two titles weren't
    // written to each other's names.
    EXPECT_FALSE(orlex::test::PdfText(b).contains(linhaPrimeiro));
    EXPECT_TRUE(orlex::test::PdfText(c).contains(linhaPrimeiro));
    EXPECT_TRUE(QFileInfo(base + "_3.pdf").isDir());
    QDir().rmdir(base + "_3.pdf");
}

// Preview, print and the PDF file's operation letter, each on the layout the bank needs. Printing
// goes to the spooler (no printer is known here): a stand-in `lp` keeps the file it is handed.
TEST_F(PaginaBoleto, PreviewPrintAndPdfOperationsUseTheBanksLayout)
{
    QTemporaryDir spooler;
    ASSERT_TRUE(spooler.isValid());
    QFile lp(spooler.filePath("lp"));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    // The loop in the script does nothing but walk through the arguments, which leaves the last
    // one, the file to print, in $last. It is copied to impresso.pdf in this folder, where the
    // test can read it.
    lp.write(
        QStringLiteral("#!/bin/sh\nfor last; do :; done\ncat \"$last\" > \"%1/impresso.pdf\"\n")
            .arg(spooler.path())
            .toUtf8());
    lp.close();
    lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front of the rest, so its lp is found before a real one. The old value is
    // put back at the end of the test, since this folder is then deleted.
    qputenv("PATH", spooler.path().toUtf8() + ':' + path);
    QStringList vistos;
    // Instead of showing a window, the handler notes the class of the report and its digitable
    // line. The cast relies on this test previewing only boletos. The handler refers to local
    // variables and has to be removed before the test returns.
    orlex::report::SetPreviewHandler([&](TQuickRep *relatorio) {
        vistos << relatorio->ClassName() + u' ' +
                      Texto(*static_cast<TBoleto *>(relatorio), "txtLinhaDigitavel3");
    });
    const QString impresso = spooler.filePath("impresso.pdf");
    // Tells whether something was printed since the last call and whether it is the expected
    // single page. It deletes the file each time; otherwise one printed page would answer for
    // every later operation.
    auto impressoLe = [&](const QString &ALinha) {
        const bool lido = QFileInfo::exists(impresso) && PdfPageCount(impresso) == 1 &&
                          orlex::test::PdfText(impresso).contains(ALinha);
        QFile::remove(impresso);
        return lido;
    };

    // The rows for bank 399 show that the layout follows the registration as well as the bank:
    // registered it takes the general one, otherwise its own.
    const struct {
        const char *Banco;
        int Registrada;
        const char *Layout;
    } casos[] = {{"237", 1, "TBoleto"},
                 {"399", 1, "TBoleto"},
                 {"399", 0, "TBoletoSemRegistro"},
                 {"104", 1, "TBoleto104"},
                 {"021", 1, "TBoleto021"}};
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.Banco) + " " + std::to_string(c.Registrada));
        auto titulo = Titulo(c.Banco);
        titulo->SetNossoNumero(QString::number(61000 + ++n));
        titulo->SetCobrancaRegistrada(c.Registrada);
        const QString linha = titulo->CodigoBarra()->LinhaDigitavel();
        const QString visto = QString::fromLatin1(c.Layout) + u' ' + linha;

        vistos.clear();
        titulo->Visualizar();
        EXPECT_EQ(vistos, QStringList{visto});
        titulo->Imprimir();
        // Has to be called even where the result seems obvious, because it also clears the file
        // before the PDF operations below.
        EXPECT_TRUE(impressoLe(linha));

        // "X" and an empty operation write the file only; "V" previews it, "I" prints it too.
        for (const char *operacao : {"X", "", "V", "I", "v"}) {
            // The lower-case v is expected to do nothing beyond writing the file, so the letters
            // are case-sensitive.
            SCOPED_TRACE(operacao);
            vistos.clear();
            const QString pdf = titulo->GerarPDF(operacao, "A", nullptr);
            EXPECT_TRUE(orlex::test::PdfText(pdf).contains(linha));
            // Compared as std::string, by content. For an operation that doesn't preview, the list
            // has to be empty and not just lack the expected entry.
            EXPECT_EQ(vistos, operacao == std::string("V") ? QStringList{visto} : QStringList());
            // The same call checks both directions: a page for I, and no page for the other
            // operations.
            EXPECT_EQ(impressoLe(linha), operacao == std::string("I"));
            // Each operation writes the same title in the same frozen second, so removing the file
            // frees its name for the next one.
            QFile::remove(pdf);
        }
    }
    orlex::report::SetPreviewHandler(nullptr);
    qputenv("PATH", path);
}

// The compensation section's picture is the same whichever optional sections the title prints
// (without the registration section the section stands higher on the page, with both it is on a
// second page): the frame of the page from x 35 to 762 and from y 720 down, where the section
// prints below the payer's receipt and the registration section.
TEST_F(PaginaBoleto, TheCompensationSectionPictureIsTheSameWhicheverSectionsPrint)
{
    auto titulo = Titulo("237");
    titulo->SetNossoNumero("41873");
    titulo->SetImprimeComprovanteEntrega(aNao);
    titulo->SetImprimeFichaRegistro(tSim);
    // With only the registration section on, the page has the arrangement whose lower part serves
    // as the reference for all four cases.
    const QImage pagina = titulo->ImagemBoleto();
    QImage referencia(pagina.width(), pagina.height() - 719, QImage::Format_RGB32);
    referencia.fill(Qt::white);
    QPainter pintor(&referencia);
    // The piece is 727 pixels wide and, on a page of 1123 rows, 403 high. It is stretched to fill
    // the 794 x 404 of the reference, so the result depends on the scaling as well as on the
    // frame.
    pintor.drawImage(referencia.rect(), pagina, QRect(35, 720, 762 - 35, pagina.height() - 720));
    // The painter has to let go of the image before the next line converts and replaces it.
    pintor.end();
    // A fixed threshold turns each dot black or white by itself. Dithering by diffusion would
    // spread differences to the neighbours, and the comparison below is exact, dot by dot.
    referencia = referencia.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);

    const struct {
        TImprimeComprovanteEntrega Entrega;
        TImprimeFichaRegistro Registro;
    } casos[] = {{aNao, tNao}, {aSim, tNao}, {aSim, tSim}, {aNao, tSim}};
    // The first case prints neither optional section and the third both, so the section is taken
    // from three or more arrangements of the page and has to look the same in each.
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.Entrega) + " " + std::to_string(c.Registro));
        titulo->SetImprimeComprovanteEntrega(c.Entrega);
        titulo->SetImprimeFichaRegistro(c.Registro);
        EXPECT_TRUE(titulo->ImagemFichaCompensacao() == referencia);
    }
}

TEST_F(PaginaBoleto, PicturesOfThePageAndTheHsbcModule)
{
    auto titulo = Titulo("399");
    titulo->SetCobrancaRegistrada(0);
    const QImage boleto = titulo->ImagemBoleto();
    EXPECT_EQ(boleto.format(), QImage::Format_Mono);
    // An A4 page at 96 dpi: 210 mm are 793.7 dots and 297 mm are 1122.5, rounded to 794 and 1123.
    EXPECT_EQ(boleto.size(), QSize(794, 1123));
    const QImage ficha = titulo->ImagemFichaCompensacao();
    // As wide as the page but only 404 rows high, the same size as the reference picture in the
    // test above.
    EXPECT_EQ(ficha.size(), QSize(794, 1123 - 719));
    // The three texts are added as numbers with a decimal comma: 1 + 2 + 3,5 gives 6,5. A text
    // that is no number raises an error that names it, as the next line checks.
    EXPECT_EQ(titulo->ModuloHsbc("1", "2", "3,5"), "6,5");
    EXPECT_TRUE(ErrorOf([&] { titulo->ModuloHsbc("1", "x", "3"); }).contains("x"));
}

} // namespace
