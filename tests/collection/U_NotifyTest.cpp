// The notification composer on a scratch suite database, offscreen: the address checks, the
// recipients and senders it loads, the attachments, and the send action that queues one
// notification per checked recipient inside the caller's work.
#include "collection/U_Notify.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"

#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::frame::TAnexo;
using orlex::frame::TEntidade;
using orlex::frame::TNotificacoes;
using orlex::test::TUiScript;

namespace {

TEST(NotifyEndereco, AddressShapes)
{
    // The two shortest entries fix the minimum length at 8. The refused ones show the other rules:
    // one "@" that is neither first nor last, a dot required in the domain, no dot at either end
    // or touching the "@", and no accents, semicolons or parentheses.
    const std::pair<const char *, bool> casos[] = {
        {"a@b.com", false},          // 7 characters
        {"ab@c.com", true},          // 8 characters
        {"joao@empresa.com.br", true},
        {"jo-ao_1 x@empresa.com", true}, // blanks, digits, "-" and "_" pass
        {"joao.@empresa.com", false},
        {"joao@.empresa.com", false},
        {".joao@empresa.com", false},
        {"joao@empresa.com.", false},
        {"@joaoempresa.com", false},
        {"joaoempresa.com@", false},
        {"joao@emp@resa.com", false},
        {"joaoempresa.com.br", false},
        {"joao@empresacombr", false},
        {"joão@empresa.com", false},
        {"joao@empresa.com;", false},
        {"jo(ao)@empresa.com", false},
    };
    for (const auto &[email, valido] : casos)
        EXPECT_EQ(TF_Notify::validarEmail(QString::fromUtf8(email)), valido) << email;
}

// Each test gets its own database, session and form. The tests call the form's handlers directly
// and then read its datasets, the scripted message boxes and the tables.
class Notify : public ::testing::Test {
protected:
    // The application object must exist before the first form is created, and one serves the whole
    // suite.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(Pasta.isValid());
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        Sessao = Suite->Connection();
        Sessao->Context().User = QStringLiteral("MSILVA");
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Sessao);
        // The mix of address types drives the tests: partner 70 has three "FI" and one "CO",
        // partner 80 a single "CP", and 601 a "PE". That makes six addresses, a total that later
        // tests compare with after a send, so a row added here changes their numbers.
        for (const char *sql : {
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                 "(70, 700, 'FAZENDA BOA VISTA', '11222333000181')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                 "(80, 800, 'AGRO SUL', '11444777000161')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
                 "(601, 6010, 'MARIA SILVA', '52998224725')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1001, 70, 'FI', 'fin1@boavista.com')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1002, 70, 'CO', 'vendas@boavista.com')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1003, 70, 'FI', 'fin2@boavista.com')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1004, 70, 'FI', 'fin3@boavista.com')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1005, 80, 'CP', 'compras@agrosul.com')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, "
                 "TIPO_MAIL, EMAIL) VALUES (1006, 601, 'PE', 'maria@cerrado.com.br')",
                 "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                 "REMETENTE_DEFAULT) VALUES (1, 'COBRANCA', 'cobranca@cerrado.com.br')",
                 "INSERT INTO ORLEX_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                 "USERNAME) VALUES (1, 601, 'MARIA SILVA', 'MSILVA')",
             })
            Sessao->Execute(QString::fromUtf8(sql), {});
        // Created last, once the database has its session and the rows are in place.
        F = TF_Notify::Create(nullptr);
    }
    // The order matters. The form goes first because it still points to Entidades; the list does
    // not free its objects, so they are deleted by hand; the database lets go of the session
    // before the session and the engine under it are released.
    void TearDown() override
    {
        delete F;
        for (int i = 0; i < Entidades.Count(); ++i)
            delete Entidades.Objects(i);
        Base.SetHandle(nullptr);
        Sessao.reset();
        Suite.reset();
    }
    // The object belongs to the fixture until TearDown. It carries two tags: a name that differs
    // per partner ("Cliente 70"), which shows whose values filled a template, and an empty
    // attachment list that the send has to fill.
    TEntidade *Entidade(const QString &id)
    {
        auto *e = new TEntidade;
        e->idEntidade = id;
        e->adicionarTag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), QStringLiteral("Cliente ") + id);
        e->adicionarTag(QStringLiteral("<LISTA_ANEXO>"), QString());
        Entidades.AddObject(id, e);
        return e;
    }
    // Opens the composer as a caller would, with the attachments panel on (the last argument). The
    // ids may include one without a partner row. Entidades grows with each call, so call it once
    // per test.
    void Prepara(double processo, std::initializer_list<const char *> ids)
    {
        for (const char *id : ids)
            Entidade(QString::fromLatin1(id));
        F->gerenciarNotificacoes(processo, QStringLiteral("ORLEX_VEN.ENTIDADE"), &Entidades, 1,
                                 true);
    }
    // The grid's rows as "id|code|name|e-mail|checked".
    QStringList Linhas()
    {
        QStringList r;
        TDataSet *q = F->qryDestinatario;
        // Record numbers start at 1. The loop leaves the last row current, so a test that edits a
        // row afterwards has to position the dataset itself.
        for (int i = 1; i <= q->RecordCount(); ++i) {
            q->SetRecNo(i);
            r << QStringList{q->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsString(),
                             q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString(),
                             q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
                             q->FieldByName(QStringLiteral("EMAIL"))->AsString(),
                             q->FieldByName(QStringLiteral("SELECIONADO"))->AsString()}
                     .join(u'|');
        }
        return r;
    }
    // The file is closed when f goes out of scope, so its bytes are on disk by the time the caller
    // gets the path. It lies in the temporary folder and disappears with it.
    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = Pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    // Gives the first column of the first row, or a null value when the query finds none. It reads
    // through the form's own session, so it also sees work that is not yet committed.
    QVariant Valor(const QString &sql)
    {
        auto s = Sessao->Prepare(sql);
        return s->Step() ? s->Value(0) : QVariant();
    }

    // Declared first and so destroyed last, after the other members.
    QTemporaryDir Pasta;
    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> Sessao;
    TDatabase Base;
    TStringList Entidades;
    TF_Notify *F = nullptr;
};

TEST_F(Notify, RecipientsTakeTheProcessesAddressesAndTheSendersComeDefaultFirst)
{
    // 90 is not a partner; 80 has no "FI" address.
    Prepara(1, {"70", "90", "80"});
    // The three "FI" addresses of 70 are joined with ";" in one cell and its "CO" address is left
    // out. The unknown 90 gives no row, while 80 keeps a checked row with an empty address for the
    // user to fill in.
    EXPECT_EQ(Linhas(),
              (QStringList{u"70|700|FAZENDA BOA VISTA|fin1@boavista.com;fin2@boavista.com;"
                           u"fin3@boavista.com|1"_qs,
                           u"80|800|AGRO SUL||1"_qs}));
    EXPECT_EQ(F->cmbRemetente->Items(),
              (QStringList{u"cobranca@cerrado.com.br"_qs, u"maria@cerrado.com.br"_qs}));
    EXPECT_EQ(F->cmbRemetente->Text(), u"cobranca@cerrado.com.br");
    EXPECT_EQ(F->ListaEntidades, &Entidades);
    EXPECT_EQ(F->meMensagens->Height(), 248);
    TAnexo anexo;
    anexo.nomeArquivo = QStringLiteral("boleto.pdf");
    // 1536 bytes are 1.5 times 1024, shown below as "1,5 Kb" with a decimal comma.
    anexo.caminhoArquivo = Arquivo(QStringLiteral("boleto.pdf"), QByteArray(1536, 'x'));
    anexo.tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(anexo.caminhoArquivo.toString());
    ASSERT_TRUE(F->adicionarAnexo(&anexo, 0));
    F->Show();
    EXPECT_EQ(F->qryAnexos->FieldByName(QStringLiteral("TAMANHO"))->AsString(), u"1,5 Kb");
    orlex::test::SavePicture(F, QStringLiteral("notify"));
}

// The process number picks the address type: 1 takes "FI", 2 takes "CP", and 5 leaves the column
// empty. So 70 and 80 swap roles here compared with the test above.
TEST_F(Notify, ProcessTwoPrefillsPurchaseAddressesAndOthersNone)
{
    Prepara(2, {"70", "80"});
    EXPECT_EQ(Linhas(), (QStringList{u"70|700|FAZENDA BOA VISTA||1"_qs,
                                     u"80|800|AGRO SUL|compras@agrosul.com|1"_qs}));
    // A second call on the same form must replace the rows, not add to them: two are expected
    // again. The last argument is now false, which hides the attachments panel and lets the
    // message box grow from 248 to 378.
    F->gerenciarNotificacoes(5, QStringLiteral("T"), &Entidades, 1, false);
    EXPECT_EQ(Linhas(),
              (QStringList{u"70|700|FAZENDA BOA VISTA||1"_qs, u"80|800|AGRO SUL||1"_qs}));
    // No process row: the user's own address is the first sender.
    EXPECT_EQ(F->cmbRemetente->Text(), u"maria@cerrado.com.br");
    EXPECT_EQ(F->meMensagens->Height(), 378);
    EXPECT_FALSE(F->pnlAnexos->Visible());
}

TEST_F(Notify, SelectionButtonsCheckUncheckAndInvert)
{
    Prepara(1, {"70", "80"});
    F->b_DesmarcarTodosClick(nullptr);
    EXPECT_FALSE(F->existeDestinatarioSelecionado());
    // From none checked, row 2 is checked by hand, giving 0 and 1. Inverting must turn that into 1
    // and 0; starting from equal rows, an inversion could not be told from a plain check or
    // uncheck of all.
    F->qryDestinatario->SetRecNo(2);
    F->qryDestinatario->Edit();
    F->qryDestinatario->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
    F->qryDestinatario->Post();
    F->b_InverterSelecaoClick(nullptr);
    EXPECT_TRUE(Linhas()[0].endsWith(u"|1"));
    EXPECT_TRUE(Linhas()[1].endsWith(u"|0"));
    F->b_SelecionarTodosClick(nullptr);
    EXPECT_TRUE(Linhas()[1].endsWith(u"|1"));
    // The user edits the loaded rows but neither adds nor deletes one.
    EXPECT_THROW(F->qryDestinatario->Append(), EAbort);
    EXPECT_THROW(F->qryDestinatario->Delete(), EAbort);
    EXPECT_EQ(F->qryDestinatario->RecordCount(), 2);
}

// The name alone decides, without regard to case. The second file differs in folder and is meant
// for partner 70 instead of all, yet it is refused, and its path is never created on disk.
TEST_F(Notify, ASecondFileOfTheSameNameIsRefused)
{
    TAnexo a;
    a.nomeArquivo = QStringLiteral("Boleto.pdf");
    a.caminhoArquivo = Arquivo(QStringLiteral("Boleto.pdf"), "um");
    TAnexo b;
    b.nomeArquivo = QStringLiteral("boleto.PDF");
    b.caminhoArquivo = QStringLiteral("/outra/pasta/boleto.PDF");
    EXPECT_TRUE(F->adicionarAnexo(&a, 0));
    TUiScript script;
    // The answer has to be queued before the call, because the message box opens inside
    // adicionarAnexo.
    script.Answer(mrOk);
    EXPECT_FALSE(F->adicionarAnexo(&b, 70));
    EXPECT_EQ(script.Last().Request.Text,
              u"ATENÇÃO: O Arquivo \" boleto.PDF\" já foi anexado. Por favor verifique.");
    // Fatal, since the next line reads entry 0. The entry must still be the first file, not one
    // overwritten by the refused one.
    ASSERT_EQ(F->listaAnexos->Count(), 1);
    EXPECT_EQ(static_cast<TAnexo *>(F->listaAnexos->Objects(0))->caminhoArquivo.toString(),
              a.caminhoArquivo.toString());
    // Removal ignores case in the same way: "BOLETO.pdf" takes away "Boleto.pdf".
    F->removerAnexo(QStringLiteral("BOLETO.pdf"));
    EXPECT_EQ(F->listaAnexos->Count(), 0);
}

// "Anexar Arquivo" attaches the chosen file by its name without folder for every recipient;
// a double click hands the file to the desktop's program; "Remover Anexo" takes it away.
TEST_F(Notify, AttachOpenAndRemoveThroughTheButtons)
{
    const QString caminho = Arquivo(QStringLiteral("extrato.pdf"), QByteArray(2048, 'x'));
    // Stands in for the file dialog, which could not be answered here, and checks the filter it is
    // given. It refers to locals of this test, so it is taken out again as soon as the click
    // returns.
    orlex::frame::SetEscolheArquivoAbrir(
        [&](const QString &, const QString &filtro) {
            EXPECT_EQ(filtro, u"*.*");
            return caminho;
        });
    QStringList entregues;
    // Replaces the hand-over to the desktop, so no program starts. It records the verb and the
    // path and reports success; like the dialog function, it is cleared before its locals go.
    orlex::frame::SetManipuladorArquivo([&](const QString &verbo, const QString &arquivo) {
        entregues << verbo + u' ' + arquivo;
        return true;
    });
    F->btnAnexarArquivoClick(nullptr);
    orlex::frame::SetEscolheArquivoAbrir({});
    ASSERT_EQ(F->listaAnexos->Count(), 1);
    auto *anexo = static_cast<TAnexo *>(F->listaAnexos->Objects(0));
    EXPECT_EQ(anexo->nomeArquivo.toString(), u"extrato.pdf");
    // Partner 0 means that the file goes to all recipients, the same 0 the other tests pass to
    // adicionarAnexo.
    EXPECT_EQ(anexo->idEntidade.toDouble(), 0);
    EXPECT_EQ(F->qryAnexos->FieldByName(QStringLiteral("TAMANHO"))->AsString(), u"2 Kb");
    F->lvAnexosDblClick(nullptr);
    orlex::frame::SetManipuladorArquivo({});
    EXPECT_EQ(entregues, QStringList{u"open "_qs + caminho});
    // Both views of the attachments must empty: the object list that the send uses and the dataset
    // behind the grid.
    F->btnRemoverAnexoClick(nullptr);
    EXPECT_EQ(F->listaAnexos->Count(), 0);
    EXPECT_TRUE(F->qryAnexos->IsEmpty());
}

// Each failing check warns with the partner's key and name and stops the validation.
TEST_F(Notify, ValidationNamesTheFirstFailingCheck)
{
    // A null aviso marks a list that must pass. Otherwise it is the start of the warning, and the
    // partner's key and name are added when comparing.
    struct Caso {
        const char *mensagem, *remetente, *assunto, *destinatario, *aviso;
    };
    const Caso casos[] = {
        {"Texto", "a@cerrado.com", "Aviso", "x@boavista.com;y@boavista.com", nullptr},
        {"  ", "a@cerrado.com", "Aviso", "x@boavista.com",
         "É Necessário Informar uma Mensagem para a Entidade: "},
        {"Texto", " ", "Aviso", "x@boavista.com",
         "É Necessário Informar o Remetente para a Entidade: "},
        {"Texto", "a@cerrado.com", "", "x@boavista.com",
         "É Necessário Informar o Assunto para a Entidade: "},
        {"Texto", "a@cerrado.com", "Aviso", " ", "É Necessário informar o Email para a Entidade: "},
        {"Texto", "a@cerrado.com", "Aviso", "x@boavista.com;", "Email Inválido para a Entidade: "},
        {"Texto", "a@cerrado.com", "Aviso", ";x@boavista.com", "Email Inválido para a Entidade: "},
        {"Texto", "a@cerrado.com", "Aviso", "x@boavista.com; y@bo.com",
         nullptr}, // a blank inside the part is not refused
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.destinatario);
        TNotificacoes n;
        // The key is a floating-point number, yet the warning must show it as "70", without
        // decimals.
        n.chave = 70.0;
        n.nome = QStringLiteral("FAZENDA BOA VISTA");
        n.mensagem = QString::fromUtf8(c.mensagem);
        n.remetente = QString::fromUtf8(c.remetente);
        n.assunto = QString::fromUtf8(c.assunto);
        n.destinatario = QString::fromUtf8(c.destinatario);
        TStringList lista;
        // The list holds a plain pointer to n, which lives on the stack until the end of this
        // pass.
        lista.AddObject(QStringLiteral("70"), &n);
        TUiScript script;
        // An answer is queued just for the cases that warn; a valid list should open no message
        // box.
        if (c.aviso)
            script.Answer(mrOk);
        EXPECT_EQ(F->validarListaDeEmail(lista), c.aviso == nullptr);
        if (c.aviso) {
            // Exactly one box shows that the validation stopped at the first failure.
            ASSERT_EQ(script.Shown().size(), 1u);
            EXPECT_EQ(script.Last().Request.Text,
                      QString::fromUtf8(c.aviso) + u"70 - FAZENDA BOA VISTA!"_qs);
        }
    }
}

TEST_F(Notify, SendingWithNoRowCheckedWarnsAndKeepsTheWindow)
{
    Prepara(1, {"70"});
    F->Show();
    F->b_DesmarcarTodosClick(nullptr);
    TUiScript script;
    // The first answer confirms the send, the second closes the message that follows. The other
    // send tests queue the same pair.
    script.Answer(mrYes);
    script.Answer(mrOk);
    F->btnEnviarClick(nullptr);
    EXPECT_EQ(script.Last().Request.Text,
              u"ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique.");
    // The window stays so that the user can check a row and try again; a partner without an
    // address, in the next test, closes it instead.
    EXPECT_TRUE(F->Visible());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 0);
}

TEST_F(Notify, APartnerWithoutAddressStopsTheSendAndTheWindowCloses)
{
    // Partner 70 is complete and 80 lacks an address. The count of 0 at the end shows that one bad
    // recipient holds back the good one too, so no part of the send is queued.
    Prepara(1, {"70", "80"});
    F->edtAssunto->SetText(QStringLiteral("Aviso"));
    F->meMensagens->AddLine(QStringLiteral("Texto"));
    F->Show();
    TUiScript script;
    script.Answer(mrYes);
    script.Answer(mrOk);
    F->btnEnviarClick(nullptr);
    EXPECT_EQ(script.Last().Request.Text,
              u"É Necessário informar o Email para a Entidade: 80 - AGRO SUL!");
    EXPECT_FALSE(F->Visible());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 0);
}

// The send queues per checked partner its filled templates and the attachments for all, stores
// the typed address that the partner lacked, and leaves the caller's open work open.
TEST_F(Notify, SendQueuesPerPartnerInsideTheCallersWork)
{
    Prepara(1, {"70", "80"});
    TAnexo comum;
    comum.nomeArquivo = QStringLiteral("comum.pdf");
    comum.caminhoArquivo = Arquivo(QStringLiteral("comum.pdf"), "conteudo comum");
    ASSERT_TRUE(F->adicionarAnexo(&comum, 0));
    TAnexo proprio;
    proprio.nomeArquivo = QStringLiteral("rep80.pdf");
    proprio.caminhoArquivo = Arquivo(QStringLiteral("rep80.pdf"), "oitenta");
    // Bound to partner 80, while the file before it goes to all. Partner 70 must therefore list
    // one file and 80 two.
    ASSERT_TRUE(F->adicionarAnexo(&proprio, 80));
    F->qryDestinatario->SetRecNo(2);
    F->qryDestinatario->Edit();
    // Typed with capitals on purpose, to show that the stored copy is put in lower case.
    F->qryDestinatario->FieldByName(QStringLiteral("EMAIL"))
        ->SetAsString(QStringLiteral("Financeiro@AgroSul.com"));
    F->qryDestinatario->Post();
    // The tag is in lower case here and in capitals in Entidade, so this also tests that tags are
    // replaced without regard to case.
    F->edtAssunto->SetText(QStringLiteral("Cobrança <cliente_razao_social>"));
    F->meMensagens->SetLines({QStringLiteral("Anexos: <LISTA_ANEXO>")});
    F->Show();

    // The caller's transaction is open before the send. The send has to join it and neither commit
    // nor roll back, which InTransaction confirms after the click and the rollback at the end
    // proves.
    Base.StartTransaction();
    TUiScript script;
    script.Answer(mrYes);
    script.Answer(mrOk);
    F->btnEnviarClick(nullptr);
    EXPECT_EQ(script.Last().Request.Text, u"Notificações Geradas com Sucesso!");
    EXPECT_FALSE(F->Visible());
    EXPECT_TRUE(Base.InTransaction());

    auto s = Sessao->Prepare(QStringLiteral(
        "SELECT CHAVE, ASSUNTO, MENSAGEM, DESTINATARIO, REMETENTE, TABELA, TIPO, ENVIADO "
        "FROM ORLEX.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
    // The rows are read in key order, 70 before 80, as in the grid. The third Step must fail: one
    // notification per partner, not one per address, although 70 has three.
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->ValueText(0), "70");
    EXPECT_EQ(s->ValueText(1), "Cobrança Cliente 70");
    EXPECT_EQ(s->ValueText(2), "Anexos: comum.pdf");
    EXPECT_EQ(s->ValueText(3), "fin1@boavista.com;fin2@boavista.com;fin3@boavista.com");
    EXPECT_EQ(s->ValueText(4), "cobranca@cerrado.com.br");
    EXPECT_EQ(s->ValueText(5), "ORLEX_VEN.ENTIDADE");
    EXPECT_EQ(s->ValueText(6), "E");
    EXPECT_EQ(s->Value(7).toInt(), 0);
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->ValueText(0), "80");
    EXPECT_EQ(s->ValueText(2), "Anexos: comum.pdf; rep80.pdf");
    EXPECT_FALSE(s->Step());
    // Drops the open cursor before the further queries and the rollback on the same session.
    s.reset();
    // One attachment for 70 and two for 80 make 3: the common file is stored once per
    // notification.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO")).toInt(), 3);
    // Only the address 80 lacked is stored, in lower case, as a financial one.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL")).toInt(), 7);
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_MAIL || ' ' || EMAIL FROM ORLEX_VEN.ENTIDADE_EMAIL "
                                   "WHERE ID_ENTIDADE = 80 AND TIPO_MAIL = 'FI'"))
                  .toString(),
              "FI financeiro@agrosul.com");
    // The window's attachments and the caller's entities outlive the send.
    EXPECT_EQ(F->listaAnexos->Count(), 2);
    // Both tags are still there, so filling the templates did not use up the caller's entity.
    EXPECT_EQ(static_cast<TEntidade *>(Entidades.Objects(1))->ListaTags->Count(), 2);

    // The caller still decides: its rollback takes the queue back.
    Base.Rollback();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO")).toInt(), 0);
}

// The subject search lists the process's auto-texts and the address search the row partner's
// addresses of other types; each choice is the dialog's first row.
TEST_F(Notify, SearchesFillTheSubjectAndAddAnAddressToTheRow)
{
    // This text belongs to process 2 while the form is opened for process 1, so it must not show
    // up in the search.
    Sessao->Execute(QStringLiteral(
        "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (5, 2, 'Compras', 'Outro processo')"), {});
    Sessao->Execute(QStringLiteral(
        "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
        "VALUES (7, 1, 'Títulos em atraso', 'Prezado <CLIENTE_RAZAO_SOCIAL>')"), {});
    Prepara(1, {"70"});
    F->meMensagens->SetLines({QStringLiteral("Linha já escrita")});
    QStringList linhas;
    // Runs while the search dialog is modal. It notes the first two columns of each row, then goes
    // back to the first, because the loop ends past the last row and the choice is taken from the
    // current one. Setting the modal result closes the dialog.
    auto escolhePrimeira = [&linhas](TForm *f) {
        auto *p = dynamic_cast<TF_PesquisaGlobal2 *>(f);
        ASSERT_NE(p, nullptr);
        for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
            linhas << p->Query->Fields(0)->AsString() + u'|' + p->Query->Fields(1)->AsString();
        p->Query->First();
        f->SetModalResult(mrOk);
    };
    TUiScript script;
    script.OnModal(escolhePrimeira);
    F->btnLocalizarAssuntoClick(nullptr);
    EXPECT_EQ(linhas, QStringList{u"7|Títulos em atraso"_qs});
    EXPECT_EQ(F->edtAssunto->Text(), u"Títulos em atraso");
    // The chosen text goes below what the user had already written and keeps its tag unfilled; the
    // send is what replaces tags.
    EXPECT_EQ(F->meMensagens->Lines(),
              (QStringList{u"Linha já escrita"_qs, u"Prezado <CLIENTE_RAZAO_SOCIAL>"_qs}));

    // The noted rows are cleared and the handler is registered again for the second dialog, so
    // that the first search cannot mix into the next check.
    linhas.clear();
    script.OnModal(escolhePrimeira);
    F->btnEmailDestinatarioClick(nullptr);
    // The three "FI" addresses are already in the row, which leaves the "CO" one, shown with its
    // type spelled out as "Comercial". Once chosen, it is added after a ";" and the row stays
    // checked.
    EXPECT_EQ(linhas, QStringList{u"vendas@boavista.com|Comercial"_qs});
    EXPECT_TRUE(Linhas()[0].endsWith(u"fin3@boavista.com;vendas@boavista.com|1"));
}

// A queue whose key cannot be drawn ends the send with "Erro: ": nothing of the send stays
// written and the window stays open for another try.
TEST_F(Notify, AFailedKeyEndsTheSendTakingBackWhatItWrote)
{
    Prepara(1, {"70", "80"});
    // Partner 80 gets a valid address, otherwise the validation would end the send before any key
    // is needed. It is also an address to store, which the last count uses.
    F->qryDestinatario->SetRecNo(2);
    F->qryDestinatario->Edit();
    F->qryDestinatario->FieldByName(QStringLiteral("EMAIL"))
        ->SetAsString(QStringLiteral("financeiro@agrosul.com"));
    F->qryDestinatario->Post();
    F->edtAssunto->SetText(QStringLiteral("Aviso"));
    F->meMensagens->AddLine(QStringLiteral("Texto"));
    F->Show();
    // Without the sequence no notification key can be drawn, so the failure comes during the
    // writing, after all checks have passed.
    Sessao->Execute(QStringLiteral("DROP SEQUENCE ORLEX.SQ_NOTIFICACAO"), {});
    TUiScript script;
    script.Answer(mrYes);
    script.Answer(mrOk);
    F->btnEnviarClick(nullptr);
    EXPECT_EQ(script.Last().Request.Text, u"Erro: Sequence ORLEX.SQ_NOTIFICACAO não existe!");
    EXPECT_TRUE(F->Visible());
    // This caller opened no transaction, so the send must not leave one of its own open after the
    // error.
    EXPECT_FALSE(Base.InTransaction());
    // Still the six seeded addresses: the one typed for 80 must not survive a send that failed.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE_EMAIL")).toInt(), 6);
}

} // namespace
