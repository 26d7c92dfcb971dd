// The homologation divergence report: the session's divergences of a homologated account,
// ordered by the changed field, with the title's company, bank, agency, account and species in
// the header, shown in the preview window; the query closed again afterwards.
#include "banking/engine/U_Rel_DivergenciaHomologacao.h"

#include "banking/DivergenciaHomologacaoInterface.h"
#include "banking/engine/HomologacaoBoleto.h"
#include "frame/U_Preview.h"
#include "platform/db/DBTables.h"
#include "platform/report/ReportPage.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::banking;

namespace {

// Builds divergences for one title and prints them through the report form, once directly and once
// through the registered interface. SetUp seeds the company, bank, agency, account, species and
// title whose descriptions the header shows, and binds Base to the same connection the tests write
// through. Printing opens a modal preview, so a script must be in place before the print call, and
// whatever is needed from the prepared page is collected inside its handler.
class RelatorioDivergencia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("CAIXA1");
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // Commas separate the statements, while adjacent literals without one join into a single
        // statement. Rows that others refer to go first: the title needs the company, bank,
        // account and species. The texts hold accents, hence fromUtf8 below.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, "
                 "'FILIAL CERRADO LTDA')",
                 "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Itaú S.A.')",
                 "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA,"
                 " NOME) VALUES (7, 341, 293, 'Centro Goiânia')",
                 "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
                 " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, NOME) VALUES (12, 2, 7, 1328, '4',"
                 " 'Cobrança Itaú')",
                 "INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO)"
                 " VALUES (3, 'COBRANÇA REGISTRADA', 'CO')",
                 "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                 " CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) VALUES (5001, 2,"
                 " 341, 12, 3)",
                 "INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
                 " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA) VALUES (1, 12, 3)",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
    }
    void TearDown() override
    {
        QApplication::processEvents();
        // Base is a plain member and outlives TearDown, so it is detached by hand before the
        // connection and then the suite are released.
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
};

TEST_F(RelatorioDivergencia, ListsTheSessionsDivergencesInThePreview)
{
    TituloHomologacao titulo;
    titulo.SequencialTituloReceber = QStringLiteral("5001");
    titulo.SeqContaCorrenteDefault = QStringLiteral("12");
    titulo.IdEspecieCobranca = QStringLiteral("3");
    titulo.Partes[8] = QStringLiteral("109");
    titulo.ObservacaoBoleto = QStringLiteral("Não receber após 30 dias do vencimento");
    titulo.DadosAgenciaBoleto = QStringLiteral("293|1|||1328|4");
    {
        // The script lives only in this block, so its answer serves the first check alone; the
        // second check below runs with no answer prepared.
        orlex::test::TUiScript script;
        script.Answer(IDOK); // in homologation: the key is stored
        VerificaHomologacaoBoleto(titulo);
    }
    // The first check left the account in homologation. Marking it homologated turns the values
    // stored then into the reference that later differences are measured against.
    Sessao->Execute(QStringLiteral("UPDATE ORLEX_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1"), {});
    // Two fields change, 109 to 112 here and the note on the next line. The agency data stays as
    // it was, so the report should list two changes.
    titulo.Partes[8] = QStringLiteral("112");
    titulo.ObservacaoBoleto = QStringLiteral("Protestar após 5 dias úteis do vencimento");
    VerificaHomologacaoBoleto(titulo);
    ASSERT_TRUE(ExisteDivergenciaHomologacao());

    std::unique_ptr<TF_Rel_DivergenciaHomologacao> relatorio(
        TF_Rel_DivergenciaHomologacao::Create(nullptr));
    // Filled inside the handler and checked after the preview has closed.
    QStringList textos;
    orlex::test::TUiScript script;
    script.OnModal([&](TForm *form) {
        auto *preview = dynamic_cast<TF_Preview *>(form);
        ASSERT_NE(preview, nullptr);
        // The pages are read from the report while its preview is still open. The count is
        // asserted first because Page(0) is used from here on; a failed ASSERT leaves only the
        // lambda, not the test.
        const auto &paginas = relatorio->ppR_DivergenciaHomologacao->PreparedPages();
        ASSERT_EQ(paginas.Count(), 1);
        textos = paginas.Page(0).Texts();
        // Letter paper, 8.5 by 11 inches: 8.5 × 25.4 = 215.9 and 11 × 25.4 = 279.4.
        EXPECT_NEAR(paginas.Page(0).PaperMm().width(), 215.9, 0.01);
        EXPECT_NEAR(paginas.Page(0).PaperMm().height(), 279.4, 0.01);
        orlex::report::RenderPage(paginas.Page(0), 96)
            .save(orlex::test::PicturePath(QStringLiteral("TF_Rel_DivergenciaHomologacao.png")));
        orlex::test::SavePicture(preview, QStringLiteral("TF_Rel_DivergenciaHomologacao_Preview"));
        orlex::test::Click(preview->B_Sair);
    });
    relatorio->Pr_ImprimeDivergenciaHomologacao();
    // The report object is still alive here, so the query must have been closed by the print call
    // and not by destruction.
    EXPECT_FALSE(relatorio->Q_DivergenciaHomologacaoBoleto->Active());
    // Comparing the whole list also rules out a second window, such as a message box before or
    // after the preview.
    EXPECT_EQ(script.ModalForms(), std::vector<QString>{QStringLiteral("TF_Preview")});

    // Each entry must equal a complete text item on the page, not just part of one. This fixes the
    // formats too: company 2 appears as (02), and number 1328 with digit 4 as 1328-4. It also
    // serves the order check that follows, since indexOf gives -1 for a missing text, which would
    // sort before everything.
    for (const char *esperado : {"Divergências Homologação Boleto",
                                 "Empresa:",
                                 "(02)FILIAL CERRADO LTDA",
                                 "Banco:",
                                 "341 - Banco Itaú S.A.",
                                 "Agência:",
                                 "293 - Centro Goiânia",
                                 "Conta Corrente:",
                                 "1328-4 - Cobrança Itaú",
                                 "Espécie Cobrança:",
                                 "3 - COBRANÇA REGISTRADA",
                                 "Campo Alterado",
                                 "Valor Antigo",
                                 "Valor Novo",
                                 "Carteira",
                                 "109",
                                 "112",
                                 "Observação",
                                 "Não receber após 30 dias do vencimento",
                                 "Protestar após 5 dias úteis do vencimento",
                                 "TAVROLEN Software",
                                 "Usuário:",
                                 "CAIXA1",
                                 "Emissão:"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(esperado))) << esperado;
    // ordered by the changed field
    EXPECT_LT(textos.indexOf(QStringLiteral("Carteira")),
              textos.indexOf(QStringLiteral("Observação")));
}

} // namespace

namespace {

// Takes the route of a caller that knows only the interface: register, fetch the pointer, ask
// whether divergences exist, print.
TEST_F(RelatorioDivergencia, OtherSubsystemsReachTheReportThroughTheRegisteredInterface)
{
    // Registration comes before the lookup, whose result is then asserted non-null. The test does
    // not delete that pointer.
    orlex::banking::RegistraDivergenciaHomologacao();
    IDivergenciaHomologacao *divergencia = orlex::banking::DivergenciaHomologacaoRegistrada();
    ASSERT_NE(divergencia, nullptr);
    // The fixture is new for this test, so nothing recorded by the other test is left.
    EXPECT_FALSE(divergencia->ExisteDivergenciaHomologacao());
    // The row is written directly, without running the homologation check, so only the query and
    // the print behind the interface are exercised. It uses the seeded account 12, species 3 and
    // title 5001.
    Sessao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"
                                   " (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA,"
                                   " SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO,"
                                   " VALOR_NOVO) VALUES (12, 3, 5001, 'Multa', '2', '5')"),
                    {});
    EXPECT_TRUE(divergencia->ExisteDivergenciaHomologacao());
    orlex::test::TUiScript script;
    script.OnModal([&](TForm *form) {
        auto *preview = dynamic_cast<TF_Preview *>(form);
        ASSERT_NE(preview, nullptr);
        orlex::test::Click(preview->B_Sair);
    });
    // No report object is created here; the preview has to come from the interface's
    // implementation alone.
    divergencia->ImprimeDivergenciaHomologacao(nullptr);
    EXPECT_EQ(script.ModalForms(), std::vector<QString>{QStringLiteral("TF_Preview")});
}

} // namespace
