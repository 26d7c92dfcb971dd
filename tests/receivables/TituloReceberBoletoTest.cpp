// The boleto issue dialog and the title detail's boleto buttons on the demo database: the
// dialog's refusals, one boleto issued through the print engine and read back to the title's
// bar code, the stored boleto opened and e-mailed, a renewed boleto, the API route's stop.
#include "PlugBoletoPeer.h"
#include "banking/RegistroBoletoApiInterface.h"
#include "banking/engine/EngineForms.h"
#include "banking/engine/U_EdocImpressaoBoleto.h"
#include "banking/registration/U_PlugBoleto.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Dialogo = TF_Titulo_Receber_Novo_Detalhe_Boleto;
using Tela = TF_Titulo_Receber_Novo_Detalhe;

// The 44 digits of a bar code from the 47 of its digitable line.
QString CodigoDaLinha(const QString &linha)
{
    // Formatting such as dots and spaces is stripped first, so a line stored either plain or as
    // printed gives the same 47 digits.
    QString d = linha;
    d.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Another length, an empty line included, gives an empty string. The caller's check that the
    // code has 44 digits therefore also checks the length of the stored line.
    if (d.size() != 47)
        return QString();
    // The line holds the bar code in another order, with check digits added. Kept in turn are bank
    // and currency (0-3), the general check digit (32), due factor and value (33-46), then the
    // free field in parts of 5, 10 and 10 digits. The check digits at 9, 20 and 31 exist only in
    // the line and are dropped: 4 + 1 + 14 + 5 + 10 + 10 = 44.
    return d.mid(0, 4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

// What zbarimg reads on the lower part of the first page.
QStringList Decodifica(const QString &pdf)
{
    // This is a name without extension: with -singlefile pdftoppm adds ".png" itself, which is why
    // the reader below is given png + ".png". The picture lands beside the PDF.
    const QString png = pdf + QStringLiteral(".zbar");
    // At 300 dpi an A4 page is 2480 by 3508 pixels, so the crop takes the full width and the rows
    // from 1600 to 3000. Offsets and sizes are in pixels, so a change of the resolution means
    // recalculating all three.
    orlex::test::RunProgram(QStringLiteral("pdftoppm"),
                            {"-r", "300", "-f", "1", "-l", "1", "-y", "1600", "-H", "1400", "-W",
                             "2480", "-png", "-singlefile", pdf, png});
    // zbarimg prints one line per symbol, as the symbology's name, a colon and the data. Empty
    // parts are skipped, so a page with no readable code gives an empty list.
    return orlex::test::RunProgram(QStringLiteral("zbarimg"),
                                   {QStringLiteral("--quiet"), png + ".png"})
        .split(u'\n', Qt::SkipEmptyParts);
}

// On the server: the demo as orlex-demo makes it (its seed, today's due dates).
void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    // One password serves the role and the demo users, because the user callback ignores the name
    // it is given.
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Fixture for the boleto tests. SetUp opens a demo database, creates the title list on it and
// finds one known title; Emite drives the issue dialog and Abre the title's detail. Both forms are
// modal, so what a test does inside them is queued in the script before the form is opened. Files
// that would go to the desktop are collected in Entregues instead.
class BoletoTitulo : public ::testing::Test {
protected:
    // Qt needs the application object before the first widget, and one object serves the whole
    // suite.
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        orlex::banking::RegisterEngineFormClasses();
        // The server run gets a database filled by FillDemo and works as a fixed user; the
        // embedded run opens a copy of the demo and takes the first of the demo's users. The tests
        // themselves are the same for both.
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demoboleto"),
                                                                     FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            conexao->Context().User = QStringLiteral("PGOMES");
        } else {
            conexao = orlex::test::OpenDemoCopy();
            conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        }
        // The company is set before a form exists; the tests later compare the boleto's data with
        // the row of company 1.
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        // The global is a plain pointer into the object the fixture owns, so it is valid only
        // while pesquisa lives. TearDown sets it back to null for that reason, and the same goes
        // for F_PesquisaGlobal5.
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
        // MIN gives one row even when no title matches, and its null turns into 0. The assertion
        // after it then stops the test before its body runs against a key that does not exist.
        titulo = Le("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                    " WHERE NUMERO_TITULO = 'BOL341-1'")
                     .toDouble();
        ASSERT_GT(titulo, 0);
        // The handler replaces the opening and printing of files: it notes the verb and the path,
        // as in "open /tmp/x.pdf", and reports success. It captures the fixture, so it has to be
        // removed before the fixture is destroyed.
        orlex::frame::SetManipuladorArquivo([this](const QString &verbo, const QString &arquivo) {
            Entregues.append(verbo + u' ' + arquivo);
            return true;
        });
    }
    void TearDown() override
    {
        // The handler goes first, since it writes into this fixture's list and would otherwise
        // outlive it.
        orlex::frame::SetManipuladorArquivo({});
        // The list is destroyed while the two search globals still point to live forms; after that
        // they are cleared and pending events are run. The connection is released later, with the
        // members.
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    // Keys are handled as doubles, and the default format keeps six digits: 1234567 would become
    // "1.23457e+06" in the SQL. Format 'f' with no decimals writes it in full.
    static QString Num(double v) { return QString::number(v, 'f', 0); }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    // Counts the stored boletos of one title. The tests compare this figure before and after an
    // action, as it shows both that a boleto was stored and that a repeated or refused click
    // stored none.
    int Boletos(double chave)
    {
        return Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                  " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                  Num(chave))
            .toInt();
    }
    // The dialog of the title shown modally; the action runs inside it, then "&Sair".
    bool Emite(double chave, const std::function<void(Dialogo *)> &acao)
    {
        // The handler is queued before EmiteBoleto is called, because that call returns only after
        // the dialog has closed. The handler runs inside the dialog's loop and is the one place
        // where the action can reach its controls.
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<Dialogo *>(f);
            ASSERT_NE(d, nullptr);
            // A refusal ends the click silently, as the application's loop does.
            try {
                // Only EAbort is swallowed, the exception a refusal ends a click with. The
                // statements of the action after the refused click are skipped, so checks on the
                // refusal belong after Emite returns.
                acao(d);
            } catch (const EAbort &) {
            }
            // This runs after a refusal too; it closes the dialog so that EmiteBoleto can return.
            d->B_Sair->Click();
        });
        lista->AbreTitulo(chave, 0);
        // The result tells whether a boleto was generated during this showing: the tests get true
        // after an issue and false after a refusal.
        return Dialogo::EmiteBoleto(lista.get(), chave);
    }
    // The title opened from the list's "Altera" on its page "Boleto".
    void Abre(double chave, const std::function<void(Tela *)> &acao)
    {
        // The list is narrowed to the title first, since "Altera" works on the list's current row.
        // An empty list stops here, before a modal form is opened.
        lista->AbreTitulo(chave, 0);
        ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
        Tela *tela = lista->Detalhe;
        // Set inside the handler and checked at the end: if the detail did not open, the action
        // and its checks would not have run, and the test would pass without testing anything.
        bool abriu = false;
        script.OnModal([&](TForm *) {
            abriu = true;
            tela->PageControl1->SetActivePage(tela->TabBoleto);
            // The page's handler is called by hand, as a change of page made from code does not
            // raise OnChange in the VCL manner. It stands for the user's click on the tab.
            tela->PageControl1->OnChange(tela->PageControl1);
            // Nothing typed: the title is left unchanged, so "Atualizar" has nothing to save.
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            // An exception is turned into a test failure here so that the lines below still close
            // the detail. EAbort is an Exception as well, so an action that expects a refusal has
            // to catch it itself, as the tests do with EXPECT_THROW.
            try {
                acao(tela);
            } catch (const Exception &e) {
                ADD_FAILURE() << e.Message().toStdString();
            }
            // The action may have put the row in edit again; it is cancelled so that "Sair" finds
            // nothing pending and asks nothing.
            if (tela->MainTable->State() != dsBrowse)
                tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        lista->B_AlteraClick(lista->B_Altera);
        EXPECT_TRUE(abriu);
    }

    // Members are destroyed in reverse order, so the forms go before the database component, that
    // before the connection, and the connection before the server database it belongs to. Keep
    // this order when adding members.
    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    // Holds the queued answers and modal handlers and what was shown. They are used up in the
    // order in which they were queued, so each test queues them in the order the windows appear.
    orlex::test::TUiScript script;
    // Key of the title numbered BOL341-1, found in SetUp.
    double titulo = 0;
    // What the file handler received, one "verb path" entry per file, in order.
    QStringList Entregues;
};

// ---- The dialog's refusals -------------------------------------------------------------------

TEST_F(BoletoTitulo, TheDialogRefusesAMissingBaseDateAndAShortJustification)
{
    // The table marks both sides of the limit on the justification: nine characters are refused,
    // and "1234", a line break and "56789" make 4 + 1 + 5 = 10 and pass, so the break counts as a
    // character. In the first case the text is long enough, so the lacking date alone causes the
    // refusal.
    struct Caso {
        const char *nome;
        bool semData;
        QString justificativa;
        QString aviso; // empty: the boleto is issued
    } casos[] = {
        {"sem data", true, QStringLiteral("Cliente pediu segunda via"),
         QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.")},
        {"nove caracteres", false, QStringLiteral("123456789"),
         QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres."
                        " Por favor verifique.")},
        {"vazia", false, QString(),
         QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres."
                        " Por favor verifique.")},
        {"dez com quebra de linha", false, QStringLiteral("1234\n56789"), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Counted anew for each case, because the last one does store a boleto.
        const int antes = Boletos(titulo);
        // The answer to the warning is queued only where a warning is expected. It has to be there
        // before the dialog opens, as the warning appears during the click.
        if (!c.aviso.isEmpty())
            script.Answer(mrOk);
        const bool gerou = Emite(titulo, [&](Dialogo *d) {
            if (c.semData)
                d->edtDataBase->SetText(QString());
            d->mmJustificativa->SetText(c.justificativa);
            d->B_Visualiza->Click();
        });
        if (c.aviso.isEmpty()) {
            EXPECT_TRUE(gerou);
            EXPECT_EQ(Boletos(titulo), antes + 1);
        } else {
            EXPECT_FALSE(gerou);
            // The warning is compared in full, accents included, and the count below confirms that
            // the refusal came before anything was stored.
            EXPECT_EQ(script.Last().Request.Text, c.aviso);
            EXPECT_EQ(Boletos(titulo), antes);
        }
    }
}

TEST_F(BoletoTitulo, TheUpdatedValueRefusesABaseDateBeforeTodayOnAnOverdueTitle)
{
    // Both the current and the original due date move back by 400 days. A title due 20 days from
    // now thus ends up 380 days overdue.
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = "
                     "DATA_VENCIMENTO - 400, DATA_VENCIMENTO = DATA_VENCIMENTO - 400"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    script.Answer(mrOk);
    const bool gerou = Emite(titulo, [&](Dialogo *d) {
        // Index 2 is the updated value. Its click handler is called directly, and the check below
        // expects it to have put the server's current day in the base date.
        d->rdgValorDocumento->SetItemIndex(2);
        d->rdgValorDocumentoClick(d->rdgValorDocumento);
        EXPECT_EQ(d->edtDataBase->Date(), std::floor(PegaDataServidor()));
        // One day before the server's day is the nearest date that must be refused. The server's
        // date is used on both sides so that a different clock on the workstation cannot move the
        // limit; floor drops the time of day.
        d->edtDataBase->SetDate(std::floor(PegaDataServidor()) - 1);
        d->mmJustificativa->SetText(QStringLiteral("Atualização do valor"));
        d->B_Visualiza->Click();
    });
    EXPECT_FALSE(gerou);
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
    EXPECT_EQ(Boletos(titulo), 0);
}

// Declared here because the next test uses it ahead of its definition, which stands with the other
// helpers of the API route.
void PreparaApi(orlex::engine::Connection &c, double titulo, const QString &tipoCobranca);

TEST_F(BoletoTitulo, ATitleOfTheRegistrationApiReachesTheClientWhichStopsWithoutItsService)
{
    // The agreement id on the title's species is what makes TipoRemessaTitulo answer "PB". The
    // check comes before PreparaApi, whose changes to the account therefore have no part in it.
    conexao->Execute("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET ID_CONVENIO_PLUGBOLETO = 7"
                     " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM"
                     " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo) + ")");
    EXPECT_EQ(Dialogo::TipoRemessaTitulo(titulo), QStringLiteral("PB"));
    // The registered client gets the title's data and, with no service in the settings, stops
    // before any request: no boleto is stored and no integration id.
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    // The folder is new and empty, so the settings path names a file that does not exist.
    QTemporaryDir semAjustes;
    // A null array means that the variable was not set, which differs from a variable set to an
    // empty text. The guard below uses this to unset it or put the old value back, also when the
    // test ends early.
    const QByteArray ajustes = qgetenv("ORLEX_CONFIG");
    qputenv("ORLEX_CONFIG", semAjustes.filePath(QStringLiteral("orlex.ini")).toLocal8Bit());
    auto restaura = qScopeGuard([&] {
        if (ajustes.isNull())
            qunsetenv("ORLEX_CONFIG");
        else
            qputenv("ORLEX_CONFIG", ajustes);
    });
    script.Answer(mrOk);
    // Emite returns false because the client stopped. The two checks after the message confirm
    // that the title is left without a stored boleto and without an integration id.
    EXPECT_FALSE(Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Segunda via do boleto"));
        d->B_Imprime->Click();
    }));
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("O serviço de registro de boletos não está configurado: informe o "
                             "endereço https do serviço de produção nas configurações."));
    EXPECT_EQ(Boletos(titulo), 0);
    EXPECT_TRUE(Le("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                   " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                   Num(titulo))
                    .toString()
                    .isEmpty());
}

// ---- The registration API route's data ---------------------------------------------------------

// The title on its bank's collection account (18325-4, beneficiary 52741-3, remittance type PM),
// with a collection parameter of type "P" for that account and its species (certificate valid
// to 2027-03-31, warned 15 days before), homologated for the species.
void PreparaApi(orlex::engine::Connection &c, double titulo, const QString &tipoCobranca)
{
    // The key is written out in full digits because it is pasted into the statements below.
    const QString t = QString::number(titulo, 'f', 0);
    // This has to be the first statement: the ones after it find the account through the title,
    // and without it they would work on the account the title had before.
    c.Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = (SELECT"
              " B.SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO B WHERE B.CODIGO_BANCO ="
              " ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO) WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
    c.Execute(
        "UPDATE ORLEX_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'PM', TIPO_IMPRESSAO_PLUGBOLETO = 2"
        " WHERE SEQUENCIAL_CONTA_CORRENTE = (SELECT SEQUENCIAL_CONTA_CORRENTE FROM"
        " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
        t + ")");
    // Existing homologations of the species are removed first, so the row inserted next is the
    // only one for it and the outcome does not depend on the demo's data.
    c.Execute(
        "DELETE FROM ORLEX_FIN.HOMOLOGACAO_BOLETO WHERE ID_ESPECIE_COBRANCA = (SELECT"
        " ID_ESPECIE_COBRANCA FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
        t + ")");
    // The new row is built from the title itself, so its account and species match the title's
    // whatever their keys are.
    c.Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
              " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
              " SELECT 9902, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
              " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
    // The collection type comes from the caller; the other values are fixed. The id 9903 is also
    // used further down, where a test changes this row to see which titles the route takes.
    c.Execute("INSERT INTO ORLEX_FIN.PARAMETROS_COBRANCA (ID_PARAMETROS_COBRANCA, CODIGO_EMPRESA,"
              " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO_COBRANCA_CONTA,"
              " CERTIFICADO_BOLETO_VENCIMENTO, CERTIFICADO_BOLETO_DIAS_AVISO)"
              " SELECT 9903, CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, '" +
              tipoCobranca +
              "', TO_DATE('31/03/2027', 'DD/MM/YYYY'), 15"
              " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
              t);
}

// A registration client that keeps what it was handed and stores a boleto as the real one does.
struct ClienteApiFalso : IRegistroBoletoApi {
    // The record lives outside the client, because the client is made by a factory and handed away
    // as an owning pointer. The test can still read what was received after the client is gone.
    struct Registro {
        QStringList Titulos, NossosNumeros, Observacoes, Solicitados, Cnpjs;
        QString Justificativa;
        int Chamadas = 0;
    };
    // Only a reference is kept, so the record must outlive each client made for it.
    explicit ClienteApiFalso(Registro &r) : R(r) {}
    void IncluiBoletosPlugBoleto(TDataSet &parametros, TDataSet &obs) override
    {
        // Both sets are walked from their first row whatever their position was, and are left at
        // their end. The call count shows whether the dialog asked for the inclusion once.
        ++R.Chamadas;
        for (parametros.First(); !parametros.Eof(); parametros.Next()) {
            R.Titulos
                << parametros.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
            R.NossosNumeros
                << parametros.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString();
        }
        for (obs.First(); !obs.Eof(); obs.Next())
            R.Observacoes << obs.FieldByName(QStringLiteral("OBSERVACAO_BOLETO"))->AsString();
    }
    void ImprimeBoletoPlugBoleto(TDataSet &solicita, const QString &setor, const QString &origem,
                                 const QString &justificativa) override
    {
        // The department and origin are fixed texts that the dialog of a receivable title has to
        // pass; they are checked on each call.
        EXPECT_EQ(setor, QStringLiteral("FINANCEIRO"));
        EXPECT_EQ(origem, QStringLiteral("TITULOS_RECEBER"));
        R.Justificativa = justificativa;
        for (solicita.First(); !solicita.Eof(); solicita.Next()) {
            R.Solicitados
                << solicita.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
            R.Cnpjs << solicita.FieldByName(QStringLiteral("CNPJ"))->AsString();
            // Storing a row is part of the double's work: after this call the dialog opens the
            // boleto stored with the title, so a client that only recorded its arguments would
            // leave it with nothing to open.
            auto grava = orlex::frame::NovaConsulta(
                {QStringLiteral(
                     "INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"),
                 QStringLiteral(
                     " SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO, ORIGEM,"),
                 QStringLiteral(" VALOR_BOLETO, JUSTIFICATIVA, DATA_CRIACAO)"),
                 QStringLiteral("VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, :B,"),
                 QStringLiteral(" 'boleto_api.pdf', 'M', :V, :J, SYSDATE)")});
            grava->ParamByName(QStringLiteral("T"))
                ->SetAsFloat(
                    solicita.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
            // A few bytes with a PDF header and end mark are enough here, since the file handler
            // only notes the path.
            grava->ParamByName(QStringLiteral("B"))->SetAsBlob(QByteArray("%PDF-1.4\n%%EOF\n"));
            grava->ParamByName(QStringLiteral("V"))
                ->SetAsFloat(solicita.FieldByName(QStringLiteral("VALOR"))->AsFloat());
            grava->ParamByName(QStringLiteral("J"))->SetAsString(justificativa);
            grava->ExecSQL();
        }
    }
    // The batch call has no place in the dialog of one title, so reaching it fails the test; the
    // empty result merely satisfies the signature.
    QString ImprimeBoletosPlugBoletoLote(TDataSet &, const QString &) override
    {
        ADD_FAILURE() << "the issue dialog prints a title's boleto, not a batch";
        return QString();
    }
    Registro &R;
};

// The dialog of a title, not shown, with the API route's data opened for the value option and
// base date.
std::unique_ptr<Dialogo> DadosApi(TComponent *owner, double titulo, int opcao, TDateTime base)
{
    // The dialog has an owner and is also held by a unique_ptr. That works because the pointer
    // goes first: a component destroyed on its own removes itself from its owner, so the owner
    // does not delete it again.
    std::unique_ptr<Dialogo> d(Dialogo::Create(owner));
    // The title, value option and base date are set before the data is opened, since the queries
    // take their parameters from them. Changing one later would need AbreDadosPlugBoleto once
    // more.
    d->setSequencialTitulo(titulo);
    d->habilitaOpcaoValorDocumento(false);
    d->rdgValorDocumento->SetItemIndex(opcao);
    d->edtDataBase->SetDate(base);
    d->AbreDadosPlugBoleto();
    return d;
}

TEST_F(BoletoTitulo, TheApiRouteDataHoldsItsColumnsInOrderWithTheTitlesValues)
{
    // The account, parameter and homologation come first: without a collection parameter of type
    // "P" the query returns no row.
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    const QString t = Num(titulo);
    conexao->Execute("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MULTA = 'METODO_A'");
    conexao->Execute("UPDATE ORLEX_FIS.EMPRESA SET EMAIL_FINANCEIRO = 'financeiro@orlex.com.br'"
                     " WHERE CODIGO_EMPRESA = 1");
    // Two rebates of the title: 12.50 added, "2,5" subtracted.
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA,"
                     " DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO, TIPO_MODIFICACAO)"
                     " VALUES (9801, 'ABATIMENTO API', 'A', 'N', 'A')");
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA,"
                     " DESCRICAO, CAMPO_MODIFICACAO, TIPO_COMPLEMENTO, TIPO_MODIFICACAO)"
                     " VALUES (9802, 'CANCELA ABATIMENTO API', 'A', 'N', 'S')");
    // Each text below fills two columns, the instruction and its complement, and the rows get the
    // keys 9811 and 9812. The complements differ in form on purpose of the check: one has a
    // decimal point, the other a leading blank and a decimal comma. Read as 12.50 and 2.5 they
    // give the 10.00 expected in DESCONTO_ABATIMENTO.
    int seq = 9811;
    for (const char *ins : {"9801, '12.50'", "9802, ' 2,5'"})
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO"
                                        " (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER,"
                                        " CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO, DATA, USUARIO)"
                                        " VALUES (%1, %2, %3, SYSDATE, 1)")
                             .arg(seq++)
                             .arg(t)
                             .arg(QString::fromLatin1(ins)));

    // Option 0 keeps the title's own value and due date, which the expectations below rely on.
    auto d = DadosApi(lista.get(), titulo, 0, std::floor(PegaDataServidor()));
    // The query belongs to the dialog, so d has to stay alive as long as q is used.
    TQuery *q = d->Q_ParametrosPlugBoleto;
    // The names are split at single blanks, so each piece of the literal has to end with one;
    // without it two names would run together at the seam.
    const QStringList esperadas =
        QStringLiteral(
            "SEQUENCIAL_TITULO_RECEBER DATA_EMISSAO NUMERO_TITULO NUMERO_TITULO_BANCO "
            "DATA_VENCIMENTO "
            "DATA_VENCIMENTO_HSBC VALOR DESCONTO DATA_DESCONTO MORA_DIARIA EMPRESA_LOCAL "
            "RAZAO_SOCIAL "
            "CNPJ_CLIENTE ENDERECO_BAIRRO_CLIENTE CEP_CIDADE_CLIENTE COMPLEMENTO_CEDENTE ENDERECO "
            "BAIRRO "
            "CEP TIPO_INSCRICAO NOME_CLIENTE CODIGO_CLIENTE_REPRESENTANTE UF CODIGO_EMPRESA CNPJ "
            "NOME_EMPRESA CODIGO_REPRESENTANTE CODIGO_CLIENTE CIDADE VALOR_MINIMO_BOLETO "
            "NAO_EMITE_BOLETO_FATURAMENTO TAXA_ADICIONAL INSTRUCAO OBSERVACAO_ESPECIE MORA "
            "CODIGO_BANCO "
            "LOCAL_PAGAMENTO CARTEIRA CARTEIRA_IMPRESSAO ESPECIE_BOLETO NOME_CEDENTE "
            "IMPRIME_ENDERECO_CEDENTE ENDERECO_CEDENTE IMPRIME_SACADOR_AVALISTA SACADOR_AVALISTA "
            "USO_BANCO_COBRANCA IMPRIME_DIGITO_VERIFICADOR NOSSO_NUMERO_REGRA_PADRAO "
            "ACEITE_COBRANCA "
            "CODIGO_CEDENTE DIGITO_CEDENTE CODIGO_EMPRESA_BANCO IDENTIFICACAO_EMPRESA_COBRANCA "
            "SEQ_CONTA_CORRENTE_DEFAULT CONTA_CORRENTE_DEFAULT DIGITO_CONTA_CORRENTE_DEFAULT "
            "TIPO_CONTA "
            "TIPO_IMPRESSAO_PLUGBOLETO MULTA NOTA_SAIDA SEQUENCIAL_NOTA_SAIDA "
            "SEQ_CONTA_CORRESPONDENTE "
            "BANCO_CORRESPONDENTE COMPLEMENTO SACADOENDERECOPAIS ID_INTEGRACAO_PLUGBOLETO "
            "DESCONTO_ABATIMENTO TIPO_IDENTIFICADOR_BOLETO COBRANCA_REGISTRADA PARCELA "
            "TIPO_COBRANCA_CARTEIRA UTILIZA_COBREBEMX ID_ESPECIE_COBRANCA EMAIL_FINANCEIRO CIP "
            "NUMERO_DOCUMENTO VALOR_MULTA BOLETO_RESPONSABILIDADE DIAS_PROTESTO CODIGO_PROTESTO "
            "CODIGO_CONVENIO_PAGAMENTO LINHA_DIGITAVEL_RECIB_PAGADOR HIBRIDO CONTA_HOMOLOGADA "
            "CERTIFICADO_BOLETO_VENCIMENTO CERTIFICADO_BOLETO_DIAS_AVISO TITULOVALORMULTATAXA "
            "TITULOCODIGOMULTA TITULODATAMULTA TITULODOCESPECIE TITULOVALORJUROS TITULOCODIGOJUROS "
            "TITULODATAJUROS VALOR_DESCONTO VENCIMENTO_JULIANO CODIGO_CEDENTE_FORMATADO")
            .split(u' ');
    // Checks the list above before it is compared: a lost blank at a seam would give 95 names and
    // a doubled one 97.
    ASSERT_EQ(esperadas.size(), 96);
    QStringList colunas;
    for (int i = 0; i < q->FieldCount(); ++i)
        colunas << q->Fields(i)->FieldName().toUpper();
    // Position matters as well as name. The query's names are put in upper case first because some
    // are written in mixed case, such as SacadoEnderecoPais.
    EXPECT_EQ(colunas, esperadas);
    ASSERT_EQ(q->RecordCount(), 1);

    // BOL341-1: 155.00 due in 20 days, fine 2 %, daily interest 1.50, on bank 341.
    const TDateTime vencimento = Le("SELECT DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                                    "SEQUENCIAL_TITULO_RECEBER = " +
                                    t)
                                     .toDouble();
    // Day 0 of a TDateTime is 30/12/1899, so the whole days are added to that date; 46477, for
    // example, is 31/03/2027. The cast drops the time of day.
    const QDate dia = QDate(1899, 12, 30).addDays(qint64(vencimento));
    // The expected text is the day of the year in three digits followed by the last digit of the
    // year. For 31/03/2027, day 90, that is "090" and "7", so "0907".
    const QString juliano = QStringLiteral("%1").arg(dia.dayOfYear(), 3, 10, QLatin1Char('0')) +
                            QString::number(dia.year() % 10);
    // The two lambdas read the current row by column name, as text and as number; the case of the
    // name does not matter, so the tables below can write it as the query does.
    auto S = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c))->AsString(); };
    auto F = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c))->AsFloat(); };
    // Two kinds of value deserve care: INSTRUCAO and OBSERVACAO_ESPECIE come as one blank, not as
    // an empty text, and CODIGO_CEDENTE_FORMATADO joins the code and its digit, "52741" and "3"
    // giving "527413".
    const struct {
        const char *coluna;
        QString valor;
    } textos[] = {
        {"NUMERO_TITULO", QStringLiteral("BOL341-1")},
        {"NUMERO_DOCUMENTO", QStringLiteral("BOL341-1")},
        {"CODIGO_BANCO", QStringLiteral("341")},
        {"DATA_VENCIMENTO_HSBC", dia.toString(QStringLiteral("ddMMyy"))},
        {"VENCIMENTO_JULIANO", juliano},
        {"CODIGO_CEDENTE", QStringLiteral("52741")},
        {"DIGITO_CEDENTE", QStringLiteral("3")},
        {"CODIGO_CEDENTE_FORMATADO", QStringLiteral("527413")},
        {"CIP", QStringLiteral("000")},
        {"BOLETO_RESPONSABILIDADE", QStringLiteral("B")},
        {"SacadoEnderecoPais", QStringLiteral("Brasil")},
        {"hibrido", QStringLiteral("true")},
        {"INSTRUCAO", QStringLiteral(" ")},
        {"OBSERVACAO_ESPECIE", QStringLiteral(" ")},
        {"ESPECIE_BOLETO", QStringLiteral("DM")},
        {"CARTEIRA_IMPRESSAO", QStringLiteral("109")},
        {"EMAIL_FINANCEIRO", QStringLiteral("financeiro@orlex.com.br")},
    };
    for (const auto &c : textos)
        EXPECT_EQ(S(c.coluna), c.valor) << c.coluna;
    // Some of the figures are derived: the fine is 2 % of 155.00, so 3.10, and the rebate is 12.50
    // - 2.50 = 10.00. The account number 18325 stands without its digit 4.
    const struct {
        const char *coluna;
        double valor;
    } numeros[] = {
        {"VALOR", 155.00},
        {"VALOR_MULTA", 3.10},
        {"DESCONTO_ABATIMENTO", 10.00},
        {"TIPO_IMPRESSAO_PLUGBOLETO", 2},
        {"TIPO_IDENTIFICADOR_BOLETO", 4},
        {"COBRANCA_REGISTRADA", 1},
        {"conta_homologada", 1},
        {"certificado_boleto_dias_aviso", 15},
        {"TituloValorMultaTaxa", 2},
        {"TituloCodigoMulta", 2},
        {"TituloDocEspecie", 1},
        {"TituloValorJuros", 1.5},
        {"TituloCodigoJuros", 1},
        {"DIAS_PROTESTO", 5},
        {"CONTA_CORRENTE_DEFAULT", 18325},
    };
    // Half a cent of tolerance absorbs the rounding of floating point and still tells two amounts
    // a cent apart.
    for (const auto &c : numeros)
        EXPECT_NEAR(F(c.coluna), c.valor, 0.005) << c.coluna;
    // The boleto's four dates come as dates on either engine (the due date's CASE begins with
    // the base date's bind, the fine's with a NULL), not as numbers of days.
    for (const char *data : {"DATA_EMISSAO", "DATA_VENCIMENTO", "DATA_DESCONTO", "TituloDataMulta"})
        EXPECT_TRUE(orlex::db::IsDateType(q->FieldByName(QString::fromLatin1(data))->DataType()))
            << data;
    // With option 0 the boleto is due on the title's own date, and the fine and the interest are
    // dated the same day.
    EXPECT_EQ(std::floor(q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime()),
              vencimento);
    EXPECT_EQ(std::floor(q->FieldByName(QStringLiteral("TituloDataMulta"))->AsDateTime()),
              vencimento);
    EXPECT_EQ(std::floor(q->FieldByName(QStringLiteral("TituloDataJuros"))->AsDateTime()),
              vencimento);
    // The number of days from 30/12/1899 is the TDateTime of that day at midnight, which matches
    // the date PreparaApi wrote.
    EXPECT_EQ(q->FieldByName(QStringLiteral("certificado_boleto_vencimento"))->AsDateTime(),
              double(QDate(1899, 12, 30).daysTo(QDate(2027, 3, 31))));
    // The observation of the account, which uses its own.
    ASSERT_FALSE(d->Q_Obs_Banco->IsEmpty());
    EXPECT_TRUE(d->Q_Obs_Banco->FieldByName(QStringLiteral("OBSERVACAO_BOLETO"))
                    ->AsString()
                    .startsWith(QStringLiteral("Após o vencimento cobrar multa")));
    // The second set, the request for printing, must have the one title as well, with the same
    // value and the tax number of the title's company.
    ASSERT_EQ(d->Q_SolicitaPlugBoleto->RecordCount(), 1);
    EXPECT_NEAR(d->Q_SolicitaPlugBoleto->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 155.0,
                0.001);
    EXPECT_EQ(d->Q_SolicitaPlugBoleto->FieldByName(QStringLiteral("CNPJ"))->AsString(),
              Le("SELECT CGC FROM ORLEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").toString());
}

// The dialog's data as the registration client sends it: one boleto object the service's
// schema takes, its value and dates in the service's wire forms.
TEST_F(BoletoTitulo, TheApiRouteDataMakesTheBoletoTheRegistrationServiceTakes)
{
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    auto d = DadosApi(lista.get(), titulo, 0, std::floor(PegaDataServidor()));
    // The rows of the dialog's two queries and the client's field list are turned into JSON here
    // without a service, so a mismatch shows up as a wrong field and not as a refused request.
    const QJsonArray boletos =
        MontaObjetosBoletos(*d->Q_ParametrosPlugBoleto, ListaCamposBoleto(), *d->Q_Obs_Banco);
    ASSERT_EQ(boletos.size(), 1);
    const QJsonObject b = boletos[0].toObject();
    const TDateTime vencimento = Le("SELECT DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                                    "SEQUENCIAL_TITULO_RECEBER = " +
                                    Num(titulo))
                                     .toDouble();
    // The value is a text with a decimal comma, not a JSON number.
    EXPECT_EQ(b[QStringLiteral("TituloValor")], QStringLiteral("155,00"));
    EXPECT_EQ(b[QStringLiteral("TituloDataVencimento")], DateToStr(std::floor(vencimento)));
    EXPECT_EQ(b[QStringLiteral("CedenteContaCodigoBanco")], QStringLiteral("341"));
    EXPECT_EQ(b[QStringLiteral("CedenteContaNumero")], QStringLiteral("18325"));
    // The query delivers the text "true"; in the JSON it has to be a real boolean, which a
    // comparison with a text would not show.
    EXPECT_EQ(b[QStringLiteral("hibrido")], true);
    // The account's observation begins with "Após"; the message that is sent has lost the accent.
    EXPECT_TRUE(b[QStringLiteral("TituloMensagem01")].toString().startsWith(
        QStringLiteral("Apos o vencimento cobrar multa")));
    QProcess python;
    // The object is checked by a separate script against the schema file, so the names and types
    // are judged by something other than the code that wrote them. This test therefore needs
    // python3 on the path.
    python.start(
        QStringLiteral("python3"),
        {orlex::test::SourcePath(QStringLiteral("tests/banking/registration/valida_json.py")),
         orlex::test::SourcePath(
             QStringLiteral("tests/banking/registration/inclusao.schema.json"))});
    ASSERT_TRUE(python.waitForStarted(10000));
    python.write(QJsonDocument(boletos).toJson(QJsonDocument::Compact) + '\n');
    // Closing the input tells the script that no more lines follow; without it a script that reads
    // to the end would go on waiting until the time limit.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
}

TEST_F(BoletoTitulo, TheApiRouteDataFollowsTheValueOptionTheInterestRuleAndItsFilters)
{
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    const QString t = Num(titulo);
    const TDateTime hoje = std::floor(PegaDataServidor());
    // Both percentages are set to known, different values, 6 on the species and 3 on the customer,
    // so the result shows which one was taken.
    conexao->Execute("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA_DIARIA = 6"
                     " WHERE ID_ESPECIE_COBRANCA = 2");
    // The daily interest: the customer's own when it uses one, else the species'.
    const struct {
        const char *nome;
        int utiliza;
        double mora;
    } juros[] = {{"do cliente", 1, 0.03}, {"da espécie", 0, 0.06}};
    // The flag on the customer decides: with 1 the customer's 3 % gives 0.03, with 0 the species'
    // 6 % gives 0.06. The dialog is made anew for each case so that its queries read the changed
    // row.
    for (const auto &c : juros) {
        SCOPED_TRACE(c.nome);
        conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET PERCENTUAL_MORA_DIARIA = 3,"
                                        " UTILIZA_MORA_DIARIA = %1 WHERE CODIGO_CLIENTE = (SELECT"
                                        " CODIGO_CLIENTE FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                                        " SEQUENCIAL_TITULO_RECEBER = %2)")
                             .arg(c.utiliza)
                             .arg(t));
        auto d = DadosApi(lista.get(), titulo, 0, hoje);
        EXPECT_NEAR(d->Q_ParametrosPlugBoleto->FieldByName(QStringLiteral("MORA"))->AsFloat(),
                    c.mora, 1e-9);
    }
    // The updated value at a base date ten days after the due date, which is then the due date.
    const TDateTime base = Le("SELECT DATA_VENCIMENTO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                              "SEQUENCIAL_TITULO_RECEBER = " +
                              t)
                               .toDouble() +
                           10;
    {
        auto d = DadosApi(lista.get(), titulo, 2, base);
        TQuery *q = d->Q_ParametrosPlugBoleto;
        // With option 2 the base date takes the place of the due date on the boleto.
        EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime(), base);
        // The expected value is asked of the same database function with the same title and day,
        // instead of repeating its interest rules here. The comparison with 155.00 before it makes
        // sure that the function really added something.
        auto atualizado = orlex::frame::NovaConsulta({QStringLiteral(
            "SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T, :D) V FROM DUAL")});
        atualizado->ParamByName(QStringLiteral("T"))->SetAsFloat(titulo);
        atualizado->ParamByName(QStringLiteral("D"))->SetAsDate(base);
        atualizado->Open();
        // 155.00 with 2 % fine and 10 days of 1.50 is more than the title's value.
        EXPECT_GT(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 155.0);
        EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(),
                    atualizado->Fields(0)->AsFloat(), 0.001);
    }
    // Only an open title with a collection parameter of type "P" has a row.
    const struct {
        // The cases build on each other, as each statement's change stays in the database. The
        // second puts the type back to "P" and must give the row again, so the empty result of the
        // third is due to the payment date alone.
        const char *nome;
        const char *sql;
        int linhas;
    } filtros[] = {
        {"parâmetro de outro tipo",
         "UPDATE ORLEX_FIN.PARAMETROS_COBRANCA SET TIPO_COBRANCA_CONTA = 'R'"
         " WHERE ID_PARAMETROS_COBRANCA = 9903",
         0},
        {"parâmetro P",
         "UPDATE ORLEX_FIN.PARAMETROS_COBRANCA SET TIPO_COBRANCA_CONTA = 'P'"
         " WHERE ID_PARAMETROS_COBRANCA = 9903",
         1},
        {"título liquidado",
         "UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE"
         " WHERE NUMERO_TITULO = 'BOL341-1'",
         0},
    };
    for (const auto &c : filtros) {
        SCOPED_TRACE(c.nome);
        conexao->Execute(QString::fromUtf8(c.sql));
        auto d = DadosApi(lista.get(), titulo, 0, hoje);
        EXPECT_EQ(d->Q_ParametrosPlugBoleto->RecordCount(), c.linhas);
    }
}

TEST_F(BoletoTitulo, TheApiRouteDrawsANossoNumeroOnlyForATitleWithoutOneAndHandsTheRowsOver)
{
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    const QString t = Num(titulo);
    // Declared before the factory and its guard, which makes it live longer than both.
    ClienteApiFalso::Registro registro;
    // The factory makes a new client each time it is asked, and they all write to the same record.
    // It is registered for the whole process, so it has to be withdrawn at the end.
    orlex::banking::RegistroBoletoApiRegistrado() = [&] {
        return std::unique_ptr<IRegistroBoletoApi>(new ClienteApiFalso(registro));
    };
    // Leaving the factory in place would let a later test call a lambda that refers to this
    // function's local record.
    auto limpa = qScopeGuard([] { orlex::banking::RegistroBoletoApiRegistrado() = {}; });
    // The account's running counter of boleto numbers, found through the title. Its step between
    // two readings shows whether a number was drawn.
    const QString contador = "SELECT C.NUMERO_BOLETO FROM ORLEX_FIN.CONTA_CORRENTE C JOIN"
                             " ORLEX_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_CONTA_CORRENTE ="
                             " C.SEQUENCIAL_CONTA_CORRENTE WHERE T.SEQUENCIAL_TITULO_RECEBER = " +
                             t;
    // A null and a single point both mean that the title has no bank number yet; the point is the
    // value a newly typed title is saved with. A real number such as "77" has to be kept and must
    // not use up a new one.
    const struct {
        const char *nome;
        const char *numero; // nullptr: none yet
        int sorteados;
    } casos[] = {
        {"sem nosso número", nullptr, 1}, {"ponto", ".", 1}, {"com nosso número", "77", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The record and the delivered files are cleared because one client record serves the
        // three cases, and the checks below expect exactly one of each.
        registro = {};
        Entregues.clear();
        conexao->Execute(
            QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = ") +
            (c.numero ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.numero))
                      : QStringLiteral("NULL")) +
            " WHERE SEQUENCIAL_TITULO_RECEBER = " + t);
        const int antes = Le(contador).toInt();
        const int boletos = Boletos(titulo);
        Emite(titulo, [&](Dialogo *d) {
            d->mmJustificativa->SetText(QStringLiteral("Registro na API"));
            d->B_Visualiza->Click();
        });
        // The counter moves by one when a number is drawn and stays put when the title already has
        // one.
        EXPECT_EQ(Le(contador).toInt(), antes + c.sorteados);
        const QString numero = Le("SELECT NUMERO_TITULO_BANCO FROM ORLEX_FIN.TITULO_RECEBER"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                                  t)
                                   .toString();
        // A kept number has to be unchanged; a drawn one is only checked to be neither empty nor
        // the point, as its value depends on the account's counter.
        if (c.sorteados == 0)
            EXPECT_EQ(numero, QString::fromLatin1(c.numero));
        else
            EXPECT_FALSE(numero.isEmpty() || numero == u".");
        // The client got the row with the title's number as it now stands, and its request.
        EXPECT_EQ(registro.Chamadas, 1);
        EXPECT_EQ(registro.Titulos, QStringList{t});
        // The client saw the same number that is stored now. The drawing therefore has to be saved
        // before the data query is read and handed over, or the client would get the old null or
        // point.
        EXPECT_EQ(registro.NossosNumeros, QStringList{numero});
        EXPECT_EQ(registro.Observacoes.size(), 1);
        EXPECT_EQ(registro.Solicitados, QStringList{t});
        EXPECT_EQ(registro.Justificativa, QStringLiteral("Registro na API"));
        // The stored boleto opened.
        EXPECT_EQ(Boletos(titulo), boletos + 1);
        // The verb is "open" because the dialog was asked to view the boleto, not to print it.
        ASSERT_EQ(Entregues.size(), 1);
        EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open "))) << Entregues[0].toStdString();
    }
}

// The dialog's API route against the loopback registration service: the title's boleto
// included, its PDF fetched, stored with the title and opened.
TEST_F(BoletoTitulo, TheApiRouteRegistersTheBoletoAtTheServiceAndStoresItsPdf)
{
    // The old value is read before the variable is replaced further down, so that the guard can
    // restore it.
    const QByteArray ajustes = qgetenv("ORLEX_CONFIG");
    ORLEX_REQUIRE_PLUGBOLETO_PEER();
    TPlugBoletoPeer &peer = TPlugBoletoPeer::Instancia();
    // The settings path has to point to the peer's file before the dialog runs, so that its client
    // finds the loopback service there.
    qputenv("ORLEX_CONFIG", peer.Arquivo(QStringLiteral("orlex.ini")).toLocal8Bit());
    auto restaura = qScopeGuard([&] {
        if (ajustes.isNull())
            qunsetenv("ORLEX_CONFIG");
        else
            qputenv("ORLEX_CONFIG", ajustes);
    });
    peer.Ajustes();
    // The peer is one shared instance, so it is reset here; the check below counts on a single
    // boleto being held.
    peer.Reiniciar();
    PreparaApi(*conexao, titulo, QStringLiteral("P"));
    const QString t = Num(titulo);
    Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Registro no serviço"));
        d->B_Visualiza->Click();
    });
    const QJsonArray guardados = peer.Boletos();
    ASSERT_EQ(guardados.size(), 1);
    // The id is taken from the service's side and then looked for on the title, which proves that
    // the answer was read and saved.
    const QString id = guardados[0][QStringLiteral("idintegracao")].toString();
    EXPECT_EQ(Le("SELECT ID_INTEGRACAO_PLUGBOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 t)
                  .toString(),
              id);
    EXPECT_EQ(guardados[0][QStringLiteral("boleto")][QStringLiteral("TituloValor")],
              QStringLiteral("155,00"));
    // The production service (the account and species are homologated).
    EXPECT_EQ(
        peer.Pedidos(QStringLiteral("registro"), QStringLiteral("/api/v1/boletos/lote")).size(), 1);
    ASSERT_EQ(Boletos(titulo), 1);
    const QString onde =
        " FROM ORLEX_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " + t;
    // The header shows that the bytes stored are a PDF and not, for instance, an error text sent
    // in its place.
    EXPECT_TRUE(Le("SELECT BOLETO_IMPRESSO" + onde).toByteArray().startsWith("%PDF-"));
    EXPECT_EQ(Le("SELECT NOME_ARQUIVO" + onde).toString(), NomeArquivoBoletoPlugBoleto(Date(), id));
    EXPECT_EQ(Le("SELECT JUSTIFICATIVA" + onde).toString(), QStringLiteral("Registro no serviço"));
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open "))) << Entregues[0].toStdString();

    // The detail's "Envia" e-mails the PDF the service made, as stored with the title.
    const int antes = Le("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO").toInt();
    // Two windows are expected, a question answered with yes and then the notice of success; both
    // answers are queued before the click.
    Abre(titulo, [&](Tela *tela) {
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
    });
    EXPECT_EQ(Le("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO").toInt(), antes + 1);
    // The newest attachment is found by the highest id, which is the one this click made.
    const QString anexo = " FROM ORLEX.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO_ANEXO = (SELECT"
                          " MAX(ID_NOTIFICACAO_ANEXO) FROM ORLEX.NOTIFICACAO_ANEXO)";
    EXPECT_EQ(Le("SELECT ANEXO" + anexo).toByteArray(),
              Le("SELECT BOLETO_IMPRESSO" + onde).toByteArray());
    EXPECT_EQ(Le("SELECT NOME_ARQUIVO" + anexo).toString(),
              NomeArquivoBoletoPlugBoleto(Date(), id));
    // Sending uses the stored boleto: there is still just the one.
    EXPECT_EQ(Boletos(titulo), 1);
}

// ---- One boleto issued and read back ----------------------------------------------------------

TEST_F(BoletoTitulo, ABoletoIssuedByTheDialogReadsBackToTheTitlesBarCode)
{
    QString foto;
    const bool gerou = Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Cliente pediu segunda via"));
        foto = orlex::test::SavePicture(d, QStringLiteral("TituloReceberBoleto_Dialogo"));
        d->B_Imprime->Click();
        // Once the boleto exists the value option is locked, so a second click cannot be taken for
        // another value.
        EXPECT_FALSE(d->rdgValorDocumento->Enabled());
        // A second click of the same showing only prints the boleto generated before.
        d->B_Imprime->Click();
    });
    // The name of the picture is kept outside the dialog and checked here, after it has closed.
    EXPECT_FALSE(foto.isEmpty());
    ASSERT_TRUE(gerou);
    // Two clicks, one stored row: the second one printed the boleto that was already there.
    EXPECT_EQ(Boletos(titulo), 1);
    EXPECT_EQ(Le("SELECT JUSTIFICATIVA FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 Num(titulo))
                  .toString(),
              QStringLiteral("Cliente pediu segunda via"));
    // The first click, which generates the boleto, delivers it with "open"; the repeat delivers it
    // with "print". The order of the entries is part of the check.
    ASSERT_EQ(Entregues.size(), 2);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open "))) << Entregues[0].toStdString();
    EXPECT_TRUE(Entregues[1].startsWith(QStringLiteral("print "))) << Entregues[1].toStdString();
    const QString linha = Le("SELECT LINHA_DIGITAVEL_BOLETO FROM ORLEX_FIN.TITULO_RECEBER"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                             Num(titulo))
                              .toString();
    // Tells at the same time that the line was saved on the title and that it has its 47 digits,
    // because another length would give an empty code.
    ASSERT_EQ(CodigoDaLinha(linha).size(), 44) << linha.toStdString();
    // The skip stands this late so that a machine without the reader still runs the checks above
    // it.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    // The engine is asked for the stored boleto and returns the path of a file with it, so what is
    // read below is what was stored and not a fresh print.
    std::unique_ptr<TF_eDocImpressaoBoleto> motor(TF_eDocImpressaoBoleto::Create(nullptr));
    const QString copia = motor->carregarBoleto(titulo);
    ASSERT_FALSE(copia.isEmpty());
    // "I2/5" is zbarimg's name for the Interleaved 2 of 5 symbology. The digits are derived from
    // the digitable line, so the check proves that the line saved on the title and the printed
    // bars describe the same boleto.
    EXPECT_TRUE(Decodifica(copia).contains(QStringLiteral("I2/5:") + CodigoDaLinha(linha)));
}

// ---- The page "Boleto" -----------------------------------------------------------------------

TEST_F(BoletoTitulo, ViewAndSendOfferToIssueWhenTheTitleHasNoBoleto)
{
    Abre(titulo, [&](Tela *tela) {
        // The answer is no, so each button must end there; the checks at the end confirm that no
        // file was delivered and no boleto stored.
        script.Answer(mrNo);
        tela->btnVisualizaBoleto->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"));
        script.Answer(mrNo);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"));
    });
    EXPECT_TRUE(Entregues.isEmpty());
    EXPECT_EQ(Boletos(titulo), 0);
}

TEST_F(BoletoTitulo, RenewIssuesANewBoletoThenViewOpensItAndSendQueuesItsEmail)
{
    // Kept as text because it is run before and after the sending.
    const QString contaEmails = QStringLiteral("SELECT COUNT(*) FROM ORLEX.NOTIFICACAO");
    // The title on its bank's collection account, homologated for its species.
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = (SELECT"
                     " B.SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO B WHERE B.CODIGO_BANCO ="
                     " ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO) WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    conexao->Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
                     " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
                     " SELECT 9901, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    Abre(titulo, [&](Tela *tela) {
        // "Atualizar": the dialog issues the boleto and the history shows it.
        script.OnModal([&](TForm *f) {
            // This dialog opens on top of the detail, so its handler is queued from inside the
            // detail's own. It does not pass through Emite and therefore has to click "Sair"
            // itself.
            auto *d = dynamic_cast<Dialogo *>(f);
            ASSERT_NE(d, nullptr);
            d->mmJustificativa->SetText(QStringLiteral("Renovação do boleto"));
            d->B_Visualiza->Click();
            d->B_Sair->Click();
        });
        tela->btnNovoBoleto->Click();
        // The history is read after the dialog has closed, so a count of 1 also shows that the
        // page refreshed it without being opened again.
        EXPECT_EQ(tela->qryTituloReceberBoleto->RecordCount(), 1);
        orlex::test::SavePicture(tela, QStringLiteral("TituloReceberBoleto_PaginaBoleto"));
        // Issuing with "Visualiza" has already delivered one file. The list is cleared after this
        // check so that the next count belongs to the view button alone.
        ASSERT_EQ(Entregues.size(), 1);
        Entregues.clear();
        // "Visualiza": the stored PDF to the file handler under its safe name.
        tela->btnVisualizaBoleto->Click();
        ASSERT_EQ(Entregues.size(), 1);
        EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open ") + PegaDiretorioTemp()))
            << Entregues[0].toStdString();
        // "Envia": the e-mail of the stored boleto queued.
        const int antes = Le(contaEmails).toInt();
        // Yes for the question and OK for the notice; both are used up by the one click.
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
        EXPECT_EQ(Le(contaEmails).toInt(), antes + 1);
    });
    // Viewing and sending have reused the renewed boleto.
    EXPECT_EQ(Boletos(titulo), 1);
}

TEST_F(BoletoTitulo, RenewIsRefusedForAValueChangedByAnInstructionAfterTheBoleto)
{
    // A first boleto has to exist, because the refusal concerns a value changed after one was
    // issued.
    Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Primeira emissão"));
        d->B_Visualiza->Click();
    });
    ASSERT_EQ(Boletos(titulo), 1);
    // The instruction kind is marked as changing the field 'V', the value; the next statement
    // attaches it to the title with a complement of 10.
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA,"
                     " DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, TIPO_COMPLEMENTO,"
                     " ATUALIZA_TITULO) VALUES (911, 'ALTERA VALOR', 'V', 1, 'N', 1)");
    conexao->Execute("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                     " SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, DATA, COMPLEMENTO)"
                     " VALUES (99001, " +
                     Num(titulo) + ", 911, CURRENT_DATE, '10')");
    Abre(titulo, [&](Tela *tela) {
        script.Answer(mrOk);
        tela->btnNovoBoleto->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Operação não permitida porque o valor original do título já "
                                 "foi modificado. Por favor utilize a opção Substituir ou "
                                 "Complementar!"));
    });
    // The refused renewal added nothing to the first boleto.
    EXPECT_EQ(Boletos(titulo), 1);
}

// ---- The list's batch issue ------------------------------------------------------------------

TEST_F(BoletoTitulo, TheQuestionTakesPluralEndingsFromTwoTitles)
{
    // The singular and the plural differ in several words at once, so the whole sentences are
    // compared at the border between one and two.
    EXPECT_EQ(TF_Titulo_Receber_Novo::PerguntaGeracaoBoletos(1),
              QStringLiteral("Confirma a geração do boleto do Título selecionado?"));
    EXPECT_EQ(TF_Titulo_Receber_Novo::PerguntaGeracaoBoletos(2),
              QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?"));
}

TEST_F(BoletoTitulo, ABatchLogsTheInconsistentTitlesAndIssuesTheOthersWithTheFirstInputs)
{
    // A number that is not in the demo gives 0. No row of the list has that key, so the count of
    // four marked titles further down would catch it.
    auto chaveDe = [&](const char *numero) {
        return Le(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE NUMERO_TITULO = '%1'")
                      .arg(QLatin1String(numero)))
            .toDouble();
    };
    // Of the four titles one is to succeed, and each of the others is to fail for a different
    // reason.
    const double bom1 = chaveDe("BOL341-1"), bom2 = chaveDe("BOL341-2");
    const double semConta = chaveDe("BOL341-3"), outraEspecie = chaveDe("BOL237-1");
    ASSERT_GT(outraEspecie, 0);
    // The three titles get their bank's account; BOL341-3 is left out on purpose and fails for
    // lack of one.
    for (double c : {bom1, bom2, outraEspecie})
        conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = (SELECT"
                         " B.SEQUENCIAL_CONTA_CORRENTE FROM ORLEX_FIN.BANCO B WHERE"
                         " B.CODIGO_BANCO = ORLEX_FIN.TITULO_RECEBER.CODIGO_BANCO)"
                         " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                         Num(c));
    // Homologates the account and species of the first title. This is the row that lets it pass,
    // and the second title is moved to another species below so that it is not covered by it.
    conexao->Execute("INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO,"
                     " SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, HOMOLOGADO)"
                     " SELECT 9901, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, 1"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(bom1));
    conexao->Execute("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO,"
                     " TIPO, CODIGO_BANCO) VALUES (990, 'Carteira Bradesco', 'CA', 237)");
    // The species 990 has the type 'CA' and not 'CO', so this title is refused for its type
    // although it has an account.
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 990"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(outraEspecie));
    // A collection species without homologation on the account.
    conexao->Execute("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO,"
                     " TIPO, CODIGO_BANCO, CODIGO_CARTEIRA) SELECT 991, 'Cobrança nova', 'CO',"
                     " CODIGO_BANCO, CODIGO_CARTEIRA FROM ORLEX_FIN.ESPECIE_COBRANCA"
                     " WHERE ID_ESPECIE_COBRANCA = (SELECT ID_ESPECIE_COBRANCA FROM"
                     " ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(bom1) + ")");
    // The species 991 copies the bank and portfolio of the first title's and has the right type.
    // What sets it apart is that no homologation exists for it.
    conexao->Execute("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 991"
                     " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(bom2));
    // A row of an earlier run is replaced.
    conexao->Execute("INSERT INTO ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"
                     " (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)"
                     " VALUES (ORLEX_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, " +
                     Num(bom1) + ", 'antiga')");
    // The search brings the titles whose number begins like these; the selection then marks them
    // all, the loop further down takes back the marks that are not wanted.
    lista->PesquisaParcelas(QStringLiteral("BOL"));
    lista->B_SelecionarTodosClick(lista->B_SelecionarTodos);
    // Only the four titles stay marked.
    TColumn *marca = nullptr;
    // The column is looked up by its field, not by position, so a change in the order of the grid
    // does not matter.
    for (int i = 0; i < lista->DBGrid1->ColumnCount(); ++i)
        if (lista->DBGrid1->Columns(i)->FieldName().compare(QLatin1String("check"),
                                                            Qt::CaseInsensitive) == 0)
            marca = lista->DBGrid1->Columns(i);
    ASSERT_NE(marca, nullptr);
    TQuery *q = lista->Q_Titulo_Receber;
    int marcados = 0;
    // A click on the mark's cell switches the current row's mark. It unmarks a row only because
    // all were marked just before, so the selection must stay ahead of this loop.
    for (q->First(); !q->Eof(); q->Next()) {
        const double c = q->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
        if (c != bom1 && c != bom2 && c != semConta && c != outraEspecie)
            lista->DBGrid1CellClick(marca);
        else
            ++marcados;
    }
    // Makes sure that the four titles are really in the list; otherwise the batch would run on
    // fewer and the later checks would mislead.
    ASSERT_EQ(marcados, 4);
    // Counts the showings of the dialog. The inputs of the first one serve the whole batch, so it
    // must end at 1.
    int mostrados = 0;
    // The queue follows the run: yes to the question, the dialog with its inputs, OK to the
    // engine's message, and the report closed at the end. A new window in between would shift the
    // answers.
    script.Answer(mrYes);
    script.OnModal([&](TForm *f) {
        ++mostrados;
        auto *d = dynamic_cast<Dialogo *>(f);
        ASSERT_NE(d, nullptr);
        d->mmJustificativa->SetText(QStringLiteral("Emissão em lote de dezembro"));
        d->B_Imprime->Click();
    });
    // The engine's own homologation check finds this test's row without a key: its message,
    // then (with the title that failed the account check) the divergence report at the end.
    script.Answer(mrOk);
    bool relatorio = false;
    // The report is only noted and closed, so that B_BoletoClick can return; its content is
    // checked through the table it is made from.
    script.OnModal([&](TForm *f) {
        relatorio = true;
        f->Close();
    });
    lista->B_BoletoClick(lista->B_Boleto);
    EXPECT_TRUE(relatorio);
    EXPECT_EQ(mostrados, 1);
    // Reads the logged message of one title; a title without one gives the text "<no row>", which
    // the first check relies on.
    auto mensagens = [&](double c) {
        return orlex::test::TextOf(*conexao,
                                   "SELECT MENSAGEM FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"
                                   " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                                       Num(c));
    };
    EXPECT_EQ(mensagens(bom1), QStringLiteral("<no row>")); // the earlier run's row is gone
    EXPECT_EQ(Boletos(bom1), 1);
    // Only the beginning is compared, since the message goes on with details of the account.
    EXPECT_TRUE(mensagens(bom2).startsWith(
        QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta")))
        << mensagens(bom2).toStdString();
    EXPECT_EQ(Boletos(bom2), 0);
    // Each refused title carries its own reason, so the checks tell the causes apart and not
    // merely that something failed.
    EXPECT_EQ(mensagens(semConta),
              QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
    EXPECT_EQ(mensagens(outraEspecie),
              QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie "
                             "Cobrança do Tipo Cobrança!"));
    EXPECT_EQ(Boletos(outraEspecie), 0);
    // The justification typed in the one showing has reached the stored boleto.
    EXPECT_EQ(Le("SELECT JUSTIFICATIVA FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                 " WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 Num(bom1))
                  .toString(),
              QStringLiteral("Emissão em lote de dezembro"));
}

// ---- The page "Serasa/PEFIN" -------------------------------------------------------------------

TEST_F(BoletoTitulo, ACreditBureauBoletoIsStoredWithItsItemAndNoTemporaryTitleRemains)
{
    // The number of titles is noted because the issue works through a temporary title; the same
    // number at the end shows that it was removed.
    const int titulosAntes = Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER").toInt();
    // The remittance has no closing user yet, which is what makes it open. Its number 4711 appears
    // in the refusal.
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN (ID_SERASA_PEFIN, NUMERO_REMESSA)"
                     " VALUES (9901, 4711)");
    // The item takes the company, species and title key from the title itself but has its own
    // number, value of 97.35 and a due date ten days ahead.
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM,"
                     " ID_SERASA_PEFIN, SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
                     " INDICADOR_TIPO_COMUNICADO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_BOLETO,"
                     " ID_ESPECIE_COBRANCA, NUMERO_TITULO, DATA_BASE) SELECT 9905, 9901,"
                     " SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, 'B', CURRENT_DATE,"
                     " CURRENT_DATE + 10, 97.35, ID_ESPECIE_COBRANCA, 'PEFIN-1', CURRENT_DATE"
                     " FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     Num(titulo));
    // Ties the item to the title as one of its documents.
    conexao->Execute("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO"
                     " (ID_SERASA_PEFIN_ITEM_DOCUMENTO, ID_SERASA_PEFIN_ITEM,"
                     " SEQUENCIAL_TITULO_RECEBER) VALUES (9905, 9905, " +
                     Num(titulo) + ")");
    // Abre opens the detail on the boleto page, so the action first has to change to the bureau's
    // page and run its handler.
    auto pagina = [](Tela *tela) {
        tela->PageControl1->SetActivePage(tela->TabSerasa);
        tela->PageControl1->OnChange(tela->PageControl1);
    };
    // An open remittance refuses the boleto with its number.
    Abre(titulo, [&](Tela *tela) {
        pagina(tela);
        ASSERT_TRUE(tela->btnVisualizaBoletoSerasa->Enabled());
        script.Answer(mrOk);
        // The refusal ends in EAbort. It is caught here because Abre would report it as a failure.
        EXPECT_THROW(tela->btnVisualizaBoletoSerasa->Click(), EAbort);
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa 4711"
                                 " ainda não foi fechada. Por favor, verifique!"));
    });
    EXPECT_TRUE(Entregues.isEmpty());
    // A closing user is enough to make the remittance closed; the same button must then work.
    conexao->Execute("UPDATE ORLEX_FIN.SERASA_PEFIN SET USUARIO_FECHAMENTO = 'ORLEX'"
                     " WHERE ID_SERASA_PEFIN = 9901");
    Abre(titulo, [&](Tela *tela) {
        pagina(tela);
        tela->btnVisualizaBoletoSerasa->Click();
    });
    // The length shows that a whole document was stored in the item; a null column would give 0.
    EXPECT_GT(Le("SELECT LENGTH(BOLETO_IMPRESSO) FROM ORLEX_FIN.SERASA_PEFIN_ITEM"
                 " WHERE ID_SERASA_PEFIN_ITEM = 9905")
                  .toInt(),
              1000);
    // The link to the temporary title is empty again, so the item does not point to a row that has
    // been deleted.
    EXPECT_TRUE(Le("SELECT SEQUENCIAL_TITULO_GERADO FROM ORLEX_FIN.SERASA_PEFIN_ITEM"
                   " WHERE ID_SERASA_PEFIN_ITEM = 9905")
                    .isNull());
    EXPECT_EQ(Le("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER").toInt(), titulosAntes);
    // The boleto belongs to the item, and the title's own history stays empty.
    EXPECT_EQ(Boletos(titulo), 0);
    ASSERT_EQ(Entregues.size(), 1);
    EXPECT_TRUE(Entregues[0].startsWith(QStringLiteral("open ")));
}

TEST_F(BoletoTitulo, AnUnauthorisedInvoiceStopsViewAndRenewButNotTheEmail)
{
    // The boleto is issued before the invoice is attached, so there is one to view, renew and
    // send.
    Emite(titulo, [&](Dialogo *d) {
        d->mmJustificativa->SetText(QStringLiteral("Primeira emissão"));
        d->B_Visualiza->Click();
    });
    ASSERT_EQ(Boletos(titulo), 1);
    // The title reaches the electronic invoice in three steps, by its relation row, the outgoing
    // invoice and that one's ID_NOTA_FISCAL. The three inserts here make that chain, with the
    // status 'P' at its end.
    conexao->Execute("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA,"
                     " ID_NOTA_FISCAL) VALUES (99001, 4512, 99001)");
    conexao->Execute("INSERT INTO ORLEX_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO,"
                     " NUMERO_DOCUMENTO) VALUES (99001, 'P', '4512')");
    conexao->Execute("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                     " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                     " SEQUENCIAL_NOTA_SAIDA) VALUES (99001, " +
                     Num(titulo) + ", 99001)");
    // The number in the message is that of the invoice, 4512, not its key 99001.
    const QString recusa = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal 4512"
                                          " estiver Autorizada! Por favor, verifique!");
    // The first issue delivered a file; it is cleared so that the check for an empty list covers
    // the refusals alone.
    Entregues.clear();
    Abre(titulo, [&](Tela *tela) {
        // View and renew are stopped by the same check with the same text. Each click raises
        // EAbort, which is caught here so that the loop and the sending after it can go on.
        for (TSpeedButton *botao : {tela->btnVisualizaBoleto, tela->btnNovoBoleto}) {
            script.Answer(mrOk);
            EXPECT_THROW(botao->Click(), EAbort);
            EXPECT_EQ(script.Last().Request.Text, recusa);
        }
        // The e-mail is not held back by the invoice's status: it passes through its question and
        // its notice as usual.
        script.Answer(mrYes);
        script.Answer(mrOk);
        tela->btnEnvia->Click();
        EXPECT_EQ(script.Last().Request.Text,
                  QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
    });
    // Neither the two refused buttons nor the sending handed over a file, and the count below
    // shows that the renewal stored nothing.
    EXPECT_TRUE(Entregues.isEmpty());
    EXPECT_EQ(Boletos(titulo), 1);
    // With the status 'A' the invoice is authorised and the view must work again. This shows that
    // the status, and not the mere link to an invoice, caused the refusal.
    conexao->Execute("UPDATE ORLEX_NFE.NOTA_FISCAL SET SITUACAO = 'A'");
    Abre(titulo, [&](Tela *tela) { tela->btnVisualizaBoleto->Click(); });
    EXPECT_EQ(Entregues.size(), 1);
}

} // namespace
