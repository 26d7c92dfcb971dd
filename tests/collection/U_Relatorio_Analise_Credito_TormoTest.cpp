// The credit-analysis report on the collection fixture, on the engine of the test run (the
// embedded one, or ORLEX_TEST_ENGINE=postgresql): a customer alone and its store network, with
// and without occurrences; a title paid in three receipts; a returned and a paid cheque; the
// open and paid choices; the checks of the window; the opening from the customer history;
// the pages read back from the PDF.
#include "collection/HistoricoClientePagina.h"
#include "collection/U_Rel_Analise_Credito_Tormo.h"
#include "collection/U_Relatorio_Analise_Credito_Tormo.h"
#include "collection/AcompanhamentoForms.h"

#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/report/QuickRpt.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/SuiteRoutines.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using orlex::test::TUiScript;

namespace {

TEST(AnaliseCreditoAtraso, DelayTextsOfTitleAndChequeLines)
{
    // A negative delay means days before the due date, and the sign is dropped in the text: -3 on
    // an open document reads "a vencer em - 3 dias", where the dash belongs to the wording.
    // Situation D has a text for cheques only, and only when the delay is positive. A delay of
    // zero or a null value gives an empty text.
    const struct {
        QVariant atraso;
        const char *situacao;
        const char *titulo, *cheque;
    } casos[] = {
        {-3, "A", "a vencer em - 3 dias", "a vencer em - 3 dias"},
        {12, "A", "atrasado - 12 dias", "atrasado - 12 dias"},
        {-5, "L", "c/antec.de 5 dias", "pago c/antec.de 5 dias"},
        {7, "L", "c/atraso de 7 dias", "pago c/atraso de 7 dias"},
        {4, "D", "", "devolvido a - 4 dias"},
        {0, "L", "", ""},
        {QVariant(), "A", "", ""},
        {-2, "D", "", ""},
    };
    for (const auto &c : casos) {
        const QString s = QString::fromLatin1(c.situacao);
        // Each case is asked twice with the same delay and situation, and the last argument
        // selects the title wording (false) or the cheque wording (true).
        EXPECT_EQ(orlex::collection::TextoAtraso(c.atraso, s, false), QString::fromUtf8(c.titulo))
            << c.atraso.toString().toStdString() << c.situacao;
        EXPECT_EQ(orlex::collection::TextoAtraso(c.atraso, s, true), QString::fromUtf8(c.cheque))
            << c.atraso.toString().toStdString() << c.situacao;
    }
}

class AnaliseCredito : public ::testing::Test {
protected:
    // Runs once for the whole suite, before the first form is created, because the application
    // object is shared by its tests.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::suite::RegisterSuiteRoutines();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        QFile fixture(orlex::test::TestData(QStringLiteral("collection/cobranca-base.sql")));
        // A fatal failure here ends SetUp and the test body is skipped, but TearDown still runs.
        // It copes because F is still null at this point and deleting a null pointer does nothing.
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        Sessao->ExecuteScript(QString::fromUtf8(fixture.readAll()));
        // The connection's clock and the program's clock are pinned to the same moment. If they
        // differed, delays computed on one side would disagree with dates taken from the other,
        // and the expected texts would change with the day of the run.
        const TDateTime agora = EncodeDateTime(2024, 5, 10, 10, 0, 0, 0);
        Sessao->Context().Clock = agora;
        Sessao->Context().Empresa = 1;
        Sessao->Context().User = QStringLiteral("MSILVA");
        SetNowForTests(agora);
        // The alias is what ties queries to this connection: the history test names "Data_Base" on
        // its own TQuery and reads the same data.
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // The receipts of title 2 have gross values of 500, 700, 300 and 100, 1,600.00 in all
        // against 2,500.00, so the title stays open with 900.00 left. Cheque 4 is received in full
        // and has nothing open. Occurrence 2 carries a time of 09:30 on the last day of the
        // period, and occurrence 3 lies before the period. Rows that refer to a cheque come after
        // the cheque itself.
        for (const char *sql : {
                 // Company 2 takes no part in credit: its titles (10, 11) stay out.
                 "UPDATE ORLEX_FIS.EMPRESA SET PARTICIPA_CREDITO_COBRANCA = 1 WHERE "
                 "CODIGO_EMPRESA = 1",
                 // Title 2 of the branch 101 (2,500.00 due 10/04) paid in three receipts.
                 "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                 "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, "
                 "ACRESCIMO1, DATA) VALUES (901, 2, 1, 500, 505, 5, DATE '2024-04-12')",
                 "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                 "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, "
                 "DATA) VALUES (902, 2, 1, 700, 700, DATE '2024-04-20')",
                 "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, "
                 "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, "
                 "DESCONTO1, DATA) VALUES (903, 2, 1, 300, 290, 10, DATE '2024-04-30')",
                 // A second receipt of 20/04, of another kind: the day's line sums both.
                 "INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, "
                 "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) "
                 "VALUES (904, 2, 1, 100, 100, DATE '2024-04-20')",
                 // A returned cheque of the head office and a paid one of the branch.
                 "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
                 "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                 "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, "
                 "VENCIMENTO, VENCIMENTO_ORIGINAL) VALUES (3, 1, 1, 100, 1, 2, 237, '000480', "
                 "480, DATE '2024-03-25', DATE '2024-04-25', DATE '2024-03-25')",
                 "INSERT INTO ORLEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE, "
                 "SEQUENCIAL_CHEQUE_PRE, DATA, TIPO, CODIGO_MOTIVO_DEVOLUCAO) VALUES (1, 3, "
                 "DATE '2024-04-26', 2, 11)",
                 "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
                 "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                 "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, "
                 "VENCIMENTO, VENCIMENTO_ORIGINAL, DATA_BAIXA) VALUES (4, 1, 1, 101, 1, 2, 341, "
                 "'000777', 300, DATE '2024-04-01', DATE '2024-05-06', DATE '2024-04-01', "
                 "DATE '2024-05-08')",
                 "INSERT INTO ORLEX_FIN.RECEBIMENTO_CHEQUE_PRE (ID_RECEBIMENTO_CHEQUE_PRE, "
                 "SEQUENCIAL_CHEQUE_PRE, CODIGO_TIPO_BAIXA, DATA, VALOR_BRUTO, VALOR_LIQUIDO) "
                 "VALUES (1, 4, 1, DATE '2024-05-08', 300, 300)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                 "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (2, 100, "
                 "TO_DATE('10/05/2024 09:30', 'DD/MM/YYYY HH24:MI'), 'Cliente pediu "
                 "prorrogacao do titulo 1001', 0)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
                 "CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA) VALUES (3, 100, "
                 "DATE '2023-11-03', 'Fora do periodo', 0)",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
        orlex::collection::RegisterAcompanhamentoFormClasses();
        // The window is created after the clock, the connection and the data are in place, so
        // whatever it reads while opening comes from the fixture.
        F = TF_Relatorio_Analise_Credito_Tormo::Create(nullptr);
        orlex::test::ShowActive(F);
    }
    void TearDown() override
    {
        // The order matters: the form and its queries go first, then the database lets go of the
        // connection, then the session and the engine behind it are released. The fixed clock is
        // global to the process and is lifted last, so it does not reach other suites.
        orlex::report::SetPreviewHandler(nullptr);
        delete F;
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
        SetNowForTests(std::nullopt);
    }

    // The window on the customer and the period 01/01 to 10/05/2024.
    void Prepara(const char *cnpj, bool rede, bool ocorrencias, int titulos = 2)
    {
        // The text is the tax number in digits only. Setting it in code does not leave the field,
        // so the exit handler is called by hand, and it looks the customer up and shows the name
        // in Label1.
        F->Edit_Cliente->SetText(QString::fromLatin1(cnpj));
        F->Edit_ClienteExit(F->Edit_Cliente);
        F->DateEdit1->SetDate(EncodeDate(2024, 1, 1));
        F->DateEdit2->SetDate(EncodeDate(2024, 5, 10));
        F->ConsiderarRede = rede;
        F->CheckBox_Ocorrencia->SetChecked(ocorrencias);
        // Index 0 asks for open documents, 1 for paid ones and 2, the default here, for both.
        F->RG_Titulos->SetItemIndex(titulos);
    }
    // "Visualiza", the preview written as a PDF; its text.
    QString Visualiza(const QString &nome)
    {
        // The name serves both the PDF and the kept picture, so two calls in one test need
        // different names. The handler holds its own copy of the path and stays valid after this
        // method returns, until it is replaced or TearDown clears it.
        const QString pdf = Pasta.filePath(nome + QStringLiteral(".pdf"));
        orlex::report::SetPreviewHandler([pdf](TQuickRep *r) { r->ExportToPdf(pdf); });
        orlex::test::Click(F->B_Visualiza);
        // pdftotext's layout spaces are not the report's: runs of blanks become one.
        const QString texto = orlex::test::PdfText(pdf).simplified();
        orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 80),
                                 QStringLiteral("analise-credito-") + nome);
        return texto;
    }
    QStringList Titulos()
    {
        // Turns the rows into "number date value situation". A row without a receipt has an empty
        // date, which leaves two blanks in a row, as in "1001/1  0.00 A". The value is what was
        // received on that date, not the title's amount. The query must still be open, so this is
        // called after a preview.
        QStringList r;
        TQuery *q = F->Q_Titulo;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString() + u' ' +
                     (q->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull()
                          ? QString()
                          : FormatDateTime(QStringLiteral("yyyy-mm-dd"),
                                           q->FieldByName(QStringLiteral("DATA_BAIXA"))
                                               ->AsDateTime())) +
                     u' ' +
                     QString::number(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 'f', 2) +
                     u' ' + q->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        return r;
    }
    QStringList Cheques()
    {
        // Gives "number situation open value", so a returned cheque shows its full amount and a
        // paid one 0.00. Like Titulos, it leaves the query at its end.
        QStringList r;
        TQuery *q = F->Q_Cheque;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(QStringLiteral("NUMERO_CHEQUE"))->AsString() + u' ' +
                     q->FieldByName(QStringLiteral("SITUACAO"))->AsString() + u' ' +
                     QString::number(q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(),
                                     'f', 2);
        return r;
    }

    // The directory and the files in it are removed together with the fixture object, after
    // TearDown has run.
    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    // Owned by the fixture and deleted in TearDown. The null start value matters when SetUp stops
    // early.
    TF_Relatorio_Analise_Credito_Tormo *F = nullptr;
};

TEST_F(AnaliseCredito, CustomerAloneWithoutOccurrences)
{
    // These checks look at the window as it opens and must come before Prepara, which overwrites
    // the title choice and the network option.
    EXPECT_EQ(F->Caption(), u"Análise de Crédito");
    EXPECT_EQ(F->RG_Titulos->ItemIndex(), 2);
    EXPECT_FALSE(F->ConsiderarRede);
    Prepara("11111111000191", false, false);
    EXPECT_EQ(F->Label1->Caption(), u"MERCADO BOM PRECO LTDA");
    const QString texto = Visualiza(QStringLiteral("cliente"));
    // Titles 1 and 6 of the head office issued in the period; 5 was issued before it, 7 is
    // settled without receipts, 11 is of a company outside credit.
    EXPECT_EQ(Titulos(), (QStringList{u"1001/1  0.00 A"_qs, u"1006/1  0.00 A"_qs}));
    // Cheque 3 belongs to the head office itself. The paid cheque 4 is the branch's and stays out
    // while the network is not considered.
    EXPECT_EQ(Cheques(), (QStringList{u"000480 D 480.00"_qs}));
    for (const char *fixo :
         {"Informações para Análise de Crédito", "Período da Consulta: - 01/01/2024 a 10/05/2024",
          "Cliente: 100-MERCADO BOM PRECO LTDA", "CNPJ: 11.111.111/0001-91", "Fantasia: BOM PRECO",
          "Região: 1 NORTE DO PARANÁ", "Situação:INADIMPLENTE", "Limite Crédito:50.000,00",
          "Limite Pedido:8.000,00", "Prazo:ATIVO", "HISTÓRICO DA MOVIMENTAÇÃO",
          "Títulos a Receber", "Títulos: - Todos", "1001/1", "1006/1",
          "Situação: A - Aberto L - Liquidado", "Títulos Vencidos:", "Cheques Pré-Datados",
          "000480", "Total Aberto Cheques:", "Atraso médio de pagamento no período: -",
          "Total Aberto:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(fixo))) << fixo << "\n" << texto.toStdString();
    // 1002/1 belongs to branch 101, so it may not appear for the head office alone. The occurrence
    // exists in the data and is missing here because the box was left unticked.
    for (const char *fora : {"1002/1", "1005/1", "1007/1", "2002/1", "OCORRÊNCIAS NO PERÍODO",
                             "Cliente pediu"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(fora))) << fora;
    // Open titles 1,000.00 (overdue) and 700.00 (to fall due), the returned cheque 480.00.
    EXPECT_TRUE(texto.contains(u"1.700,00"_qs)) << texto.toStdString();
    // The overall open total adds the cheques to the titles: 1,700.00 + 480.00 = 2,180.00.
    EXPECT_TRUE(texto.contains(u"2.180,00"_qs));
}

TEST_F(AnaliseCredito, NetworkWithOccurrencesShowsEveryReceiptOfATitle)
{
    // The branch 104 asks for its network: the head office and every branch.
    Prepara("11111111000353", true, true);
    const QString texto = Visualiza(QStringLiteral("rede"));
    // The preview leaves the customers of the network in this table, and the three rows match
    // customers 100, 101 and 104. It shows that asking from a branch reaches up to the head office
    // as well as across to the other branch.
    EXPECT_EQ(orlex::test::ValueOf(*Sessao, QStringLiteral("SELECT COUNT(*) FROM "
                                                           "ORLEX.CLAUSULA_IN WHERE CHAVE = 1"))
                  .toInt(),
              3);
    // The amounts are net: 500 plus 5 of surcharge is 505.00, and 300 less 10 of discount is
    // 290.00. The two receipts of 20/04 come from different tables and share one line of 700 + 100
    // = 800.00. All three lines keep situation A because the title is not fully paid.
    EXPECT_EQ(Titulos(), (QStringList{u"1002/1 2024-04-12 505.00 A"_qs,
                                      u"1002/1 2024-04-20 800.00 A"_qs,
                                      u"1002/1 2024-04-30 290.00 A"_qs, u"1001/1  0.00 A"_qs,
                                      u"1006/1  0.00 A"_qs}));
    EXPECT_EQ(Cheques(), (QStringList{u"000480 D 480.00"_qs, u"000777 L 0.00"_qs}));
    // The branch 104 has no block rows.
    EXPECT_TRUE(texto.contains(u"Situação:NADA CONSTA"_qs)) << texto.toStdString();
    // The title has three receipt lines in the query, but its number is printed on the first of
    // them only.
    EXPECT_EQ(texto.count(u"1002/1"_qs), 1);
    // The delays run from the due date to each receipt: from 10/04 to 12/04, 20/04 and 30/04 gives
    // 2, 10 and 20 days. Cheque 000777, due 06/05 and paid 08/05, gives 2 days. The occurrence of
    // 09:30 on 10/05 shows that the last day of the period counts in full.
    for (const char *fixo : {"atrasado - 2 dias", "atrasado - 10 dias", "atrasado - 20 dias",
                             "pago c/atraso de 2 dias", "OCORRÊNCIAS NO PERÍODO",
                             "10/05/2024 - Cliente pediu prorrogacao do titulo 1001",
                             "Atraso médio de pagamento no período: 6,40"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(fixo))) << fixo << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"Fora do periodo"_qs));
}

TEST_F(AnaliseCredito, PaidListsSettledTitlesAndChequesWithoutOpenValueOnly)
{
    // The network is considered here, since the one paid cheque belongs to branch 101. Its title 2
    // is partly paid and still open, so it does not count as paid.
    Prepara("11111111000191", true, false, 1);
    const QString texto = Visualiza(QStringLiteral("pagos"));
    EXPECT_TRUE(Titulos().isEmpty()) << Titulos().join(u',').toStdString();
    EXPECT_EQ(Cheques(), (QStringList{u"000777 L 0.00"_qs}));
    // With no title to list, the whole section is left out together with its heading, while the
    // cheque section and the customer block remain.
    EXPECT_FALSE(texto.contains(u"HISTÓRICO DA MOVIMENTAÇÃO"_qs));
    EXPECT_TRUE(texto.contains(u"Cheques Pré-Datados"_qs)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"Cliente: 100-MERCADO BOM PRECO LTDA"_qs));
    // The average shows a dash although cheque 000777 was paid two days late, so a cheque's delay
    // does not enter this figure.
    EXPECT_TRUE(texto.contains(u"Atraso médio de pagamento no período: -"_qs));
    // Open only: the titles open and the returned cheque.
    F->RG_Titulos->SetItemIndex(0);
    Visualiza(QStringLiteral("abertos"));
    // Five lines stand for three titles: the three receipt dates of 1002/1, then 1001/1 and
    // 1006/1. The customer, period and network option are still those set at the top of the test.
    EXPECT_EQ(Titulos().size(), 5);
    EXPECT_EQ(Cheques(), (QStringList{u"000480 D 480.00"_qs}));
}

TEST_F(AnaliseCredito, ChecksOfTheWindowStopWithTheirMessages)
{
    // datas false leaves both dates blank. invertidas swaps the months and has a meaning only when
    // datas is true.
    struct Caso {
        const char *cnpj;
        bool datas, invertidas;
        const char *mensagem;
    };
    // The first two cases fail while the customer field is being left, and the last two only when
    // the report is asked for. The expected message decides below which of the two actions is
    // performed.
    const Caso casos[] = {
        {"", true, false, "Cliente não cadastrado !"},
        {"99999999000199", true, false, "Cliente inexistente !"},
        {"11111111000191", false, false, "Período inicial e/ou final inválido"},
        {"11111111000191", true, true, "Período inicial não pode ser maior que o final"},
    };
    int previstos = 0;
    orlex::report::SetPreviewHandler([&](TQuickRep *) { ++previstos; });
    for (const Caso &c : casos) {
        TUiScript script;
        // The answer is queued before the action, because the message box is modal and would
        // otherwise wait for a user.
        script.Answer(mrOk);
        F->Edit_Cliente->SetText(QString::fromLatin1(c.cnpj));
        // The dates are blanked for each case, since the same window is used throughout and would
        // keep those of the case before.
        F->DateEdit1->SetText(QString());
        F->DateEdit2->SetText(QString());
        if (c.datas) {
            // Normal order gives 01/01/2024 to 10/05/2024. Inverted, the months change places and
            // the period becomes 01/05/2024 to 10/01/2024, with the start after the end.
            F->DateEdit1->SetDate(EncodeDate(2024, c.invertidas ? 5 : 1, 1));
            F->DateEdit2->SetDate(EncodeDate(2024, c.invertidas ? 1 : 5, 10));
        }
        // A rejected customer raises EAbort out of the exit handler, which a direct call lets the
        // test observe. The period messages come from the button and are checked without an
        // exception.
        if (QByteArray(c.mensagem).startsWith("Cliente"))
            EXPECT_THROW(F->Edit_ClienteExit(F->Edit_Cliente), EAbort) << c.mensagem;
        else
            orlex::test::Click(F->B_Visualiza);
        // Last needs at least one recorded message, so the test stops here if none was shown.
        ASSERT_FALSE(script.Shown().empty()) << c.mensagem;
        EXPECT_EQ(script.Last().Request.Text, QString::fromUtf8(c.mensagem));
    }
    // Counted over all four cases: a check that showed its message but let the report go on would
    // be caught here.
    EXPECT_EQ(previstos, 0);
}

// A stand-in of the customer history detail: its customer row, period and network option.
class DetalheDeTeste : public orlex::collection::IHistoricoClienteDetalhe {
public:
    // Borrowed from the test, which must set it before the detail is passed on and keep the query
    // alive until the window has closed.
    TQuery *Linha = nullptr;
    TForm *Janela() override { return nullptr; }
    TDataSet *Cliente() override { return Linha; }
    QVariant EmpresaPadrao() const override { return 1; }
    int UtilizaBloqueioEntidade() const override { return 0; }
    QDate DataAtual() const override { return QDate(2024, 5, 10); }
    // Differs on purpose from the 01/01 used by Prepara, so the date found in the window can only
    // have come from this detail.
    QDate DataInicial() const override { return QDate(2024, 2, 1); }
    QDate DataFinal() const override { return QDate(2024, 5, 10); }
    bool ConsiderarRede() const override { return true; }
    TPageControl *Paginas() override { return nullptr; }
    TTabSheet *Pagina(const QString &) override { return nullptr; }
    TWinControl *PainelCredito() override { return nullptr; }
    TDataSet *Produtos() override { return nullptr; }
};

TEST_F(AnaliseCredito, TheCustomerHistoryOpensTheWindowOnItsCustomerAndPeriod)
{
    // The opener is a registered callable that may be empty, so it is checked before the call at
    // the end of the test.
    ASSERT_TRUE(bool(orlex::collection::AnaliseCreditoRegistrada()));
    TQuery linha;
    linha.SetDatabaseName(QStringLiteral("Data_Base"));
    linha.SQL()->SetText(
        QStringLiteral("SELECT CODIGO_CLIENTE, CGC FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101"));
    linha.Open();
    DetalheDeTeste detalhe;
    detalhe.Linha = &linha;
    TUiScript script;
    // The checks run while the window is open, because the opener shows it modally and the caller
    // never gets hold of the form.
    script.OnModal([](TForm *f) {
        auto *j = dynamic_cast<TF_Relatorio_Analise_Credito_Tormo *>(f);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->Edit_Cliente->Text(), u"11111111000272");
        EXPECT_EQ(j->Label1->Caption(), u"MERCADO BOM PRECO LTDA FILIAL ROLANDIA");
        EXPECT_EQ(DateToStr(j->DateEdit1->Date()), u"01/02/2024");
        EXPECT_EQ(DateToStr(j->DateEdit2->Date()), u"10/05/2024");
        // The window opens with this option off when created on its own, so a true value shows
        // that it was taken from the detail.
        EXPECT_TRUE(j->ConsiderarRede);
        orlex::test::SavePicture(j, QStringLiteral("analise-credito-janela"));
        // Ends the modal loop. Without it the opener would not return and the test would hang.
        f->SetModalResult(mrCancel);
    });
    orlex::collection::AnaliseCreditoRegistrada()(detalhe);
    // Confirms that exactly one modal form appeared. If none had, the checks inside the script
    // would never have run and the test would pass without them.
    EXPECT_EQ(script.ModalForms(), (std::vector<QString>{u"TF_Relatorio_Analise_Credito_Tormo"_qs}));
}

} // namespace

namespace {

// "Imprime" asks the print dialog first: cancelled, nothing is printed; a PDF file chosen, the
// report is written there. A long history repeats the titles' captions under the period line
// on its next pages, and the cheques' once their section has begun.
TEST_F(AnaliseCredito, PrintGoesThroughTheDialogAndLaterPagesRepeatTheCaptions)
{
    // Customer 103 gets 70 titles of 100.00, with keys from 100 to 169 and numbers from 5000/1 to
    // 5069/1. The volume is what pushes the report over several pages.
    for (int i = 0; i < 70; ++i)
        Sessao->Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                "CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, ORIGEM, "
                "CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
                "DATA_VENCIMENTO, VALOR, CODIGO_INDICE, ID_ESPECIE_COBRANCA) VALUES (%1, 1, 1, 1, "
                "'%2/1', 'F', 103, 3, DATE '2024-02-01', DATE '2024-03-01', DATE '2024-03-01', 100, "
                "1, 2)")
                .arg(100 + i)
                .arg(5000 + i),
            {});
    // Another 50 cheques of 50.00 add 2,500.00 and carry the cheque section on to the last page.
    // Their keys also start at 100, which does not clash because they live in a table of their
    // own.
    for (int i = 0; i < 50; ++i)
        Sessao->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
                           "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                           "SEQUENCIAL_ESPECIE_TITULO, CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, "
                           "VENCIMENTO) VALUES (%1, 1, 1, 103, 3, 2, 1, '%2', 50, DATE "
                           "'2024-02-01', DATE '2024-03-05')")
                .arg(100 + i)
                .arg(8000 + i),
            {});
    Prepara("33333333000191", false, false);
    int dialogos = 0;
    QString pdf;
    // The handler reads the path by reference, so one lambda plays both answers: with the path
    // empty it returns false, a cancelled dialog, and once the path is set it returns true and the
    // report goes to that file.
    orlex::report::SetPrintDialogHandler([&](orlex::report::TPrintChoice &escolha, int) {
        ++dialogos;
        escolha.PdfFile = pdf;
        return !pdf.isEmpty();
    });
    // Printing must not fall back on the preview, so a call to this handler fails the test.
    orlex::report::SetPreviewHandler([](TQuickRep *) { ADD_FAILURE() << "previewed"; });
    orlex::test::Click(F->B_Imprime);
    EXPECT_EQ(dialogos, 1);
    pdf = Pasta.filePath(u"impresso.pdf"_qs);
    orlex::test::Click(F->B_Imprime);
    // TearDown clears the preview handler but not this one, and the lambda refers to locals of
    // this test, so it is removed here.
    orlex::report::SetPrintDialogHandler(nullptr);
    EXPECT_EQ(dialogos, 2);
    ASSERT_TRUE(QFile::exists(pdf));
    // pdftotext ends each page with a form feed. Splitting on it gives one entry per page, and the
    // empty piece after the last one is dropped.
    const QStringList paginas = orlex::test::PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    // Guards the indexing of pages 0 and 1 below and keeps the last page apart from both.
    ASSERT_GE(paginas.size(), 3);
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 80), QStringLiteral("analise-credito-impresso"));
    // Renders page 2 alone. With -singlefile the tool adds no page number, so the output is
    // pagina2.png, the name read just below.
    orlex::test::RunProgram(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                             QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("80"),
                             QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                             Pasta.filePath(u"pagina2"_qs)});
    orlex::test::KeepPicture(Pasta.filePath(u"pagina2.png"_qs),
                             QStringLiteral("analise-credito-impresso-pagina2"));
    const auto simples = [](const QString &t) { return t.simplified(); };
    // Page 1 holds the section's own header; page 2 repeats the titles' captions.
    EXPECT_TRUE(simples(paginas[0]).contains(u"HISTÓRICO DA MOVIMENTAÇÃO"_qs));
    EXPECT_EQ(simples(paginas[0]).count(u"Espécie"_qs), 1); // the section's header only
    EXPECT_TRUE(simples(paginas[1]).contains(u"Período da Consulta"_qs));
    EXPECT_FALSE(simples(paginas[1]).contains(u"HISTÓRICO DA MOVIMENTAÇÃO"_qs));
    EXPECT_TRUE(simples(paginas[1]).contains(u"Título Agente Emissão Espécie Valor Liquidado"_qs))
        << paginas[1].toStdString();
    // By the last page the cheque section has begun, so the repeated captions are those of the
    // cheques. The grand total is 7,000.00 + 900.00 + 2,500.00 = 10,400.00.
    const QString ultima = simples(paginas.last());
    EXPECT_TRUE(ultima.contains(u"Banco N.Cheque Agente Emissão Valor Vencimento"_qs))
        << ultima.toStdString();
    EXPECT_TRUE(ultima.contains(u"Total Aberto Cheques:"_qs));
    // Titles 7,000.00 and 900.00 (title 9), cheques 2,500.00.
    EXPECT_TRUE(ultima.contains(u"Total Aberto: 10.400,00"_qs)) << ultima.toStdString();
}

} // namespace

namespace {

// The titles of companies and commitments that credit leaves out are not reported.
TEST_F(AnaliseCredito, ExcludedCompaniesAndCommitmentsStayOut)
{
    // Ties title 6 (1006/1) to commitment 55, so excluding that commitment removes this title and
    // leaves 1001/1.
    Sessao->Execute(u"UPDATE ORLEX_FIN.TITULO_RECEBER SET CODIGO_EMPENHO = 55 WHERE "
                    "SEQUENCIAL_TITULO_RECEBER = 6"_qs, {});
    struct Caso {
        const char *sql;
        QStringList titulos;
    };
    // The cases build on one another, since no statement is undone between them, so their order
    // matters. The first adds no exclusion and gives the baseline, the second drops 1006/1, and
    // the third excludes company 1 and empties the list.
    const Caso casos[] = {
        {nullptr, {u"1001/1  0.00 A"_qs, u"1006/1  0.00 A"_qs}},
        {"INSERT INTO ORLEX_FIN.CREDITO_EMPENHOS_EXCLUIDOS (CODIGO_EMPENHO) VALUES (55)",
         {u"1001/1  0.00 A"_qs}},
        {"INSERT INTO ORLEX_FIN.CREDITO_EMPRESAS_EXCLUIDAS (CODIGO_EMPRESA) VALUES (1)", {}},
    };
    // The preview does nothing because this test reads the query rows and not the pages.
    orlex::report::SetPreviewHandler([](TQuickRep *) {});
    Prepara("11111111000191", false, false);
    for (const Caso &c : casos) {
        if (c.sql)
            Sessao->Execute(QString::fromUtf8(c.sql), {});
        // The window was prepared once, and each click has to run the query again to pick up the
        // exclusion just inserted.
        orlex::test::Click(F->B_Visualiza);
        EXPECT_EQ(Titulos(), c.titulos) << (c.sql ? c.sql : "none");
    }
}

} // namespace
