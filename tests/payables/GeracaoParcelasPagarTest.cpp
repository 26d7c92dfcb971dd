// Instalments of a payable title: the number cut and counted on, the due dates of the three
// rules ("Dia Fixo" as ADD_MONTHS keeps the day or takes the month's last day), the cost lines'
// remainder to the cent, rounding to its places; runs on a scratch suite database: numbers, due
// dates, the last instalment taking what is left of the inbound invoice, forecasts, cost lines
// copied, and each refusal or a failure late in the run keeping nothing; the dialog as the user
// runs it.
#include "frame/C_PesquisaGlobal2.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "payables/GeracaoParcelasPagar.h"
#include "payables/FormulariosRegrasPagar.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts as text in the failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// The time of day is dropped here, so a due date that carried a fraction of a day would compare
// equal to the same date without it.
QString Dia(TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// The three texts in each row come from one cut of the number and three counts on from it, so a
// wrong cut shows in all of them.
TEST(NumeroParcelaPagar, CutAndCountedOn)
{
    struct Caso {
        const char *numero;
        const char *parcelas; // the first three instalments
    };
    // A trace of the first row: "NF10-1" is cut into prefix NF10 and instalment 1, counting starts
    // at 2, and the three texts are NF10-2, NF10-3 and NF10-4. The separator written is a "-"
    // before the count and a "/" before the suffix, whichever one the source number used.
    const Caso casos[] = {
        {"NF10-1", "NF10-2 NF10-3 NF10-4"},
        {"A/1", "A-2 A-3 A-4"},
        {"A-1-X", "A-2/X A-3/X A-4/X"},
        {"A/1/X", "A-2/X A-3/X A-4/X"},  // "/" counts as "-", the suffix keeps its own text
        {"123", "-124 -125 -126"},       // no separator: all instalment, no prefix
        {"A-B", "A-1 A-2 A-3"},          // not a whole number: counting starts at 1
        {"NF-", "NF-2 NF-3 NF-4"},       // an empty instalment text counts as 1
        {"NF- 7 -Z", "NF-8/Z NF-9/Z NF-10/Z"}, // trimmed
    };
    for (const Caso &c : casos) {
        // PrimeiraParcela is already the first number to hand out, not the source's own: 2 for
        // "NF10-1" and for an empty instalment text, but 1 for "A-B", where there is nothing to
        // count on from. That is why the loop adds i starting at 0.
        const NumeroParcelado n = DivideNumeroTituloPagar(QString::fromUtf8(c.numero));
        QStringList feitas;
        for (int i = 0; i < 3; ++i)
            feitas << NumeroParcela(n, n.PrimeiraParcela + i);
        EXPECT_EQ(feitas.join(u' '), QString::fromUtf8(c.parcelas)) << c.numero;
    }
}

TEST(VencimentosParcelasPagar, ThreeRules)
{
    // The day interval matters to ProjecaoDias alone: the other rows pass 30 or 0 and their dates
    // do not depend on it.
    struct Caso {
        TPrazoParcelas prazo;
        TDateTime base;
        int parcelas;
        int dias;
        const char *datas;
    };
    // By days, 10/01/2024 plus 30 is 09/02 and plus 60 is 10/03, because February 2024 has 29
    // days. By fixed day, 31/01 falls back to 29/02 and then returns to 31/03, so a short month
    // does not shorten the ones after it.
    const Caso casos[] = {
        {TPrazoParcelas::ProjecaoDias, EncodeDate(2024, 1, 10), 2, 30, "09/02/2024 10/03/2024"},
        {TPrazoParcelas::ProjecaoDias, EncodeDate(2024, 12, 20), 3, 7, "27/12/2024 03/01/2025 10/01/2025"},
        {TPrazoParcelas::DiaFixo, EncodeDate(2024, 1, 31), 2, 30, "29/02/2024 31/03/2024"},
        {TPrazoParcelas::DiaFixo, EncodeDate(2024, 1, 15), 3, 0, "15/02/2024 15/03/2024 15/04/2024"},
        // A month's last day stays a last day.
        {TPrazoParcelas::DiaFixo, EncodeDate(2024, 4, 30), 2, 0, "31/05/2024 30/06/2024"},
        {TPrazoParcelas::DiaFixo, EncodeDate(2024, 11, 30), 2, 0, "31/12/2024 31/01/2025"},
        {TPrazoParcelas::DataFixa, EncodeDate(2024, 3, 5), 3, 30, "05/03/2024 05/03/2024 05/03/2024"},
    };
    for (const Caso &c : casos) {
        QStringList datas;
        // The base goes in at noon, half a day past the date in the table, and must still give the
        // same calendar days.
        for (TDateTime d : VencimentosParcelas(c.prazo, c.base + 0.5, c.parcelas, c.dias))
            datas << Dia(d);
        EXPECT_EQ(datas.join(u' '), QString::fromUtf8(c.datas)) << Dia(c.base).toStdString();
    }
}

// Each line but the last keeps its source value; the last one gets the instalment's value less the
// sum of the others, so the copies add up to the instalment exactly.
TEST(ValoresCustoParcela, LastLineTakesTheDifference)
{
    struct Caso {
        std::vector<double> linhas;
        double valor;
        std::vector<double> copias;
    };
    // Lines of 60 and 40 on an instalment of 80 give 60 and 80 - 60 = 20; three lines of 33.33 on
    // 100 leave 100 - 66.66 = 33.34 for the last. With no lines the result is empty, and the 50 is
    // not put on an invented line.
    const Caso casos[] = {
        {{60, 40}, 80, {60, 20}},
        {{60, 40}, 120, {60, 60}},
        {{60, 40}, 100, {60, 40}},
        {{33.33, 33.33, 33.33}, 100, {33.33, 33.33, 33.34}},
        {{0.1, 0.2}, 0.3, {0.1, 0.2}}, // no floating-point dust in the last line
        {{}, 50, {}},
    };
    for (const Caso &c : casos) {
        const std::vector<double> feitas = ValoresCustoParcela(c.linhas, c.valor);
        // This has to be an ASSERT: with fewer values than expected, the loop below would read
        // past the end of the result.
        ASSERT_EQ(feitas.size(), c.copias.size());
        for (size_t k = 0; k < feitas.size(); ++k)
            EXPECT_DOUBLE_EQ(feitas[k], c.copias[k]) << c.valor << " line " << k;
    }
}

TEST(ArredondaValorPagar, HonoursItsPlacesAndTiesToEven)
{
    struct Caso {
        int casas;
        double valor;
        double esperado;
    };
    // The value is scaled by the power of ten of its places, rounded, and scaled back. 0.03125 at
    // four places becomes 312.5, goes to the even 312 and returns as 0.0312. A negative value
    // mirrors the positive one: -12.5 goes to -12, hence -0.12.
    const Caso casos[] = {
        {2, 0.125, 0.12},   // an exact tie goes to the even cent
        {2, 0.375, 0.38},
        {2, 2.675, 2.68},   // the product is 267.5 as stored: a tie, to the even 268
        {2, 1.005, 1.0},    // the product lies just below 100.5: down
        {2, 10.456, 10.46},
        {2, -0.125, -0.12},
        {3, 0.0625, 0.062}, // three places: divided by a thousand, not by a hundred
        {4, 0.03125, 0.0312},
        {4, 12.34567, 12.3457},
        {0, 2.5, 2.0},
    };
    for (const Caso &c : casos)
        EXPECT_DOUBLE_EQ(ArredondaValor(c.casas, c.valor), c.esperado) << c.casas << " " << c.valor;
}

// Each test gets its own engine with one approved title, 9001, worth 300 and drawn on an invoice
// of 1000, with cost lines of 180 and 120. The expected numbers, values and row counts in the
// tests all start from these figures.
class ParcelasPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        RegisterPayablesRegrasFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        // This user is expected back in USUARIO_CRIACAO of the instalments, since the source row
        // is stored without one.
        Sessao->Context().User = QStringLiteral("MSILVA");
        Sessao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // Base works on the same session as Sessao, so a transaction opened through Base also
        // covers the statements sent through Sessao, and InTransaction reports on the session the
        // run uses.
        Base.SetHandle(Sessao);
        // The values are chosen to tell columns apart. The original due date (10/01) differs from
        // the current one (12/01), the approval is A where an instalment must get N, and the cost
        // lines add up to the title's 300 but carry different history ids, 71 and 72.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'CERRADO AGRO LTDA')",
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'CERRADO FILIAL NORTE')",
                 "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (500, 'ADUBOS DO VALE SA')",
                 "INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (77, 1000)",
                 "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                 "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_FORNECEDOR, "
                 "DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, "
                 "SEQUENCIAL_NOTA_ENTRADA, OBSERVACAO, SITUACAO_APROVACAO) VALUES (9001, 1, 1, 'NF10-1', 3, 'M', "
                 "500, DATE '2024-01-05', DATE '2024-01-10', DATE '2024-01-12', 300, 2, 0.5, 77, "
                 "'ADUBO SAFRA', 'A')",
                 "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                 "CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO) VALUES (801, 9001, 11, 180, 4, 'M', 71)",
                 "INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                 "CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO) VALUES (802, 9001, 12, 120, 4, 'M', 72)",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Sessao, sql); }
    // The count includes the source title, so a run of three on the fresh data gives 4.
    int Titulos() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR")).toInt(); }
    int Custos() { return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CUSTO_TITULO_PAGAR")).toInt(); }
    // What is not set here stays at the request's defaults: a projection by days, 30 apart, no
    // forecast and no apportionment check. The first instalment test relies on this when it
    // expects 09/02/2024 from a base of 10/01/2024.
    PedidoParcelasPagar Pedido(int parcelas)
    {
        PedidoParcelasPagar p;
        p.ChaveOrigem = 9001;
        p.Parcelas = parcelas;
        p.Base = EncodeDate(2024, 1, 10);
        return p;
    }
    // Number, due date, value, origin, local company, issue date of an instalment.
    QString Linha(double chave)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, ORIGEM,"),
             QStringLiteral("       CODIGO_EMPRESA_LOCAL, DATA_EMISSAO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA,"),
             QStringLiteral("       OBSERVACAO, SITUACAO_APROVACAO, USUARIO_CRIACAO"),
             QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K")});
        q->ParamByName(QStringLiteral("K"))->SetAsFloat(chave);
        q->Open();
        auto t = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c))->AsString(); };
        auto d = [&](const char *c) { return Dia(q->FieldByName(QString::fromLatin1(c))->AsDateTime()); };
        // One text covers thirteen columns, so a comparison also catches a column that was not
        // copied or not reset. The value is forced to two places (300,00), while the fine and the
        // daily interest appear as the field gives them (2 and 0,5).
        return t("NUMERO_TITULO") + u' ' + d("DATA_VENCIMENTO_ORIGINAL") + u' ' + d("DATA_VENCIMENTO") + u' ' +
               FormatFloat(QStringLiteral("0.00"), q->FieldByName(QStringLiteral("VALOR"))->AsFloat()) + u' ' +
               t("ORIGEM") + u' ' + t("CODIGO_EMPRESA_LOCAL") + u' ' + d("DATA_EMISSAO") + u' ' +
               t("CODIGO_FORNECEDOR") + u' ' + t("MULTA") + u' ' + t("MORA_DIARIA") + u' ' + t("OBSERVACAO") +
               u' ' + t("SITUACAO_APROVACAO") + u' ' + t("USUARIO_CRIACAO");
    }
    // The lines are sorted by cost object so that the text does not depend on the order of
    // insertion. One line reads as object, value, commitment, origin and history id, such as
    // 11:180,00:4:M:71; a title without cost lines gives an empty text.
    QString CustosDe(double chave)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO"),
             QStringLiteral("  FROM ORLEX_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
             QStringLiteral(" ORDER BY CODIGO_OBJETO_CUSTO")});
        q->ParamByName(QStringLiteral("K"))->SetAsFloat(chave);
        q->Open();
        QStringList linhas;
        for (; !q->Eof(); q->Next())
            linhas << q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->AsString() + u':' +
                          FormatFloat(QStringLiteral("0.00"), q->FieldByName(QStringLiteral("VALOR"))->AsFloat()) +
                          u':' + q->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsString() + u':' +
                          q->FieldByName(QStringLiteral("ORIGEM"))->AsString() + u':' +
                          q->FieldByName(QStringLiteral("ID_HISTORICO"))->AsString();
        return linhas.join(u' ');
    }

    // Members are destroyed in reverse order: Base goes first, then this fixture's hold on the
    // connection, and the suite that supplied it last. Keep the declarations in this order.
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(ParcelasPagar, InvoiceInstalmentsByDaysWithTheInvoiceRemainderLast)
{
    const ResultadoParcelasPagar r = GeraParcelasPagar(Pedido(3));
    // A refused run must stop the test here, because the checks below index Chaves.
    ASSERT_EQ(r.Recusa, TRecusaParcelas::Nenhuma);
    ASSERT_EQ(r.Chaves.size(), 3);
    EXPECT_EQ(r.Numeros, (QStringList{"NF10-2", "NF10-3", "NF10-4"}));
    EXPECT_EQ(r.UltimaChave, r.Chaves.last());
    // Invoice 1000 over the source's 300: 300 and 300, and what is left, 100.
    EXPECT_EQ(Linha(r.Chaves[0]),
              QStringLiteral("NF10-2 09/02/2024 09/02/2024 300,00 M 1 05/01/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    EXPECT_EQ(Linha(r.Chaves[1]),
              QStringLiteral("NF10-3 10/03/2024 10/03/2024 300,00 M 1 05/01/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    EXPECT_EQ(Linha(r.Chaves[2]),
              QStringLiteral("NF10-4 09/04/2024 09/04/2024 100,00 M 1 05/01/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    // The cost lines follow each instalment's value: 180 + 120 kept on 300, the last line
    // giving up 200 on the instalment of 100.
    EXPECT_EQ(CustosDe(r.Chaves[0]), QStringLiteral("11:180,00:4:M:71 12:120,00:4:M:72"));
    // The first line keeps its 180 even though the instalment is worth only 100, so the last
    // becomes 100 - 180 = -80. A negative cost line is the expected result here.
    EXPECT_EQ(CustosDe(r.Chaves[2]), QStringLiteral("11:180,00:4:M:71 12:-80,00:4:M:72"));
    // The source's own lines stay as they were; the run only adds copies.
    EXPECT_EQ(CustosDe(9001), QStringLiteral("11:180,00:4:M:71 12:120,00:4:M:72"));
    EXPECT_EQ(Titulos(), 4);
}

// A forecast is not limited by the invoice: the source and three instalments of 300 make 1200
// against an invoice of 1000, and the last one still keeps its 300.
TEST_F(ParcelasPagar, ForecastsKeepTheSourceValueAndTakeTheirCompanyAndIssueDate)
{
    PedidoParcelasPagar p = Pedido(3);
    p.Prazo = TPrazoParcelas::DiaFixo;
    p.Base = EncodeDate(2024, 1, 31);
    p.Previsao = true;
    p.EmpresaLocal = 2;
    // The issue date is passed with a time of 18:00; the expected rows check that the day remains
    // 01/02/2024.
    p.Emissao = EncodeDate(2024, 2, 1) + 0.75;
    const ResultadoParcelasPagar r = GeraParcelasPagar(p);
    ASSERT_EQ(r.Chaves.size(), 3);
    EXPECT_EQ(Linha(r.Chaves[0]),
              QStringLiteral("NF10-2 29/02/2024 29/02/2024 300,00 P 2 01/02/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    EXPECT_EQ(Linha(r.Chaves[1]),
              QStringLiteral("NF10-3 31/03/2024 31/03/2024 300,00 P 2 01/02/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    EXPECT_EQ(Linha(r.Chaves[2]),
              QStringLiteral("NF10-4 30/04/2024 30/04/2024 300,00 P 2 01/02/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
}

TEST_F(ParcelasPagar, FixedDateAndATitleWithoutInvoice)
{
    // With the invoice reference cleared there is no remainder to share out, so the last
    // instalment also keeps 300. The origin D is carried over to the copies, unlike a forecast,
    // which turns into P.
    Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL,"
                                   " NUMERO_TITULO = 'A-1-X', ORIGEM = 'D' WHERE SEQUENCIAL_TITULO_PAGAR = 9001"),
                    {});
    PedidoParcelasPagar p = Pedido(2);
    // With a fixed date both instalments fall due on the base itself, 10/01/2024.
    p.Prazo = TPrazoParcelas::DataFixa;
    const ResultadoParcelasPagar r = GeraParcelasPagar(p);
    ASSERT_EQ(r.Chaves.size(), 2);
    EXPECT_EQ(Linha(r.Chaves[0]),
              QStringLiteral("A-2/X 10/01/2024 10/01/2024 300,00 D 1 05/01/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
    EXPECT_EQ(Linha(r.Chaves[1]),
              QStringLiteral("A-3/X 10/01/2024 10/01/2024 300,00 D 1 05/01/2024 500 2 0,5 ADUBO SAFRA N MSILVA"));
}

TEST_F(ParcelasPagar, RefusalsAndFailuresKeepNothingOfTheRun)
{
    ASSERT_EQ(GeraParcelasPagar(Pedido(2)).Chaves.size(), 2);
    // The counts are taken after a successful run, so they include its two instalments and their
    // cost lines. Every refusal below must bring the tables back to exactly these figures.
    const int titulos = Titulos();
    const int custos = Custos();
    {
        // A second run finds the first run's numbers at its first instalment.
        const ResultadoParcelasPagar r = GeraParcelasPagar(Pedido(2));
        // The source is still numbered NF10-1, so the second run begins at NF10-2 again and meets
        // the title the first run made.
        EXPECT_EQ(r.Recusa, TRecusaParcelas::NumeroDuplicado);
        EXPECT_EQ(r.NumeroDuplicado, QStringLiteral("NF10-2"));
        EXPECT_EQ(r.UltimaChave, 0);
        EXPECT_EQ(MensagemRecusaParcelas(r.Recusa),
                  QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                 "fornecedor, espécie e empresa!"));
    }
    {
        // A number met only at the third instalment: the two before it are not kept either.
        Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF10-9'"
                                       " WHERE NUMERO_TITULO = 'NF10-3'"),
                        {});
        Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'NF10-6'"
                                       " WHERE NUMERO_TITULO = 'NF10-2'"),
                        {});
        // Five instalments from NF10-1 run from NF10-2 to NF10-6. The first four numbers are free
        // after the renaming and the clash comes at the fifth, when there is already work to undo.
        const ResultadoParcelasPagar r = GeraParcelasPagar(Pedido(5));
        EXPECT_EQ(r.Recusa, TRecusaParcelas::NumeroDuplicado);
        EXPECT_EQ(r.NumeroDuplicado, QStringLiteral("NF10-6"));
        EXPECT_EQ(Titulos(), titulos);
        EXPECT_EQ(Custos(), custos);
    }
    // A company of 0 or a date of 0 means not informed. That is a refusal for a forecast only: the
    // last row has both at 0 and gets as far as the apportionment check.
    struct Caso {
        const char *nome;
        bool previsao;
        double empresa;
        TDateTime emissao;
        bool rateio;
        TRecusaParcelas recusa;
        const char *mensagem;
    };
    // The apportionment refusal has an empty message, so a caller must test Recusa and not whether
    // there is a text.
    const Caso casos[] = {
        {"forecast without company", true, 0, EncodeDate(2024, 2, 1), true, TRecusaParcelas::EmpresaLocal,
         "É necessário informar a Empresa Local!  "},
        {"forecast without issue date", true, 2, 0, true, TRecusaParcelas::Emissao,
         "É necessário informar data de Emissão!  "},
        {"apportionment refused", false, 0, 0, false, TRecusaParcelas::Rateio, ""},
    };
    for (const Caso &c : casos) {
        // The new number gives Z-2, Z-3 and Z-4, which are free; otherwise the duplicate check
        // could answer before the refusal under test.
        Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'Z-1'"
                                       " WHERE SEQUENCIAL_TITULO_PAGAR = 9001"),
                        {});
        PedidoParcelasPagar p = Pedido(3);
        p.Previsao = c.previsao;
        p.EmpresaLocal = c.empresa;
        p.Emissao = c.emissao;
        int verificacoes = 0;
        // The first call always passes and later ones return the row's flag. With the flag false
        // the refusal comes at the second instalment, so the first one must be taken back.
        p.VerificaRateio = [&] { return ++verificacoes < 2 || c.rateio; };
        const ResultadoParcelasPagar r = GeraParcelasPagar(p);
        EXPECT_EQ(r.Recusa, c.recusa) << c.nome;
        EXPECT_EQ(MensagemRecusaParcelas(r.Recusa), QString::fromUtf8(c.mensagem)) << c.nome;
        EXPECT_EQ(r.UltimaChave, 0) << c.nome;
        EXPECT_EQ(Titulos(), titulos) << c.nome;
        EXPECT_EQ(Custos(), custos) << c.nome;
    }
}

TEST_F(ParcelasPagar, AFailureLateInTheRunLeavesTheDatabaseAsItWas)
{
    Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'K-1'"
                                   " WHERE SEQUENCIAL_TITULO_PAGAR = 9001"),
                    {});
    const int titulos = Titulos();
    const int custos = Custos();
    // A database error at the third instalment, after two instalments and their cost lines
    // were written.
    PedidoParcelasPagar p = Pedido(3);
    int verificacoes = 0;
    // The third call inserts a cost line with id 801, which SetUp already used, and the resulting
    // error leaves the callback and the run as an exception.
    p.VerificaRateio = [&] {
        if (++verificacoes == 3)
            Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR,"
                                           " SEQUENCIAL_TITULO_PAGAR) VALUES (801, 9001)"),
                            {});
        return true;
    };
    EXPECT_ANY_THROW(GeraParcelasPagar(p));
    // Three calls for three instalments show that the check runs once for each, and that the
    // failure came at the last one and not earlier.
    EXPECT_EQ(verificacoes, 3);
    EXPECT_EQ(Titulos(), titulos);
    EXPECT_EQ(Custos(), custos);
    // The run must also close the transaction it opened itself, or the next one would start inside
    // it.
    EXPECT_FALSE(Base.InTransaction());

    // Inside a caller's open transaction only the run's own work is undone.
    Base.StartTransaction();
    Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET OBSERVACAO = 'DO CHAMADOR'"
                                   " WHERE SEQUENCIAL_TITULO_PAGAR = 9001"),
                    {});
    // Without this reset the calls would count 4, 5 and 6, the insert would not happen and the run
    // would succeed.
    verificacoes = 0;
    EXPECT_ANY_THROW(GeraParcelasPagar(p));
    // The caller's transaction must still be open and its earlier update still visible, which
    // means the run undoes its work back to its own start and leaves the decision on the rest to
    // the caller.
    EXPECT_TRUE(Base.InTransaction());
    EXPECT_EQ(Titulos(), titulos);
    EXPECT_EQ(Le(QStringLiteral("SELECT OBSERVACAO FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001"))
                  .toString(),
              QStringLiteral("DO CHAMADOR"));
    Base.Rollback();
}

TEST_F(ParcelasPagar, TheDialogAsTheUserRunsIt)
{
    // The dialog reads the title through this dataset by a plain pointer. It is declared before
    // the form, and so is destroyed after it.
    auto titulo = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT * FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001")});
    titulo->Open();
    std::unique_ptr<TF_GerarParcelasContasPagar> f(TF_GerarParcelasContasPagar::Create(nullptr));
    TOrigemParcelasPagar origem;
    origem.Titulo = titulo.get();
    int gravacoes = 0;
    // The two callbacks stand in for the detail form: one is the saving switch, the other only
    // counts how often the dialog asks for a save.
    origem.AtivaOuDesativa = [] { return true; };
    origem.Grava = [&] { ++gravacoes; };
    f->Prepara(origem);
    orlex::test::ShowActive(f.get());
    EXPECT_EQ(f->Label7->Caption(), QStringLiteral("300,00"));
    EXPECT_TRUE(f->Edit2->Visible());
    EXPECT_FALSE(f->cxDateEdit1->Visible());
    EXPECT_FALSE(f->Panel2->Visible());
    f->Edit1->SetText(QStringLiteral("2"));
    // Index 0 asks for a date and index 1 for a fixed day; before any choice the dialog shows
    // Edit2. The click handler is called by hand after each change, since the test does not click
    // the control.
    f->AdrockRadioGroup1->SetItemIndex(1);
    f->AdrockRadioGroup1Click(f->AdrockRadioGroup1);
    EXPECT_TRUE(f->edtDiaFixo->Visible());
    f->AdrockRadioGroup1->SetItemIndex(0);
    f->AdrockRadioGroup1Click(f->AdrockRadioGroup1);
    EXPECT_TRUE(f->cxDateEdit1->Visible());
    // The date offered is the title's original due date, 10/01, and not the current one, 12/01.
    EXPECT_EQ(Dia(f->cxDateEdit1->Date()), QStringLiteral("10/01/2024"));
    // Index 1 makes the instalments forecasts, which opens the panel for the company; the origin P
    // checked after the run comes from this choice.
    f->cxRadioGroup1->SetItemIndex(1);
    f->cxRadioGroup1Click(f->cxRadioGroup1);
    EXPECT_TRUE(f->Panel2->Visible());
    EXPECT_EQ(f->EditEmpresaLocal->Text(), QStringLiteral("1"));
    EXPECT_EQ(f->Label10->Caption(), QStringLiteral("CERRADO AGRO LTDA"));
    {
        // The company search lists the permitted companies; the chosen one goes into the edit
        // with its name.
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('MSILVA', 0)"), {});
        QStringList linhas;
        orlex::test::TUiScript script;
        // The answer to the search window is registered before the button is pressed, because
        // B_LocalClick returns only once that window has closed.
        script.OnModal([&](TForm *janela) {
            auto *p = dynamic_cast<TF_PesquisaGlobal2 *>(janela);
            ASSERT_NE(p, nullptr);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                linhas << p->Query->Fields(0)->AsString() + u'|' + p->Query->Fields(1)->AsString();
            // The row under the cursor is the one chosen, so moving to the last row picks company
            // 2.
            p->Query->Last();
            janela->SetModalResult(mrOk);
        });
        f->B_LocalClick(f->B_Local);
        // The only permission row of this user holds company 0, neither 1 nor 2, and yet both
        // companies are listed.
        EXPECT_EQ(linhas, (QStringList{"1|CERRADO AGRO LTDA", "2|CERRADO FILIAL NORTE"}));
        EXPECT_EQ(f->EditEmpresaLocal->Text(), QStringLiteral("2"));
        EXPECT_EQ(f->Label10->Caption(), QStringLiteral("CERRADO FILIAL NORTE"));
        f->EditEmpresaLocal->SetText(QStringLiteral("1"));
        // Typing a code and leaving the edit is the other way to choose a company; the run below
        // goes on with company 1.
        f->EditEmpresaLocalExit(f->EditEmpresaLocal);
    }
    orlex::test::SavePicture(f.get(), QStringLiteral("GerarParcelasContasPagar"));
    {
        orlex::test::TUiScript script;
        script.Answer(mrNo);
        f->B_OKClick(f->B_OK);
        // Answering no to the confirmation leaves just the source title.
        EXPECT_EQ(Titulos(), 1);
    }
    {
        orlex::test::TUiScript script;
        // Answers are used in the order given: yes to the confirmation, then OK to the closing
        // message.
        script.Answer(mrYes);
        script.Answer(mrOk);
        f->B_OKClick(f->B_OK);
        ASSERT_EQ(script.Shown().size(), 2u);
        EXPECT_EQ(script.Shown()[0].Request.Text, QStringLiteral("Confirma a criação das parcelas?"));
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Parcelas geradas com sucesso !"));
    }
    EXPECT_EQ(Titulos(), 3);
    EXPECT_EQ(gravacoes, 0); // the row is browsed, not edited: nothing to save
    // The dialog keeps the number and key of the last instalment, here the second one counted from
    // NF10-1.
    EXPECT_EQ(f->v_numero_titulo, QStringLiteral("NF10-3"));
    // The key is a floating-point value, so it is written with no decimals and no exponent to fit
    // into the SQL text.
    EXPECT_EQ(Le(QStringLiteral("SELECT ORIGEM FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ")
                 + QString::number(f->v_new_sequencial, 'f', 0))
                  .toString(),
              QStringLiteral("P"));
    {
        // The same run again: the duplicate stops it, and nothing is kept.
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        script.Answer(mrOk);
        f->B_OKClick(f->B_OK);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                 "fornecedor, espécie e empresa!"));
        // After a refusal the key from the previous successful run must not linger; 0 tells the
        // caller that nothing was created.
        EXPECT_EQ(f->v_new_sequencial, 0);
    }
    {
        orlex::test::TUiScript script;
        // The empty count is noticed only after the confirmation, which is why a yes is scripted
        // before the message.
        f->Edit1->SetText(QString());
        script.Answer(mrYes);
        script.Answer(mrOk);
        f->B_OKClick(f->B_OK);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Digite a quantidade de parcelas !"));
    }
    {
        // A count that is not a whole number stops with the platform's conversion message.
        orlex::test::TUiScript script;
        f->Edit1->SetText(QStringLiteral("2x"));
        // Only one answer is scripted: the exception leaves the click handler before a second
        // message could appear.
        script.Answer(mrYes);
        try {
            f->B_OKClick(f->B_OK);
            ADD_FAILURE() << "no conversion error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'2x' não é um valor inteiro válido"));
        }
    }
    // The duplicate, the empty count and the invalid count have all left the table as the one
    // successful run did.
    EXPECT_EQ(Titulos(), 3);
    {
        // A title being edited is saved first, by the detail's routine; a title the saving
        // switch leaves alone is not.
        titulo->Close();
        // The switch to cached updates is made while the dataset is closed; it is then reopened
        // and put into edit mode, the state in which the dialog has to save first.
        titulo->SetCachedUpdates(true);
        titulo->Open();
        titulo->Edit();
        // The stored number changes after the dataset was loaded. The run succeeds with G-2, so it
        // reads the number from the database; the dataset's NF10-1 would lead to NF10-2, which
        // already exists.
        Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'G-1'"
                                       " WHERE SEQUENCIAL_TITULO_PAGAR = 9001"),
                        {});
        f->Edit1->SetText(QStringLiteral("1"));
        orlex::test::TUiScript script;
        script.Answer(mrYes);
        script.Answer(mrOk);
        f->B_OKClick(f->B_OK);
        EXPECT_EQ(gravacoes, 1);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Parcelas geradas com sucesso !"));
        // With the switch off, the same title in edit mode must not be saved. Only the save
        // counter is checked for this run, not how the run itself ends.
        origem.AtivaOuDesativa = [] { return false; };
        f->Prepara(origem);
        f->cxRadioGroup1->SetItemIndex(0);
        orlex::test::TUiScript outro;
        outro.Answer(mrYes);
        outro.Answer(mrOk);
        f->B_OKClick(f->B_OK);
        EXPECT_EQ(gravacoes, 1);
        // The pending edit is dropped, so the dataset is not left in edit mode when the test ends.
        titulo->Cancel();
    }
    f->Close();
}

} // namespace
