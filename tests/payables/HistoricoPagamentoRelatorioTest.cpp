// The payment-history report of a payable title: the summary's lines after the tab's
// currency lines (national only, foreign only, both) placed as the report places them and read
// back with pdftotext, the title's header and the payment lines, and no report without
// payments.
#include "frame/Consultas.h"
#include "payables/HistoricoPagamentoRelatorio.h"
#include "platform/db/DBTables.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the global namespace
// beside QString and not in the unnamed one below. With it a failed comparison shows the text in
// quotes, which makes blanks at either end visible.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace orlex::payables;

namespace {

// Positions are in millimetres and the rows are 4.23 apart: 17.73, then 17.73 + 4.23 = 21.96, then
// 26.19. A currency line that is not shown has position 0 and takes up no row, so the open amount
// moves up to close the gap.
TEST(ResumoHistoricoPagar, LinesFollowTheTabsCurrencyLines)
{
    // Only the caption is set here: the national line is visible and the foreign one hidden by
    // default, which the third case relies on as well.
    TLinhasMoedaHistorico nacional;
    nacional.Nacional = QStringLiteral("Liquidado R$");
    const TResumoHistorico n = ResumoHistorico(nacional);
    EXPECT_EQ(n.LiquidadoEstrangeiro, 0);
    EXPECT_DOUBLE_EQ(n.LiquidadoNacional, 17.73);
    EXPECT_DOUBLE_EQ(n.EmAberto, 21.96);
    EXPECT_EQ(n.CaptionNacional, QStringLiteral("Liquidado R$"));

    TLinhasMoedaHistorico estrangeira;
    estrangeira.NacionalVisivel = false;
    estrangeira.Estrangeira1Visivel = true;
    estrangeira.Estrangeira1 = QStringLiteral("Liquidado US$");
    const TResumoHistorico e = ResumoHistorico(estrangeira);
    // A hidden national line gives its row to the foreign one, so 17.73 is the first settled row
    // whichever currency fills it.
    EXPECT_EQ(e.LiquidadoNacional, 0);
    EXPECT_DOUBLE_EQ(e.LiquidadoEstrangeiro, 17.73);
    EXPECT_DOUBLE_EQ(e.EmAberto, 21.96);
    EXPECT_EQ(e.CaptionEstrangeiro, QStringLiteral("Liquidado US$"));

    TLinhasMoedaHistorico ambas;
    ambas.Estrangeira1Visivel = true;
    const TResumoHistorico a = ResumoHistorico(ambas);
    EXPECT_DOUBLE_EQ(a.LiquidadoNacional, 17.73);
    EXPECT_DOUBLE_EQ(a.LiquidadoEstrangeiro, 21.96);
    EXPECT_DOUBLE_EQ(a.EmAberto, 26.19);
    // No caption was assigned in this case, so the default text has to come through.
    EXPECT_EQ(a.CaptionNacional, QStringLiteral("Liquidado"));
}

// The three queries select constants from DUAL, so the report's input is fixed and needs no table
// rows. SetUp opens the title and the summary; each test opens the payments through Abre, with or
// without rows, and reads the PDF back with Texto and Topo. Members are destroyed in reverse
// order, so the queries go before the database and the session they were used with.
class HistoricoPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Pasta.isValid());
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        Titulo = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT 'CERRADO AGRO LTDA' RAZAO_SOCIAL_EMPRESA, 'NF-100' NUMERO_TITULO,"),
             QStringLiteral("       'ADUBOS DO VALE SA' RAZAO_SOCIAL_FORNECEDOR, DATE '2024-03-10' DATA_VENCIMENTO,"),
             QStringLiteral("       1500 VALOR, 1512.5 VALOR_LIQUIDO FROM DUAL")});
        Titulo->Open();
        // Left closed, because :TEM has no value until Abre binds it. The net amounts add up to
        // the summary's settled value, 1012.5 + 490 = 1502.5, and the second row's open value is
        // what then remains of the updated 1512.5, namely 10. Change these figures together.
        Baixas = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT 'S' CONCILIADO, DATE '2024-03-05' DATA, 1 CODIGO_TIPO_BAIXA, 'R$' CIFRA,"),
             QStringLiteral("       1000 VALOR_BRUTO, 12.5 ACRESCIMOS, 0 DESCONTOS, 1012.5 VALOR_LIQUIDO, 1 CODIGO_BANCO,"),
             QStringLiteral("       3040 CODIGO_AGENCIA, 55501 NUMERO_CONTA, '(3) CH 4471' DOCUMENTO, 'MSILVA' USUARIO,"),
             QStringLiteral("       500 VALOR_ABERTO FROM DUAL WHERE 1 = :TEM"),
             QStringLiteral("UNION ALL"),
             QStringLiteral("SELECT 'N', DATE '2024-03-12', 29, 'R$', 500, 0, 10, 490, 1, 3040, 55501, '(3) TED 02',"),
             QStringLiteral("       'PGOMES', 10 FROM DUAL WHERE 1 = :TEM")});
        Resumo = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT 1502.5 VALOR_LIQUIDADO_N, 250 VALOR_LIQUIDADO1_E FROM DUAL")});
        Resumo->Open();
    }
    void Abre(bool tem)
    {
        // The query is closed first so that Open runs it again with the new value. With 0 both
        // halves of the union select nothing, which leaves an open query with its columns and no
        // rows.
        Baixas->Close();
        Baixas->ParamByName(QStringLiteral("TEM"))->SetAsInteger(tem ? 1 : 0);
        Baixas->Open();
    }
    // The top of the first word of each summary line, in points.
    double Topo(const QString &arquivo, const QString &palavra, int ocorrencia = 0)
    {
        // The count goes up only on words equal to the one sought, since && skips vista++ for the
        // others; occurrence 0 is the first match. Whole words are compared, so "Em" does not stop
        // at "Emissão". A missing word gives -1.
        int vista = 0;
        for (const orlex::test::TPdfWord &p : orlex::test::PdfWords(arquivo))
            if (p.Text == palavra && vista++ == ocorrencia)
                return p.Box.top();
        return -1;
    }
    QString Texto(const QString &arquivo)
    {
        // Runs of blanks shrink to one, so expected texts need not know the column gaps. The bar
        // between lines keeps a search text without a bar from matching across two of them.
        QStringList linhas = orlex::test::PdfLines(arquivo);
        for (QString &l : linhas)
            l = l.simplified();
        return linhas.join(u'|');
    }

    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    std::unique_ptr<TQuery> Titulo, Baixas, Resumo;
};

TEST_F(HistoricoPagar, NationalOnlyForeignOnlyAndBoth)
{
    Abre(true);
    // 4.23 mm is about 11.99 points, so the tolerance of 1 point used below still tells one row
    // from two.
    const double linha = 4.23 * 72 / 25.4; // the rows' distance in points
    {
        TLinhasMoedaHistorico l;
        l.Nacional = QStringLiteral("Liquidado R$");
        const QString arquivo = Pasta.filePath(QStringLiteral("nacional.pdf"));
        ASSERT_TRUE(ImprimeHistoricoPagamento(Titulo.get(), Baixas.get(), Resumo.get(), l, arquivo));
        orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 70), QStringLiteral("HistoricoPagamento"));
        const QString t = Texto(arquivo);
        EXPECT_TRUE(t.contains(QStringLiteral("Histórico Pagamento"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Empresa: CERRADO AGRO LTDA")));
        EXPECT_TRUE(t.contains(QStringLiteral("N° Título: NF-100")));
        EXPECT_TRUE(t.contains(QStringLiteral("Fornecedor: ADUBOS DO VALE SA")));
        EXPECT_TRUE(t.contains(QStringLiteral("Vencimento: 10/03/2024")));
        EXPECT_TRUE(t.contains(QStringLiteral("Valor: 1.500,00")));
        EXPECT_TRUE(t.contains(QStringLiteral("Conc. Data Tipo Moeda Bruto Acréscimos Descontos Líquido Banco "
                                              "Agência Conta Documento Usuário")));
        EXPECT_TRUE(t.contains(QStringLiteral("S 05/03/2024 1 R$ 1.000,00 12,50 0,00 1.012,50 1 3040 55501 (3) CH "
                                              "4471 MSILVA")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Original 1.500,00")));
        EXPECT_TRUE(t.contains(QStringLiteral("Atualizado 1.512,50")));
        EXPECT_TRUE(t.contains(QStringLiteral("Liquidado R$ 1.502,50")));
        // 250 is the summary's foreign amount, which must stay out when only the national line is
        // visible.
        EXPECT_FALSE(t.contains(QStringLiteral("250,00")));
        // 10,00 is the open value of the last payment row; the first row's 500 would show here if
        // the report took the wrong one.
        EXPECT_TRUE(t.contains(QStringLiteral("Em Aberto 10,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("ORLEX - Sistemas Corporativos (RB) Emissão :")));
        EXPECT_NEAR(Topo(arquivo, QStringLiteral("Em")) - Topo(arquivo, QStringLiteral("Liquidado")), linha, 1.0);
    }
    {
        TLinhasMoedaHistorico l;
        l.NacionalVisivel = false;
        l.Estrangeira1Visivel = true;
        l.Estrangeira1 = QStringLiteral("Liquidado US$");
        const QString arquivo = Pasta.filePath(QStringLiteral("estrangeira.pdf"));
        ASSERT_TRUE(ImprimeHistoricoPagamento(Titulo.get(), Baixas.get(), Resumo.get(), l, arquivo));
        const QString t = Texto(arquivo);
        EXPECT_TRUE(t.contains(QStringLiteral("Liquidado US$ 250,00"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("1.502,50")));
        // In the national line's place: one row below "Atualizado".
        EXPECT_NEAR(Topo(arquivo, QStringLiteral("Liquidado")) - Topo(arquivo, QStringLiteral("Atualizado")), linha,
                    1.0);
    }
    {
        TLinhasMoedaHistorico l;
        // Both captions stay at their default, so only the amounts tell the two settled lines
        // apart.
        l.Estrangeira1Visivel = true;
        const QString arquivo = Pasta.filePath(QStringLiteral("ambas.pdf"));
        ASSERT_TRUE(ImprimeHistoricoPagamento(Titulo.get(), Baixas.get(), Resumo.get(), l, arquivo));
        const QString t = Texto(arquivo);
        EXPECT_TRUE(t.contains(QStringLiteral("Liquidado 1.502,50"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Liquidado 250,00")));
        // Topo returns the first "Liquidado", the national line; the foreign line lies between it
        // and the open amount, hence two rows, about 23.98 points.
        EXPECT_NEAR(Topo(arquivo, QStringLiteral("Em")) - Topo(arquivo, QStringLiteral("Liquidado")), 2 * linha, 1.0);
    }
}

TEST_F(HistoricoPagar, NoPaymentsNoReport)
{
    Abre(false);
    const QString arquivo = Pasta.filePath(QStringLiteral("nada.pdf"));
    orlex::test::TUiScript script;
    // The answer is queued before the call because the message is shown while the report function
    // is still running.
    script.Answer(mrOk);
    EXPECT_FALSE(ImprimeHistoricoPagamento(Titulo.get(), Baixas.get(), Resumo.get(), {}, arquivo));
    // Compared exactly, including the blank after the exclamation mark.
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Não há Dados para Imprimir! "));
    EXPECT_FALSE(QFile::exists(arquivo));
}

} // namespace
