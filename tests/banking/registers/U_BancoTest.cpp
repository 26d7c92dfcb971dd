// The bank register on a copy of the demo database, driven through its windows: a new bank's
// defaults and its save, the homologation lock, the code and ISPB edits, the default bar-code
// layout, a layout deleted with its fields, the field rows' order and column check, the copy
// to another bank, the statement histories, the cheque positions and the financial products.
#include "banking/registers/U_Banco.h"
#include "banking/registers/BancoRegras.h"
#include "banking/registers/U_Banco_Detalhe.h"
#include "banking/registers/U_Banco_Detalhe_Extrato_Bancario.h"
#include "banking/registers/U_Config_Boleto.h"
#include "banking/registers/U_Copia_Config_Boleto.h"
#include "banking/registers/U_Detalhe_Banco_Cheque.h"
#include "banking/registers/U_TipoCodBar.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"
#include "suite/routines/SuiteRoutines.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using orlex::test::Click;
using orlex::test::Type;

// Opens a fresh copy of the demo database for each test and drives the bank register as a user
// would: buttons clicked, text typed, messages answered. A modal window keeps its caller waiting,
// so the tests give Script the window's action or the message's answer before the click that
// brings it up.
class Bancos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        // The session needs a user and a company before the windows open. The name is that of the
        // demo's first user, which the permission test later writes its refusal for.
        Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
        Session->Context().Empresa = 1;
        Pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        Pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        // The global pointers are set because the register's windows reach the search windows
        // through them. The fixture keeps the ownership.
        F_PesquisaGlobal = Pesquisa.get();
        F_PesquisaGlobal5 = Pesquisa5.get();
        Lista.reset(TF_Banco::Create(nullptr));
        // The list's show handler is called directly, so its start-up work is done without the
        // window being displayed.
        Lista->FormShow(Lista.get());
    }
    void TearDown() override
    {
        // The list is destroyed before the search windows, and the globals are cleared before the
        // objects behind them go, so that none is left pointing at a freed window.
        Lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        Pesquisa.reset();
        Pesquisa5.reset();
        // Events still queued by the closed windows are run while the database object is there;
        // the transaction is undone after them.
        QApplication::processEvents();
        // A test that stopped half way may leave a transaction open; it is undone before the
        // database object goes.
        if (Database->InTransaction())
            Database->Rollback();
        Database.reset();
    }
    // Reads straight from the session and not through a window's query, so a check sees what the
    // database holds, not rows kept in a list.
    QVariant Valor(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        return orlex::test::ValueOf(*Session, sql, params);
    }
    int Conta(const QString &sql, const QHash<QString, QVariant> &params = {})
    {
        return Valor(sql, params).toInt();
    }
    // Opens the record window on the bank and runs the action in it; the window is closed
    // afterwards with "Sair" unless the action closed it.
    void NoBanco(int codigo, const std::function<void(TF_Banco_Detalhe *)> &acao)
    {
        // The assertion leaves only this helper, not the test that called it: when the bank is not
        // found, the action does not run and the test goes on after the call.
        ASSERT_TRUE(Lista->Q_Banco->Locate(QStringLiteral("CODIGO_BANCO"), codigo));
        // The action is copied into the handler, which runs inside the click on B_Altera below.
        // When that click returns, the record window has been closed.
        Script.OnModal([acao](TForm *f) {
            auto *d = static_cast<TF_Banco_Detalhe *>(f);
            acao(d);
            // mrNone means that the window is still open. An action that saved has already set a
            // result, and clicking "Sair" then would act on a closed window.
            if (d->ModalResult() == mrNone)
                Click(d->B_Sair);
        });
        Click(Lista->B_Altera);
    }
    // Switching the page and then running the pending events lets whatever the page does on being
    // shown finish before the test goes on.
    static void Aba(TF_Banco_Detalhe *d, TTabSheet *aba)
    {
        d->PageControl1->SetActivePage(aba);
        QApplication::processEvents();
    }
    static bool Localiza(TQuery *q, const QString &campo, const QVariant &valor)
    {
        return q->Locate(campo, valor);
    }
    // The text of the last message shown. It stays available after the message is answered, so
    // tests read it after the click that caused it.
    QString UltimoTexto() const { return Script.Last().Request.Text; }

    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
    std::unique_ptr<TF_PesquisaGlobal> Pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> Pesquisa5;
    std::unique_ptr<TF_Banco> Lista;
    // Holds the queued window actions and message answers, and a record of the messages shown,
    // which the tests read through Shown() and Last().
    orlex::test::TUiScript Script;
};

// ---- The bank row --------------------------------------------------------------------------

// A new bank opens with the register's defaults, unlocked; its first remittance number is
// stored as 1 when it is typed as 0 or left empty.
TEST_F(Bancos, NewBankDefaultsAndTheFirstRemittanceNumber)
{
    // Each case is a bank code, what is typed as the remittance number and what must be stored: 0
    // and an empty field both become 1, while 12 stays 12.
    const struct {
        int Codigo;
        QString Remessa; // typed; "-" clears the field
        int Gravado;
    } casos[] = {{901, QStringLiteral("0"), 1},
                 {902, QStringLiteral("-"), 1},
                 {903, QStringLiteral("12"), 12}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Codigo);
        Script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_Banco_Detalhe *>(f);
            // The defaults are checked before anything is typed, so they are what the new row came
            // with and not the result of an edit.
            EXPECT_FALSE(d->Bloqueado());
            EXPECT_FALSE(d->DBEdit_Codigo->ReadOnly());
            EXPECT_TRUE(d->DBCheckBox_Correspondente->Enabled());
            TQuery *b = d->MainTable;
            EXPECT_EQ(b->FieldByName(QStringLiteral("DESCRICAO_VENCIMENTO"))->AsString(),
                      QStringLiteral("BOM PARA "));
            EXPECT_EQ(b->FieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS"))->AsInteger(), 4);
            EXPECT_EQ(d->DBComboBox_Leiaute->Text(), QStringLiteral("CNAB 240"));
            EXPECT_EQ(d->DBEdit_NumeroInicial->Text(), QStringLiteral("1"));
            EXPECT_EQ(b->FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO"))->AsString(),
                      QStringLiteral("B"));
            Type(d->DBEdit_Codigo, QString::number(c.Codigo));
            Type(d->DBEdit_Nome, QStringLiteral("Banco de teste"));
            // An empty number is set on the dataset's field itself, while the other cases go
            // through the edit box as typing does.
            if (c.Remessa == QLatin1String("-"))
                b->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->Clear();
            else
                Type(d->DBEdit_NumeroInicial, c.Remessa);
            Click(d->B_Grava);
        });
        Click(Lista->B_Novo);
        // The saved row is read back by its code after the window has closed, so the checks are on
        // the stored values.
        const QHash<QString, QVariant> banco{{QStringLiteral("B"), c.Codigo}};
        EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_INICIAL_REMESSA_PAGFOR FROM ORLEX_FIN.BANCO"
                                       " WHERE CODIGO_BANCO = :B"),
                        banco)
                      .toInt(),
                  c.Gravado);
        // The number of decimal places for the year, the layout and the flags were not typed, so
        // this also shows that the defaults checked in the window reach the table.
        EXPECT_EQ(Valor(QStringLiteral("SELECT NOME || '|' || DESCRICAO_VENCIMENTO || '|' ||"
                                       " ANO_QUANTIDADE_CASAS || '|' || LEIAUTE_PAGFOR || '|' ||"
                                       " TIPO_NUMERACAO_BOLETO || '|' || NUMERO_DOCUMENTO_BOLETO"
                                       " || '|' || BANCO_CORRESPONDENTE || '|' || LINHA_VALOR"
                                       " FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = :B"),
                        banco)
                      .toString(),
                  QStringLiteral("Banco de teste|BOM PARA |4|CNAB 240|B|T|0|0"));
    }
}

// A bank counts as homologated when an account of one of its agencies has a homologation row,
// or a homologated account's correspondent account is one of its agencies'; its record window
// then locks the code, the name and "Banco Correspondente". A new bank is never locked.
TEST_F(Bancos, TheHomologationLockOfCodeNameAndCorrespondent)
{
    // An Itaú account homologated for boletos, issued through a correspondent account at
    // Banco do Brasil.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
        " VALUES (9001, 1, 1234)"));
    // The homologated account's own agency, at bank 341. The agency inserted before it, at bank 1,
    // is the correspondent's.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA)"
        " VALUES (9002, 341, 293)"));
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
        " SEQUENCIAL_AGENCIA, NUMERO_CONTA) VALUES (9001, 1, 9001, 55)"));
    // Account 9002 sits at bank 341's agency and names account 9001, at bank 1's agency, as its
    // correspondent. This link is what makes bank 1 count as homologated without a homologation
    // row of its own.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
        " SEQUENCIAL_AGENCIA, NUMERO_CONTA, SEQ_CONTA_CORRESPONDENTE) VALUES (9002, 1, 9002, 66,"
        " 9001)"));
    // The row is written with HOMOLOGADO at 0 and bank 341 is still expected to be locked: the
    // row's existence decides, not its flag. MIN picks a charge kind that exists, so no id has to
    // be fixed here.
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, HOMOLOGADO,"
        " ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) SELECT 9002, 0,"
        " MIN(ID_ESPECIE_COBRANCA), 9002 FROM ORLEX_FIN.ESPECIE_COBRANCA"));
    // The first three banks cover the ways to be locked: data already in the demo, a homologated
    // account of its own, and a correspondent account. The last two have none of these and must
    // stay open.
    const std::pair<int, bool> casos[] = {
        {237, true}, // the demo's Bradesco account
        {341, true}, // its own account
        {1, true},   // the correspondent account's bank
        {104, false}, {33, false},
    };
    for (const auto &[codigo, bloqueado] : casos) {
        SCOPED_TRACE(codigo);
        // The rule is asked directly first and then through the window, so a failure shows whether
        // the rule or the window's use of it is wrong.
        EXPECT_EQ(orlex::banking::BancoHomologado(codigo), bloqueado);
        // The value is copied under its own name in the capture because a structured binding
        // cannot be captured directly before C++20.
        NoBanco(codigo, [bloqueado = bloqueado](TF_Banco_Detalhe *d) {
            EXPECT_EQ(d->Bloqueado(), bloqueado);
            EXPECT_EQ(d->DBEdit_Codigo->ReadOnly(), bloqueado);
            EXPECT_EQ(d->DBEdit_Nome->ReadOnly(), bloqueado);
            // A locked code is also shown by its colour: the menu colour in place of the usual
            // window colour.
            EXPECT_EQ(d->DBEdit_Codigo->Color(), bloqueado ? clMenu : clWindow);
            EXPECT_EQ(d->DBCheckBox_Correspondente->Enabled(), !bloqueado);
        });
    }
    // A new bank right after a locked one opens unlocked.
    Script.OnModal([this](TForm *f) {
        auto *d = static_cast<TF_Banco_Detalhe *>(f);
        // The record window was last used for bank 33, which is unlocked, after locked ones. A
        // lock kept from an earlier bank would show here as a read-only field.
        EXPECT_FALSE(d->Bloqueado());
        EXPECT_FALSE(d->DBEdit_Nome->ReadOnly());
        EXPECT_TRUE(d->DBCheckBox_Correspondente->Enabled());
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        Click(d->B_Sair);
    });
    Click(Lista->B_Novo);
}

// Leaving the code fills the name and web page stored for it (both emptied for an unknown
// code); the ISPB field takes digits only.
TEST_F(Bancos, CodeExitFillsNameAndWebPageAndIspbTakesDigitsOnly)
{
    Script.OnModal([this](TForm *f) {
        auto *d = static_cast<TF_Banco_Detalhe *>(f);
        Type(d->DBEdit_Codigo, QStringLiteral("341"));
        // Typing in the ISPB field moves the focus off the code, and that exit is what looks the
        // bank up. The letters and the dash are dropped: "6a0b7-0" leaves "6070".
        Type(d->DBEdit_ISPB, QStringLiteral("6a0b7-0"));
        EXPECT_EQ(d->DBEdit_Nome->Text(), QStringLiteral("Itaú Unibanco S.A."));
        EXPECT_EQ(d->DBEdit_HomePage->Text(), QStringLiteral("www.itau.com.br"));
        EXPECT_EQ(d->DBEdit_ISPB->Text(), QStringLiteral("6070"));
        d->DBEdit_ISPB->SelectAll();
        // The earlier text is selected so that it is replaced. Ten digits are typed and the field
        // keeps the first eight.
        Type(d->DBEdit_ISPB, QStringLiteral("1234567890"));
        EXPECT_EQ(d->DBEdit_ISPB->Text(), QStringLiteral("12345678"));
        Type(d->DBEdit_Codigo, QStringLiteral("904"));
        // Typing an empty text here serves to move the focus off the code 904. No bank is stored
        // for it, so the name and page filled in for 341 must be emptied and not left behind.
        Type(d->DBEdit_HomePage, QString());
        EXPECT_EQ(d->DBEdit_Nome->Text(), QString());
        EXPECT_EQ(d->DBEdit_HomePage->Text(), QString());
        // The answer is queued before "Sair" is clicked, since the question comes up inside that
        // click. "No" discards the new row, as the count after the window shows.
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        Click(d->B_Sair);
    });
    Click(Lista->B_Novo);
    EXPECT_EQ(UltimoTexto(), QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 904")), 0);
}

// ---- Bar-code layouts ----------------------------------------------------------------------

// A second default layout of a bank is refused; unmarking the default and marking another in
// two steps works.
TEST_F(Bancos, OnlyOneDefaultLayoutPerBank)
{
    // Reads the default layout's description from the database. With no default the query has no
    // row and the result is an empty string, which a later step expects.
    const auto padrao = [this] {
        return Valor(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.TIPO_CODBAR"
                                    " WHERE CODIGO_BANCO = 237 AND CODIGO_BARRA_PADRAO = 1"))
            .toString();
    };
    ASSERT_EQ(padrao(), QStringLiteral("Boleto Bradesco"));
    // Checks or unchecks "Padrão" of the layout and saves it; true when the window closed.
    const auto marca = [this](TF_Banco_Detalhe *d, const QString &layout) {
        EXPECT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"), layout));
        Script.OnModal([this](TForm *f) {
            auto *t = static_cast<TF_TipoCodBar *>(f);
            Click(t->DBCheckBox_Padrao);
            Click(t->B_Grava);
            // A refused save leaves the window open with its change unsaved. The "No" answers the
            // question about the changed data that "Sair" then raises, so the change is dropped
            // and the window closes.
            if (t->ModalResult() == mrNone) {
                Script.Answer(mrNo);
                Click(t->B_Sair);
            }
        });
        // Opens the layout window on the row located above; the action given to Script runs inside
        // this click.
        Click(d->B_ModificaTipo);
    };
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_TipoCodBar);
        // The default layout is drawn in blue, the others in black, a selected row in white.
        const auto cor = [d](const QString &layout, bool selecionada) {
            EXPECT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"), layout));
            TColor fundo = clWindow, texto = clWindowText;
            // The grid's colour event is called by hand with the row's number. The text colour
            // goes in as clWindowText, so blue, black or white can come only from the handler.
            // Selection wins over the default: the default layout, selected, is white.
            d->DBGrid_TipoCodBar->OnGetCellColors(d->DBGrid_TipoCodBar, d->Q_TipoCodBar->RecNo(),
                                                  nullptr, selecionada, fundo, texto);
            return texto;
        };
        EXPECT_EQ(cor(QStringLiteral("Boleto Bradesco"), false), clBlue);
        EXPECT_EQ(cor(QStringLiteral("Boleto FEBRABAN"), false), clBlack);
        EXPECT_EQ(cor(QStringLiteral("Boleto Bradesco"), true), clWhite);
        // This answers the refusal, which comes up during the save inside marca. The "No" for the
        // unsaved change is queued later, by marca itself, so the two are used in that order.
        Script.Answer(mrOk);
        marca(d, QStringLiteral("Boleto FEBRABAN"));
        // Two messages came up: the refusal, then the question about the unsaved change. The
        // refusal is therefore the last but one, not the one that Last() gives.
        const orlex::test::TShownDialog &recusa = Script.Shown().at(Script.Shown().size() - 2);
        EXPECT_EQ(recusa.Request.Text,
                  QStringLiteral("Operação não permitida! Já existe um Tipo de "
                                 "Codigo de Barras Padrão para este Banco."));
        EXPECT_EQ(recusa.Request.Caption, QStringLiteral(".:: Informação ::."));
        EXPECT_EQ(padrao(), QStringLiteral("Boleto Bradesco"));
        // Clicking the box of the current default unchecks it. The bank is then left with no
        // default, which is allowed, and the next call can mark the other layout.
        marca(d, QStringLiteral("Boleto Bradesco"));
        EXPECT_EQ(padrao(), QString());
        marca(d, QStringLiteral("Boleto FEBRABAN"));
        EXPECT_EQ(padrao(), QStringLiteral("Boleto FEBRABAN"));
    });
}

// A layout with fields asks once; No deletes nothing, Yes deletes the layout and its fields
// together. A layout without fields asks the record question.
TEST_F(Bancos, DeletingALayoutAsksOnceAndTakesItsFields)
{
    // Counts through the layout's description, so once the layout is gone the count is 0 even if
    // field rows were left; the row count of the layouts is checked separately.
    const auto campos = [this](const QString &layout) {
        return Conta(
            QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO C JOIN"
                           " ORLEX_FIN.TIPO_CODBAR T ON T.ID_TIPO_CODBAR = C.ID_TIPO_CODBAR"
                           " WHERE T.CODIGO_BANCO = 237 AND T.DESCRICAO = :D"),
            {{QStringLiteral("D"), layout}});
    };
    const auto layouts = [this] {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR"
                                    " WHERE CODIGO_BANCO = 237"));
    };
    ASSERT_EQ(campos(QStringLiteral("Boleto Bradesco")), 15);
    // Adds a layout without fields to the demo's two for bank 237, so the layouts go from 3 to 2
    // to 1 as the test deletes.
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_CODBAR (ID_TIPO_CODBAR,"
                                    " CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)"
                                    " VALUES (9100, 237, 'Sem campos', 0)"));
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_TipoCodBar);
        ASSERT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"),
                             QStringLiteral("Boleto Bradesco")));
        // After "No", both the 15 fields and the 3 layouts must still be there.
        Script.Answer(mrNo);
        Click(d->B_ExcluiTipo);
        EXPECT_EQ(UltimoTexto(),
                  QStringLiteral("Existem registros de campos para esse tipo de "
                                 "CodBar.\nDeseja excluir eles para poder continuar?"));
        EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral(".:: Confirmação ::."));
        EXPECT_EQ(campos(QStringLiteral("Boleto Bradesco")), 15);
        EXPECT_EQ(layouts(), 3);
        // The number of messages is noted so that the next delete can be shown to add exactly one:
        // the question about the fields must not be followed by the usual question about the
        // record.
        const size_t perguntas = Script.Shown().size();
        Script.Answer(mrYes);
        Click(d->B_ExcluiTipo);
        EXPECT_EQ(Script.Shown().size(), perguntas + 1); // one question only
        EXPECT_EQ(campos(QStringLiteral("Boleto Bradesco")), 0);
        EXPECT_EQ(layouts(), 2);
        ASSERT_TRUE(
            Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"), QStringLiteral("Sem campos")));
        Script.Answer(mrYes);
        Click(d->B_ExcluiTipo);
        // With no fields to lose, the plain record question is asked in place of the one about the
        // fields.
        EXPECT_EQ(UltimoTexto(), QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(layouts(), 1);
        // The bank's own row must still be in edit after the deletes: removing layouts neither
        // saves nor cancels the changes being made to the bank.
        EXPECT_EQ(d->MainTable->State(), dsEdit);
    });
}

// A failure of any statement of the delete leaves the layout, its fields and the list's row
// as they were; inside a transaction someone else opened, the caller's work stays and the
// transaction stays open.
TEST_F(Bancos, AFailedLayoutDeleteIsUndoneWhole)
{
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        ASSERT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"),
                             QStringLiteral("Boleto Bradesco")));
        // The id is taken before the delete, so the row can be looked for by key afterwards,
        // wherever the list's cursor ends up.
        const QVariant id = d->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
        const QHash<QString, QVariant> chave{{QStringLiteral("I"), id}};
        // The delete of the fields is pointed at a table that does not exist, to make it fail. The
        // parameter keeps its name, so the code that fills it still works and the error comes from
        // running the statement.
        d->Q_ExcluiCampos->SQL()->SetText(QStringLiteral(
            "DELETE FROM ORLEX_FIN.TABELA_QUE_NAO_EXISTE WHERE ID = :ID_TIPO_CODBAR"));
        // The test opens the transaction itself and changes another bank in it. That change stands
        // for work the delete did not do and must not undo.
        Database->StartTransaction();
        Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.BANCO SET TAXA = 1.5 WHERE"
                                        " CODIGO_BANCO = 33"));
        // ErrorOf gives the text of the error raised by the call, so a text that is not empty
        // means that the failure reached the caller and was not swallowed.
        EXPECT_FALSE(orlex::test::ErrorOf([&] {
                         orlex::banking::ExcluiTipoCodBarComCampos(d->Q_TipoCodBar,
                                                                   d->Q_ExcluiCampos);
                     }).isEmpty());
        EXPECT_TRUE(Database->InTransaction());
        // The rate is read inside the still open transaction. Had the failed delete rolled back
        // everything, 1.5 would be gone; had it kept its own part, the counts of 1 layout and 15
        // fields below would not hold.
        EXPECT_EQ(Valor(QStringLiteral("SELECT TAXA FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 33"))
                      .toDouble(),
                  1.5);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR"
                                       " WHERE ID_TIPO_CODBAR = :I"),
                        chave),
                  1);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO"
                                       " WHERE ID_TIPO_CODBAR = :I"),
                        chave),
                  15);
        // Ends the transaction the test opened, before the list's row is checked.
        Database->Rollback();
        EXPECT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("ID_TIPO_CODBAR"), id));
        // The row is back in the list and no change is waiting in it. A delete left pending would
        // be sent to the database with the next save.
        EXPECT_FALSE(d->Q_TipoCodBar->UpdatesPending());
    });
}

// ---- Field rows ----------------------------------------------------------------------------

// A field name is accepted only when it is a column of the payable modality table, as the
// database's catalogue lists it.
TEST_F(Bancos, FieldNamesAreTheModalityTablesRealColumns)
{
    // The name is compared without regard to case and with the blanks around it removed, but a
    // blank inside makes it another name. An empty text is no column.
    const std::pair<QString, bool> casos[] = {
        {QStringLiteral("NOSSO_NUMERO"), true},
        {QStringLiteral("nosso_numero"), true},
        {QStringLiteral(" VALOR_DOCUMENTO "), true},
        {QStringLiteral("CODIGO_BANCO"), true},
        {QStringLiteral("NOSSO NUMERO"), false},
        {QStringLiteral("NAO_EXISTE"), false},
        {QStringLiteral("NOME"), false}, // a column of another table
        {QString(), false},
    };
    for (const auto &[nome, valido] : casos)
        EXPECT_EQ(orlex::banking::CampoDaModalidade(nome), valido) << nome.toStdString();
    // Every column the catalogue lists for the table, and only those, are offered by F3.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER ="
                                   " 'ORLEX_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'")),
              16);
}

// A new field row takes the next order of the layout's bar-code rows (orders 1, 2 and 5 give
// 6; the digitable line's orders do not count), type 0 and the layout's bank; a valid column
// name fills an empty description; an invalid one is refused on leaving and at the save.
TEST_F(Bancos, NewFieldRowOrderAndItsColumnCheck)
{
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_CODBAR (ID_TIPO_CODBAR,"
                                    " CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)"
                                    " VALUES (9200, 104, 'Ordens', 0)"));
    // Each pair is type and order. Type 0 has the orders 1, 2 and 5, so the next is 6: the highest
    // plus one, not the gap at 3. The type 1 row with order 9 is there to show that it does not
    // lead to 10.
    const std::pair<int, int> linhas[] = {{0, 1}, {0, 2}, {0, 5}, {1, 9}};
    int chave = 9200;
    for (const auto &[tipo, ordem] : linhas)
        Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CONFIG_BOLETO"
                                        " (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, ID_TIPO_CODBAR,"
                                        " ORDEM, NOME_CAMPO, TIPO) VALUES (:K, 104, 9200, :O,"
                                        " 'AGENCIA', :T)"),
                         {{QStringLiteral("K"), ++chave},
                          {QStringLiteral("O"), ordem},
                          {QStringLiteral("T"), tipo}});
    EXPECT_EQ(orlex::banking::ProximaOrdemCampo(9200), 6);
    // A layout without any field row starts at order 1.
    EXPECT_EQ(orlex::banking::ProximaOrdemCampo(9999), 1);
    NoBanco(104, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_TipoCodBar);
        ASSERT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("ID_TIPO_CODBAR"), 9200));
        Script.OnModal([&](TForm *f) {
            auto *t = static_cast<TF_TipoCodBar *>(f);
            // The window lists the fields of both types, so the type 1 row is among the four
            // although it does not count for the next order.
            EXPECT_EQ(t->Q_Config_Boleto->RecordCount(), 4);
            // An invalid name: refused on leaving the field and again at the save.
            Script.OnModal([&](TForm *g) {
                auto *c = static_cast<TF_Config_Boleto *>(g);
                EXPECT_EQ(c->DBEdit_Ordem->Text(), QStringLiteral("6"));
                EXPECT_EQ(c->DBRadioGroup_Tipo->ItemIndex(), 0);
                // Queued for the message that comes up when the field is left, which happens when
                // the position is typed two lines below.
                Script.Answer(mrOk);
                // The blank in place of the underscore is what makes the name invalid.
                Type(c->DBEdit_Campo, QStringLiteral("nosso numero"));
                Type(c->DBEdit_Posicao, QStringLiteral("26"));
                EXPECT_EQ(UltimoTexto(), QStringLiteral("Nome de Campo Inválido!"));
                EXPECT_EQ(Script.Last().Request.Type, mtError);
                // A second answer is needed because the save checks the name again. Without that
                // check, someone who dismissed the first message could still store the bad name.
                Script.Answer(mrOk);
                Click(c->B_Grava);
                EXPECT_EQ(UltimoTexto(), QStringLiteral("Nome de Campo Inválido!"));
                // The refused save must leave the window open, so that the name can be corrected.
                EXPECT_TRUE(c->Visible());
                // "No" gives the row up. The next new row therefore gets order 6 again, which the
                // stored row confirms.
                Script.Answer(mrNo);
                Click(c->B_Sair);
            });
            Click(t->B_Adiciona);
            // A valid one, its description copied.
            Script.OnModal([&](TForm *g) {
                auto *c = static_cast<TF_Config_Boleto *>(g);
                Type(c->DBEdit_Campo, QStringLiteral("nosso_numero"));
                Type(c->DBEdit_Posicao, QStringLiteral("26"));
                // The name was typed in small letters and the description is expected in capitals,
                // so it is the column's name in capitals that is copied.
                EXPECT_EQ(c->DBEdit_Descricao->Text(), QStringLiteral("NOSSO_NUMERO"));
                Type(c->DBEdit_Tamanho, QStringLiteral("11"));
                // The save closes this window, so there is no "Sair" after it as in the refused
                // case.
                Click(c->B_Grava);
            });
            Click(t->B_Adiciona);
            // One row more than the four inserted: the refused one left nothing in the list.
            EXPECT_EQ(t->Q_Config_Boleto->RecordCount(), 5);
            Click(t->B_Sair);
        });
        Click(d->B_ModificaTipo);
    });
    // The order, type and bank were not typed; they come from the layout the row was added to. The
    // rest shows the copied description and the typed position and size.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ORDEM || '|' || TIPO || '|' || CODIGO_BANCO || '|' ||"
                                   " DESCRICAO || '|' || POSICAO || '|' || TAMANHO FROM"
                                   " ORLEX_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 9200 AND"
                                   " NOME_CAMPO = 'NOSSO_NUMERO'"))
                  .toString(),
              QStringLiteral("6|0|104|NOSSO_NUMERO|26|11"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO WHERE"
                                   " ID_TIPO_CODBAR = 9200")),
              5);
}

// F3 in "Campo" offers the modality table's columns and puts the chosen one in, its
// description copied into a new row's empty one.
TEST_F(Bancos, F3InTheFieldSearchesTheModalityColumns)
{
    // Four windows open one inside the other: bank, layout, field row and search. Each level
    // queues the next window's action before the click or key that opens it, so the innermost
    // action runs first and the rest follows as the windows close.
    NoBanco(104, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_TipoCodBar);
        Script.OnModal([&](TForm *f) {
            auto *t = static_cast<TF_TipoCodBar *>(f);
            Script.OnModal([&](TForm *g) {
                auto *c = static_cast<TF_Config_Boleto *>(g);
                // F3 acts on the field with the focus, so the new row has to open with the focus
                // in "Campo" for the key press below to reach it.
                EXPECT_EQ(orlex::test::Focused(c), c->DBEdit_Campo);
                QStringList colunas;
                Script.OnModal([&](TForm *p) {
                    auto *pesquisa = static_cast<TF_PesquisaGlobal *>(p);
                    // The names offered are collected before one is chosen, because choosing
                    // closes the search. They are compared after the key press returns.
                    for (pesquisa->Query->First(); !pesquisa->Query->Eof(); pesquisa->Query->Next())
                        colunas << pesquisa->Query->Fields(0)->AsString();
                    ASSERT_TRUE(pesquisa->Query->Locate(QStringLiteral("Nome do Campo"),
                                                        QStringLiteral("CARTEIRA")));
                    // The OK button's handler is called directly, which takes the located row as
                    // the choice.
                    pesquisa->B_OKClick(pesquisa->B_OK);
                });
                orlex::test::Press(c, Qt::Key_F3);
                EXPECT_EQ(colunas.size(), 16);
                EXPECT_TRUE(colunas.contains(QStringLiteral("NOSSO_NUMERO")));
                // The chosen name arrives without the field being left, and the empty description
                // is filled at the same time.
                EXPECT_EQ(c->DBEdit_Campo->Text(), QStringLiteral("CARTEIRA"));
                EXPECT_EQ(c->DBEdit_Descricao->Text(), QStringLiteral("CARTEIRA"));
                // The row was needed only for the search and is not saved.
                Script.Answer(mrNo);
                Click(c->B_Sair);
            });
            Click(t->B_Adiciona);
            Click(t->B_Sair);
        });
        Click(d->B_ModificaTipo);
    });
}

// ---- Copy to another bank ------------------------------------------------------------------

class Copia : public Bancos {
protected:
    // The layouts of a bank with that description: "default flag|number of fields" each.
    QStringList Copias(int banco, const QString &descricao)
    {
        // The fields are counted by layout and also by the layout's bank, so rows copied with the
        // source's bank would lower the count. Ordering by id puts the original before a copy made
        // from it.
        auto q = Session->Prepare(QStringLiteral(
            "SELECT T.CODIGO_BARRA_PADRAO || '|' || (SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO"
            " C WHERE C.ID_TIPO_CODBAR = T.ID_TIPO_CODBAR AND C.CODIGO_BANCO = T.CODIGO_BANCO)"
            " FROM ORLEX_FIN.TIPO_CODBAR T WHERE T.CODIGO_BANCO = :B AND T.DESCRICAO = :D"
            " ORDER BY T.ID_TIPO_CODBAR"));
        q->Reset();
        q->Bind(QStringLiteral("B"), banco);
        q->Bind(QStringLiteral("D"), descricao);
        QStringList linhas;
        while (q->Step())
            linhas << q->Value(0).toString();
        // Resetting after the last row ends the read, so the statement does not stay active on the
        // session while a test goes on to write.
        q->Reset();
        return linhas;
    }
    // Runs the copy dialog from bank 237's "Boleto Bradesco" with the action.
    void CopiaBradesco(const std::function<void(TF_Copia_Config_Boleto *)> &acao)
    {
        NoBanco(237, [&](TF_Banco_Detalhe *d) {
            Aba(d, d->TS_TipoCodBar);
            ASSERT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"),
                                 QStringLiteral("Boleto Bradesco")));
            // The id is kept to check the dialog's text and, after the dialog has closed, that the
            // list is again on the same layout.
            const QVariant id =
                d->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
            Script.OnModal([&](TForm *f) {
                auto *c = static_cast<TF_Copia_Config_Boleto *>(f);
                EXPECT_EQ(c->Edit_BancoOrigem->Text(), QStringLiteral("237 - Banco Bradesco S.A."));
                EXPECT_EQ(c->Edit_TipoCodBar->Text(),
                          id.toString() + QStringLiteral(" - Boleto Bradesco"));
                acao(c);
                // Closes the dialog only if the action did not: after a refused or failed copy it
                // is still open, after a good one it is not.
                if (c->ModalResult() == mrNone)
                    Click(c->B_Cancela);
            });
            Click(d->B_CopiaTipo);
            // the list read again, on the layout it was on
            EXPECT_EQ(d->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value(), id);
        });
    }
};

// Copying to its own bank makes a second layout with the same description and fields, not
// the default; to another bank likewise, with the destination bank on every field row.
TEST_F(Copia, CopiesTheLayoutWithItsFields)
{
    // Copying within bank 237 gives two entries: the original, default with 15 fields, and the
    // copy, not default with 15 fields. Bank 756 had no such layout, so it shows the copy alone.
    const std::pair<int, QStringList> casos[] = {
        {237, {QStringLiteral("1|15"), QStringLiteral("0|15")}},
        {756, {QStringLiteral("0|15")}},
    };
    for (const auto &[destino, esperado] : casos) {
        SCOPED_TRACE(destino);
        // As elsewhere, the structured binding is copied into a named capture so that the inner
        // function can use it.
        CopiaBradesco([destino = destino](TF_Copia_Config_Boleto *c) {
            Type(c->Edit_BancoDestino, QString::number(destino));
            Click(c->B_OK);
            EXPECT_EQ(c->ModalResult(), mrOk);
            // The dialog hands the new layout's id to its caller in this member; a null there
            // would mean that nothing was copied.
            EXPECT_FALSE(c->NovoTipoCodBar.isNull());
        });
        EXPECT_EQ(Copias(destino, QStringLiteral("Boleto Bradesco")), esperado);
    }
    // The copies ran without a transaction of the caller, so the one they worked in must be
    // finished.
    EXPECT_FALSE(Database->InTransaction());
}

// Leaving the destination shows its name; an unknown bank (or a text that is no number) is
// reported and nothing is copied.
TEST_F(Copia, AnUnknownDestinationCopiesNothing)
{
    CopiaBradesco([this](TF_Copia_Config_Boleto *c) {
        Type(c->Edit_BancoDestino, QStringLiteral("341"));
        // The exit handler is called directly, so the name's lookup does not depend on where the
        // focus goes next.
        c->Edit_BancoDestinoExit(c->Edit_BancoDestino);
        EXPECT_EQ(c->Label_NomeBancoDestino->Caption(), QStringLiteral("Itaú Unibanco S.A."));
        // 999 is a number without a bank and "2x" is no number. Both must end in the same message,
        // which quotes the text as typed, and not in a conversion error.
        for (const QString &texto : {QStringLiteral("999"), QStringLiteral("2x")}) {
            c->Edit_BancoDestino->SelectAll();
            Type(c->Edit_BancoDestino, texto);
            Script.Answer(mrOk);
            Click(c->B_OK);
            EXPECT_EQ(UltimoTexto(), QStringLiteral("Banco Destino informado (") + texto +
                                         QStringLiteral(") não encontrado !\nInforme um Banco "
                                                        "válido!"));
            EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral(".:: Advertência ::."));
            // The dialog stays open after the refusal, which also lets the loop try its second
            // text in the same window.
            EXPECT_EQ(c->ModalResult(), mrNone);
        }
    });
    // The count covers all banks, so a copy written under any code would show; the single row is
    // the original.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR WHERE"
                                   " DESCRICAO = 'Boleto Bradesco'")),
              1);
}

// A failure of the fields' copy reports the error and leaves nothing of the copy; inside a
// transaction the caller opened, the caller's work and its transaction stay.
TEST_F(Copia, AFailedCopyLeavesNothingAndNeverEndsTheCallersWork)
{
    // The count before the copies is the measure for both rounds of the loop.
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR"));
    // The copy is made to fail twice: first with no transaction open, when it has to clean up
    // after itself, then inside one opened here, when it may undo its own rows but not the rest.
    for (const bool aberta : {false, true}) {
        SCOPED_TRACE(aberta);
        if (aberta) {
            Database->StartTransaction();
            Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.BANCO SET TAXA = 2.5 WHERE"
                                            " CODIGO_BANCO = 33"));
        }
        CopiaBradesco([this](TF_Copia_Config_Boleto *c) {
            // The layout's row is written, then the first field row fails.
            c->Q_InsereCampo->SQL()->SetText(c->Q_InsereCampo->SQL()->Text().replace(
                QStringLiteral("ORLEX_FIN.CONFIG_BOLETO"), QStringLiteral("ORLEX_FIN.NAO_EXISTE")));
            // The destination is a valid bank, so the checks pass and the failure comes from the
            // insert of the fields.
            Type(c->Edit_BancoDestino, QStringLiteral("756"));
            Script.Answer(mrOk);
            Click(c->B_OK);
            EXPECT_TRUE(UltimoTexto().startsWith(
                QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n")))
                << UltimoTexto().toStdString();
            // The fixed opening has 47 characters with its two line breaks, so more than 50 means
            // that the text of the error follows it.
            EXPECT_GT(UltimoTexto().size(), 50);
            // The layout's row had been written with a new id by then. The dialog must not hand
            // that id out, since the row is undone.
            EXPECT_TRUE(c->NovoTipoCodBar.isNull());
        });
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR")), antes);
        // The transaction's state has to be the same as before the copy: none left open in the
        // first round, the caller's still open in the second.
        EXPECT_EQ(Database->InTransaction(), aberta);
        if (aberta) {
            // The rate changed before the copy is still 2.5 while the layout count is back to its
            // start, so the copy undid its own part alone.
            EXPECT_EQ(
                Valor(QStringLiteral("SELECT TAXA FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 33"))
                    .toDouble(),
                2.5);
            Database->Rollback();
        }
    }
}

// The copy checks the insert right itself: a user without it copies nothing, however the
// copy is reached.
TEST_F(Copia, WithoutTheInsertRightNothingIsCopied)
{
    // Denies inserting to the session's own user for this one program. The user is the one the
    // fixture set, so the refusal applies to the calls below.
    Session->Execute(QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA (ID_PERMISSAO_PROGRAMA,"
                                    " USERNAME, PROGRAMA, NO_INSERT) VALUES"
                                    " (ORLEX.SQ_PERMISSAO_PROGRAMA.NEXTVAL, :U, 'TF_BANCO', 1)"),
                     {{QStringLiteral("U"), Session->Context().User}});
    // The permission is looked up for the current program, so the program is set before the copy.
    // It is given here as "TF_Banco" and stored as "TF_BANCO"; the refusal shows that the two
    // match.
    orlex::suite::SetCurrentProgram(*Session, QStringLiteral("TF_Banco"));
    // The dialog is created for its insert queries and not shown, so no button or window check
    // stands before the copy.
    std::unique_ptr<TF_Copia_Config_Boleto> c(TF_Copia_Config_Boleto::Create(nullptr));
    const QVariant id = Valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM ORLEX_FIN.TIPO_CODBAR"
                                             " WHERE DESCRICAO = 'Boleto Bradesco'"));
    // The refusal is shown as a message first and then ends the copy with EAbort, so an answer has
    // to be waiting before the call.
    Script.Answer(mrOk);
    EXPECT_THROW(orlex::banking::CopiaTipoCodBar(id, 756, c->Q_InsereTipo, c->Q_InsereCampo),
                 EAbort);
    EXPECT_TRUE(UltimoTexto().startsWith(QStringLiteral("Atenção! Usuário sem permissão para "
                                                        "incluir")));
    // Bank 756 has no layouts in the demo, so any row here would come from the copy.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR WHERE"
                                   " CODIGO_BANCO = 756")),
              0);
}

// ---- Statement histories -------------------------------------------------------------------

// A new history starts with "Atualiza Extrato" checked and "Texto Exato"; a history code of
// the wrong kind or unknown is refused with its message; an empty description cannot be saved.
TEST_F(Bancos, StatementHistoryDefaultsAndRefusals)
{
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_Extrato);
        EXPECT_EQ(d->Q_HistConcBanco->RecordCount(), 3);
        Script.OnModal([&](TForm *f) {
            auto *h = static_cast<TF_Banco_Detalhe_Extrato_Bancario *>(f);
            EXPECT_EQ(orlex::test::Focused(h), h->DBEdit_Descricao);
            EXPECT_TRUE(h->DBCheckBox_Atualiza->Checked());
            EXPECT_EQ(h->DBRadioGroup_FormaBusca->ItemIndex(), 0);
            // 201 exists but is a debit, and 999 does not exist. Each has its own message, so the
            // user learns which of the two is wrong.
            const std::pair<QString, QString> recusas[] = {
                {QStringLiteral("201"),
                 QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")},
                {QStringLiteral("999"), QStringLiteral("Histórico Bancário Inexistente.")},
            };
            // Selecting the old text first makes the new code replace it. Otherwise the digits of
            // the second try would be added to those of the first.
            const auto digita = [](TDBEdit *e, const QString &texto) {
                e->SetFocus();
                e->SelectAll();
                Type(e, texto);
            };
            for (const auto &[codigo, mensagem] : recusas) {
                digita(h->DBEdit_Credito, codigo);
                Script.Answer(mrOk);
                // Moving the focus away is what starts the check of the code. The events are then
                // run so that the focus has settled before it is compared.
                h->DBEdit_Debito->SetFocus();
                QApplication::processEvents();
                EXPECT_EQ(UltimoTexto(), mensagem);
                // A refused code takes the focus back to its field, so the user cannot go on with
                // a wrong code in it.
                EXPECT_EQ(orlex::test::Focused(h), h->DBEdit_Credito);
            }
            digita(h->DBEdit_Credito, QStringLiteral("102"));
            // The code 102 that was just accepted as the credit is refused as the debit, so each
            // field checks for its own kind.
            digita(h->DBEdit_Debito, QStringLiteral("102"));
            Script.Answer(mrOk);
            h->DBEdit_Credito->SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(UltimoTexto(), QStringLiteral("Histórico Bancário não é do tipo 'Débito'."));
            digita(h->DBEdit_Debito, QStringLiteral("203"));
            h->DBEdit_Credito->SetFocus();
            QApplication::processEvents();
            // The labels show the descriptions of the two accepted codes, with nothing left from
            // the refused ones.
            EXPECT_EQ(h->Label_DescCredito->Caption(), QStringLiteral("Liquidação de cobrança"));
            EXPECT_EQ(h->Label_DescDebito->Caption(), QStringLiteral("IOF"));
            // Queued for the refusal of the empty description. The window has to stay open after
            // it, since the same row is completed and saved next.
            Script.Answer(mrOk);
            Click(h->B_Grava);
            EXPECT_EQ(UltimoTexto(), QStringLiteral("Campo descrição precisa ser preenchido."));
            EXPECT_TRUE(h->Visible());
            Type(h->DBEdit_Descricao, QStringLiteral("pix recebido"));
            Click(h->B_Grava);
        });
        Click(d->B_AdicionaExtrato);
        EXPECT_EQ(d->Q_HistConcBanco->RecordCount(), 4);
        // A click on a column title orders the list by it.
        orlex::test::ClickTitle(d->DBGrid_Extrato, 5); // "Forma Busca"
        QStringList formas;
        // Reads the whole list in its present order. The new row is one of the two with "Texto
        // Exato", so it has to be sorted in with the others and not left at the end.
        for (d->Q_HistConcBanco->First(); !d->Q_HistConcBanco->Eof(); d->Q_HistConcBanco->Next())
            formas
                << d->Q_HistConcBanco->FieldByName(QStringLiteral("DESC_FORMA_BUSCA"))->AsString();
        EXPECT_EQ(formas, (QStringList{"Texto Exato", "Texto Exato", "Texto Iniciado Por",
                                       "Texto Iniciado Por"}));
        // The description was typed in small letters and is looked for in capitals, as it is
        // stored. The query after the window confirms it.
        ASSERT_TRUE(Localiza(d->Q_HistConcBanco, QStringLiteral("HISTORICO_CORRESPONDENTE"),
                             QStringLiteral("PIX RECEBIDO")));
        EXPECT_EQ(d->Q_HistConcBanco->FieldByName(QStringLiteral("DESC_HIST_DEB"))->AsString(),
                  QStringLiteral("IOF"));
    });
    // In order: credit code, debit code, the "Atualiza Extrato" default kept as 1, and 0 for
    // "Texto Exato", the first search form.
    EXPECT_EQ(Valor(QStringLiteral("SELECT CODIGO_HISTORICO_BANCARIO || '|' ||"
                                   " CODIGO_HISTORICO_BANCARIO_DEB || '|' || ATUALIZA_EXTRATO ||"
                                   " '|' || FORMA_BUSCA_HIST_BANCARIO FROM"
                                   " ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO ="
                                   " 237 AND HISTORICO_CORRESPONDENTE = 'PIX RECEBIDO'"))
                  .toString(),
              QStringLiteral("102|203|1|0"));
}

// ---- Cheque positions ----------------------------------------------------------------------

// Each part of the cheque opens its position window on the bank's row; a line typed and the
// window closed at once keeps the number, and the bank's save stores them.
TEST_F(Bancos, ChequePositionsTypedAndClosedAtOnceAreKept)
{
    struct Caso {
        // A pointer to the button's member and not to a button, since the table is built before
        // any record window exists. It is joined to the open window when the button is clicked.
        TSpeedButton *TF_Banco_Detalhe::*Botao;
        const char *Janela;
        const char *Linha;
        const char *Coluna;
    };
    const Caso casos[] = {
        {&TF_Banco_Detalhe::B_ChequeValor, "TF_Detalhe_Banco_Cheque_Valores", "LINHA_VALOR",
         "COLUNA_VALOR"},
        {&TF_Banco_Detalhe::B_ChequeExtenso1, "TF_Detalhe_Banco_Cheque_Extenso", "LINHA_EXTENSO1",
         "COLUNA_EXTENSO1"},
        {&TF_Banco_Detalhe::B_ChequeExtenso2, "TF_Detalhe_Banco_Cheque_Extenso2", "LINHA_EXTENSO2",
         "COLUNA_EXTENSO2"},
        {&TF_Banco_Detalhe::B_ChequeNominal, "TF_Detalhe_Banco_Cheque_Nominal", "LINHA_NOMINAL",
         "COLUNA_NOMINAL"},
        {&TF_Banco_Detalhe::B_ChequeData, "TF_Detalhe_Banco_Cheque_Data", "LINHA_DATA",
         "COLUNA_DATA"},
        {&TF_Banco_Detalhe::B_ChequeAno, "TF_Detalhe_Banco_Cheque_Ano", "LINHA_ANO", "COLUNA_ANO"},
        {&TF_Banco_Detalhe::B_ChequeVencimento, "TF_Detalhe_Banco_Cheque_Vencimento",
         "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO"},
    };
    NoBanco(104, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_Cheque);
        // The counter gives each window its own pair: 1 and 41 for the first, 7 and 47 for the
        // last. Swapped fields, or a window working on another part's columns, would show as a
        // wrong number.
        int n = 0;
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.Janela);
            ++n;
            Script.OnModal([&](TForm *f) {
                EXPECT_EQ(f->ClassName(), QLatin1String(c.Janela));
                // The windows have different classes but name their fields alike, so the fields
                // are found by name in place of a cast to each class.
                auto *linha =
                    static_cast<TDBEdit *>(f->FindComponent(QStringLiteral("DBEdit_Linha")));
                auto *coluna =
                    static_cast<TDBEdit *>(f->FindComponent(QStringLiteral("DBEdit_Coluna")));
                ASSERT_NE(linha, nullptr);
                // The column is typed first and the line last, so the line still has the focus
                // when the window is closed. Its number has not been passed on by leaving the
                // field, and closing has to do that.
                Type(coluna, QString::number(40 + n));
                Type(linha, QString::number(n));
                Click(static_cast<TSpeedButton *>(f->FindComponent(QStringLiteral("B_Sair"))));
            });
            Click(d->*c.Botao);
            // The numbers are read from the bank's row in the record window; nothing has been
            // written to the database yet.
            EXPECT_EQ(d->MainTable->FieldByName(QLatin1String(c.Linha))->AsInteger(), n);
            EXPECT_EQ(d->MainTable->FieldByName(QLatin1String(c.Coluna))->AsInteger(), 40 + n);
        }
        // The year's digits: "4 - AAAA" or "2 - AA".
        Script.OnModal([](TForm *f) {
            auto *ano = static_cast<TF_Detalhe_Banco_Cheque_Ano *>(f);
            EXPECT_EQ(orlex::test::Focused(ano), ano->DBEdit_Linha);
            EXPECT_EQ(ano->DBRadioGroup_Casas->Items(),
                      (QStringList{QStringLiteral("4 - AAAA"), QStringLiteral("2 - AA")}));
            EXPECT_EQ(ano->DBRadioGroup_Casas->ItemIndex(), 0);
            // The second choice, "2 - AA", has to store the number 2 and not the choice's
            // position, 1.
            ano->DBRadioGroup_Casas->SetItemIndex(1);
            Click(ano->B_Sair);
        });
        Click(d->B_ChequeAno);
        // One save of the bank writes the positions from all the windows, since they edit the same
        // row.
        Click(d->B_Grava);
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT LINHA_VALOR || '|' || COLUNA_EXTENSO2 || '|' ||"
                                   " LINHA_VENCIMENTO || '|' || ANO_QUANTIDADE_CASAS FROM"
                                   " ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 104"))
                  .toString(),
              QStringLiteral("1|43|7|2"));
}

// ---- Financial products --------------------------------------------------------------------

// The search offers only the products the bank does not offer yet; the chosen one is written
// at once, and "Exclui" deletes a link after its question.
TEST_F(Bancos, FinancialProductsAddedAndDeletedAtOnce)
{
    // Reads the links from the database in order of id, so the test can tell what is written at
    // once from what merely shows in the list.
    const auto produtos = [this] {
        auto q = Session->Prepare(
            QStringLiteral("SELECT ID_PRODUTO_FINANCEIRO FROM ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO"
                           " WHERE CODIGO_BANCO = 237 ORDER BY ID_PRODUTO_FINANCEIRO"));
        q->Reset();
        QStringList ids;
        while (q->Step())
            ids << q->Value(0).toString();
        q->Reset();
        return ids;
    };
    ASSERT_EQ(produtos(), (QStringList{"1", "2", "5"}));
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        Aba(d, d->TS_ProdutoFinanceiro);
        QStringList oferecidos;
        Script.OnModal([&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
            // Everything offered is collected first, and then the cursor is put on product 3 for
            // the OK button to take.
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                oferecidos << p->Query->Fields(0)->AsString();
            ASSERT_TRUE(p->Query->Locate(QStringLiteral("Código"), 3));
            Click(p->B_OK);
        });
        Click(d->B_AdicionaProduto);
        // The search's own order is not under test, so the codes are sorted before they are
        // compared. Products 1, 2 and 5 are already linked, which leaves 3 and 4.
        oferecidos.sort();
        EXPECT_EQ(oferecidos, (QStringList{"3", "4"}));
        // The link to product 3 is in the table while the bank's window is still open and unsaved.
        EXPECT_EQ(produtos(), (QStringList{"1", "2", "3", "5"}));
        // The list was read again and stands on the product just added.
        EXPECT_EQ(d->Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
                  QStringLiteral("Conta garantida"));
        // A cancelled search adds nothing.
        Script.OnModal([](TForm *f) { Click(static_cast<TF_PesquisaGlobal5 *>(f)->B_Cancela); });
        Click(d->B_AdicionaProduto);
        EXPECT_EQ(d->Q_ProdutoFinanceiro->RecordCount(), 4);
        ASSERT_TRUE(Localiza(d->Q_ProdutoFinanceiro, QStringLiteral("ID_PRODUTO_FINANCEIRO"), 1));
        // "No" first and "Yes" after it, on the same row. The final list, without product 1 but
        // with the other three, shows that one delete took place.
        Script.Answer(mrNo);
        Click(d->B_ExcluiProduto);
        EXPECT_EQ(UltimoTexto(), QStringLiteral("Deseja excluir o registro ?"));
        Script.Answer(mrYes);
        Click(d->B_ExcluiProduto);
        // Adding and deleting links leaves the bank's row in edit, so changes made to the bank
        // itself are neither saved nor lost.
        EXPECT_EQ(d->MainTable->State(), dsEdit);
    });
    EXPECT_EQ(produtos(), (QStringList{"2", "3", "5"}));
    EXPECT_FALSE(Database->InTransaction());
}

// ---- How the windows look ------------------------------------------------------------------

TEST_F(Bancos, PicturesOfTheWindows)
{
    orlex::test::ShowActive(Lista.get());
    // Each picture is judged by the result of saving it: an empty one means that no picture was
    // made. How the window looks is left to whoever opens the pictures.
    EXPECT_FALSE(orlex::test::SavePicture(Lista.get(), QStringLiteral("banco-lista")).isEmpty());
    NoBanco(237, [&](TF_Banco_Detalhe *d) {
        for (TTabSheet *aba : {d->TS_PagamentoEletronico, d->TS_Cheque, d->TS_TipoCodBar,
                               d->TS_Extrato, d->TS_ProdutoFinanceiro}) {
            // Each page is made active before it is drawn, and the page's name goes into the
            // picture's name so that the five do not overwrite one another.
            Aba(d, aba);
            EXPECT_FALSE(orlex::test::SavePicture(d, QStringLiteral("banco-detalhe-") + aba->Name())
                             .isEmpty());
        }
        Aba(d, d->TS_TipoCodBar);
        // The layout window and the copy dialog below both open on the current layout, so the one
        // with fields is chosen; the field window needs a row to show.
        ASSERT_TRUE(Localiza(d->Q_TipoCodBar, QStringLiteral("DESCRICAO"),
                             QStringLiteral("Boleto Bradesco")));
        Script.OnModal([&](TForm *f) {
            auto *t = static_cast<TF_TipoCodBar *>(f);
            EXPECT_FALSE(orlex::test::SavePicture(t, QStringLiteral("banco-tipocodbar")).isEmpty());
            Script.OnModal([](TForm *g) {
                EXPECT_FALSE(
                    orlex::test::SavePicture(g, QStringLiteral("banco-config-boleto")).isEmpty());
                Click(static_cast<TF_Config_Boleto *>(g)->B_Sair);
            });
            // Opens the window of the current field row, whose picture is taken by the action
            // queued above; the layout window is closed after it.
            Click(t->B_Modifica);
            Click(t->B_Sair);
        });
        Click(d->B_ModificaTipo);
        Script.OnModal([](TForm *f) {
            auto *c = static_cast<TF_Copia_Config_Boleto *>(f);
            Type(c->Edit_BancoDestino, QStringLiteral("341"));
            // The exit is called by hand so that the destination bank's name is already in the
            // dialog when the picture is taken. The dialog is then cancelled and nothing is
            // copied.
            c->Edit_BancoDestinoExit(c->Edit_BancoDestino);
            EXPECT_FALSE(orlex::test::SavePicture(c, QStringLiteral("banco-copia")).isEmpty());
            Click(c->B_Cancela);
        });
        Click(d->B_CopiaTipo);
        Aba(d, d->TS_Extrato);
        Script.OnModal([](TForm *f) {
            EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("banco-extrato")).isEmpty());
            Click(static_cast<TF_Banco_Detalhe_Extrato_Bancario *>(f)->B_Sair);
        });
        Click(d->B_ModificaExtrato);
        Aba(d, d->TS_Cheque);
        // Two of the seven cheque windows are drawn: the year's, which also has the choice of
        // digits, and the due date's. Their classes differ, so "Sair" is found by its name.
        for (TSpeedButton *b : {d->B_ChequeAno, d->B_ChequeVencimento}) {
            Script.OnModal([b](TForm *f) {
                EXPECT_FALSE(
                    orlex::test::SavePicture(f, QStringLiteral("banco-cheque-") + b->Name())
                        .isEmpty());
                Click(static_cast<TSpeedButton *>(f->FindComponent(QStringLiteral("B_Sair"))));
            });
            Click(b);
        }
    });
}

} // namespace
