// The error window: the user text from the database with the technical text to copy, the
// accounting road with its inconsistency list, and the silent abort.
#include "frame/U_Erro.h"

#include "frame/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DBTables.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives each test a new database with one known error, opened under the alias Data_Base, and a new
// error window. Tests script the modal windows first and then call Translate.
class JanelaDeErro : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::NewSuiteDatabase();
        Session->Execute(QStringLiteral(
            "INSERT INTO ORLEX.ERRO_CONHECIDO (ID_ERRO_CONHECIDO, TEXTO_ERRO, MENSAGEM)"
            " VALUES (1, 'ORA-00001', 'Registro já cadastrado.')"));
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        // The alias works on the test's own session, so the rows and the context a test sets
        // through Session are what the windows read.
        Database->SetHandle(Session);
        Erro.reset(TF_Erro::Create(nullptr));
    }
    void TearDown() override
    {
        Erro.reset();
        QApplication::processEvents(); // windows released by the handler
        // The database goes last, after the form and the windows still waiting for release, which
        // may hold queries on it.
        Database.reset();
    }
    // Adds one pending inconsistency. SYSDATE follows the session's clock when a test sets it, and
    // the description is padded to 300 characters so that the list's limit of 250 can be seen.
    void Pendente(const QString &documento)
    {
        Session->Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIS.INCONSISTENCIA_PENDENTE"
                " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                " VALUES (1, SYSDATE, 10, 'NF', :D, RPAD('Conta sem contrapartida', 300, '.'))"),
            {{QStringLiteral("D"), documento}});
    }
    // The table name is joined to the text because a name cannot be bound. COUNT(*) gives one row
    // even for an empty table, so a single Step is enough.
    int Linhas(const char *tabela)
    {
        auto q = Session->Prepare(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela));
        q->Reset();
        q->Step();
        const int n = int(q->ValueInt64(0));
        q->Reset();
        return n;
    }
    // Modal windows run inside this call: Script.OnModal must come before it, and what the window
    // left behind can be read after it.
    void Translate(const QString &mensagem)
    {
        Exception e(mensagem);
        Erro->Translate(nullptr, e);
    }

    orlex::test::TUiScript Script;
    std::shared_ptr<orlex::engine::Connection> Session;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TF_Erro> Erro;
};

TEST_F(JanelaDeErro, ShowsTheUserTextModallyAndCopiesBothTexts)
{
    // The known error holds just ORA-00001, so both messages must match by that part, whatever the
    // constraint and the lines that follow.
    const QString brutas[] = {
        QStringLiteral(
            "ORA-00001: unique constraint (ORLEX_FIN.FIN0010_0051) violated\nORA-06512: at line 2"),
        QStringLiteral("ORA-00001: unique constraint (ORLEX_FIN.OUTRA) violated"),
    };
    for (const QString &bruta : brutas) {
        QString mostrado;
        Script.OnModal([&mostrado](TForm *f) {
            auto *erro = static_cast<TF_Erro *>(f);
            mostrado = erro->Memo1->Text();
            orlex::test::SavePicture(erro, QStringLiteral("TF_Erro"));
            // Copying comes before OK because OK ends the modal window; the clipboard is read
            // after it has closed.
            erro->Copiarinformaestcnicas1->Click();
            erro->SpeedButton1->Click();
        });
        Translate(bruta);
        EXPECT_EQ(mostrado, "Registro já cadastrado.");
        // The raw message is kept whole, its second line included, while the memo shows the text
        // from the table.
        EXPECT_EQ(Erro->sMensagemTecnica, bruta);
        EXPECT_EQ(QApplication::clipboard()->text(),
                  "****** Mensagem Exibida ******\nRegistro já cadastrado.\n\n"
                  "****** Mensagem Técnica ******\n" +
                      bruta + "\n");
        // Closing hides the form without destroying it; the same object serves the next round.
        EXPECT_FALSE(Erro->Visible());
    }
    EXPECT_EQ(Script.ModalForms(), (std::vector<QString>{"TF_Erro", "TF_Erro"}));
}

TEST_F(JanelaDeErro, UnknownErrorsShowTheirOwnTextAndFecharCloses)
{
    // Enter ("Fechar"'s shortcut while the text has the focus), "Fechar" and "&OK" close the
    // window with OK. Enter first: it needs the window active, as it is when first shown.
    const std::pair<const char *, std::function<void(TF_Erro *)>> fechos[] = {
        {"Enter",
         [](TF_Erro *f) {
             EXPECT_TRUE(QTest::qWaitForWindowActive(f->Widget()));
             // Return goes to the control with the focus, so the memo must hold it for the
             // shortcut to be what is tested.
             EXPECT_EQ(orlex::test::Focused(f), f->Memo1);
             orlex::test::Press(f, Qt::Key_Return);
         }},
        {"Fechar", [](TF_Erro *f) { f->Fechar1->Click(); }},
        {"OK", [](TF_Erro *f) { orlex::test::Click(f->SpeedButton1); }},
    };
    for (const auto &caso : fechos) {
        const auto &fecha = caso.second;
        SCOPED_TRACE(caso.first);
        // The form is reused, and an mrOk left from the round before could pass for this round's
        // answer.
        Erro->SetModalResult(mrNone);
        Script.OnModal([&fecha](TForm *f) {
            auto *erro = static_cast<TF_Erro *>(f);
            fecha(erro);
            // A way of closing that does nothing would leave the modal loop running for ever. The
            // failure is recorded and mrCancel ends the loop, so the remaining cases still run.
            if (erro->ModalResult() == mrNone) {
                ADD_FAILURE() << "still open";
                erro->SetModalResult(mrCancel);
            }
        });
        Translate(QStringLiteral("Falha qualquer"));
        EXPECT_EQ(Erro->Memo1->Text(), "Falha qualquer");
        EXPECT_EQ(Erro->ModalResult(), mrOk);
        EXPECT_FALSE(Erro->Visible());
    }
    EXPECT_EQ(Erro->Caption(), "Mensagem");
    EXPECT_EQ(Erro->ClientWidth(), 479);
    EXPECT_EQ(Erro->ClientHeight(), 208);
    EXPECT_TRUE(Erro->Memo1->ReadOnly());
    EXPECT_EQ(Erro->SpeedButton1->Caption(), "&OK");
    EXPECT_EQ(Erro->Copiarinformaestcnicas1->Caption(), "Copiar informações técnicas");
}

TEST_F(JanelaDeErro, AFailingTranslationLeavesTheHandlerWithoutAWindow)
{
    Script.OnModal([](TForm *f) { f->SetModalResult(mrOk); });
    Translate(QStringLiteral("primeira"));
    // Without its table the lookup itself raises, and that error reaches the caller in place of a
    // window.
    Session->Execute(QStringLiteral("DROP TABLE ORLEX.ERRO_CONHECIDO"));
    EXPECT_THROW(Translate(QStringLiteral("segunda")), EDatabaseError);
    // These two lines fix the order inside Translate: the technical text is stored before the
    // lookup, the memo is filled after it. A failed lookup therefore leaves the new raw message
    // beside the old user text.
    EXPECT_EQ(Erro->Memo1->Text(), "primeira");
    EXPECT_EQ(Erro->sMensagemTecnica, "segunda");
    EXPECT_EQ(Script.ModalForms().size(), 1u);
}

TEST_F(JanelaDeErro, AccountingErrorsListTheInconsistenciesThenClearThem)
{
    // A value to recognise later: the accounting road must leave the technical text alone.
    Erro->sMensagemTecnica = QStringLiteral("anterior");
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                                    " VALUES (4, 'Cooperativa Três Rios')"));
    // The company in the window comes from the session, here 4, although the pending rows carry
    // company 1. The clock gives both ends of the period.
    Session->Context().Empresa = 4;
    Session->Context().Clock = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0);
    Pendente(QStringLiteral("NF 123"));
    Pendente(QStringLiteral("NF 124"));
    int linhas = -1;
    QString rodape, descricao, empresa, periodo;
    QStringList colunas;
    Script.OnModal([&](TForm *f) {
        auto *lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia *>(f);
        // The assertion leaves just this callback, not the test; linhas then stays at -1 and the
        // check after Translate fails too.
        ASSERT_NE(lista, nullptr);
        linhas = lista->Q_Inconsistencia->RecordCount();
        rodape = lista->L_Total->Caption();
        descricao = lista->Q_Inconsistencia->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        empresa = lista->sEmpresaContabil;
        periodo = lista->sPeriodoContabil;
        EXPECT_EQ(lista->Caption(), "Inconsistências Contábeis");
        EXPECT_EQ(lista->B_Imprime->Caption(), "&Imprime");
        EXPECT_EQ(lista->B_Imprime->Hint(), "Imprimir o relatório");
        // A row is one line: the description is not cut at its first space.
        EXPECT_FALSE(lista->cxGrid1->View()->wordWrap());
        orlex::test::SavePicture(lista, QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
        // Field and title are joined in one string, so a single comparison covers the columns'
        // order, source and heading.
        for (int i = 0; i < lista->cxGrid1->ColumnCount(); ++i)
            colunas.append(lista->cxGrid1->Columns(i)->FieldName() + u'|' +
                           lista->cxGrid1->Columns(i)->Title());
        lista->B_Sair->Click();
    });
    // The word CTB_ONLINE inside the message is what selects the accounting road.
    Translate(QStringLiteral("ORA-20001: CTB_ONLINE lançamento inconsistente"));
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(descricao.size(), 250);
    EXPECT_EQ(empresa, "COOPERATIVA TRêS RIOS");
    // One day gives the same date at both ends, and the 14:30 of the clock is dropped.
    EXPECT_EQ(periodo, "15/12/2026 a 15/12/2026");
    EXPECT_EQ(colunas,
              (QStringList{"CODIGO_EMPRESA|Empresa", "DATA|Data", "CHAVE|Chave", "ESPECIE|Espécie",
                           "DOCUMENTO|Documento", "DESCRICAO|Descrição"}));
    // Once the list is closed both tables must be empty, so the next accounting error starts
    // without these rows.
    EXPECT_EQ(Linhas("ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    EXPECT_EQ(Linhas("ORLEX_FIS.INCONSISTENCIA_PENDENTE"), 0);
    EXPECT_EQ(Erro->sMensagemTecnica, "anterior");
    EXPECT_TRUE(Script.Shown().empty());
}

TEST_F(JanelaDeErro, TheInconsistencyListPrintsWithCompanyAndPeriodInTheHeader)
{
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                                    " VALUES (4, 'Cooperativa Rio Claro')"));
    Session->Context().Empresa = 4;
    Session->Context().Clock = EncodeDate(2026, 12, 15) + EncodeTime(14, 30, 0, 0);
    // 124 goes in before 123, with the same date and key, and the report is expected to keep that
    // order instead of sorting by document.
    Pendente(QStringLiteral("NF 124"));
    Pendente(QStringLiteral("NF 123"));
    // The folder is deleted with this object, so the PDF has to be read before the test ends.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("inconsistencias.pdf"));
    int paginas = -1;
    // Stands in for the print dialog: it notes the page count, sends the output to the PDF and
    // accepts by returning true.
    auto anterior = orlex::report::SetPrintDialogHandler(
        [&](orlex::report::TPrintChoice &escolha, int quantas) {
            paginas = quantas;
            escolha.PdfFile = pdf;
            return true;
        });
    Script.OnModal([](TForm *f) {
        auto *lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia *>(f);
        ASSERT_NE(lista, nullptr);
        EXPECT_TRUE(lista->B_Imprime->Enabled());
        orlex::test::Click(lista->B_Imprime);
        lista->B_Sair->Click();
    });
    Translate(QStringLiteral("ORA-20001: CTB_ONLINE lançamento inconsistente"));
    // The handler holds references to this test's locals, so the previous one must be back before
    // they go out of scope.
    orlex::report::SetPrintDialogHandler(std::move(anterior));
    EXPECT_EQ(paginas, 1);
    const QStringList linhas = orlex::test::PdfLines(pdf);
    // An assertion, because the fixed positions read below need a list at least this long.
    ASSERT_GE(linhas.size(), 7) << linhas.join('\n').toStdString();
    EXPECT_EQ(linhas[0], "Inconsistências Contábeis");
    // The spacing in text taken from a PDF depends on the layout, so runs of spaces are reduced to
    // one before comparing.
    EXPECT_EQ(linhas[1].simplified(), "Empresa: COOPERATIVA RIO CLARO");
    EXPECT_EQ(linhas[2].simplified(), "Período: 15/12/2026 a 15/12/2026");
    EXPECT_EQ(linhas[3].simplified(), "Empresa Data Chave Espécie Documento Descrição");
    // The rows as the window lists them, the description wrapped inside its column.
    EXPECT_TRUE(linhas[4].simplified().startsWith("1 15/12/2026 14:30:00 10 NF NF 124 Conta sem"))
        << linhas[4].toStdString();
    // The wrapped description takes several lines, so the second row has no fixed place. The first
    // is at 4; an index above 5 shows at least one continuation line between them, and a row not
    // found gives -1 and fails.
    const qsizetype segunda = linhas.indexOf(QRegularExpression("^1\\s+15/12/2026.*NF 123.*"));
    EXPECT_GT(segunda, 5);
    EXPECT_TRUE(linhas.contains("Total: 2"));
    EXPECT_TRUE(linhas.last().startsWith("Emissão:")) << linhas.last().toStdString();
    EXPECT_TRUE(linhas.last().endsWith("Página: 1"));
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf), "Inconsistencias_Relatorio");
}

TEST_F(JanelaDeErro, AccountingErrorsWithoutInconsistenciesShowNothing)
{
    // With nothing pending the accounting error ends in silence: neither the list nor the ordinary
    // error window opens.
    Translate(QStringLiteral("ORA-20001: CTB_ONLINE"));
    EXPECT_TRUE(Script.ModalForms().empty());
    EXPECT_EQ(Linhas("ORLEX_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    // Letter case counts: this is an ordinary error.
    Script.OnModal([](TForm *f) { f->SetModalResult(mrOk); });
    Translate(QStringLiteral("ctb_online"));
    EXPECT_EQ(Script.ModalForms(), std::vector<QString>{"TF_Erro"});
}

TEST_F(JanelaDeErro, AFailingRecordingLeavesBeforeAnyWindow)
{
    // Recording reads the pending rows, so without their table it raises, and the database error
    // leaves Translate before the list is made.
    Session->Execute(QStringLiteral("DROP TABLE ORLEX_FIS.INCONSISTENCIA_PENDENTE"));
    EXPECT_THROW(Translate(QStringLiteral("CTB_ONLINE")), EDatabaseError);
    EXPECT_TRUE(Script.ModalForms().empty());
}

TEST_F(JanelaDeErro, TheApplicationHandlerRoutesErrorsAndLetsAbortPass)
{
    // The handler captures the fixture, while Application outlives the test; it is cleared below,
    // before TearDown destroys Erro.
    Application->OnException = [this](TObject *s, Exception &e) { Erro->Translate(s, e); };
    Script.OnModal([](TForm *f) { f->SetModalResult(mrOk); });
    try {
        throw EDatabaseError(QStringLiteral("ORA-00001: x"));
    } catch (...) {
        // HandleException is given no exception, so it must be called inside the catch, while the
        // current one is still in flight.
        Application->HandleException(nullptr);
    }
    try {
        // Abort raises too, but as the silent exception: it goes through the same call and must
        // add no window to the one already counted.
        Abort();
    } catch (...) {
        Application->HandleException(nullptr);
    }
    Application->OnException = nullptr;
    EXPECT_EQ(Script.ModalForms(), std::vector<QString>{"TF_Erro"});
    EXPECT_TRUE(Script.Shown().empty());
}

} // namespace
