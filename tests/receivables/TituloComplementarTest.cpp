// Complementary and substitute titles on the demo database, as a user makes them from the
// title detail's "Boleto" tab: the refusals of "Complementar" and "Substituir" by the title's
// situation (boleto, receipts, the bank-withdrawal instruction, a settled title, a title that
// was itself generated this way, an invoice not authorised), then a complementary title of a
// partly paid title and a substitute title of an unpaid one generated through the dialog, with
// the new title's columns and the worked title's checked to the cent, undone again, and a
// generation the database refuses, which leaves both titles as they were. The dialog is
// pictured. "&Imprime" of a generated title whose account the registration service serves
// registers its boleto at the service's loopback peer and prints the PDF it answers.
#include "PlugBoletoPeer.h"
#include "banking/engine/EngineForms.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/TituloComplementar.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Tela = TF_Titulo_Receber_Novo_Detalhe;
using Dialogo = TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;
using orlex::receivables::TituloComplementoGerado;

// Handed to ServerDatabase in SetUp as the function that fills the server's database; the embedded
// branch takes a copy from OpenDemoCopy instead. The routines are registered before the schema is
// created and the schema before the rows go in. The password callback ignores the name it is
// given, so the role and the users share one password.
void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// The day on which the cases run. It is fixed because the expected texts spell it out, as in
// "17/12/2026|17/12/2026|." for the new title's due and issue dates, and because NovoTitulo's due
// date of 10/12/2026 has to lie in the past. Moving it means changing those literals and the plain
// SQL dates too.
const TDateTime Hoje = EncodeDate(2026, 12, 17);

// SetUp gives the test a database, a fixed clock, the search forms and the title list. A case then
// calls NovoTitulo, which sets titulo and numero, plants the title's situation with the small
// helpers, takes Estado as the reference and works the screens through Abre. The helpers write to
// whatever title titulo holds, so NovoTitulo has to come before them.
class TituloComplementar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        // The same cases run against a server or the embedded database. The branches differ in how
        // the connection and the user name are obtained; from the context lines on, both follow
        // the same path.
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(
                QStringLiteral("democomplementar"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            usuario = orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(USERNAME) FROM"
                                                                    " ORLEX_RH.FUNCIONARIO WHERE"
                                                                    " USERNAME = 'PGOMES'"))
                          .toString();
        } else {
            conexao = orlex::test::OpenDemoCopy();
            usuario = orlex::test::DemoUsers().Users.first().Name;
        }
        conexao->Context().User = usuario;
        conexao->Context().Empresa = 1;
        // A TDateTime counts days, so 10.0 / 24 adds ten hours and the clock stands at 10:00. The
        // time part matters: the dialog's proposed due date is compared with Hoje itself, so a
        // "now" passed on without dropping its hours would fail that check.
        conexao->Context().Clock = Hoje + 10.0 / 24;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        // The global is a plain pointer to a form the fixture owns. TearDown sets it back to null
        // before the fixture's members are destroyed, so it does not outlive the form.
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();

        // the bank-withdrawal instruction of company 1, in both parameter tables
        Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO)"
                " VALUES (880, 'PEDIDO DE BAIXA')");
        // Code 880 has to match the row just inserted, the instruction Retirada plants and the
        // number quoted in the refusal texts. The separator "-" is what makes the number proposed
        // after "CPL101-1" come out as "CPL101-2", and ProposedNumberSkipsNumbersInUse depends on
        // it as well.
        Executa("UPDATE ORLEX_FIN.PARAMETROS SET CODIGO_INSTRUCAO_CANCELAMENTO = 880,"
                " SEPARADOR_SUFIXO_PARCELA = '-' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE ORLEX_VEN.PARAMETROS SET CODIGO_INSTRUCAO_CANCELAMENTO = 880"
                " WHERE CODIGO_EMPRESA = 1");
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
    }
    // The order matters. The list goes first, while its connection still exists; pending events
    // are run before the connection is taken away; base lets go of the handle before conexao is
    // reset; and the server database goes last, after the connection opened on it.
    void TearDown() override
    {
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
        base.SetHandle(nullptr);
        conexao.reset();
        servidor.reset();
    }
    // The case's title: the next open demo boleto title, renumbered "CPL<n>-1", of 1,234.56,
    // due a week ago, without fine or interest (so that its updated value is its open value).
    void NovoTitulo(int caso)
    {
        numero = caso;
        // Renumbering the title to "CPL..." takes it out of the LIKE 'BOL%' filter, so the next
        // call finds another one. When no open title is left, MIN yields null, which converts to 0
        // and fails the assertion below.
        titulo = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                    " WHERE NUMERO_TITULO LIKE 'BOL%' AND DATA_BAIXA IS NULL")
                     .toDouble();
        ASSERT_GT(titulo, 0);
        // The inner query depends on the title's row: it takes the lowest account key among the
        // agencies of the title's own bank, so bank and account agree. The value 1234.56 is the
        // base of the amounts expected later, such as 834.50 once Recebimento has taken off
        // 400.06.
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'CPL" + Num(caso) +
                "-1', VALOR = 1234.56, DATA_VENCIMENTO = DATE '2026-12-10', MULTA = 0,"
                " MORA_DIARIA = 0, SEQUENCIAL_CONTA_CORRENTE = (SELECT"
                " MIN(C.SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE C JOIN"
                " ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA WHERE"
                " A.CODIGO_BANCO = ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO)"
                " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                Num(titulo));
    }
    // Key for the rows a case plants itself, for example 990003 for case 3. It differs from case
    // to case within a test. The same number serves in several tables at once, which lets
    // NotaPendente link its three rows without reading keys back.
    QString Chave() const { return Num(990000 + numero); }
    // The database refuses a title numbered "RECUSADO" (a trigger on the embedded database, a
    // check on the server).
    void PlantaRecusa()
    {
        // The generation test reaches this once for each of its two cases on the same database. A
        // second CREATE TRIGGER or ADD CONSTRAINT under the same name would fail, so the flag lets
        // the first call do the work.
        if (recusaPlantada)
            return;
        recusaPlantada = true;
        if (orlex::test::OnServer()) {
            Executa("ALTER TABLE ORLEX_FIN.TITULO_RECEBER ADD CONSTRAINT"
                    " CK_TESTE_RECUSA CHECK (NUMERO_TITULO <> 'RECUSADO')");
            return;
        }
        // A TEMP trigger belongs to this connection and vanishes with it, so the stored schema
        // stays as it was. The table name is quoted as a whole because the embedded database holds
        // schema and table as one name with a dot in it. RAISE(ABORT) undoes the INSERT and
        // returns the text that the test later looks for in the message.
        ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*conexao),
                               "CREATE TEMP TRIGGER recusa_titulo BEFORE INSERT ON"
                               " \"ORLEX_FIN.TITULO_RECEBER\" WHEN NEW.NUMERO_TITULO = 'RECUSADO'"
                               " BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Keys travel as double. Format 'f' with no decimals writes them in full; the default format
    // of QString::number keeps six significant digits and would turn 1234567 into 1.23457e+06,
    // which is useless as a key in SQL.
    static QString Num(double v) { return QString::number(v, 'f', 0); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    // Takes plain literals and decodes them as UTF-8. A literal joined with Num() is already a
    // QString and goes to the other overload; Executa is split in the same way.
    QVariant Le(const char *sql) { return Le(QString::fromUtf8(sql)); }
    void Executa(const QString &sql) { conexao->Execute(sql); }
    void Executa(const char *sql) { Executa(QString::fromUtf8(sql)); }

    // The title's situation as the cases plant it.
    void Boleto()
    {
        // The boleto is for the title's full value, 1234.56, even when Recebimento is planted too.
        // Its key comes from the table's sequence, not from Chave(), so it does not collide with
        // the boleto the undo step inserts under Chave().
        Executa("INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                " SEQUENCIAL_TITULO_RECEBER, ORIGEM, VALOR_BOLETO, DATA_CRIACAO, USUARIO_CRIACAO)"
                " VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, " +
                Num(titulo) + ", 'N', 1234.56, DATE '2026-12-01', 'ORLEX')");
    }
    void Recebimento()
    {
        // A receipt is planted in two places that have to agree: the history row here and the
        // total received on the title below. With 400.06 received, the open value becomes 1234.56
        // - 400.06 = 834.50.
        Executa("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (" +
                Num(titulo) +
                ", (SELECT MIN(CODIGO_TIPO_BAIXA) FROM ORLEX_FIN.TIPO_BAIXA), 400.06, 400.06,"
                " DATE '2026-12-05')");
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 400.06"
                " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                Num(titulo));
    }
    void Retirada()
    {
        Executa("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, COMPLEMENTO)"
                " VALUES (" + Chave() + ", 880, " +
                Num(titulo) + ", DATE '2026-12-15', '.')");
    }
    void Baixado()
    {
        // Sets the settlement date alone. Value and receipts stay as they were, so a refusal that
        // follows from this helper comes from the date and not from an open value of zero.
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-16'"
                " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                Num(titulo));
    }
    void Originado()
    {
        // Enters the title as the destination of a conversion and leaves the origin null. That is
        // enough for the buttons to treat it as a title that was generated from another one.
        Executa("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,"
                " SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO,"
                " ORIGEM) VALUES (" + Chave() + ", " + Chave() + ", NULL, " +
                Num(titulo) + ", 'B')");
    }
    void NotaPendente()
    {
        // Builds the chain that leads from the title to its invoice: the fiscal document in
        // situation 'P', the outgoing note that points to it, and the relation between that note
        // and the title. Document number 4711 reappears in the expected refusal text.
        Executa("INSERT INTO ORLEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO)"
                " VALUES (" + Chave() + ", 'P', '4711')");
        Executa("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                " NOTA_SAIDA, ID_NOTA_FISCAL) VALUES (" + Chave() + ", 1, 4711, " + Chave() + ")");
        Executa("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                " SEQUENCIAL_NOTA_SAIDA) VALUES (" + Chave() + ", " +
                Num(titulo) + ", " + Chave() + ")");
    }

    // The title opened from the list's "Altera", its "Boleto" tab in front; the action runs
    // while the detail is shown, then the detail is left without saving.
    void Abre(const std::function<void(Tela *)> &acao)
    {
        lista->AbreTitulo(titulo, 0);
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        // The detail form is fetched before the click because B_AlteraClick does not return until
        // the detail closes. The handler given to OnModal, and with it the action, runs inside
        // that click.
        Tela *tela = lista->Detalhe;
        // Shows that the handler ran. If the detail did not open, the action and its checks would
        // be skipped without a sign and the case would pass.
        bool abriu = false;
        script.OnModal([&](TForm *) {
            abriu = true;
            tela->PageControl1->SetActivePage(tela->TabBoleto);
            // Setting the active page from code does not raise OnChange, as in the VCL, so the
            // handler a user's click on the tab would trigger is called by hand.
            tela->PageControl1->OnChange(tela->PageControl1);
            acao(tela);
            // An edit or insert still pending is dropped first, so the detail is left from the
            // browse state and nothing is written on the way out.
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(abriu);
    }

    // Everything a generation or its undoing writes, as one text.
    QString Estado()
    {
        // The three counts cover whole tables, so a row left behind for another title shows up as
        // well. For the worked title the text holds settlement date ('-' when null), value and
        // open value; a change to another column does not show. Take the reference after the
        // case's rows are planted, since the helpers alter these figures themselves.
        return orlex::test::TextOf(
            *conexao,
            "SELECT (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER) || '|' ||"
            " (SELECT COUNT(*) FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER) || '|' ||"
            " (SELECT COUNT(*) FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER) || '|' ||"
            " NVL(TO_CHAR(T.DATA_BAIXA, 'DD/MM/YYYY'), '-') || '|' || T.VALOR || '|' ||"
            " ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)"
            " FROM ORLEX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = " +
                Num(titulo));
    }

    // Whatever the action left, a modal form is closed (a failure must not leave its modal
    // loop running).
    struct Fecha {
        TForm *F;
        // A failed ASSERT returns from the handler at once, and this destructor still runs. A
        // result of mrNone means that nothing has closed the form yet, so it is cancelled; a form
        // already left through its own button keeps its result.
        ~Fecha()
        {
            if (F->ModalResult() == mrNone)
                F->SetModalResult(mrCancel);
        }
    };

    // Stays null on the embedded database. It has to outlive conexao, which is connected to the
    // database it stands for.
    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    // Answers and modal handlers are queued before the click that needs them, because the click
    // blocks until its dialogs are closed. Several answers are queued in the order in which the
    // messages appear, such as mrYes for the question and then mrOk for the result.
    orlex::test::TUiScript script;
    // Key of the title the case works on, set by NovoTitulo and read by the planting helpers, Abre
    // and Estado.
    double titulo = 0;
    int numero = 0;
    bool recusaPlantada = false;
};

// ---- The buttons' refusals ------------------------------------------------------------------

TEST_F(TituloComplementar, RefusalsByTheTitlesSituation)
{
    // Bit flags, so that one int describes a whole situation: Bol | Rec | Ret is 1 + 2 + 4 = 7,
    // and adding Bx makes it 15. A new flag needs the next power of two and its own branch in the
    // loop below.
    enum Planta { Bol = 1, Rec = 2, Ret = 4, Bx = 8, Orig = 16, Nota = 32, Zero = 64 };
    struct Caso {
        const char *Nome;
        bool Complementar;
        int Plantas;
        const char *Texto; // nullptr: the dialog opens
        // True when the button raises EAbort after showing its message, false when the click
        // returns normally once the message is answered.
        bool Erro;
    };
    const QString semBoleto = QStringLiteral(
        "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!");
    // The accepted situations are Bol | Rec | Ret for the complement and Bol | Ret for the
    // substitute. A refused row differs from its accepted one by a single flag, added or left out,
    // so the message can be traced to one check. Texts are compared in full, including the space
    // that ends the two "originado" messages.
    const Caso casos[] = {
        {"complementar sem boleto", true, Rec | Ret,
         "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!",
         false},
        {"substituir sem boleto", false, Ret,
         "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!",
         false},
        {"complementar de nota não autorizada", true, Bol | Rec | Ret | Nota,
         "Só é possível visualizar o boleto se a Nota Fiscal 4711 estiver Autorizada! Por favor, "
         "verifique!",
         true},
        {"complementar de título originado", true, Bol | Rec | Ret | Orig,
         "Não é permitido gerar um Boleto Complementar de um Título que foi originado de um "
         "Boleto Substituto ou Complementar! ",
         true},
        {"substituir de título originado", false, Bol | Ret | Orig,
         "Não é permitido gerar um Boleto Substituto de um Título que foi originado de um "
         "Boleto Substituto ou Complementar! ",
         true},
        {"complementar sem recebimento", true, Bol | Ret,
         "Operação não permitida porque o título não possui histórico de recebimento! Por favor "
         "utilize a opção Substituir!",
         false},
        {"substituir com recebimento", false, Bol | Rec | Ret,
         "Operação não permitida porque o título já possui histórico de recebimento. Por favor "
         "utilize a opção Complementar!",
         false},
        {"complementar sem a instrução", true, Bol | Rec,
         "Operação não permitida! O título não possui a instrução (880) de retirada do banco, ou "
         "já está baixado. Por favor verifique!",
         false},
        {"complementar de título baixado", true, Bol | Rec | Ret | Bx,
         "Operação não permitida! O título não possui a instrução (880) de retirada do banco, ou "
         "já está baixado. Por favor verifique!",
         false},
        {"substituir sem a instrução", false, Bol,
         "Operação não permitida! O título não possui a instrução (880) de retirada do banco. "
         "Por favor verifique!",
         false},
        {"substituir de título sem valor a receber", false, Bol | Ret | Zero,
         "Operação não permitida porque o título já foi baixado. Por favor verifique!", false},
        {"complementar aceito", true, Bol | Rec | Ret, nullptr, false},
        {"substituir aceito", false, Bol | Ret, nullptr, false},
    };
    (void)semBoleto;
    int n = 0;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        NovoTitulo(++n);
        if (caso.Plantas & Bol)
            Boleto();
        if (caso.Plantas & Rec)
            Recebimento();
        if (caso.Plantas & Ret)
            Retirada();
        if (caso.Plantas & Bx)
            Baixado();
        if (caso.Plantas & Zero)
            Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 0 WHERE"
                    " SEQUENCIAL_TITULO_RECEBER = " + Num(titulo));
        if (caso.Plantas & Orig)
            Originado();
        if (caso.Plantas & Nota)
            NotaPendente();
        // Taken after the planting, so that it holds the situation just built and a difference
        // later can come only from the button or the dialog.
        const QString antes = Estado();
        Abre([&](Tela *tela) {
            TSpeedButton *botao =
                caso.Complementar ? tela->btnComplementar : tela->btnSubstituirBoleto;
            if (caso.Texto) {
                // Queued before the click, because the refusal message is modal and the click
                // waits for its answer.
                script.Answer(mrOk);
                if (caso.Erro)
                    EXPECT_THROW(botao->OnClick(botao), EAbort);
                else
                    botao->OnClick(botao);
                EXPECT_EQ(script.Last().Request.Text.toStdString(), caso.Texto);
                return;
            }
            // Set inside the handler and checked after the click. A button that opened no dialog
            // would otherwise pass, since none of the handler's checks would have run.
            bool mostrou = false;
            script.OnModal([&](TForm *f) {
                // Created before the cast is checked, so that a form of another class is closed
                // too when the ASSERT below leaves the handler.
                Fecha fecha{f};
                auto *d = dynamic_cast<Dialogo *>(f);
                ASSERT_NE(d, nullptr);
                mostrou = true;
                EXPECT_EQ(d->v_origem_processo,
                          caso.Complementar ? QStringLiteral("C") : QStringLiteral("S"));
                EXPECT_EQ(d->Caption(),
                          caso.Complementar
                              ? QStringLiteral("Título a Receber Detalhe - Boleto Complementar")
                              : QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
                d->B_SairClick(d->B_Sair);
            });
            botao->OnClick(botao);
            EXPECT_TRUE(mostrou);
        });
        EXPECT_EQ(Estado(), antes) << "a refusal or a dialog closed at once writes nothing";
        // the title is spent: the next case takes another
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE '2026-12-17'"
                " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo));
    }
}

// ---- Generation, undoing, a refused generation ----------------------------------------------

TEST_F(TituloComplementar, ComplementaryAndSubstituteTitlesMadeAndUndone)
{
    struct Caso {
        const char *Nome;
        bool Complementar;
        double Valor;       // the new title's value: the worked title's open value
        const char *Texto;  // the value basis as the dialog shows it
        bool Desfaz;        // undone in the dialog; otherwise kept when it closes
    };
    // The first row has a receipt, so its open value is 1234.56 - 400.06 = 834.50; the second has
    // none and keeps the full 1234.56. The first is undone inside the dialog and the second is
    // kept, which covers both ways of leaving it.
    const Caso casos[] = {
        {"complementar de título parcialmente pago", true, 834.50, "834,50", true},
        {"substituto de título sem recebimento", false, 1234.56, "1.234,56", false}};
    int n = 100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        NovoTitulo(++n);
        Boleto();
        Retirada();
        if (caso.Complementar)
            Recebimento();
        const QString antes = Estado();
        const QString numeroNovo = QStringLiteral("CPL%1-2").arg(n);
        // The columns the new title has to take over from the worked one. They are read before the
        // generation and later compared with the same query run on the new title; the order of the
        // columns has to match in both, and the bank comes first because the dialog check cuts out
        // section 0.
        const QString original = orlex::test::TextOf(
            *conexao, "SELECT CODIGO_BANCO || '|' || SEQUENCIAL_CONTA_CORRENTE || '|' ||"
                      " ID_ESPECIE_COBRANCA || '|' || CODIGO_CLIENTE || '|' || CODIGO_EMPRESA"
                      " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                          Num(titulo));
        // Declared outside the handlers because it is filled in the innermost one and read again
        // after the detail has closed.
        double gerado = 0;
        Abre([&](Tela *tela) {
            script.OnModal([&](TForm *f) {
                auto *d = static_cast<Dialogo *>(f);
                Fecha fecha{d};
                // the proposal
                EXPECT_EQ(d->edtTitulo->Text(), numeroNovo);
                EXPECT_EQ(d->edtBanco->Text(), original.section(u'|', 0, 0));
                EXPECT_FALSE(d->edtContaCorrente->Text().isEmpty());
                EXPECT_DOUBLE_EQ(d->edtDataVencimento->Date(), Hoje)
                    << "a due date in the past is proposed as today";
                // The caption alone cannot tell which value basis is chosen: without fine or
                // interest the updated value equals the open value. The index is therefore checked
                // as well.
                EXPECT_EQ(d->cxRadioGroupValor->ItemIndex(), 1);
                EXPECT_EQ(d->txtValor->Caption(), QString::fromUtf8(caso.Texto));
                // One button both generates and undoes, and its caption shows which of the two a
                // click will do. It reads "&Gravar" until a title has been generated, "&Desfazer"
                // while one exists, and "&Gravar" again after the undoing.
                EXPECT_EQ(d->B_Gravar->Caption(), QStringLiteral("&Gravar"));
                EXPECT_FALSE(d->b_detalhe->Enabled());
                EXPECT_FALSE(d->b_imprime->Enabled());
                orlex::test::SavePicture(d, caso.Complementar
                                                ? QStringLiteral("titulo_complementar")
                                                : QStringLiteral("titulo_substituto"));

                // the database refuses the new title: both titles stay as they were
                d->edtTitulo->SetText(QStringLiteral("RECUSADO"));
                PlantaRecusa();
                script.Answer(mrOk);
                EXPECT_NO_THROW(d->B_GravarClick(d->B_Gravar));
                // Two spellings because the two databases report differently: the server names the
                // constraint CK_TESTE_RECUSA in capitals, while the embedded trigger answers
                // 'recusado pelo teste'.
                EXPECT_TRUE(script.Last().Request.Text.contains(QStringLiteral("RECUSA")) ||
                            script.Last().Request.Text.contains(QStringLiteral("recusa")))
                    << script.Last().Request.Text.toStdString();
                EXPECT_EQ(Estado(), antes) << "a refused generation leaves both titles";
                EXPECT_EQ(d->B_Gravar->Caption(), QStringLiteral("&Gravar"));
                EXPECT_FALSE(d->b_imprime->Enabled());

                // The same dialog goes on after the refusal with the proposed number put back,
                // which also shows that a failed attempt does not block the next one.
                d->edtTitulo->SetText(numeroNovo);
                script.Answer(mrOk);
                EXPECT_NO_THROW(d->B_GravarClick(d->B_Gravar));
                gerado = d->TituloGerado();
                ASSERT_GT(gerado, 0);
                EXPECT_EQ(script.Last().Request.Text,
                          QStringLiteral("Conversão realizada com sucesso! Gerado a Chave ") +
                              Num(gerado));
                EXPECT_EQ(d->B_Gravar->Caption(), QStringLiteral("&Desfazer"));
                EXPECT_TRUE(d->b_detalhe->Enabled());
                EXPECT_TRUE(d->b_imprime->Enabled());
                // the new title to the cent, and the worked one settled today
                EXPECT_EQ(orlex::test::TextOf(
                              *conexao,
                              "SELECT NUMERO_TITULO || '|' ||"
                              " TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || '|' ||"
                              " TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') || '|' || NUMERO_TITULO_BANCO"
                              " FROM ORLEX_FIN.TITULO_RECEBER"
                              " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(gerado)),
                          numeroNovo + QStringLiteral("|17/12/2026|17/12/2026|."));
                // Value and open value are read as numbers and not as part of the joined text, so
                // the way a database writes decimals plays no role. The two have to be equal here
                // because the new title has no receipts yet.
                EXPECT_DOUBLE_EQ(Le("SELECT VALOR FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(gerado))
                                     .toDouble(),
                                 caso.Valor);
                EXPECT_DOUBLE_EQ(Le("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                    "SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(gerado))
                                     .toDouble(),
                                 caso.Valor);
                EXPECT_EQ(orlex::test::TextOf(
                              *conexao, "SELECT CODIGO_BANCO || '|' || SEQUENCIAL_CONTA_CORRENTE"
                                        " || '|' || ID_ESPECIE_COBRANCA || '|' || CODIGO_CLIENTE"
                                        " || '|' || CODIGO_EMPRESA FROM ORLEX_FIN.TITULO_RECEBER"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(gerado)),
                          original);
                // The worked title is settled on the test's day with nothing left open. Its claim
                // has passed to the new title, so the amount is not owed twice.
                EXPECT_EQ(orlex::test::TextOf(
                              *conexao, "SELECT TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY') || '|' ||"
                                        " ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                        "SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo)),
                          QStringLiteral("17/12/2026|0"));
                EXPECT_TRUE(Le("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                               "SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo))
                                .toDouble() == 0);

                // "&Detalhes" shows the new title
                script.OnModal([&](TForm *v) {
                    Fecha fechaJanela{v};
                    auto *j = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza *>(v);
                    ASSERT_NE(j, nullptr);
                    // The label is looked up by its component name, so renaming it in the form
                    // breaks this check and not the build.
                    auto *valor =
                        dynamic_cast<TLabel *>(j->FindComponent(QStringLiteral("lblValor")));
                    ASSERT_NE(valor, nullptr);
                    EXPECT_EQ(valor->Caption(), QString::fromUtf8(caso.Texto));
                    if (caso.Complementar)
                        orlex::test::SavePicture(j, QStringLiteral("titulo_complementar_detalhes"));
                    j->B_SairClick(j->B_Sair);
                });
                d->b_detalheClick(d->b_detalhe);

                // "&Imprime": the homologation check, then the issue (the list connects it to
                // the boleto issue dialog; replaced here to count the calls)
                EXPECT_TRUE(d->ImprimeBoleto && d->VisualizaBoletoGerado);
                if (!caso.Complementar) {
                    int impresso = 0;
                    // Counts the calls instead of opening the issue dialog, and checks that the
                    // key passed on is the generated title's and not the worked one's.
                    d->ImprimeBoleto = [&](double t) {
                        EXPECT_EQ(t, gerado);
                        ++impresso;
                    };
                    const double conta = Le("SELECT SEQUENCIAL_CONTA_CORRENTE FROM"
                                            " ORLEX_FIN.TITULO_RECEBER WHERE"
                                            " SEQUENCIAL_TITULO_RECEBER = " + Num(gerado))
                                             .toDouble();
                    // The expected outcome is computed with BoletoHomologado for the new title's
                    // own account and species, so the test follows the demo data instead of
                    // assuming an answer. When it is false, a warning has to be answered and the
                    // print callback must not be called.
                    const bool homologado = BoletoHomologado(
                        Le("SELECT NUMERO_CONTA FROM ORLEX_FIN.CONTA_CORRENTE WHERE"
                           " SEQUENCIAL_CONTA_CORRENTE = " + Num(conta))
                            .toString(),
                        false, conta,
                        Le("SELECT ID_ESPECIE_COBRANCA FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                           " SEQUENCIAL_TITULO_RECEBER = " + Num(gerado))
                            .toDouble());
                    if (!homologado)
                        script.Answer(mrOk); // the homologation warning
                    d->b_imprimeClick(d->b_imprime);
                    EXPECT_EQ(impresso, homologado ? 1 : 0);
                }

                if (caso.Desfaz) {
                    // undoing is refused while the new title has a boleto
                    Executa("INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                            " SEQUENCIAL_TITULO_RECEBER, ORIGEM) VALUES (" + Chave() + ", " +
                            Num(gerado) + ", 'N')");
                    // Two answers for one click: Yes to the question whether to undo, then OK to
                    // the message that refuses it.
                    script.Answer(mrYes);
                    script.Answer(mrOk);
                    d->B_GravarClick(d->B_Gravar);
                    EXPECT_EQ(script.Last().Request.Text,
                              QStringLiteral("Operação não permitida o boleto já foi impresso!"));
                    EXPECT_EQ(d->B_Gravar->Caption(), QStringLiteral("&Desfazer"));
                    Executa("DELETE FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                            " WHERE ID_TITULO_RECEBER_BOLETO = " + Chave());
                    // "No" keeps it
                    script.Answer(mrNo);
                    d->B_GravarClick(d->B_Gravar);
                    // After "No" the state still differs from the reference, which shows that the
                    // generated title is still there.
                    EXPECT_NE(Estado(), antes);
                    script.Answer(mrYes);
                    script.Answer(mrOk);
                    d->B_GravarClick(d->B_Gravar);
                    EXPECT_EQ(script.Last().Request.Text,
                              QStringLiteral("Conversão desfeita com sucesso!"));
                    // Undoing has to restore the row counts as well as the worked title's date,
                    // value and open value. The boleto planted for the refusal was deleted above,
                    // since it would block this second attempt too.
                    EXPECT_EQ(Estado(), antes);
                    EXPECT_EQ(d->B_Gravar->Caption(), QStringLiteral("&Gravar"));
                    EXPECT_FALSE(d->b_detalhe->Enabled());
                }
                d->B_SairClick(d->B_Sair);
            });
            TSpeedButton *botao =
                caso.Complementar ? tela->btnComplementar : tela->btnSubstituirBoleto;
            botao->OnClick(botao);
            // the detail's row follows the database: a kept new title closed the worked one
            EXPECT_DOUBLE_EQ(tela->MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(),
                             caso.Desfaz ? caso.Valor : 0.0);
        });
        if (!caso.Desfaz) {
            // Checked once the detail has closed, so it proves that leaving both screens did not
            // take the generated title back.
            EXPECT_EQ(TituloComplementoGerado(titulo), gerado) << "the new title stays";
        }
    }
}

} // namespace

namespace {

// The generated title on its bank's collection account, whose remittance type routes it to the
// registration service (homologated for its species, so the production hosts; certificate
// valid to 31/03/2027), with a nosso número and a boleto stored when it was issued.
void PreparaTituloApi(orlex::engine::Connection &c, double titulo, const QString &nossoNumero)
{
    const QString t = QString::number(titulo, 'f', 0);
    // This has to be the first statement. It moves the title to the account named in its bank's
    // own row, and the statements for the account, the homologation and the parameters all find
    // that account through the title.
    c.Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '" + nossoNumero +
              "', SEQUENCIAL_CONTA_CORRENTE = (SELECT B.SEQUENCIAL_CONTA_CORRENTE FROM"
              " ORLEX_FIN.BANCO B WHERE B.CODIGO_BANCO = ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO)"
              " WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
    // A piece of SQL and not a value: the database resolves it when the statement that contains it
    // runs, by which time the title points to its new account.
    const QString conta = "(SELECT SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                          t + ")";
    c.Execute("UPDATE ORLEX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM',"
              " TIPO_IMPRESSAO_PLUGBOLETO = 2 WHERE SEQUENCIAL_CONTA_CORRENTE = " +
              conta);
    // Removes the species' homologations for every account before the single row below goes in, so
    // that row alone decides for this species.
    c.Execute("DELETE FROM ORLEX_FIN.HOMOLOGACAO_BOLETO WHERE ID_ESPECIE_COBRANCA = (SELECT"
              " ID_ESPECIE_COBRANCA FROM ORLEX_FIN.TITULO_RECEBER WHERE"
              " SEQUENCIAL_TITULO_RECEBER = " +
              t + ")");
    // Account and species are copied from the title's row, so the homologation matches what the
    // print looks up. Keys 9912 here and 9913 below are fixed, which allows one call of this
    // function per database.
    c.Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
              " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
              " SELECT 9912, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
              " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
    // The certificate date is 104 days after the test's day, well beyond the 15 given in the
    // column after it.
    c.Execute("INSERT INTO ORLEX_FIN.PARAMETROS_COBRANCA (ID_PARAMETROS_COBRANCA, CODIGO_EMPRESA,"
              " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO_COBRANCA_CONTA,"
              " CERTIFICADO_BOLETO_VENCIMENTO, CERTIFICADO_BOLETO_DIAS_AVISO)"
              " SELECT 9913, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 'P',"
              " TO_DATE('31/03/2027', 'DD/MM/YYYY'), 15"
              " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
    c.Execute("INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
              " SEQUENCIAL_TITULO_RECEBER, ORIGEM, VALOR_BOLETO, DATA_CRIACAO, USUARIO_CRIACAO)"
              " VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, " +
              t + ", 'M', 1234.56, DATE '2026-12-17', 'ORLEX')");
}

// "&Imprime" of a generated title with a stored boleto on an account the registration service
// serves: the boleto data of the issue dialog for the generated title (its own value) registered
// at the loopback service, its integration id kept on the title, then one PDF of the registered
// boleto requested and handed to the printer, nothing more stored. A second "&Imprime" finds
// the boleto registered and only prints it again.
TEST_F(TituloComplementar, ImprimeOfATitleOfTheRegistrationServiceRegistersAndPrintsItsBoleto)
{
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    orlex::banking::RegisterEngineFormClasses();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    const QByteArray ajustes = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", peer.Arquivo(QStringLiteral("orlex.ini")).toLocal8Bit());
    QStringList entregues;
    // Takes the place of the hand-over to the system. It records verb and path as one text, such
    // as "print " followed by the file name, and returns true, so the test needs no printer.
    orlex::frame::SetManipuladorArquivo([&](const QString &verbo, const QString &arquivo) {
        entregues.append(verbo + u' ' + arquivo);
        return true;
    });
    // Runs on a failed ASSERT as well, so the handler and the variable do not leak into later
    // tests. The handler refers to entregues; the guard is declared after that list and is
    // therefore run before the list is destroyed.
    auto restaura = qScopeGuard([&] {
        orlex::frame::SetManipuladorArquivo({});
        // qgetenv returns a null array for a variable that is not set and an empty one for a
        // variable set to nothing. Testing for null removes the variable in the first case and
        // puts the empty value back in the second.
        if (ajustes.isNull())
            qunsetenv("ORLEX_CONFIG");
        else
            qputenv("ORLEX_CONFIG", ajustes);
    });
    peer.Ajustes();
    // The peer is one instance shared by its users, and the checks below count boletos and
    // requests exactly, so the test has to start from a peer that has been reset.
    peer.Reiniciar();
    NovoTitulo(301);
    Boleto();
    Retirada();
    const QString numeroNovo = QStringLiteral("CPL301-2");
    const QString nossoNumero = QStringLiteral("30100000000000017");
    double gerado = 0;
    Abre([&](Tela *tela) {
        script.OnModal([&](TForm *f) {
            auto *d = static_cast<Dialogo *>(f);
            Fecha fecha{d};
            script.Answer(mrOk);
            d->B_GravarClick(d->B_Gravar);
            gerado = d->TituloGerado();
            ASSERT_GT(gerado, 0);
            // This can only happen between the generation and the print: the new title's key is
            // not known earlier, and the print depends on the account, homologation and parameters
            // set up here.
            PreparaTituloApi(*conexao, gerado, nossoNumero);
            auto guardados = [&] {
                return Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                          " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                          Num(gerado))
                    .toInt();
            };
            // The one row is the boleto PreparaTituloApi has just stored. The count is taken again
            // after both prints and has to stay at 1.
            ASSERT_EQ(guardados(), 1);
            try {
                d->b_imprimeClick(d->b_imprime);
            } catch (const std::exception &e) {
                // An exception is recorded as a failure with its text instead of travelling up
                // through the modal loops of the dialog and the detail.
                ADD_FAILURE() << e.what();
            }
            EXPECT_FALSE(script.Last().Request.Text.contains(QStringLiteral("API")))
                << script.Last().Request.Text.toStdString();

            // the boleto registered with the generated title's data, on the production host
            const QJsonArray boletos = peer.Boletos();
            // An ASSERT and not an EXPECT, because the lines below read element 0.
            ASSERT_EQ(boletos.size(), 1);
            const QJsonObject boleto = boletos[0][QStringLiteral("boleto")].toObject();
            EXPECT_EQ(boleto[QStringLiteral("TituloNumeroDocumento")], numeroNovo);
            EXPECT_EQ(boleto[QStringLiteral("TituloNossoNumero")], nossoNumero);
            EXPECT_EQ(boleto[QStringLiteral("TituloValor")], QStringLiteral("1.234,56"));
            const QString id = boletos[0][QStringLiteral("idintegracao")].toString();
            EXPECT_EQ(Le("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                         Num(gerado))
                          .toString(),
                      id);
            const QJsonArray inclusoes =
                peer.Pedidos(QStringLiteral("registro"), QStringLiteral("/api/v1/boletos/lote"));
            ASSERT_EQ(inclusoes.size(), 1);
            // The body is recorded as text and checked against the schema for registrations; a
            // list holding the single entry "ok" is the accepted result.
            EXPECT_EQ(TPlugBoletoPeer::Valida(QStringLiteral("inclusao.schema.json"),
                                              {inclusoes[0][QStringLiteral("body")].toString()}),
                      QStringList{QStringLiteral("ok")});

            // one PDF of that boleto, printed from the user's private folder; nothing stored
            auto impressoes = [&] {
                // A function and not a stored list, so that it asks the peer again when called and
                // the second print can be counted.
                return peer.Pedidos({}, QStringLiteral("/api/v1/boletos/impressao/lote"));
            };
            ASSERT_EQ(impressoes().size(), 1);
            const QJsonObject pedido =
                QJsonDocument::fromJson(impressoes()[0][QStringLiteral("body")].toString().toUtf8())
                    .object();
            // Compared with the whole array, so the request has to name this boleto's integration
            // id and no other.
            EXPECT_EQ(pedido[QStringLiteral("Boletos")].toArray(), QJsonArray{id});
            ASSERT_EQ(entregues.size(), 1);
            ASSERT_TRUE(entregues[0].startsWith(QStringLiteral("print ")))
                << entregues[0].toStdString();
            // Cuts off the six characters of "print ", which the check above has just confirmed,
            // and leaves the file's path.
            const QString arquivo = entregues[0].mid(6);
            EXPECT_TRUE(arquivo.startsWith(PegaDiretorioTemp())) << arquivo.toStdString();
            QFile pdf(arquivo);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            // A PDF file begins with these five bytes, so this shows that the file holds the
            // document and not an error text.
            EXPECT_TRUE(pdf.read(5) == "%PDF-");
            EXPECT_EQ(guardados(), 1);

            // printed again: registered already, so only the print
            d->b_imprimeClick(d->b_imprime);
            // The second print leaves one boleto and one registration request at the service,
            // while print requests and files handed over each go from 1 to 2.
            EXPECT_EQ(peer.Boletos().size(), 1);
            EXPECT_EQ(peer.Pedidos(QStringLiteral("registro"),
                                   QStringLiteral("/api/v1/boletos/lote"))
                          .size(),
                      1);
            EXPECT_EQ(impressoes().size(), 2);
            EXPECT_EQ(entregues.size(), 2);
            EXPECT_EQ(guardados(), 1);
            d->B_SairClick(d->B_Sair);
        });
        tela->btnSubstituirBoleto->OnClick(tela->btnSubstituirBoleto);
    });
    // Catches the case where the dialog did not open: its handler would not have run, and gerado
    // would still be 0.
    EXPECT_GT(gerado, 0);
}

// The proposed number: the next instalment, prefix and suffix kept, passed over while a title
// of the same company, customer and title species holds it ("/" and "-" read as the company's
// separator "-").
TEST_F(TituloComplementar, ProposedNumberSkipsNumbersInUse)
{
    struct Caso {
        const char *Numero;
        std::vector<const char *> Usados;      // same company, customer and species
        std::vector<const char *> OutroCliente; // another customer's: no obstacle
        const char *Proposto;
    };
    // "NUM" stands for a prefix that differs per case. A number without an instalment, or with a
    // suffix that is not a number such as "-X", counts as the first and gives "-2". "NUM/3-A"
    // leads to instalment 4 with suffix A; "NUM-4/A" is taken, so the answer is "NUM-5/A". The
    // same "NUM-2" blocks when it belongs to the same customer and does not when it belongs to
    // another.
    const Caso casos[] = {
        {"NUM-1", {}, {}, "NUM-2"},
        {"NUM-1", {"NUM-2", "NUM-3"}, {}, "NUM-4"},
        {"NUM-1", {}, {"NUM-2"}, "NUM-2"},
        {"NUM", {}, {}, "NUM-2"},
        {"NUM/3-A", {"NUM-4/A"}, {}, "NUM-5/A"},
        {"NUM-X", {}, {}, "NUM-2"},
    };
    int n = 200;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Numero);
        NovoTitulo(++n);
        // Rows from earlier cases stay in the database, so the cases get different prefixes, P201,
        // P202 and so on, and a number used in one cannot block another.
        const QString prefixo = QStringLiteral("P%1").arg(n);
        // Inside this loop the lambda hides the fixture's member of the same name, which holds the
        // case number.
        auto numero = [&](const char *texto) {
            return QString::fromUtf8(texto).replace(QStringLiteral("NUM"), prefixo);
        };
        Executa("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = '" + numero(caso.Numero) +
                "' WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo));
        // Copies the worked title under another number, so company, species and due date match it.
        // The cliente argument is an SQL expression placed in the select list, not a value: the
        // column name keeps the customer, a subquery replaces it.
        auto copia = [&](const char *texto, const QString &cliente) {
            Executa("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                    " CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO,"
                    " VALOR, DATA_VENCIMENTO) SELECT ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL,"
                    " CODIGO_EMPRESA, " + cliente + ", SEQUENCIAL_ESPECIE_TITULO, '" +
                    numero(texto) + "', 1, DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_RECEBER"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = " + Num(titulo));
        };
        for (const char *u : caso.Usados)
            copia(u, QStringLiteral("CODIGO_CLIENTE"));
        // Picks the highest customer code other than the title's own, so the copy is sure to
        // belong to someone else.
        for (const char *u : caso.OutroCliente)
            copia(u, QStringLiteral("(SELECT MAX(CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE"
                                    " WHERE CODIGO_CLIENTE <> (SELECT CODIGO_CLIENTE FROM"
                                    " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER"
                                    " = ") +
                         Num(titulo) + QStringLiteral("))"));
        // Calls the numbering function directly, without the dialog. The titles in these cases
        // have no boleto or instruction, so the buttons would refuse them.
        EXPECT_EQ(orlex::receivables::ProximoNumeroTitulo(titulo), numero(caso.Proposto));
    }
}

} // namespace
