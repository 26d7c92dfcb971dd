// The customer history's page "Ocorrências" on a scratch suite database with a stand-in for the
// detail: the list by kind, adding, changing and deleting through the record dialog (the
// tax-authority kind refused), attaching a file (saved first, stored under its key, inside the
// action's transaction) and opening it from the user's private folder under its base name.
#include "collection/HistoricoClienteOcorrencias.h"
#include "collection/U_Historico_Cliente_Detalhe_Ocorrencia.h"

#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBGrids.h"
#include "tests/collection/HistoricoClienteTeste.h"
#include "tests/support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::collection::TPaginaOcorrencias;
using orlex::test::TUiScript;

namespace {

// Exercises the occurrences page from its list down to the rows and files it leaves behind. SetUp
// fills a scratch database, builds the page on a test detail and replaces the file opener with one
// that records its calls in Abertos. Tests then call the page's click methods directly, while a
// script answers messages and works in the record dialog. Most steps act on the current row of
// Q_Ocorrencia, so a test first moves there with Posiciona; Chaves reads the whole list and leaves
// the cursor at its end. Results are checked both in the data set and by separate queries on the
// database.
class Ocorrencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // Without a folder the attachment tests would have nowhere to write, so the setup stops
        // here.
        ASSERT_TRUE(Pasta.isValid());
        Db = std::make_unique<orlex::test::TBaseHistoricoTeste>();
        // Customer 100 has one row each of kinds Z, B and O, with dates that rise with the keys,
        // so newest first means 903, 902, 901. Row 904 belongs to customer 200 and must stay out
        // of every list. The customers and the reason with code 3 come before the occurrences that
        // refer to them.
        for (const char *sql : {
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
                 " VALUES (100, 'FAZENDA BOA VISTA', 'J', '11222333000181')",
                 "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
                 " VALUES (200, 'AGRO SUL', 'J', '11444777000161')",
                 "INSERT INTO ORLEX_FIN.MOTIVO_OCORRENCIA_SCPC_BV (CODIGO_MOTIVO_OCORRENCIA,"
                 " DESCRICAO_MOTIVO_OCORRENCIA) VALUES (3, 'RESTRICAO FINANCEIRA')",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
                 " CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO)"
                 " VALUES (901, 100, DATE '2026-11-02', 'Consulta Sefaz: IE ativa', 0, 'Z', "
                 "'SEFAZ')",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
                 " CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO,"
                 " BV_MOTIVO_OCORRENCIA) VALUES (902, 100, DATE '2026-11-20',"
                 " 'Boa Vista: restricao', 0, 'B', 'MSILVA', 3)",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
                 " CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO)"
                 " VALUES (903, 100, DATE '2026-12-01', 'Cliente ligou', 0, 'O', 'MSILVA')",
                 "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
                 " CODIGO_CLIENTE, DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA)"
                 " VALUES (904, 200, DATE '2026-12-02', 'Outro cliente', 0, 'O')",
             })
            Db->Executa(QString::fromUtf8(sql));
        Detalhe = std::make_unique<orlex::test::TDetalheHistoricoTeste>();
        Detalhe->DefineCliente(100, QStringLiteral("FAZENDA BOA VISTA"),
                               QStringLiteral("11222333000181"), QString());
        // The customer and the scope are set before the page is created and told of the filter,
        // since the list is limited to them.
        Detalhe->PreencheEscopo({100});
        Pagina.Cria(*Detalhe);
        // From here on the list is filled: some tests move to a row without refreshing first.
        Pagina.Filtrou();
        // Records the verb and the path, as in "open /folder/serasa.pdf", and reports success, so
        // no outside program is started.
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Abertos << verbo + u' ' + arquivo;
            return true;
        });
    }
    void TearDown() override
    {
        // Both handlers are global and outlive the test. The opener refers to this fixture and the
        // file choosers to locals of a test that has ended, so they are cleared here, which also
        // happens after a failed ASSERT.
        orlex::frame::SetManipuladorArquivo({});
        orlex::frame::SetEscolheArquivoAbrir({});
        Detalhe.reset();
        Db.reset();
    }
    // Returns each row as key and kind text, such as "901|Sefaz", in the list's current order. The
    // walk ends past the last row, so move to a row again before an action that depends on the
    // current one.
    QStringList Chaves()
    {
        QStringList r;
        TDataSet *q = Pagina.Q_Ocorrencia;
        for (q->First(); !q->Eof(); q->Next())
            r << q->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))->AsString() +
                     u'|' + q->FieldByName(QStringLiteral("DESC_TIPO_CONSULTA"))->AsString();
        return r;
    }
    // Leaves the cursor on the row with this key. A missing key is recorded as a failure, but FAIL
    // returns from this helper only and the calling test goes on.
    void Posiciona(int chave)
    {
        TDataSet *q = Pagina.Q_Ocorrencia;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))->AsInteger() ==
                chave)
                return;
        FAIL() << chave;
    }
    // Writes a file into the test's folder and returns its full path. The QFile closes on return,
    // which flushes the content before the caller uses the path.
    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = Pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Deleted with its files when the fixture object goes, which is after TearDown.
    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::TBaseHistoricoTeste> Db;
    std::unique_ptr<orlex::test::TDetalheHistoricoTeste> Detalhe;
    TPaginaOcorrencias Pagina;
    QStringList Abertos;
};

TEST_F(Ocorrencias, ListsTheScopeByKindNewestFirst)
{
    // The first number is a position in the radio group: 0 lists everything, 4 the Sefaz row, 5
    // Boa Vista, 6 the others. Position 1 is Serasa, a kind no fixture row has, so its list must
    // be empty.
    const std::pair<int, QStringList> casos[] = {
        {0, {"903|Outras", "902|SCPC Boa Vista", "901|Sefaz"}},
        {4, {"901|Sefaz"}},
        {5, {"902|SCPC Boa Vista"}},
        {6, {"903|Outras"}},
        {1, {}},
    };
    for (const auto &[indice, esperadas] : casos) {
        Pagina.rgFiltro->SetItemIndex(indice);
        Pagina.Atualiza_Ocorrencia();
        EXPECT_EQ(Chaves(), esperadas) << indice;
    }
    Pagina.rgFiltro->SetItemIndex(5);
    Pagina.Atualiza_Ocorrencia();
    // Filter 5 leaves row 902 alone in the list, so it is the current row. It stores only reason
    // code 3; the text has to come from the reasons table.
    EXPECT_EQ(
        Pagina.Q_Ocorrencia->FieldByName(QStringLiteral("DESCRICAO_MOTIVO_OCORRENCIA"))->AsString(),
        QStringLiteral("RESTRICAO FINANCEIRA"));
    Pagina.rgFiltro->SetItemIndex(0);
    Pagina.Atualiza_Ocorrencia();
    Detalhe->PageControl1->SetActivePage(Detalhe->Pagina(QStringLiteral("TabSheet5")));
    orlex::test::SavePicture(Detalhe->Janela(), QStringLiteral("historico-ocorrencias"));
    // The order of the captions is what gives the positions used above their meaning; moving one
    // would silently select another kind.
    EXPECT_EQ(Pagina.rgFiltro->Items(),
              (QStringList{"Todas", "Serasa", "CSI", "SPC", "SEFAZ", "SCPC Boa Vista", "Outras"}));
}

TEST_F(Ocorrencias, ATitleClickOrdersTheListByThatColumn)
{
    Pagina.rgFiltro->SetItemIndex(0);
    Pagina.Atualiza_Ocorrencia();
    // Fatal, because the next line calls the handler directly.
    ASSERT_TRUE(Pagina.DBGridOcorrencia->OnTitleClick);
    Pagina.DBGridOcorrencia->OnTitleClick(Pagina.DBGridOcorrencia->Columns(0));
    // The list starts newest first, so ordering it by the first column turns it round to 901, 902,
    // 903.
    EXPECT_EQ(Chaves(), (QStringList{"901|Sefaz", "902|SCPC Boa Vista", "903|Outras"}));
}

TEST_F(Ocorrencias, AddedRowGetsItsDefaultsAndTheFilterStays)
{
    // A filter other than "Todas" is chosen before the row is added, otherwise the refreshed list
    // could not show whether the filter was kept.
    Pagina.rgFiltro->SetItemIndex(5);
    Pagina.Atualiza_Ocorrencia();
    TUiScript script;
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Ocorrencia *>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), QStringLiteral("Detalhes Ocorrência"));
        TDataSet *q = Pagina.Q_Ocorrencia;
        // The defaults are already on the new row when the dialog opens: kind O, type 0 and the
        // detail's customer.
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->AsString(), QStringLiteral("O"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_OCORRENCIA"))->AsInteger(), 0);
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), 100);
        q->FieldByName(QStringLiteral("HISTORICO"))
            ->SetAsString(QStringLiteral("Consulta Boa Vista"));
        // Changes the default kind to B so that the saved row passes filter 5; left as O it would
        // be missing from the refreshed list.
        q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->SetAsString(QStringLiteral("B"));
        orlex::test::SavePicture(f, QStringLiteral("historico-ocorrencia-detalhe"));
        d->B_Grava->Click();
    });
    Pagina.b_adicionaClick();
    // The refreshed list keeps the filter: only "B" rows, the new one first.
    const QStringList chaves = Chaves();
    ASSERT_EQ(chaves.size(), 2);
    // The new key is not known in advance, so only the kind text is compared. The row comes first
    // because its date, 18 December, is later than 20 November of row 902.
    EXPECT_TRUE(chaves.at(0).endsWith(QStringLiteral("|SCPC Boa Vista")));
    EXPECT_EQ(chaves.at(1), QStringLiteral("902|SCPC Boa Vista"));
    // Counts in the table itself, so a row that exists only in the data set does not pass. The
    // date must match to the second: the mask has no seconds, which makes them zero.
    EXPECT_EQ(
        Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                 " WHERE CODIGO_CLIENTE = 100 AND TIPO_CONSULTA = 'B'"
                                 "   AND TIPO_OCORRENCIA = 0 AND HISTORICO = 'Consulta Boa Vista'"
                                 "   AND DATA = TO_DATE('2026-12-18 10:00', 'YYYY-MM-DD HH24:MI')"))
            .toInt(),
        1);
}

TEST_F(Ocorrencias, PostedRowShowsItsKindTextBeforeTheListIsRead)
{
    TDataSet *q = Pagina.Q_Ocorrencia;
    Posiciona(903);
    q->Edit();
    q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->SetAsString(QStringLiteral("B"));
    // 300 characters are more than the shortened column shows, so its text must come out cut at
    // 250.
    q->FieldByName(QStringLiteral("HISTORICO"))->SetAsString(QString(300, u'x'));
    q->Post();
    // Nothing has been read again since Post, so the kind text must follow from the new code B on
    // the row itself; it was "Outras" before.
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESC_TIPO_CONSULTA"))->AsString(),
              QStringLiteral("SCPC Boa Vista"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("HISTORICO_REDUZIDO"))->AsString().size(), 250);
    // Drops the posted change from the data set's pending updates, so it is not carried on to the
    // database.
    Pagina.Q_Ocorrencia->CancelUpdates();
}

TEST_F(Ocorrencias, TaxAuthorityRowsAreNeitherChangedNorDeleted)
{
    TUiScript script;
    Posiciona(901);
    // Answers are queued before the click, because the message comes up and waits for one inside
    // b_modificaClick.
    script.Answer(mrOk); // "Atenção! Não é possível alterar ocorrências do tipo SEFAZ!"
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Ocorrencia *>(f);
        // The warning does not stop the dialog from opening; the row can still be read, with the
        // memo locked.
        EXPECT_TRUE(d->DBMemoHistorico->ReadOnly());
        f->SetModalResult(mrCancel);
    });
    Pagina.b_modificaClick();
    // The warning is the first thing shown, ahead of the dialog.
    EXPECT_EQ(script.Shown().at(0).Request.Text,
              QStringLiteral("Atenção! Não é possível alterar ocorrências do tipo SEFAZ!"));
    // The next change of an "Outras" row opens editable.
    Posiciona(903);
    script.OnModal([&](TForm *f) {
        // The same dialog was locked for row 901 just before, so the lock has to be lifted for a
        // row of another kind.
        EXPECT_FALSE(dynamic_cast<TF_Historico_Cliente_Detalhe_Ocorrencia *>(f)
                         ->DBMemoHistorico->ReadOnly());
        f->SetModalResult(mrCancel);
    });
    Pagina.b_modificaClick();
    Posiciona(901);
    script.Answer(mrOk);
    Pagina.b_excluiClick();
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("Operação não Permitida! Não é possivel excluir uma ocorrência do "
                             "Tipo Ocorrência Sefaz."));
    // The data set refuses it by itself too.
    Posiciona(901);
    // Calls Delete without going through the button, so the refusal has to come from the data set
    // and its events.
    EXPECT_THROW(Pagina.Q_Ocorrencia->Delete(), Exception);
    EXPECT_EQ(Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 901"))
                  .toInt(),
              1);
    // An "Outras" row is deleted after the question.
    Pagina.Atualiza_Ocorrencia();
    Posiciona(903);
    // Yes to the confirmation question lets the deletion go through.
    script.Answer(mrYes);
    Pagina.b_excluiClick();
    EXPECT_EQ(Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 903"))
                  .toInt(),
              0);
    // Read without a refresh in the test: the delete action itself must leave the list without row
    // 903.
    EXPECT_EQ(Chaves(), (QStringList{"902|SCPC Boa Vista", "901|Sefaz"}));
}

TEST_F(Ocorrencias, AttachOnANewOccurrenceSavesItFirstThenOpensFromThePrivateFolder)
{
    const QByteArray conteudo("%PDF-1.4 relatorio serasa\n");
    const QString escolhido = Arquivo(QStringLiteral("serasa.pdf"), conteudo);
    // Takes the place of the file dialog. The offered filter must include PDF files, and the
    // returned path counts as the user's choice.
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &filtro) {
        EXPECT_TRUE(filtro.contains(QStringLiteral("*.pdf")));
        return escolhido;
    });
    // Filled inside the callback and needed after it; if it is still 0 after the dialog, the
    // callback did not run.
    double chave = 0;
    TUiScript script;
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Ocorrencia *>(f);
        EXPECT_TRUE(d->btnArquivo->Enabled());
        TDataSet *q = Pagina.Q_Ocorrencia;
        // The key is on the row as soon as the dialog opens, before anything is saved, so the
        // attachment can be stored under it.
        chave = q->FieldByName(QStringLiteral("SEQUENCIAL_OCORRENCIA_CLIENTE"))->AsFloat();
        // The history text must be filled in before the attach button is pressed, since without it
        // the attachment is refused.
        q->FieldByName(QStringLiteral("HISTORICO"))
            ->SetAsString(QStringLiteral("Serasa: sem restricoes"));
        q->FieldByName(QStringLiteral("TIPO_CONSULTA"))->SetAsString(QStringLiteral("E"));
        d->btnArquivo->Click();
        // After one attachment the button is switched off; the dialog is then saved as usual.
        EXPECT_FALSE(d->btnArquivo->Enabled());
        d->B_Grava->Click();
    });
    Pagina.b_adicionaClick();
    ASSERT_GT(chave, 0);
    auto linha = Db->Sessao->Prepare(
        QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO_OCORRENCIA, ARQUIVO, HISTORICO"
                       "  FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :K"));
    linha->Bind(QStringLiteral("K"), chave);
    ASSERT_TRUE(linha->Step());
    EXPECT_EQ(linha->ValueText(0), QStringLiteral("serasa.pdf"));
    // The bytes must arrive unchanged in ARQUIVO_OCORRENCIA, while the other file column, ARQUIVO,
    // stays null.
    EXPECT_EQ(linha->ValueBlob(1), conteudo);
    EXPECT_TRUE(linha->IsNull(2));
    EXPECT_EQ(linha->ValueText(3), QStringLiteral("Serasa: sem restricoes"));
    linha->Reset();

    // Position 1 lists kind E, so the new row is the only one and therefore the current row when
    // the file is opened.
    Pagina.rgFiltro->SetItemIndex(1);
    Pagina.Atualiza_Ocorrencia();
    const QString aberto = Pagina.btnArquivoClick();
    const QString pasta = PegaDiretorioTemp() + QStringLiteral("TAVROLEN/");
    EXPECT_EQ(aberto, pasta + QStringLiteral("serasa.pdf"));
    // The opener must receive the copy in the private folder, not the path the user picked
    // earlier.
    EXPECT_EQ(Abertos, QStringList{QStringLiteral("open ") + aberto});
    QFile lido(aberto);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), conteudo);
    // Masks out the read and enter rights of group and others; the result must be empty, so that
    // only the owner can list the folder or go into it.
    EXPECT_EQ(QFileInfo(pasta).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(Ocorrencias, AttachmentNamesAreReducedToTheirBaseNameAndSameNamesOverwrite)
{
    // The stored name climbs out of its folder with forward slashes, and the content is bound as
    // bytes to ARQUIVO_OCORRENCIA.
    Db->Sessao->Execute(
        QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE SET NOME_ARQUIVO = '../../.bashrc',"
                       " ARQUIVO_OCORRENCIA = :B WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 903"),
        {{QStringLiteral("B"), QByteArray("primeiro")}});
    // This row differs in two ways: a Windows path, with single backslashes once C++ has read the
    // literal, and content in ARQUIVO instead of ARQUIVO_OCORRENCIA.
    Db->Executa(
        QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_CLIENTE SET NOME_ARQUIVO = 'C:\\docs\\.bashrc',"
                       " ARQUIVO = 'segundo' WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 902"));
    // The updates went straight to the table, so the list must be read again before its rows show
    // the names.
    Pagina.Atualiza_Ocorrencia();
    const QString pasta = PegaDiretorioTemp() + QStringLiteral("TAVROLEN/");
    Posiciona(903);
    EXPECT_EQ(Pagina.btnArquivoClick(), pasta + QStringLiteral(".bashrc"));
    Posiciona(902);
    EXPECT_EQ(Pagina.btnArquivoClick(), pasta + QStringLiteral(".bashrc"));
    QFile lido(pasta + QStringLiteral(".bashrc"));
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // Both names reduce to ".bashrc", so the second file takes the place of the first. Its text
    // also shows that ARQUIVO is used when ARQUIVO_OCORRENCIA is null.
    EXPECT_EQ(lido.readAll(), QByteArray("segundo"));
    // A row without a file says so.
    TUiScript script;
    script.Answer(mrOk);
    Posiciona(901);
    // Without an attachment the method returns an empty path, and the count of opened files stays
    // at the two from before.
    EXPECT_TRUE(Pagina.btnArquivoClick().isEmpty());
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Não há aquivo em anexo! Verifique."));
    EXPECT_EQ(Abertos.size(), 2);
}

TEST_F(Ocorrencias, AttachWithoutHistoryIsRefused)
{
    orlex::frame::SetEscolheArquivoAbrir([](const QString &, const QString &) -> QString {
        // ADD_FAILURE notes the failure and continues, so it can be used in a lambda that returns
        // a value; FAIL needs a void function.
        ADD_FAILURE() << "no file dialog";
        return QString();
    });
    TUiScript script;
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Ocorrencia *>(f);
        // Queued from inside the callback, just before the click that brings up the message.
        script.Answer(mrOk);
        d->btnArquivo->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Histórico não informado! Por favor, verifique!"));
        // Closing with a changed row brings up the save question. No discards the new row, so the
        // table still has its four fixture rows.
        script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        f->SetModalResult(mrCancel);
    });
    Pagina.b_adicionaClick();
    EXPECT_EQ(
        Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE")).toInt(), 4);
}

TEST_F(Ocorrencias, AttachRunsInsideTheOpenTransactionAndCommitsNothing)
{
    const QString escolhido = Arquivo(QStringLiteral("consulta.txt"), QByteArray("consulta spc"));
    orlex::frame::SetEscolheArquivoAbrir(
        [&](const QString &, const QString &) { return escolhido; });
    // The caller's pending work: a row written inside its open transaction.
    Db->Base.StartTransaction();
    Db->Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE"
                       " (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA)"
                       " VALUES (950, 100, SYSDATE, 'O')"));
    Posiciona(903);
    auto *d = Pagina.Dialogo;
    // The dialog is used without being shown, so what the page's add and change actions would
    // prepare, the table and the enabled button, is set by hand.
    d->MainTable = Pagina.Q_Ocorrencia;
    d->btnArquivo->SetEnabled(true);
    d->btnArquivoClick(d->btnArquivo);
    EXPECT_TRUE(Db->Base.InTransaction());
    // Cancelling the edit in the data set must not undo the attachment, which is already in the
    // table. The query uses the same session and therefore sees it before any commit.
    Pagina.Q_Ocorrencia->Cancel();
    EXPECT_EQ(Db->Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 903"))
                  .toString(),
              QStringLiteral("consulta.txt"));
    // A failed attachment (the chosen file is gone when it is read) changes nothing and leaves
    // the caller's transaction open with its work.
    const QString sumido = Pasta.filePath(QStringLiteral("sumido.txt"));
    orlex::frame::SetEscolheArquivoAbrir([&](const QString &, const QString &) { return sumido; });
    Posiciona(902);
    // The successful attachment above switched the button off, so it is enabled again for the
    // second try.
    d->btnArquivo->SetEnabled(true);
    EXPECT_THROW(d->btnArquivoClick(d->btnArquivo), Exception);
    EXPECT_TRUE(Db->Base.InTransaction());
    EXPECT_TRUE(Db->Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                         " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 902"))
                    .isNull());
    // Row 950 must survive the failure: a rollback inside the failed attachment would have taken
    // it along.
    EXPECT_EQ(Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 950"))
                  .toInt(),
              1);
    // Nothing was committed: the caller's rollback takes its row and the first attachment.
    Db->Base.Rollback();
    EXPECT_EQ(Db->Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 950"))
                  .toInt(),
              0);
    // The name is null again as in the fixture, which could not be so if the attachment had
    // committed on its own.
    EXPECT_TRUE(Db->Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM ORLEX_FIN.OCORRENCIA_CLIENTE"
                                         " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = 903"))
                    .isNull());
}

} // namespace
