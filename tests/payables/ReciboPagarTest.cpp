// Payment receipts of payable titles: the layout by the configuration, the receipt date, the
// C and D wording, the charges and discounts (a discount that never grows with lateness, a
// percentage told from an amount); on a scratch suite database each of the six layouts printed
// to PDF and read back with pdftotext (one receipt per payee with its own paid total, the
// customer as payee, the day's payments of C and D through the date prompt), and the refusals.
#include "frame/U_Funcoes.h"
#include "payables/FormulariosRegrasPagar.h"
#include "payables/ReciboPagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace beside QString and not in the anonymous one below. With it a failed comparison shows
// the text in quotes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// These rules are plain functions of their arguments, so this test needs neither the form nor a
// database.
TEST(ReciboPagarRegras, LayoutDateAndWording)
{
    // The setting is matched exactly, upper case included: "LAYOUT_B" gives B, while "layout_b"
    // and an empty setting fall back to A.
    const std::pair<const char *, TLayoutRecibo> layouts[] = {
        {"LAYOUT_B", TLayoutRecibo::B}, {"LAYOUT_C", TLayoutRecibo::C}, {"LAYOUT_D", TLayoutRecibo::D},
        {"LAYOUT_E", TLayoutRecibo::E}, {"LAYOUT_F", TLayoutRecibo::F}, {"", TLayoutRecibo::A},
        {"LAYOUT_A", TLayoutRecibo::A}, {"layout_b", TLayoutRecibo::A},
    };
    for (const auto &[texto, layout] : layouts)
        EXPECT_EQ(LayoutRecibo(QString::fromUtf8(texto)), layout) << texto;
    // C and D are the layouts that open the date prompt, so a test printing with them has to
    // script that prompt first.
    EXPECT_TRUE(PedeDataPagamento(TLayoutRecibo::C));
    EXPECT_TRUE(PedeDataPagamento(TLayoutRecibo::D));
    EXPECT_FALSE(PedeDataPagamento(TLayoutRecibo::B));
    // Layout A does not ask for a payment: further down it prints title C-1, which has no payment
    // row, where layout B refuses the same title.
    EXPECT_FALSE(ConfereValorPago(TLayoutRecibo::A));

    // The day keeps its leading zero and the month is written in lower case. In the second date
    // 0.7 is a time of day, 16:48, and must not push the 18th on to the 19th.
    EXPECT_EQ(DataRecibo(EncodeDate(2024, 3, 5)), QStringLiteral("05 de março de 2024"));
    EXPECT_EQ(DataRecibo(EncodeDate(2026, 12, 18) + 0.7), QStringLiteral("18 de dezembro de 2026"));
    // The words come with their own parentheses, and one cent takes the singular, with no part for
    // the reais.
    EXPECT_EQ(ExtensoRecibo(1500), QStringLiteral("(mil e quinhentos reais)"));
    EXPECT_EQ(ExtensoRecibo(0.01), QStringLiteral("(um centavo)"));

    // Both ends of the accepted range belong to it: 1 January 1970 is the first valid day and
    // today plus 3650 days the last, so one day beyond either end is refused.
    const TDateTime hoje = EncodeDate(2026, 12, 18);
    EXPECT_TRUE(DataReciboValida(EncodeDate(1970, 1, 1), hoje));
    EXPECT_FALSE(DataReciboValida(EncodeDate(1969, 12, 31), hoje));
    EXPECT_TRUE(DataReciboValida(hoje + 3650, hoje));
    EXPECT_FALSE(DataReciboValida(hoje + 3651, hoje));

    // A baixa of 0 stands for a title that is not settled yet; baixa and pagamento are compared as
    // days.
    struct Caso {
        int qtd;
        TDateTime baixa, pagamento;
        const char *texto;
    };
    const TDateTime d1 = EncodeDate(2024, 3, 5), d2 = EncodeDate(2024, 3, 12);
    // A single payment on the settlement day is "total", even with a time of day (d1 + 0.4). With
    // two, the settlement day gives "final". A day before the settlement, or no settlement at all,
    // gives "parcial", and a count of zero gives an empty text.
    const Caso casos[] = {
        {1, d1, d1 + 0.4, "referente ao pagamento total do(s):"},
        {1, 0, d1, "referente ao pagamento parcial do(s):"},
        {1, d2, d1, "referente ao pagamento parcial do(s):"},
        {2, d2, d1, "referente ao pagamento parcial do(s):"},
        {2, d2, d2, "referente ao pagamento final do(s):"},
        {0, d2, d2, ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ReferenciaPagamento(c.qtd, c.baixa, c.pagamento), QString::fromUtf8(c.texto)) << c.qtd;
}

TEST(ReciboPagarRegras, ChargesAndDiscounts)
{
    // The expected sums below are counted from this due date, 10 March 2024, so moving it also
    // means moving the fixed dates of 1 and 8 March in the table.
    const TDateTime venc = EncodeDate(2024, 3, 10);
    // The title the rows start from. Its amounts are chosen so that each part can be told apart in
    // a sum: fine 20, interest 1.50 a day, fixed interest 3, rebate 7, daily discount 0.50.
    TTituloRecibo base;
    base.Valor = 1000;
    // The net value has to differ from Valor here: when the two are equal the discount is left
    // out, as the "value is the net value" row expects (7 instead of 57).
    base.ValorLiquido = 950;
    base.Multa = 20;
    base.MoraDiaria = 1.5;
    base.ValorJuros = 3;
    base.Desconto = 5;
    // With "P" the Desconto of 5 is a percentage, 5% of 1000 = 50; with "V" it is the amount 5
    // itself.
    base.TipoDesconto = QStringLiteral("P");
    base.Abatimento = 7;
    base.DescontoDiario = 0.5;
    // Both due dates are the same day, so the expected sums hold whichever of the two a rule
    // counts from.
    base.VencimentoOriginal = venc;
    base.Vencimento = venc;
    // Each row names the day of printing and one change to the base title; muda gets the title by
    // reference and edits it in place.
    struct Caso {
        const char *nome;
        TDateTime hoje;
        std::function<void(TTituloRecibo &)> muda;
        double acrescimos, descontos;
    };
    // In the settled row the discount goes by the settlement on the 8th, two days before the due
    // date, so the 50 is given although printing is 30 days late; interest counts to the print
    // day, 30 x 1.50 = 45. In the last row the discount date, 1 March, has passed by the 9th, so
    // the 50 drops out and the rebate and one day of daily discount remain, 7 + 0.50.
    const Caso casos[] = {
        // Four days early: no fine, 5% of 1000, the rebate, four days of daily discount.
        {"early", venc - 4, [](TTituloRecibo &) {}, 3, 50 + 7 + 2},
        {"on the day", venc, [](TTituloRecibo &) {}, 3, 50 + 7},
        // Ten days late: the fine once, ten days of interest; the discount is not given and does
        // not grow with the days.
        {"late", venc + 10, [](TTituloRecibo &) {}, 20 + 15 + 3, 7},
        {"amount discount", venc, [](TTituloRecibo &t) { t.TipoDesconto = QStringLiteral("V"); }, 3, 5 + 7},
        {"value is the net value", venc, [](TTituloRecibo &t) { t.ValorLiquido = 1000; }, 3, 7},
        {"settled before its due date", venc + 30, [](TTituloRecibo &t) { t.Baixa = EncodeDate(2024, 3, 8); },
         20 + 45 + 3, 50 + 7},
        {"discount date limits it", venc - 1, [](TTituloRecibo &t) { t.DataDesconto = EncodeDate(2024, 3, 1); },
         3, 7 + 0.5},
    };
    for (const Caso &c : casos) {
        // A fresh copy for each row, so that one row's change does not reach the next.
        TTituloRecibo t = base;
        c.muda(t);
        // The added 0.6 is a time of day: days must be counted whole, so that printing in the
        // afternoon of the due date is still "on the day" and brings no fine.
        const TEncargosRecibo e = EncargosRecibo(t, c.hoje + 0.6);
        EXPECT_DOUBLE_EQ(e.Acrescimos, c.acrescimos) << c.nome;
        EXPECT_DOUBLE_EQ(e.Descontos, c.descontos) << c.nome;
    }
    // 10% of 333.33 is 33.333, rounded to cents as 33.33; as an amount the 10 comes back unchanged
    // whatever the title's value.
    EXPECT_DOUBLE_EQ(ValorDescontoTitulo(333.33, 10, QStringLiteral("P")), 33.33);
    EXPECT_DOUBLE_EQ(ValorDescontoTitulo(333.33, 10, QStringLiteral("V")), 10);
}

// Builds a new suite database, connection and form for each test, so a layout or row changed in
// one test does not reach another. The tests choose a layout with Layout, describe the grid's
// selection with Selecao and compare the text returned by Imprime; the refusal test calls the form
// directly.
class ReciboPagar : public ::testing::Test {
protected:
    // The application object is needed before a form can be created, and one serves the whole
    // group of tests.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // The PDFs are written to this folder; a fatal failure here ends SetUp and the test body
        // is not run.
        ASSERT_TRUE(Pasta.isValid());
        RegisterPayablesRegrasFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // The user and company must agree with the EMPRESA_USUARIO and EMPRESA rows inserted
        // below.
        Sessao->Context().User = QStringLiteral("MSILVA");
        Sessao->Context().Empresa = 1;
        // Base puts the seeding connection under the name Data_Base, so what is read through that
        // name is on the same connection as the rows inserted through Sessao.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Many expected texts rest on these rows. Supplier 500 has bank data for layout A's
        // account line, 501 is a person with a CPF, 502 has no tax number, and customer 700 is the
        // payee of title 4. Agency, account and movement go in the order in which they refer to
        // each other, leading from the movement to bank 1.
        for (const char *sql : {
                 "UPDATE ORLEX.CONFIG_ORLEX SET RECIBO_TITULO_PAGAR = 1",
                 "INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('MSILVA', 0)",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, "
                 "NUMERO, CIDADE, UF, CEP, TELEFONE) VALUES (1, 'CERRADO AGRO LTDA', '11222333000181', '1234567', "
                 "'AV DAS PALMEIRAS', '100', 'RIO VERDE', 'GO', '75900000', '6436210000')",
                 "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, "
                 "NUMERO, CIDADE, UF, FONE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, "
                 "DIGITO_CONTA_CORRENTE) VALUES (500, 'ADUBOS DO VALE SA', 'J', '11444777000161', 'RUA A', '10', "
                 "'JATAI', 'GO', '6436300000', 1, 1234, '5', 98765, '0')",
                 "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CIDADE) "
                 "VALUES (501, 'JOSE DA SILVA', 'F', '52998224725', 'MINEIROS')",
                 "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CIDADE) "
                 "VALUES (502, 'TRANSPORTES RAPIDO LTDA', 'J', 'CATALAO')",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CIDADE, UF, ENDERECO, "
                 "NUMERO, FONE) VALUES (700, 'FAZENDA BOA VISTA', 'J', '11222333000262', 'ACREUNA', 'GO', "
                 "'ROD GO 164', 'KM 5', '6435550000')",
                 "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, PAGAR) "
                 "VALUES (1, 'PAGAMENTO BANCO', 'B', 0, 1)",
                 "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, PAGAR) "
                 "VALUES (29, 'TRANSFERENCIA', 'B', 0, 1)",
                 "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO DO BRASIL')",
                 "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                 "VALUES (3, 'DM', 'DUPLICATA')",
                 "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, 3040)",
                 "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, "
                 "NUMERO_CONTA) VALUES (1, 1, 1, 55501)",
                 "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_EMPRESA, "
                 "SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES "
                 "(1, 1, 1, DATE '2024-03-10', 3, 'CH 4471', 1000)",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
        // Titles: two of one supplier (one settled on the 10th, one in two parts on the 5th and
        // the 12th), one of a person paid within a payment of several titles, one whose
        // customer is the payee, one open and partly paid.
        Titulo(1, "NF-100", 500, "NULL", 1000, "DATE '2024-03-10'", "'SAFRA 2024'");
        // Its 500 is covered by payments 2 and 3, 200 on the 5th and 300 on the 12th, and the
        // settlement date is the day of the last one. Wordings "parcial" and "final" depend on
        // this.
        Titulo(2, "NF-101", 500, "NULL", 500, "DATE '2024-03-12'", "NULL");
        Titulo(3, "X-1", 501, "NULL", 300, "DATE '2024-03-10'", "NULL");
        // This title has no payment on purpose: layout A prints it from its value, and layouts B
        // and C must refuse it.
        Titulo(4, "C-1", 500, "700", 200, "NULL", "NULL");
        // Paid 100 out of 400 and left without a settlement date, so its receipt has to state 100
        // and leave out the full discharge.
        Titulo(5, "F-1", 502, "NULL", 400, "NULL", "'FRETE'");
        // The one payment tied to a bank movement; the others pass NULL, and their receipts show
        // no bank.
        Pagamento(1, 1, 1, "2024-03-10", 1000, "1", "'CH 4471'", "NULL");
        Pagamento(2, 2, 1, "2024-03-05", 200, "NULL", "'TED 01'", "'PRIMEIRA PARTE'");
        Pagamento(3, 2, 29, "2024-03-12", 300, "NULL", "'TED 02'", "'SALDO'");
        Pagamento(4, 5, 1, "2024-03-10", 100, "NULL", "'PIX 9'", "NULL");
        // Title 3 is paid through this table alone, with no PAGAMENTO_TITULO row, so its receipts
        // prove that payments of both tables are read.
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, "
                                       "SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR_LIQUIDO) VALUES "
                                       "(1, 3, 1, DATE '2024-03-10', 300)"),
                        {});
        F = TF_Titulo_Pagar_DataPagamento::Create(nullptr);
    }
    // TearDown runs before the members are destroyed, so the form goes while its database is still
    // there. It also runs when SetUp stopped early; F is then still null and the delete does
    // nothing.
    void TearDown() override { delete F; }
    // The cliente, baixa and observacao arguments go into the statement as SQL, so a caller passes
    // NULL, or a literal with its own quotes or DATE; numero is quoted here. Issue date, due date,
    // species and company are fixed, and expected texts such as "Emissão(ões): 01/02/2024" rely on
    // them.
    void Titulo(int chave, const char *numero, int fornecedor, const char *cliente, double valor,
                const char *baixa, const char *observacao)
    {
        // Each arg call fills the lowest number still open, so their order must follow the column
        // order. A double is written with six significant digits by default, which is enough for
        // the round values used here.
        Sessao->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
                           "SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, "
                           "VALOR, DATA_BAIXA, OBSERVACAO) VALUES (%1, 1, '%2', 3, %3, %4, DATE '2024-02-01', "
                           "DATE '2024-03-10', DATE '2024-03-10', %5, %6, %7)")
                .arg(chave)
                .arg(QString::fromUtf8(numero))
                .arg(fornecedor)
                .arg(QString::fromUtf8(cliente))
                .arg(valor)
                .arg(QString::fromUtf8(baixa), QString::fromUtf8(observacao)),
            {});
    }
    // As in Titulo, movimento, documento and observacao are SQL text while data is quoted here.
    // The same %5 fills gross and net, so the two values are equal in each payment.
    void Pagamento(int id, int titulo, int tipo, const char *data, double valor, const char *movimento,
                   const char *documento, const char *observacao)
    {
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, "
                                       "SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO, "
                                       "SEQUENCIAL_MOVIMENTO_BANCARIO, DOCUMENTO, OBSERVACAO, MOEDA_PAGAMENTO) VALUES "
                                       "(%1, %2, %3, DATE '%4', %5, %5, %6, %7, %8, NULL)")
                            .arg(id)
                            .arg(titulo)
                            .arg(tipo)
                            .arg(QString::fromUtf8(data))
                            .arg(valor)
                            .arg(QString::fromUtf8(movimento), QString::fromUtf8(documento),
                                 QString::fromUtf8(observacao)),
                        {});
    }
    // Sets the configured layout for the prints that follow. Tests change it between prints on the
    // same form, so the setting has to be read at each print and not kept from the form's
    // creation.
    void Layout(const char *layout)
    {
        Sessao->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET IMPRIME_RECIBO_PAGAR = '%1'")
                            .arg(QString::fromUtf8(layout)),
                        {});
    }
    // Describes the grid as the form would receive it: the marked titles and the current row.
    // Passing a current title that is not among the marked ones gives the "nothing selected" case.
    TSelecaoTitulosPagar Selecao(QList<double> titulos, double atual, const QString &numero)
    {
        TSelecaoTitulosPagar s;
        // Must be cleared by hand, since a selection left at its defaults counts as an empty list
        // and prints nothing.
        s.ListaVazia = false;
        s.Selecionados = titulos;
        s.Atual = atual;
        s.AtualSelecionado = titulos.contains(atual);
        s.EmpresaAtual = 1;
        s.NumeroAtual = numero;
        return s;
    }
    // The receipt's PDF as text, its lines joined by "|" with their runs of blanks as one.
    QString Imprime(const TSelecaoTitulosPagar &s, const QString &nome, int *paginas = nullptr)
    {
        const QString arquivo = Pasta.filePath(nome + QStringLiteral(".pdf"));
        EXPECT_TRUE(F->ImprimeRecibos(s, arquivo)) << nome.toStdString();
        if (paginas)
            *paginas = orlex::test::PdfPageCount(arquivo);
        orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 70), QStringLiteral("Recibo_") + nome);
        QStringList linhas = orlex::test::PdfLines(arquivo);
        // Layout spacing would otherwise leak into the expected texts. The joining "|" also lets a
        // check pin the end of a line, as "recibo.|" does for the short discharge.
        for (QString &l : linhas)
            l = l.simplified();
        return linhas.join(u'|');
    }

    // Declared first and so destroyed last; the folder and the PDFs in it are removed with it.
    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    TF_Titulo_Pagar_DataPagamento *F = nullptr;
};

TEST_F(ReciboPagar, LayoutBOneReceiptPerPayeeWithItsOwnPaidTotal)
{
    Layout("LAYOUT_B");
    int paginas = 0;
    // Both titles belong to supplier 500, so they share one receipt: 1000 + (200 + 300) = 1500.
    // The heading counts twice on the single page because the receipt is printed in two copies;
    // the match is case-sensitive, so "presente recibo" is not counted.
    const QString um = Imprime(Selecao({1, 2}, 1, QStringLiteral("NF-100")), QStringLiteral("B_um"), &paginas);
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(um.count(QStringLiteral("Recibo")), 2) << um.toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("1ª Via"))) << um.toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("2ª Via")));
    EXPECT_TRUE(um.contains(QStringLiteral("Valor Recebido")));
    EXPECT_TRUE(um.contains(QStringLiteral("a importância líquida de R$ 1.500,00 (mil e quinhentos reais)")))
        << um.toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("referente ao pagamento do(s):")));
    EXPECT_TRUE(um.contains(QStringLiteral("Título(s): NF-100, NF-101")));
    EXPECT_TRUE(um.contains(QStringLiteral("Emissão(ões): 01/02/2024, 01/02/2024")));
    EXPECT_TRUE(um.contains(QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma")));
    // Both titles are settled, which is what allows the full discharge; the open title in the
    // layout F test gets the short sentence.
    EXPECT_TRUE(um.contains(QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e "
                                           "irrevogável quitação, nada mais tendo a receber.")))
        << um.toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("Nome ADUBOS DO VALE SA")));
    EXPECT_TRUE(um.contains(QStringLiteral("CPF/CNPJ: 11.444.777/0001-61")));
    EXPECT_TRUE(um.contains(QStringLiteral("Filial AV DAS PALMEIRAS 100")));
    EXPECT_TRUE(um.contains(QStringLiteral("Endereço RIO VERDE-75900000")));
    EXPECT_FALSE(um.contains(QStringLiteral("Vencimento(s):")));

    // Two payees give two pages, each with its own sum, 1000 and 300, and not the 1300 of the
    // whole selection. The current title is the second one, which must not change the grouping.
    const QString dois = Imprime(Selecao({1, 3}, 3, QStringLiteral("X-1")), QStringLiteral("B_dois"), &paginas);
    EXPECT_EQ(paginas, 2);
    EXPECT_TRUE(dois.contains(QStringLiteral("a importância líquida de R$ 1.000,00 (mil reais)"))) << dois.toStdString();
    EXPECT_TRUE(dois.contains(QStringLiteral("a importância líquida de R$ 300,00 (trezentos reais)")));
    EXPECT_TRUE(dois.contains(QStringLiteral("CPF/CNPJ: 529.982.247-25")));
}

TEST_F(ReciboPagar, LayoutsEAndFAndA)
{
    Layout("LAYOUT_E");
    const QString e = Imprime(Selecao({1}, 1, QStringLiteral("NF-100")), QStringLiteral("E"));
    EXPECT_TRUE(e.contains(QStringLiteral("Vencimento(s): 10/03/2024"))) << e.toStdString();

    Layout("LAYOUT_F");
    const QString f = Imprime(Selecao({5}, 5, QStringLiteral("F-1")), QStringLiteral("F"));
    EXPECT_TRUE(f.contains(QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa")))
        << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("Data de Emissão: 01/02/2024")));
    EXPECT_TRUE(f.contains(QStringLiteral("Observação: FRETE")));
    EXPECT_TRUE(f.contains(QStringLiteral("Através das formas de Pagamento:")));
    // Payment 4 has no bank movement, so the document reads "(0) 0" and its own PIX 9 does not
    // appear here.
    EXPECT_TRUE(f.contains(QStringLiteral("Tipo: PAGAMENTO BANCO Documento: (0) 0 Data: 10/03/2024 Valor : 100,00")))
        << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("Inscrição Estadual 1234567")));
    // A payment of several titles at once shows the title's species and number.
    const QString varios = Imprime(Selecao({3}, 3, QStringLiteral("X-1")), QStringLiteral("F_fatura"));
    EXPECT_TRUE(varios.contains(QStringLiteral("Tipo: PAGAMENTO BANCO Documento: (DM) X-1 Data: 10/03/2024 Valor : 300,00")))
        << varios.toStdString();
    // A bank payment shows the movement's species and document.
    const QString banco = Imprime(Selecao({1}, 1, QStringLiteral("NF-100")), QStringLiteral("F_banco"));
    EXPECT_TRUE(banco.contains(QStringLiteral("Documento: (3) CH 4471 Data: 10/03/2024 Valor : 1.000,00")))
        << banco.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("CNPJ 11.222.333/0001-81")));
    // An open title: the receipt gives no full discharge.
    EXPECT_TRUE(f.contains(QStringLiteral("Por ser verdade, firmo o presente recibo.|"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("RIO VERDE - GO,")));
    // A title of 400.00 paid 100.00: the words say what the receipt states.
    EXPECT_TRUE(f.contains(QStringLiteral("a importância líquida de R$ 100,00 (cem reais)"))) << f.toStdString();

    Layout("");
    int paginas = 0;
    // Title 4 goes to customer 700 and title 1 to supplier 500, hence two headings. Title 4 has no
    // payment, so the 200 in words is the title's value.
    const QString a = Imprime(Selecao({4, 1}, 4, QStringLiteral("C-1")), QStringLiteral("A"), &paginas);
    // pdftotext reads the spaced heading "R E C I B O" as one word.
    EXPECT_EQ(a.count(QStringLiteral("RECIBO")), 2) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("Recebemos de CERRADO AGRO LTDA")));
    EXPECT_TRUE(a.contains(QStringLiteral("A Importância de : (duzentos reais)"))) << a.toStdString();
    EXPECT_TRUE(a.contains(QStringLiteral("Referente a: C-1")));
    EXPECT_TRUE(a.contains(QStringLiteral("FAZENDA BOA VISTA"))); // the customer is the payee
    EXPECT_TRUE(a.contains(QStringLiteral("RIO VERDE, 10 de março de 2024")));
    // Comes from the bank columns of supplier 500, the payee of the second receipt.
    EXPECT_TRUE(a.contains(QStringLiteral("BANCO 1 AGENCIA 1234-5 C/ CORRENTE 98765-0")));
}

TEST_F(ReciboPagar, LayoutsCAndDAskTheDayAndWordTheDaysPayments)
{
    Layout("LAYOUT_D");
    // Makes a handler for the date prompt: it checks the date proposed, sets dia and presses OK.
    // The day is captured by value because the handler runs later, inside Imprime, when this call
    // has already returned. The fixed 12/03/2024 ties it to title 2.
    auto escolhe = [this](TDateTime dia) {
        return [this, dia](TForm *) {
            EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), F->data_pagamento->Date()),
                      QStringLiteral("12/03/2024")); // the title's latest payment
            F->data_pagamento->SetDate(dia);
            orlex::test::SavePicture(F, QStringLiteral("InformeAData"));
            F->B_OKClick(F->B_OK);
        };
    };
    {
        // The prompt is modal and opens inside Imprime, so its handler has to be in place before
        // the print starts.
        orlex::test::TUiScript script;
        script.OnModal(escolhe(EncodeDate(2024, 3, 5)));
        // Of the title's 500 only the 200 paid on the 5th counts, and the settlement on the 12th
        // makes that day's payment partial.
        const QString d = Imprime(Selecao({2}, 2, QStringLiteral("NF-101")), QStringLiteral("D_parcial"));
        // Layout D prints a single copy, unlike B and C with two.
        EXPECT_EQ(d.count(QStringLiteral("  Recibo").trimmed()), 1);
        EXPECT_TRUE(d.contains(QStringLiteral("referente ao pagamento parcial do(s):"))) << d.toStdString();
        EXPECT_TRUE(d.contains(QStringLiteral("a importância líquida de R$ 200,00 (duzentos reais)")));
        // Without a movement nothing follows the dash, even though supplier 500 has a bank of its
        // own: the bank is not taken from the payee.
        EXPECT_TRUE(d.contains(QStringLiteral("PAGAMENTO BANCO Nº TED 01 do Banco -")));
        EXPECT_TRUE(d.contains(QStringLiteral("RIO VERDE, 05 de março de 2024")));
        EXPECT_DOUBLE_EQ(F->v_valor_titulo, 200);
    }
    {
        orlex::test::TUiScript script;
        script.OnModal(escolhe(EncodeDate(2024, 3, 12)));
        const QString d = Imprime(Selecao({2}, 2, QStringLiteral("NF-101")), QStringLiteral("D_final"));
        EXPECT_TRUE(d.contains(QStringLiteral("referente ao pagamento final do(s):"))) << d.toStdString();
        // Type 29 is worded without "Nº" and the document, although payment 3 carries TED 02.
        EXPECT_TRUE(d.contains(QStringLiteral("TRANSFERENCIA do Banco -")));
    }
    Layout("LAYOUT_C");
    {
        orlex::test::TUiScript script;
        // Accepts the proposed date unchanged. For title 1 that is the 10th, the day of its only
        // payment and of its settlement, which gives the "total" wording.
        script.OnModal([this](TForm *) { F->B_OKClick(F->B_OK); });
        const QString c = Imprime(Selecao({1}, 1, QStringLiteral("NF-100")), QStringLiteral("C"));
        EXPECT_EQ(c.count(QStringLiteral("Via")), 2);
        EXPECT_TRUE(c.contains(QStringLiteral("referente ao pagamento total do(s):"))) << c.toStdString();
        // Payment 1 has movement 1, so here the bank's number and name can be filled in.
        EXPECT_TRUE(c.contains(QStringLiteral("PAGAMENTO BANCO Nº CH 4471 do Banco 1 - BANCO DO BRASIL")))
            << c.toStdString();
        EXPECT_TRUE(c.contains(QStringLiteral("Observações:")));
    }
}

TEST_F(ReciboPagar, RefusalsPrintNothing)
{
    Layout("LAYOUT_B");
    // All the refusals below are given the same path, so the single check at the end covers each
    // of them.
    const QString arquivo = Pasta.filePath(QStringLiteral("nada.pdf"));
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        int focos = 0;
        // Title 1 is marked but the current row is title 2; that alone is enough for the refusal,
        // and the focus must go back to the grid exactly once.
        TSelecaoTitulosPagar s = Selecao({1}, 2, QStringLiteral("NF-101"));
        s.FocaGrade = [&] { ++focos; };
        EXPECT_FALSE(F->ImprimeRecibos(s, arquivo));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
        EXPECT_EQ(focos, 1);
    }
    {
        orlex::test::TUiScript script;
        TSelecaoTitulosPagar s;
        EXPECT_FALSE(F->ImprimeRecibos(s, arquivo)); // an empty list: silently nothing
    }
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        // Layout B needs a payment, and the message names the title by the NumeroAtual of the
        // selection.
        EXPECT_FALSE(F->ImprimeRecibos(Selecao({4}, 4, QStringLiteral("C-1")), arquivo));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Não existe pagamento para o título C-1!"));
    }
    Layout("LAYOUT_C");
    {
        orlex::test::TUiScript script;
        script.Answer(mrOk);
        // The same unpaid title under C gets the message about the date instead; only a message
        // answer is prepared here, with no handler for the prompt.
        EXPECT_FALSE(F->ImprimeRecibos(Selecao({4}, 4, QStringLiteral("C-1")), arquivo));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Não existe Pagamento nesta data!"));
    }
    {
        // An empty date keeps the prompt open; Cancela prints nothing.
        orlex::test::TUiScript script;
        // Pressing OK with no date shows the message, answered by the mrOk prepared below, and
        // must leave the form visible. Cancela then has to be pressed, or the modal prompt would
        // not end. Title 1 does have a payment, so the date and the cancel are what stop the
        // print.
        script.OnModal([this](TForm *) {
            F->data_pagamento->SetText(QString());
            F->B_OKClick(F->B_OK);
            EXPECT_TRUE(F->Visible());
            F->B_CancelaClick(F->B_Cancela);
        });
        script.Answer(mrOk);
        EXPECT_FALSE(F->ImprimeRecibos(Selecao({1}, 1, QStringLiteral("NF-100")), arquivo));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Informe uma data válida !"));
    }
    // Checked last, after each refusal has had its chance to write the file.
    EXPECT_FALSE(QFile::exists(arquivo));
}

} // namespace
