// The payable-title list printed with its status boxes, company, amounts and totals (also
// empty), and the cheque request on a scratch suite database: the report of the selected
// titles (interest only after the due date, a percentage discount told from an amount) read
// back with pdftotext, the titles marked only once it printed, a cancelled print marking
// nothing.
#include "frame/Consultas.h"
#include "payables/ImpressaoTituloPagar.h"
#include "payables/FormulariosRegrasPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Kept in the global namespace, where GoogleTest's argument-dependent lookup for QString finds it;
// failure messages then show the text itself in quotes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// Both tests work on the four titles that SetUp inserts through the session. The list test passes
// its own query to the report, while the cheque request receives only title keys, so it depends on
// the database registered in Base and on the rows stored there. Results are read back from two
// sides: the PDF through Texto and the marks in the table through Pedidos.
class ImpressaoPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Pasta.isValid());
        RegisterPayablesRegrasFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        // The user name set above reappears in the list's footer, where the test looks for it.
        Sessao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Due dates are counted from today so that the number of overdue days, and with it the
        // interest, stays the same on whatever day the tests run.
        const TDateTime hoje = Date();
        // Gives a complete SQL date literal, which Titulo inserts without quotes; that is why the
        // same parameter can also carry NULL.
        auto dia = [](TDateTime d) {
            return QStringLiteral("DATE '%1'").arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), d));
        };
        // Supplier and title kind have to exist, since Lista reaches them with inner joins and a
        // title without either would drop out of the list.
        for (const QString &sql : {
                 QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'CERRADO AGRO LTDA')"),
                 QStringLiteral("INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (500, 'ADUBOS DO VALE SA')"),
                 QStringLiteral("INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (501, 'JOSE DA SILVA')"),
                 QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)"
                                " VALUES (3, 'DM', 'DUPLICATA')"),
             })
            Sessao->Execute(sql, {});
        // Ten days overdue with 1.50 a day and 10% off; due in twenty days with 2.00 a day and
        // 30.00 off; settled; and one not selected.
        Titulo(1, "NF-100", 500, 1000, dia(hoje - 10), "1.5", "10", "'P'", "NULL");
        Titulo(2, "NF-101", 500, 500, dia(hoje + 20), "2", "30", "'V'", "NULL");
        // Settled yesterday: in Lista its 300 counts as paid, with nothing open.
        Titulo(3, "X-1", 501, 300, dia(hoje - 1), "0", "0", "'P'", dia(hoje - 1));
        Titulo(4, "X-2", 501, 50, dia(hoje), "0", "0", "'P'", "NULL");
    }
    void Titulo(int chave, const char *numero, int fornecedor, double valor, const QString &vencimento,
                const char *mora, const char *desconto, const char *tipo, const QString &baixa)
    {
        // The values are spliced in as SQL text. The number gets its quotes here, while the
        // discount type brings its own and the settlement date is either a literal or NULL. Each
        // single arg call fills the lowest marker left, so the calls must keep the order of the
        // markers; %4 occurs twice and gives both due dates the same day.
        Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                                       "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                                       "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MORA_DIARIA, DESCONTO, "
                                       "TIPO_DESCONTO, DATA_BAIXA) VALUES (%1, 1, '%2', 3, %3, DATE '2024-02-01', %4, %4, "
                                       "%5, %6, %7, %8, %9)")
                            .arg(chave)
                            .arg(QString::fromUtf8(numero))
                            .arg(fornecedor)
                            .arg(vencimento)
                            .arg(valor)
                            .arg(QString::fromUtf8(mora), QString::fromUtf8(desconto), QString::fromUtf8(tipo), baixa),
                        {});
    }
    // The list's rows as its store names them (the open value is what is not settled).
    std::unique_ptr<TQuery> Lista(const QString &condicao)
    {
        // The condition goes into the WHERE clause as it stands, so "1 = 0" yields an open query
        // without rows. A settled title shows its value as paid and zero as open and updated; an
        // unsettled one the reverse. The order by key is what makes title 2 the second row.
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, T.NUMERO_TITULO,"),
             QStringLiteral("       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,"),
             QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL THEN T.VALOR ELSE 0 END VALOR_ABERTO,"),
             QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL THEN T.VALOR ELSE 0 END VALOR_ATUALIZADO,"),
             QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE T.VALOR END VALOR_PAGO"),
             QStringLiteral("  FROM ORLEX_FIN.TITULO_PAGAR T"),
             QStringLiteral("  JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
             QStringLiteral("  JOIN ORLEX_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
             QStringLiteral(" WHERE ") + condicao, QStringLiteral(" ORDER BY T.SEQUENCIAL_TITULO_PAGAR")});
        q->Open();
        return q;
    }
    QString Texto(const QString &arquivo)
    {
        // Blanks are collapsed and lines joined with a bar, so an expected text matches only
        // within one printed line.
        QStringList linhas = orlex::test::PdfLines(arquivo);
        for (QString &l : linhas)
            l = l.simplified();
        return linhas.join(u'|');
    }
    // Counts over the whole table, so a mark on a title that was not selected would show up too. A
    // title whose mark is 0 or NULL is not counted.
    int Pedidos() { return orlex::test::ValueOf(*Sessao, QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1")).toInt(); }

    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(ImpressaoPagar, TheListWithItsBoxesAmountsAndTotals)
{
    auto lista = Lista(QStringLiteral("T.SEQUENCIAL_TITULO_PAGAR <= 3"));
    // The cursor is put on the second row on purpose: the report has to print from the first row
    // all the same, and leave the query where it found it.
    lista->First();
    lista->Next();
    const QString arquivo = Pasta.filePath(QStringLiteral("lista.pdf"));
    TCaixasListaPagar caixas;
    // Two of the four boxes are ticked, so the expected line shows an X before those captions and
    // none before the others.
    caixas.Abertos = true;
    caixas.PagFor = true;
    ImprimeListaTitulosPagar(lista.get(), caixas, QStringLiteral("CERRADO AGRO LTDA"), arquivo);
    orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 70), QStringLiteral("ListagemTitulosPagar"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 2); // back on its row
    const QString t = Texto(arquivo);
    EXPECT_TRUE(t.contains(QStringLiteral("Listagem de Títulos a Pagar"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("X Abertos Liquidados Vencidos X PagFor"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Empresa: CERRADO AGRO LTDA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Emp. Chave Esp. Número Favorecido Emissão Vencimento Vr. Original Vr. "
                                          "Aberto Vr. Atualizado Vr.Pago")));
    EXPECT_TRUE(t.contains(QStringLiteral("1 1 DM NF-100 ADUBOS DO VALE SA 01/02/2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1.000,00 1.000,00 1.000,00 0,00")));
    // Original 1000 + 500 + 300 = 1800; open and updated 1000 + 500 = 1500, as the third title is
    // settled; paid 300.
    EXPECT_TRUE(t.contains(QStringLiteral("Total 1.800,00 1.500,00 1.500,00 300,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ORLEX - Sistemas Corporativos Emissão:")));
    EXPECT_TRUE(t.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Usuário: MSILVA")));

    // An empty list is still printed, with zero totals. It goes to the same file, so finding the
    // zeros also shows that the earlier PDF was replaced.
    auto vazia = Lista(QStringLiteral("1 = 0"));
    ImprimeListaTitulosPagar(vazia.get(), {}, QStringLiteral("CERRADO AGRO LTDA"), arquivo);
    const QString v = Texto(arquivo);
    EXPECT_TRUE(v.contains(QStringLiteral("Abertos Liquidados Vencidos PagFor"))) << v.toStdString();
    EXPECT_TRUE(v.contains(QStringLiteral("Total 0,00 0,00 0,00 0,00"))) << v.toStdString();
}

TEST_F(ImpressaoPagar, TheChequeRequestMarksItsTitlesOnceItPrinted)
{
    const QString arquivo = Pasta.filePath(QStringLiteral("cheque.pdf"));
    {
        // Cancelled at the print dialog: nothing marked.
        auto antigo = orlex::report::SetPrintDialogHandler([](orlex::report::TPrintChoice &, int) { return false; });
        EXPECT_EQ(SolicitaChequeTitulosPagar({1, 2, 3}), 0);
        // The handler outlives the call it was set for, so the previous one is put back at once.
        // This matters more for the second handler below, which holds references to local
        // variables of this test.
        orlex::report::SetPrintDialogHandler(std::move(antigo));
        EXPECT_EQ(Pedidos(), 0);
    }
    // An empty selection returns 0, and neither of this test's handlers is in place to answer a
    // dialog here.
    EXPECT_EQ(SolicitaChequeTitulosPagar({}), 0);
    int paginas = 0;
    // Stands in for the user at the print dialog: it notes the page count, sends the output to a
    // PDF file and returns true to go on, where the first handler returned false to cancel.
    auto antigo = orlex::report::SetPrintDialogHandler([&](orlex::report::TPrintChoice &escolha, int n) {
        paginas = n;
        escolha.PdfFile = arquivo;
        return true;
    });
    EXPECT_EQ(SolicitaChequeTitulosPagar({1, 2, 3}), 3);
    orlex::report::SetPrintDialogHandler(std::move(antigo));
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(Pedidos(), 3);
    // Three marks in the table and none on title 4 together mean that exactly titles 1, 2 and 3
    // were marked.
    EXPECT_EQ(orlex::test::ValueOf(*Sessao, QStringLiteral("SELECT PEDIDO_CHEQUE FROM ORLEX_FIN.TITULO_PAGAR"
                                                           " WHERE SEQUENCIAL_TITULO_PAGAR = 4"))
                  .toInt(),
              0);
    orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 70), QStringLiteral("SolicitacaoCheque"));
    const QString t = Texto(arquivo);
    EXPECT_TRUE(t.contains(QStringLiteral("Solicitação de Cheque"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Número Favorecido Vencimento Valor Mora Desconto")));
    // Ten days at 1.50 and 10% of 1000; not yet due: no interest, the 30.00 off as an amount.
    EXPECT_TRUE(t.contains(QStringLiteral("NF-100 ADUBOS DO VALE SA ") +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), Date() - 10) +
                           QStringLiteral(" 1.000,00 15,00 100,00")))
        << t.toStdString();
    // The leading blank keeps the text from matching the tail of a larger amount such as 1.500,00.
    // Read as a percentage, the discount of 30 would have come to 150,00.
    EXPECT_TRUE(t.contains(QStringLiteral(" 500,00 0,00 30,00")));
    // Title 3 is settled and is printed nonetheless, with no difference made for its settlement
    // date.
    EXPECT_TRUE(t.contains(QStringLiteral("X-1 JOSE DA SILVA")));
    EXPECT_FALSE(t.contains(QStringLiteral("X-2")));
}

} // namespace
