// "&E-mail" of the follow-up desk on the collection fixture: two representatives' marked titles
// and cheque, one unmarked title of each; one recipient and one PDF per representative, each
// file attached for its own recipient only, the tags and the company's delinquency text; the
// files read back; nothing marked; a failing send that leaves nothing and the caller's work
// open.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Notify.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Notificacoes.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

using orlex::frame::TAnexo;
using orlex::frame::TEntidade;
using orlex::test::TUiScript;

namespace {

// Runs the name builder on its own, without form or database. The expected names show its rule:
// the name, an underscore, the code, the digit 1 and ".pdf", so code 1 ends in "_11.pdf" and code
// 12 in "_121.pdf".
TEST(EmailArquivoRepresentante, ReportFileNamesStayInTheFolder)
{
    // Path separators, the other reserved characters and an inner line break turn into one "-"
    // each, while dots, spaces and accents stay. The six characters after the Z in the fourth case
    // give six dashes. A tab at the end is dropped, not replaced: "LINHA\nDUPLA\t" becomes
    // "LINHA-DUPLA".
    const struct {
        const char *razao;
        qint64 codigo;
        const char *nome;
    } casos[] = {
        {"JOSE CARLOS REPRESENTACOES LTDA", 1, "JOSE CARLOS REPRESENTACOES LTDA_11.pdf"},
        {"A/B REPRESENTAÇÕES", 12, "A-B REPRESENTAÇÕES_121.pdf"},
        {"../../etc/passwd", 3, "..-..-etc-passwd_31.pdf"},
        {"X:Y*Z?<>|\"\\", 4, "X-Y-Z------_41.pdf"},
        {"LINHA\nDUPLA\t", 5, "LINHA-DUPLA_51.pdf"},
    };
    for (const auto &c : casos) {
        const QString nome =
            orlex::collection::ArquivoRelatorioRepresentante(QString::fromUtf8(c.razao), c.codigo);
        EXPECT_EQ(nome, QString::fromUtf8(c.nome)) << c.razao;
        // If a separator were left in the name, fileName() would return just the part after it and
        // the two would differ. Equality means that appending the name to a folder yields a file
        // directly in that folder.
        EXPECT_EQ(QFileInfo(nome).fileName(), nome) << c.razao;
    }
}

// Adds to the collection fixture what the e-mail needs: a partner with a financial address for
// representatives 1 (partner 501) and 2 (partner 502), a notification process and the company's
// delinquency text. The tests start with the follow-up desk open and already searched.
class EmailRepresentantes : public TCobrancaTestDatabase {
protected:
    // The order matters: the application must exist before a form, the base fixture must have its
    // tables before the inserts, and the rows must be there before the form is created and
    // searched.
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        TCobrancaTestDatabase::SetUp();
        // The inserts follow their references: partners before their addresses, the process before
        // the text that names it. The last statement is an UPDATE, so it relies on the base
        // fixture already having the parameter row of company 1; without that row the company
        // would have no delinquency text.
        for (const char *sql : {
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                 "VALUES (501, 5010, 'JOSE CARLOS REPRESENTACOES LTDA', '44555666000181')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                 "VALUES (502, 5020, 'ANA PAULA AGENCIAMENTOS', '77888999000181')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                 "EMAIL) VALUES (1, 501, 'FI', 'jose@carlosrep.com.br')",
                 "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                 "EMAIL) VALUES (2, 502, 'FI', 'ana@anapaula.com.br')",
                 "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                 "REMETENTE_DEFAULT) VALUES (1, 'FINANCEIRO', 'cobranca@santahelena.com.br')",
                 "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, "
                 "ASSUNTO, MENSAGEM) VALUES (9, 1, 'INADIMPLENCIA', 'Clientes em atraso', "
                 "'Prezado <RAZAO_SOCIAL_REPRESENTANTE>, segue <LISTA_ANEXO> com "
                 "<CLIENTE_RAZAO_SOCIAL>.')",
                 "UPDATE ORLEX_FIN.PARAMETROS SET ID_AUTO_TEXTO_INADIMPLENCIA = 9 WHERE "
                 "CODIGO_EMPRESA = 1",
             })
            Executa(QString::fromUtf8(sql));
        F = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
        orlex::test::ShowActive(F);
        // Search by the first criterion, from 0 to 999 days with 10/05/2024 as the date. The
        // change handler is called by hand after the index is set, so that the form has reacted to
        // the criterion before the range is filled.
        F->CBCriterio->SetItemIndex(0);
        F->CBCriterioChange(F->CBCriterio);
        F->CurrencyEdit1->SetValue(0);
        F->CurrencyEdit2->SetValue(999);
        F->AdrockDateTimeEdit1->SetDate(EncodeDate(2024, 5, 10));
        orlex::test::Click(F->b_Localiza);
    }
    void TearDown() override
    {
        // The form was created without an owner, so the fixture deletes it, and does so before the
        // base class takes down the database that the form's queries use.
        delete F;
        TCobrancaTestDatabase::TearDown();
    }

    // Marks the title (or, with "C", the cheque) of that key in the list, as the grid's box.
    void Marca(const QString &documento)
    {
        TDataSet *q = F->Q_Acompanhamento_Operacional;
        // A leading "C" chooses the cheque key and is cut off before the conversion: "C1" looks
        // for cheque 1, while "5" looks for title 5 with the text whole.
        const bool cheque = documento.startsWith(u'C');
        // A failed ASSERT leaves just this helper, not the test that called it; the key streamed
        // after it tells which document was not in the list.
        ASSERT_TRUE(q->Locate(cheque ? QStringLiteral("SEQUENCIAL_CHEQUE_PRE")
                                     : QStringLiteral("SEQUENCIAL_TITULO_RECEBER"),
                              documento.mid(cheque ? 1 : 0).toInt()))
            << documento.toStdString();
        // The mark is a field of the list's current row, so the row must be located first and the
        // change posted before the button reads it.
        q->Edit();
        q->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
        q->Post();
    }
    // Four marks, two for each representative. They also split by kind into three titles (2, 3, 5)
    // and one cheque (1), which is the count the key lists are checked against later.
    void MarcaDoisRepresentantes()
    {
        // Agent 1: titles 2 and 5 (title 1 not marked); agent 2: title 3 and the cheque
        // (title 4 not marked).
        for (const QString &d : {u"2"_qs, u"5"_qs, u"3"_qs, u"C1"_qs})
            Marca(d);
    }

    // The tags of an entity as "placeholder=value".
    static QStringList Tags(const TEntidade *e)
    {
        // Order and repetitions are kept, because a tag may occur more than once for one entity:
        // the customer's name comes once per marked document.
        QStringList r;
        for (int i = 0; i < e->ListaTags->Count(); ++i) {
            auto *t = static_cast<orlex::frame::TTag *>(e->ListaTags->Objects(i));
            r << t->variavel.toString() + u'=' + t->valor.toString();
        }
        return r;
    }

    // The attachment stored for the notification of the partner, written to a file.
    QString AnexoGravado(int idEntidade, const QString &pasta, QString *nome)
    {
        // CHAVE holds the partner's id as text, hence the quotes. Both queries take a single
        // value, which suits the tests because a partner gets one notification with one
        // attachment.
        const QString id = QString::number(idEntidade);
        *nome = Valor(QStringLiteral("SELECT A.NOME_ARQUIVO FROM ORLEX.NOTIFICACAO_ANEXO A JOIN "
                                     "ORLEX.NOTIFICACAO N ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                     "WHERE N.CHAVE = '") + id + u'\'')
                    .toString();
        const QByteArray bytes =
            Valor(QStringLiteral("SELECT A.ANEXO FROM ORLEX.NOTIFICACAO_ANEXO A JOIN "
                                 "ORLEX.NOTIFICACAO N ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO "
                                 "WHERE N.CHAVE = '") + id + u'\'')
                .toByteArray();
        // The file is named after the partner's id and not after the stored name, so the files of
        // two partners can share a folder. The stored name goes back through the pointer.
        const QString arquivo = pasta + QStringLiteral("/anexo-") + id + QStringLiteral(".pdf");
        // The file object closes on return, which flushes the bytes before the caller opens the
        // path.
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return arquivo;
    }

    // Owned by the fixture from SetUp to TearDown; the current row of its list is what Marca moves
    // and edits.
    TF_Consulta_Acompanhamento_Operacional *F = nullptr;
};

// Follows one send from the marks to the stored PDF: first what the composer receives, then what
// the send writes to the database, and last the text of the attachments read back from there.
TEST_F(EmailRepresentantes, OneRecipientPerRepresentativeWithItsOwnReportAttached)
{
    EXPECT_TRUE(F->SpeedButton1->Enabled());
    MarcaDoisRepresentantes();
    TUiScript script;
    bool painelVisivel = false;
    // The handler runs inside the click further down, while the composer is open, so it must be
    // registered before that click. An ASSERT in it ends the handler alone; the checks after the
    // click still run.
    script.OnModal([&](TForm *form) {
        auto *n = dynamic_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        // The panel is shown while the composer is open and hidden once the click returns, so its
        // state has to be caught here. The variable starts as false, so a handler that does not
        // run fails the later check too.
        painelVisivel = F->pnlMensagem->Visible();
        EXPECT_EQ(n->edtAssunto->Text(), u"Clientes em atraso");
        // In the window the text still has its placeholders; they are filled per recipient at the
        // send, as the stored message shows further down.
        EXPECT_TRUE(n->meMensagens->Lines().join(u'\n').contains(
            u"Prezado <RAZAO_SOCIAL_REPRESENTANTE>, segue <LISTA_ANEXO>"_qs));
        EXPECT_FALSE(n->pnlAnexos->Visible());
        // Recipients in the representatives' name order, with their financial addresses.
        TDataSet *d = n->qryDestinatario;
        // Records count from 1. ANA PAULA (502) comes before JOSE CARLOS (501), although her
        // representative code is the higher one, which tells name order from code order.
        ASSERT_EQ(d->RecordCount(), 2);
        d->SetRecNo(1);
        EXPECT_EQ(d->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), 502);
        EXPECT_EQ(d->FieldByName(QStringLiteral("EMAIL"))->AsString(), u"ana@anapaula.com.br");
        d->SetRecNo(2);
        EXPECT_EQ(d->FieldByName(QStringLiteral("ID_ENTIDADE"))->AsInteger(), 501);
        ASSERT_NE(n->ListaEntidades, nullptr);
        ASSERT_EQ(n->ListaEntidades->Count(), 2);
        EXPECT_EQ(n->ListaEntidades->Strings(0), u"502");
        // The attachment's name comes first, then the representative, then one customer tag per
        // marked document. Title 3 and the cheque belong to the same customer, so that tag appears
        // twice with the same value.
        EXPECT_EQ(Tags(static_cast<TEntidade *>(n->ListaEntidades->Objects(0))),
                  (QStringList{u"<LISTA_ANEXO>=ANA PAULA AGENCIAMENTOS_21.pdf"_qs,
                               u"<RAZAO_SOCIAL_REPRESENTANTE>=ANA PAULA AGENCIAMENTOS"_qs,
                               u"<CLIENTE_RAZAO_SOCIAL>=AGROPECUARIA RIO CLARO LTDA"_qs,
                               u"<CLIENTE_RAZAO_SOCIAL>=AGROPECUARIA RIO CLARO LTDA"_qs}));
        const QStringList jose = Tags(static_cast<TEntidade *>(n->ListaEntidades->Objects(1)));
        ASSERT_EQ(jose.size(), 4);
        EXPECT_EQ(jose[0], u"<LISTA_ANEXO>=JOSE CARLOS REPRESENTACOES LTDA_11.pdf");
        EXPECT_EQ(jose.filter(u"<CLIENTE_RAZAO_SOCIAL>"_qs).size(), 2);
        // One attachment per representative, bound to it.
        ASSERT_EQ(n->listaAnexos->Count(), 2);
        // The order of the attachments is left open: the expected name is chosen by the owner's id
        // that the attachment carries.
        for (int i = 0; i < 2; ++i) {
            auto *a = static_cast<TAnexo *>(n->listaAnexos->Objects(i));
            const int dono = a->idEntidade.toInt();
            EXPECT_EQ(a->nomeArquivo.toString(),
                      dono == 502 ? u"ANA PAULA AGENCIAMENTOS_21.pdf"_qs
                                  : u"JOSE CARLOS REPRESENTACOES LTDA_11.pdf"_qs);
            // The slash is added because the temporary folder's name comes with one at its end and
            // absolutePath() has none.
            EXPECT_EQ(QFileInfo(a->caminhoArquivo.toString()).absolutePath() + u'/',
                      PegaDiretorioTemp());
        }
        orlex::test::SavePicture(n, QStringLiteral("email-representantes-notify"));
        // A second script answers the dialogs of the send, which open on top of the composer while
        // the outer handler is still running. The answers are used in order: the question, then
        // the success message.
        TUiScript envio;
        envio.Answer(mrYes); // "Deseja Enviar as Notificações?"
        envio.Answer(mrOk);  // "Notificações Geradas com Sucesso!"
        orlex::test::Click(n->btnEnviar);
        EXPECT_EQ(envio.Last().Request.Text, u"Notificações Geradas com Sucesso!");
    });
    orlex::test::Click(F->SpeedButton1);
    EXPECT_EQ(script.ModalForms(), (std::vector<QString>{u"TF_Notify"_qs}));
    EXPECT_TRUE(painelVisivel);
    EXPECT_FALSE(F->pnlMensagem->Visible());

    // The marks in the key lists.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 1"_qs).toInt(), 3);
    // Titles go under key 1 and cheques under key 2, for both representatives together: titles 2,
    // 3 and 5 make three rows, cheque 1 makes one.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 2"_qs).toInt(), 1);
    // The private folder keeps the files.
    struct stat info {};
    // A failed stat would leave the structure zeroed and the mode check without meaning, so this
    // one is an ASSERT. The mask drops the file type bits; 0700 gives the owner all rights and
    // group and others none.
    ASSERT_EQ(stat(QFile::encodeName(PegaDiretorioTemp()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Two notifications against the partner table, their texts filled from each one's tags.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO"_qs).toInt(), 2);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO WHERE TABELA = 'ORLEX_VEN.ENTIDADE' "
                    "AND ASSUNTO = 'Clientes em atraso' AND ID_PROCESSO_NOTIFICACAO = 1"_qs)
                  .toInt(),
              2);
    // The two equal customer tags yield the name once, since the text has a single placeholder for
    // it.
    EXPECT_EQ(Valor(u"SELECT MENSAGEM FROM ORLEX.NOTIFICACAO WHERE CHAVE = '502'"_qs).toString(),
              u"Prezado ANA PAULA AGENCIAMENTOS, segue ANA PAULA AGENCIAMENTOS_21.pdf com "
              "AGROPECUARIA RIO CLARO LTDA.");
    EXPECT_EQ(Valor(u"SELECT DESTINATARIO FROM ORLEX.NOTIFICACAO WHERE CHAVE = '501'"_qs).toString(),
              u"jose@carlosrep.com.br");
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO"_qs).toInt(), 2);

    // Each stored file holds only its representative's marked documents.
    QTemporaryDir pasta;
    struct Caso {
        int entidade;
        const char *arquivo;
        QStringList tem, naoTem;
    };
    // The unwanted texts are of two kinds: documents of the same representative that were left
    // unmarked, such as 1001/1 for 501, and documents of the other one, such as 1003/1. The first
    // would show a report that ignores the marks, the second a report that mixes representatives.
    const Caso casos[] = {
        {501, "JOSE CARLOS REPRESENTACOES LTDA_11.pdf",
         {u"1002/1"_qs, u"1005/1"_qs, u"JOSE CARLOS REPRESENTACOES LTDA"_qs},
         {u"1001/1"_qs, u"1003/1"_qs, u"1004/2"_qs, u"AGROPECUARIA"_qs}},
        {502, "ANA PAULA AGENCIAMENTOS_21.pdf",
         {u"1003/1"_qs, u"AGROPECUARIA RIO CLARO LTDA"_qs, u"ANA PAULA AGENCIAMENTOS"_qs},
         {u"1004/2"_qs, u"1002/1"_qs, u"1005/1"_qs, u"1014/1"_qs, u"MERCADO BOM PRECO"_qs}},
    };
    for (const Caso &c : casos) {
        QString nome;
        const QString arquivo = AnexoGravado(c.entidade, pasta.path(), &nome);
        EXPECT_EQ(nome, QString::fromUtf8(c.arquivo));
        // The text comes from the bytes stored in the database, not from the file in the temporary
        // folder, so the whole way of the attachment is covered.
        const QString texto = orlex::test::PdfText(arquivo);
        // An empty text would pass all the checks for absent documents, so the test stops here in
        // that case.
        ASSERT_FALSE(texto.isEmpty()) << c.entidade;
        EXPECT_TRUE(texto.contains(u"FIN070"_qs));
        for (const QString &t : c.tem)
            EXPECT_TRUE(texto.contains(t)) << c.entidade << " " << t.toStdString() << "\n"
                                           << texto.toStdString();
        for (const QString &t : c.naoTem)
            EXPECT_FALSE(texto.contains(t)) << c.entidade << " " << t.toStdString();
        orlex::test::KeepPicture(orlex::test::PdfToPng(arquivo, 80),
                                 QStringLiteral("email-representante-%1").arg(c.entidade));
    }
}

// Without a mark the button must stop before any work: one message, no composer, and neither key
// list written. The zero count also shows that the search in SetUp puts nothing under those keys.
TEST_F(EmailRepresentantes, NothingMarkedShowsTheMessageAndOpensNoWindow)
{
    TUiScript script;
    script.Answer(mrOk);
    orlex::test::Click(F->SpeedButton1);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text,
              u"ATENÇÃO! Não existem registros selecionados. Por favor verifique.");
    EXPECT_TRUE(script.ModalForms().empty());
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE IN (1, 2)"_qs).toInt(), 0);
    EXPECT_FALSE(F->pnlMensagem->Visible());
}

// A marked cheque whose agent's report leaves it out (agent 3 works outside the customer's
// region, which the list follows and the report does not) stops the whole operation: no file
// for it and no window.
TEST_F(EmailRepresentantes, ARepresentativeWithoutReportRowsStopsEverything)
{
    Executa(u"INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO, "
            "CODIGO_BANCO, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) VALUES (2, 1, 1, 102, 3, 2, 341, "
            "'000452', 275, DATE '2024-03-20', DATE '2024-04-22')"_qs);
    // The cheque was inserted after the search of SetUp, so the list must be searched again before
    // the cheque can be located and marked.
    orlex::test::Click(F->b_Localiza);
    Marca(u"C2"_qs);
    // The name follows the builder's rule for code 3. A file left by an earlier run is removed
    // first; otherwise the check at the end could not tell it from one written now.
    const QString arquivo = PegaDiretorioTemp() + u"RICARDO LIMA_31.pdf"_qs;
    QFile::remove(arquivo);
    TUiScript script;
    script.Answer(mrOk);
    orlex::test::Click(F->SpeedButton1);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text, u"Não há dados a serem enviados !");
    EXPECT_TRUE(script.ModalForms().empty());
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_FALSE(F->pnlMensagem->Visible());
}

// The pop-up item does the same as the button.
TEST_F(EmailRepresentantes, ThePopUpItemOpensTheWindowToo)
{
    Marca(u"2"_qs);
    TUiScript script;
    script.OnModal([](TForm *form) {
        auto *n = dynamic_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->qryDestinatario->RecordCount(), 1);
        // Closes the composer without a send, so the click on the item returns and no notification
        // is stored.
        form->SetModalResult(mrCancel);
    });
    F->EnviarEMail1->Click();
    EXPECT_EQ(script.ModalForms().size(), 1u);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO"_qs).toInt(), 0);
}

// A send that fails half-way writes no notification and leaves the caller's work open and
// whole.
TEST_F(EmailRepresentantes, AFailingSendLeavesNothingAndKeepsTheCallersWork)
{
    // Dropping the sequence makes the send fail once it needs a notification key. It is done
    // before the transaction starts, so the transaction holds just the comment row 77, which
    // stands for the caller's unsaved work.
    MarcaDoisRepresentantes();
    Executa(u"DROP SEQUENCE ORLEX.SQ_NOTIFICACAO"_qs);
    FDatabase.StartTransaction();
    Executa(u"INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, COMENTARIO, DATA_OCORRENCIA, USUARIO) VALUES (77, 1, "
            "'Trabalho do chamador', DATE '2024-05-10', 'MSILVA')"_qs);
    TUiScript script;
    script.OnModal([&](TForm *form) {
        auto *n = dynamic_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        TUiScript envio;
        envio.Answer(mrYes);
        envio.Answer(mrOk); // the error
        orlex::test::Click(n->btnEnviar);
        // The error text is checked only when a dialog was shown; the checks after the click on
        // the database and the transaction hold in either case.
        if (!envio.Shown().empty()) {
            EXPECT_TRUE(envio.Last().Request.Text.startsWith(u"Erro"_qs))
                << envio.Last().Request.Text.toStdString();
        }
        // After the failure the composer may still be open. Without a modal result the outer click
        // would not return.
        if (form->Visible())
            form->SetModalResult(mrCancel);
    });
    orlex::test::Click(F->SpeedButton1);
    // The comment is counted inside the same open transaction. A send that rolled back too much
    // would lose row 77, and one that committed or ended the transaction would fail the first
    // check.
    EXPECT_TRUE(FDatabase.InTransaction());
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO"_qs).toInt(), 0);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER WHERE "
                    "ID_COMENTARIO_TITULO_RECEBER = 77"_qs)
                  .toInt(),
              1);
    FDatabase.Rollback();
}

} // namespace

// On the demo database: the manager marks the first rows of the days search and queues one
// notification per representative of them, each with its report attached and the demo's
// delinquency text filled for its representative.
namespace {

TEST(EmailRepresentantesNoDemo, TheDemosRepresentativesGetTheirReports)
{
    orlex::test::EnsureApplication();
    // The test writes notifications, so it works on a copy of the demo database. User and company
    // are set on the connection before the form is created.
    auto conexao = orlex::test::OpenDemoCopy();
    conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
    conexao->Context().Empresa = 1;
    // Declared before the form, so that even on an early exit the form goes first. Its name is the
    // one under which the form's queries find the connection.
    TDatabase base;
    base.SetDatabaseName(QStringLiteral("Data_Base"));
    base.SetHandle(conexao);
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> f(
        TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
    orlex::test::ShowActive(f.get());
    f->CBCriterio->SetItemIndex(0);
    f->CBCriterio->OnChange(f->CBCriterio);
    f->CurrencyEdit1->SetValue(0);
    f->CurrencyEdit2->SetValue(999);
    orlex::test::Click(f->b_Localiza);
    TDataSet *q = f->Q_Acompanhamento_Operacional;
    ASSERT_GT(q->RecordCount(), 0);
    // Holds the distinct representatives of the marked rows. Six rows with agents 4, 4, 7, 4, 7
    // and 9 would give three, hence three recipients, three attachments and three notifications.
    QSet<int> agentes;
    for (int i = 1; i <= std::min(6, q->RecordCount()); ++i) {
        q->SetRecNo(i);
        agentes.insert(q->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsInteger());
        q->Edit();
        q->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
        q->Post();
    }
    TUiScript script;
    // Stays 0 if the composer does not open, and then fails the comparison after the click,
    // because at least one row was marked.
    int destinatarios = 0;
    script.OnModal([&](TForm *form) {
        auto *n = dynamic_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        destinatarios = n->qryDestinatario->RecordCount();
        EXPECT_EQ(n->listaAnexos->Count(), destinatarios);
        EXPECT_TRUE(n->edtAssunto->Text().startsWith(u"Clientes em atraso - "_qs));
        orlex::test::SavePicture(n, QStringLiteral("email-representantes-demo"));
        TUiScript envio;
        envio.Answer(mrYes);
        envio.Answer(mrOk);
        orlex::test::Click(n->btnEnviar);
        EXPECT_EQ(envio.Last().Request.Text, u"Notificações Geradas com Sucesso!");
    });
    orlex::test::Click(f->SpeedButton1);
    EXPECT_EQ(destinatarios, agentes.size());
    auto conta = [&](const QString &sql) { return orlex::test::ValueOf(*conexao, sql).toInt(); };
    // A "<" left in a message would mean an unfilled placeholder, so such rows drop out of the
    // count and the total falls short.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO WHERE TABELA = 'ORLEX_VEN.ENTIDADE' "
                    "AND ASSUNTO LIKE 'Clientes em atraso - %' AND MENSAGEM NOT LIKE '%<%'"_qs),
              agentes.size());
    // The pattern relies on the name rule: the representative's code is followed by a 1 right
    // before the extension.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO_ANEXO WHERE NOME_ARQUIVO LIKE "
                    "'%1.pdf'"_qs),
              agentes.size());
    // The form's queries still use the connection, so the form is freed before the handle is taken
    // away.
    f.reset();
    base.SetHandle(nullptr);
}

} // namespace
