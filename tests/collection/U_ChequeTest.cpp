// The received cheques' list and record screen on a small fixture (cheque-base.sql): the
// search criteria with the status filter, the status boxes, the reader's packet in the search,
// the insert defaults and the checks before a post, and the record screen's rules.
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "collection/U_Cheque_Detalhe_Instrucao.h"
#include "collection/U_LeitorCheque.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ParSerial.h"
#include "tests/support/QueryValue.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The whole file is decoded as UTF-8. A file that cannot be opened is reported as a failure but
// not fatal: the function still returns a string, an empty one, and SetUp goes on with it. EXPECT
// is needed because gtest's ASSERT macros cannot be used in a function that returns a value.
QString LeTexto(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Each test gets its own database, search dialogs and list, built in SetUp and dropped in
// TearDown. The record screen is not held here: tests reach it through Lista->F_Cheque_Detalhe.
// Screens open modally, so a test queues its steps with Script.OnModal first and then makes the
// call that opens the screen; the steps run inside that call and must end by closing the screen.
class ChequeTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        // The data, the clock and the company have to be in place before the list is shown at the
        // end of SetUp, because showing it already searches: the first test reads rows without
        // having called Pesquisa.
        Conexao = orlex::test::NewSuiteDatabase();
        Conexao->ExecuteScript(
            LeTexto(orlex::test::TestData(QStringLiteral("collection/cheque-base.sql"))));
        // Four values are drawn, so the next cheque inserted gets key 5. The tests that add a
        // cheque look it up in the table under that number.
        for (int i = 0; i < 4; ++i) // the fixture's cheques took the first keys
            Conexao->Execute(QStringLiteral("SELECT ORLEX_FIN.SQ_CHEQUE_PRE.NEXTVAL FROM DUAL"));
        // After two draws a new instruction is numbered above the fixture's. The test that adds
        // one relies on this when it reads it back through MAX(ID_INSTRUCAO_CHEQUE).
        for (int i = 0; i < 2; ++i) // and the instructions of cheque 1
            Conexao->Execute(
                QStringLiteral("SELECT ORLEX_FIN.SQ_INSTRUCAO_CHEQUE.NEXTVAL FROM DUAL"));
        // A fixed day keeps the expected dates constant: new cheques and new instructions are
        // expected to carry 10 January 2027. The hour is deliberately not midnight, so a date
        // field that kept the time would differ from EncodeDate(2027, 1, 10).
        Conexao->Context().Clock = EncodeDateTime(2027, 1, 10, 9, 0, 0, 0);
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        Pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        // F_PesquisaGlobal and F_PesquisaGlobal5 are plain global pointers to forms owned by this
        // fixture. They have to be set again for each test, since TearDown clears them.
        F_PesquisaGlobal = Pesquisa.get();
        Pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = Pesquisa5.get();
        Lista.reset(TF_Cheque::Create(nullptr));
        orlex::test::ShowActive(Lista.get());
    }
    void TearDown() override
    {
        // The list goes first, while the search dialogs still exist. The globals are cleared
        // before the forms they point to are destroyed, so they never dangle, and the events still
        // queued are run while Base and Conexao are alive instead of reaching the next test.
        Lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        Pesquisa.reset();
        Pesquisa5.reset();
        QApplication::processEvents();
    }
    // A value of the database.
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*Conexao, sql); }
    // Opens cheque `chave` on the record screen for change and runs the action there; the
    // action closes the screen.
    void AbreParaAlterar(int chave, std::function<void(TF_Cheque_Detalhe *)> acao)
    {
        Lista->ComboBox1->SetItemIndex(0);
        Lista->ComboBox1Change(Lista->ComboBox1);
        // With these boxes marked the status filter does not hide the cheque asked for. As first
        // shown, the list holds cheque 1 alone, so the settled cheque 3 could not be opened
        // without them.
        Lista->CheckBox2->SetChecked(true);
        Lista->CheckBox3->SetChecked(true);
        Lista->Edit1->SetText(QString::number(chave));
        Lista->Pesquisa();
        // An ASSERT leaves this helper but not the test that called it. When the cheque is not the
        // single row found, the action is not queued and the screen is not opened, yet the test's
        // later expectations still run.
        ASSERT_EQ(Chaves(), QStringList({QString::number(chave)}));
        TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
        // The screen pointer and the action are captured by value, so the queued step does not
        // depend on this function's locals. It must be queued before B_AlteraClick, which returns
        // only after the modal screen has closed.
        Script.OnModal([tela, acao](TForm *) { acao(tela); });
        Lista->B_AlteraClick(Lista->B_Altera);
    }
    // The search dialog answers the row whose column `coluna` (0-based) holds `valor`.
    void EscolheNaPesquisa(int coluna, const QString &valor)
    {
        // The value is copied into the step because `valor` may refer to a temporary of the caller
        // that is gone when the dialog opens. This only queues the choice; the caller then presses
        // the search button. The cast is unchecked, so the next modal form has to be a
        // TF_PesquisaGlobal.
        Script.OnModal([coluna, valor](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            for (p->Query->First(); !p->Query->Eof(); p->Query->Next())
                if (p->Query->Fields(coluna)->AsString() == valor)
                    break;
            // The loop stops either on the matching row, which stays current and is what OK takes,
            // or at the end. In the second case the ASSERT leaves the step before OK is pressed,
            // so no wrong row is chosen.
            ASSERT_FALSE(p->Query->Eof()) << valor.toStdString();
            p->B_OKClick(p->B_OK);
        });
    }
    // The keys the list shows, in order.
    QStringList Chaves()
    {
        QStringList chaves;
        // This walks the grid's own query and does not put its cursor back. Code that acts on the
        // current row afterwards must allow for that; AbreParaAlterar can, because it has just
        // checked that one row is listed.
        TQuery *q = Lista->Q_Grid;
        for (q->First(); !q->Eof(); q->Next())
            chaves << q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString();
        return chaves;
    }

    // Members are destroyed in reverse order of declaration, so the connection and Base, declared
    // before the forms, outlive them. Keep them at the top when adding members.
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    orlex::test::TUiScript Script;
    std::unique_ptr<TF_PesquisaGlobal> Pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> Pesquisa5;
    std::unique_ptr<TF_Cheque> Lista;
};

TEST_F(ChequeTela, SearchesByTheCriterionWithinTheStatusFilter)
{
    // On show: "Número Cheque", open cheques not yet due; the one without revenue item is not
    // listed (inner join).
    EXPECT_EQ(Lista->ComboBox1->ItemIndex(), 1);
    // The rows are those of the search made on showing the list. No criterion has been typed yet.
    EXPECT_EQ(Chaves(), QStringList({"1"}));
    Lista->CheckBox3->SetChecked(true);
    Lista->CheckBox2->SetChecked(true);
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"2", "3", "1"})); // by due date
    // Overdue red, settled black, not yet due blue.
    auto cor = [&](int linha) {
        // The handler gets both colours by reference and may change them. As the text starts out
        // black, a row whose colour it leaves alone also reads as black.
        TColor fundo = clWhite, texto = clBlack;
        Lista->DBGrid1->OnGetCellColors(Lista->DBGrid1, linha, nullptr, false, fundo, texto);
        return texto;
    };
    // Rows count from 1 in the order just listed, 2, 3, 1. So row 1 is cheque 2 (overdue), row 2
    // is cheque 3 (settled) and row 3 is cheque 1 (not yet due).
    EXPECT_EQ(cor(1), clRed);
    EXPECT_EQ(cor(2), clBlack);
    EXPECT_EQ(cor(3), clBlue);
    // The fields of this criterion add up. Bank 237 drops cheque 2 and keeps 3 and 1 in due date
    // order; the number 000012 then leaves cheque 1.
    Lista->edBanco->SetText(QStringLiteral("237"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"3", "1"}));
    Lista->edCheque->SetText(QStringLiteral("000012"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"1"}));

    // The key 0 lists every cheque of the filter; a key lists its cheque.
    Lista->ComboBox1->SetItemIndex(0);
    Lista->ComboBox1Change(Lista->ComboBox1);
    Lista->Edit1->SetText(QStringLiteral("0"));
    Lista->Pesquisa();
    // Three rows also show that bank 237 and number 000012, typed under the former criterion, no
    // longer narrow the search; with them it would still list one.
    EXPECT_EQ(Chaves().size(), 3);
    Lista->Edit1->SetText(QStringLiteral("2"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"2"}));

    // A CMC-7 line typed with its separators is cleaned and found.
    Lista->ComboBox1->SetItemIndex(2);
    Lista->ComboBox1Change(Lista->ComboBox1);
    // Cleaning drops the characters <, > and : and keeps the digits in their order: blocks of 8,
    // 10 and 12 digits become one run of 30, which is written back to the field.
    Lista->Edit8->SetText(QStringLiteral("<23712345<0180000125>000123456789:"));
    Lista->Pesquisa();
    EXPECT_EQ(Lista->Edit8->Text(), QStringLiteral("237123450180000125000123456789"));
    EXPECT_EQ(Chaves(), QStringList({"1"}));

    // The record query is opened with the same criterion.
    Lista->AbreCheque(2, 1);
    EXPECT_TRUE(Lista->Q_Cheque->IsEmpty());
    Lista->AbreCheque(1, 1);
    EXPECT_EQ(Lista->Q_Cheque->FieldByName(QStringLiteral("BANCO"))->AsString(),
              QStringLiteral("Bradesco"));
}

TEST_F(ChequeTela, ABankCodeThatIsNotANumberFailsTheSearch)
{
    Lista->edBanco->SetText(QStringLiteral("ABC"));
    // The conversion error must leave Pesquisa as an exception, not turn into an empty list or a
    // search without the bank.
    EXPECT_THROW(Lista->Pesquisa(), EConvertError);
}

TEST_F(ChequeTela, OneStatusBoxStaysMarked)
{
    // Each pair holds the box the user clears and the box that must be marked in its place:
    // clearing 1 marks 2, while clearing 2 or 3 marks 1. At no point may the filter be left
    // without a status.
    struct {
        TCheckBox *Limpa;
        TCheckBox *Marcada;
    } casos[] = {{Lista->CheckBox1, Lista->CheckBox2},
                 {Lista->CheckBox2, Lista->CheckBox1},
                 {Lista->CheckBox3, Lista->CheckBox1}};
    for (const auto &c : casos) {
        // Every case first marks its own box and clears the other two, because the case before it
        // ended with a different box marked.
        for (TCheckBox *b : {Lista->CheckBox1, Lista->CheckBox2, Lista->CheckBox3})
            b->SetChecked(b == c.Limpa);
        orlex::test::Click(c.Limpa); // the user clears the only marked box
        EXPECT_FALSE(c.Limpa->Checked());
        EXPECT_TRUE(c.Marcada->Checked());
    }
}

TEST_F(ChequeTela, AReaderPacketFillsTheCriterionAndSearches)
{
    Lista->CheckBox3->SetChecked(true);
    // The fields are cut from the digit blocks by position. Block 23712345 gives bank 237 and
    // branch 1234; in 0180000125 the fourth to ninth digits give cheque 000012; in 000123456789
    // the sixth to eleventh give account 345678. No call to Pesquisa follows, so the search is
    // part of receiving the packet.
    Lista->RecebeLeitura(QStringLiteral("23712345<0180000125>000123456789"));
    EXPECT_EQ(Lista->edBanco->Text(), QStringLiteral("237"));
    EXPECT_EQ(Lista->edAgencia->Text(), QStringLiteral("1234"));
    EXPECT_EQ(Lista->edCheque->Text(), QStringLiteral("000012"));
    EXPECT_EQ(Lista->edConta->Text(), QStringLiteral("345678"));
    EXPECT_EQ(Chaves(), QStringList({"1"}));
    // A bad packet fills nothing.
    Script.Answer(mrOk);
    // This packet starts with 999 and its last block has ten digits where the good one has twelve.
    // That the bank still reads 237 shows the fields are not touched before the packet has been
    // accepted.
    Lista->RecebeLeitura(QStringLiteral("99912345<0180000125>0001234567"));
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro na leitura do cheque!"));
    EXPECT_EQ(Lista->edBanco->Text(), QStringLiteral("237"));
}

TEST_F(ChequeTela, ANewChequeTakesItsDefaultsAndIsCheckedBeforeItIsPosted)
{
    TQuery *q = Lista->Q_Cheque;
    // Passing 0 opens the record query without a cheque, ready for Insert, whose defaults are
    // checked next.
    Lista->AbreCheque(0, 1);
    q->Insert();
    auto campo = [q](const char *nome) { return q->FieldByName(QLatin1String(nome)); };
    // The key is taken from the sequence already at Insert, not at Post. SetUp used up 1 to 4, so
    // this is 5.
    EXPECT_EQ(campo("SEQUENCIAL_CHEQUE_PRE")->AsInteger(), 5);
    EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(campo("CODIGO_ESPECIE")->AsString(), QStringLiteral("CHQ"));
    EXPECT_EQ(campo("RAZAO_SOCIAL_LOCAL")->AsString(),
              QStringLiteral("Agropecuária Boa Vista Ltda"));
    // The clock stands at 9:00, which would add 0.375 to the day number. Equality with EncodeDate
    // shows that the default is the bare day.
    EXPECT_DOUBLE_EQ(campo("DATA")->AsFloat(), EncodeDate(2027, 1, 10));
    EXPECT_EQ(campo("CODIGO_INDICE")->AsInteger(), 1);
    EXPECT_EQ(campo("VALOR")->AsFloat(), 0);
    campo("CODIGO_CLIENTE")->SetAsInteger(500);
    campo("VENCIMENTO")->SetAsDateTime(EncodeDate(2027, 2, 1));

    // An expense item, then a currency that is not configured, are refused in that order.
    campo("CODIGO_EMPENHO")->SetAsInteger(20);
    Script.Answer(mrOk);
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' "
                             "ou 'Não Operacionais' !"));
    campo("CODIGO_EMPENHO")->SetAsInteger(10);
    campo("CODIGO_INDICE")->SetAsInteger(9);
    Script.Answer(mrOk);
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Moeda inválida!"));
    // A refused post raises EAbort but keeps the record in insert state with its values, which is
    // why the currency alone can be corrected below and the same record posted.
    EXPECT_EQ(q->State(), dsInsert);

    campo("CODIGO_INDICE")->SetAsInteger(1);
    q->Post();
    // Neither the title kind nor the currency name was set by the test; both are expected to be
    // filled in by the time Post returns.
    EXPECT_EQ(campo("SEQUENCIAL_ESPECIE_TITULO")->AsInteger(), 7);
    EXPECT_EQ(campo("DESCRICAO_INDICE")->AsString(), QStringLiteral("Real"));
    // Post leaves the record in the query's cache. ApplyUpdates sends it to the database and
    // CommitUpdates then clears the cache; without the first, the SELECT below would find no row
    // 5.
    q->ApplyUpdates();
    q->CommitUpdates();
    auto lido = Conexao->Prepare(
        QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, VALOR, CUSTODIA"
                       " FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 5"));
    lido->Reset();
    ASSERT_TRUE(lido->Step());
    EXPECT_EQ(lido->ValueInt64(0), 1);
    EXPECT_EQ(lido->ValueInt64(1), 7);
    // VALOR was never given, so the default 0 is stored: the checks made on this post do not
    // demand an amount.
    EXPECT_EQ(lido->Value(2).toDouble(), 0);
    EXPECT_EQ(lido->ValueInt64(3), 0);
    lido->Reset();
}

TEST_F(ChequeTela, TheRecordScreenChangesTheDueDateAndRefusesABlockedCustomer)
{
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    // The test skips AbreParaAlterar because the list as first shown already has cheque 1 as its
    // single row. Capturing by reference works here since the step runs inside B_AlteraClick,
    // while the test's locals still exist.
    Script.OnModal([&](TForm *) {
        // Being changed: value and customer are read-only, the current due date is not.
        EXPECT_TRUE(tela->E_Valor->ReadOnly());
        EXPECT_FALSE(tela->E_Cliente->Enabled());
        EXPECT_FALSE(tela->E_Vencimento->ReadOnly());
        EXPECT_FALSE(tela->E_Cotacao->Visible()); // national currency
        EXPECT_EQ(tela->L_Empenho->Caption(), QStringLiteral("Empenho"));
        tela->MainTable->FieldByName(QStringLiteral("VENCIMENTO"))
            ->SetAsDateTime(EncodeDate(2027, 2, 20));
        // A blocked customer is refused on leaving the field.
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(502);
        Script.Answer(mrOk);
        EXPECT_THROW(tela->E_ClienteExit(tela->E_Cliente), EAbort);
        EXPECT_EQ(
            Script.Last().Request.Text,
            QStringLiteral("Não é possível realizar esta operação com um cliente bloqueado !"));
        // A valid customer is put back so that the null found next can come from nothing but the
        // agent's exit handler.
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(500);
        // Changing the agent clears the customer; saving without one is refused first.
        tela->E_AgenteExit(tela->E_Agente);
        EXPECT_TRUE(tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->IsNull());
        Script.Answer(mrOk);
        // The refused save leaves the screen open and the record still being edited. The second
        // B_GravaClick therefore works on the same record, with the due date set at the start.
        EXPECT_THROW(tela->B_GravaClick(tela->B_Grava), EAbort);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("É necessário selecionar um cliente!"));
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(500);
        tela->B_GravaClick(tela->B_Grava);
    });
    Lista->DBGrid1->SetFocus();
    Lista->B_AlteraClick(Lista->B_Altera);
    auto lido = Conexao->Prepare(QStringLiteral(
        "SELECT VENCIMENTO FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 1"));
    lido->Reset();
    ASSERT_TRUE(lido->Step());
    EXPECT_DOUBLE_EQ(lido->Value(0).toDouble(), EncodeDate(2027, 2, 20));
    lido->Reset();
}

// The instruction code on leaving it: only instructions meant for cheques and permitted to the
// user pass; the complement follows the instruction; an unknown code only clears the name.
TEST_F(ChequeTela, TheInstructionCodeIsCheckedAndShapesTheComplement)
{
    // One instruction code and what leaving the field must do with it. When Mensagem is not empty
    // the loop stops after checking the message, so the remaining members are not compared for
    // refused codes.
    struct Caso {
        int Codigo;
        const char *Mensagem; // empty: accepted
        bool ComplementoAberto;
        const char *Mascara;
        const char *Complemento;
        const char *Descricao;
    };
    // The order matters, as all codes go through the same open dialog. Code 2 closes the
    // complement and 1 has to open it again; 1 sets a date mask and 5 has to remove it; 5 fills in
    // "." and 99 must leave the complement empty.
    const Caso casos[] = {
        {3, "Instrução inválida para cheques !", true, "", "", ""},
        {4,
         "Operação não permitida! Usuário: \"ORLEX\", não tem permissão na instrução de "
         "cobrança: \"Devolver ao cliente\".  Por favor, verifique!",
         true, "", "", ""},
        {2, "", false, "", ".", "Protestar"},
        {1, "", true, "99/99/0000;1;_", "", "Prorrogar vencimento"},
        {5, "", true, "", ".", "Abater valor"},
        {99, "", true, "", "", ""},
    };
    AbreParaAlterar(1, [&](TF_Cheque_Detalhe *tela) {
        TF_Cheque_Detalhe_Instrucao *dialogo = tela->F_Cheque_Detalhe_Instrucao;
        // This step is queued from inside the outer one and serves the dialog that the click on
        // B_AdicionaInstrucao opens. The click does not return until the dialog closes, so the
        // outer step's locals can be used by reference.
        Script.OnModal([&](TForm *) {
            TDataSet *q = dialogo->MainTable;
            // The date is the server's day and cannot be typed.
            EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DATA"))->AsFloat(),
                             EncodeDate(2027, 1, 10));
            EXPECT_FALSE(dialogo->E_Data->Enabled());
            for (const Caso &c : casos) {
                SCOPED_TRACE(c.Codigo);
                // Both fields are reset so that no case passes on what the previous one left. The
                // "x" matters most for code 99: an empty name afterwards proves that it was
                // cleared.
                q->FieldByName(QStringLiteral("COMPLEMENTO"))->Clear();
                q->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("x"));
                q->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsInteger(c.Codigo);
                if (*c.Mensagem) {
                    Script.Answer(mrOk);
                    EXPECT_THROW(dialogo->E_InstrucaoExit(dialogo->E_Instrucao), EAbort);
                    EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
                    continue;
                }
                dialogo->E_InstrucaoExit(dialogo->E_Instrucao);
                EXPECT_EQ(dialogo->E_Complemento->Enabled(), c.ComplementoAberto);
                EXPECT_EQ(dialogo->E_Complemento->EditMask(), QString::fromUtf8(c.Mascara));
                EXPECT_EQ(q->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
                          QString::fromUtf8(c.Complemento));
                EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO"))->AsString(),
                          QString::fromUtf8(c.Descricao));
            }
            // Saving asks again: a refused code is not posted.
            q->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsInteger(3);
            Script.Answer(mrOk);
            EXPECT_THROW(dialogo->Grava(), EAbort);
            // The record is still being inserted after the refusal, so nothing was posted and
            // leaving the dialog brings up the question about unsaved data.
            EXPECT_EQ(q->State(), dsInsert);
            dialogo->B_SairClick(dialogo->B_Sair);
            // The answer is queued after the exit button was pressed, so it serves a question
            // asked once this step has returned.
            Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        });
        orlex::test::Click(tela->B_AdicionaInstrucao);
        tela->B_SairClick(tela->B_Sair);
    });
    // The cheque started with two instructions, so two means that neither the refused save nor the
    // abandoned dialog wrote anything.
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_CHEQUE")).toInt(), 2);
}

// An instruction added on a cheque being changed: written with the user and the day, listed,
// and the seven columns that instructions change are those stored at that moment, while the
// cheque's other unsaved changes stay on the screen.
TEST_F(ChequeTela, AnAddedInstructionIsWrittenAndTheChequeReadAgain)
{
    AbreParaAlterar(1, [&](TF_Cheque_Detalhe *tela) {
        EXPECT_EQ(tela->Q_Instrucao->RecordCount(), 2);
        // This change stays unsaved until the end. It marks what re-reading the cheque must not
        // overwrite.
        tela->MainTable->FieldByName(QStringLiteral("PORTADOR"))
            ->SetAsString(QStringLiteral("Caixa"));
        // What the database does on the instruction's insert, here done beforehand.
        Conexao->Execute(QStringLiteral(
            "UPDATE ORLEX_FIN.CHEQUE_PRE SET VENCIMENTO = TO_DATE('20/02/2027', 'DD/MM/YYYY'),"
            " DATA_BAIXA_PERDA = TO_DATE('09/01/2027', 'DD/MM/YYYY') WHERE SEQUENCIAL_CHEQUE_PRE = "
            "1"));
        TF_Cheque_Detalhe_Instrucao *dialogo = tela->F_Cheque_Detalhe_Instrucao;
        Script.OnModal([&](TForm *) {
            TDataSet *q = dialogo->MainTable;
            q->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->SetAsInteger(1);
            dialogo->E_InstrucaoExit(dialogo->E_Instrucao);
            q->FieldByName(QStringLiteral("COMPLEMENTO"))
                ->SetAsString(QStringLiteral("20/02/2027"));
            q->FieldByName(QStringLiteral("OBSERVACAO"))
                ->SetAsString(QStringLiteral("Pedido do cliente"));
            dialogo->B_GravaClick(dialogo->B_Grava);
        });
        orlex::test::Click(tela->B_AdicionaInstrucao);
        EXPECT_EQ(tela->Q_Instrucao->RecordCount(), 3);
        // The two dates were changed by the UPDATE alone, never on the screen, so finding them in
        // MainTable proves they were read from the database. PORTADOR was changed on the screen
        // alone, so "Caixa" proves that the rest of the record was not reloaded.
        TField *f = tela->MainTable->FieldByName(QStringLiteral("VENCIMENTO"));
        EXPECT_DOUBLE_EQ(f->AsFloat(), EncodeDate(2027, 2, 20));
        EXPECT_DOUBLE_EQ(
            tela->MainTable->FieldByName(QStringLiteral("DATA_BAIXA_PERDA"))->AsFloat(),
            EncodeDate(2027, 1, 9));
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("PORTADOR"))->AsString(),
                  QStringLiteral("Caixa"));
        EXPECT_EQ(tela->MainTable->State(), dsEdit);
        tela->B_GravaClick(tela->B_Grava);
    });
    // The newest row is found by its highest key. The indexes below count the selected columns
    // from 0, so 1 is DATA and 5 is USUARIO_CRIACAO.
    auto q = Conexao->Prepare(QStringLiteral(
        "SELECT CODIGO_INSTRUCAO_COBRANCA, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, USUARIO_CRIACAO"
        "  FROM ORLEX_FIN.INSTRUCAO_CHEQUE WHERE ID_INSTRUCAO_CHEQUE ="
        " (SELECT MAX(ID_INSTRUCAO_CHEQUE) FROM ORLEX_FIN.INSTRUCAO_CHEQUE)"));
    q->Reset();
    ASSERT_TRUE(q->Step());
    EXPECT_EQ(q->ValueInt64(0), 1);
    EXPECT_DOUBLE_EQ(q->Value(1).toDouble(), EncodeDate(2027, 1, 10));
    EXPECT_EQ(q->Value(3).toString(), QStringLiteral("20/02/2027"));
    EXPECT_EQ(q->Value(4).toString(), QStringLiteral("Pedido do cliente"));
    EXPECT_EQ(q->Value(5).toString(), QStringLiteral("ORLEX"));
    q->Reset();
    EXPECT_EQ(Le(QStringLiteral(
                     "SELECT PORTADOR FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 1"))
                  .toString(),
              QStringLiteral("Caixa"));
}

// Deleting: refused for an instruction the user may not use, else after the question.
TEST_F(ChequeTela, AnInstructionIsDeletedOnlyWithItsPermission)
{
    AbreParaAlterar(1, [&](TF_Cheque_Detalhe *tela) {
        TQuery *q = tela->Q_Instrucao;
        q->First(); // instruction 4, restricted
        // The refusal and the later deletion both depend on the order of the rows, so a changed
        // order stops the step here, before any row is deleted.
        ASSERT_EQ(q->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->AsInteger(), 4);
        Script.Answer(mrOk);
        EXPECT_THROW(tela->B_ExcluiInstrucaoClick(tela->B_ExcluiInstrucao), EAbort);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Operação não permitida! Usuário: \"ORLEX\", não tem permissão "
                                 "na instrução de cobrança.  Por favor, verifique!"));
        q->Next();
        Script.Answer(mrYes);
        // The refusal was checked through B_ExcluiInstrucao and the deletion goes through Exclui1.
        // The row deleted is the query's current one, hence the Next before it.
        tela->Exclui1Click(tela->Exclui1);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
        tela->B_SairClick(tela->B_Sair);
    });
    // The screen was left with the exit button, without saving, and the row is gone all the same:
    // a deletion is written at once and does not wait for the cheque to be saved.
    EXPECT_EQ(
        Le(QStringLiteral(
               "SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_CHEQUE WHERE ID_INSTRUCAO_CHEQUE = 2"))
            .toInt(),
        0);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_CHEQUE")).toInt(), 1);
}

// Adding an instruction to a cheque being inserted saves the cheque first, even when the
// dialog is then cancelled.
TEST_F(ChequeTela, AddingToANewChequeSavesTheChequeFirst)
{
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    Lista->AbreCheque(0, 1);
    // Everything in this step runs inside the NovoRegistro call at the end of the test, which
    // opens the screen on a new cheque.
    Script.OnModal([&](TForm *) {
        TDataSet *q = tela->MainTable;
        ASSERT_EQ(q->State(), dsInsert);
        // Receipt day fixed by the configuration (ALTERAR_EMISSAO_CHEQUE 0).
        EXPECT_TRUE(tela->E_Data->ReadOnly());
        // Customer, item and due date are filled in so that the cheque can be saved when the
        // instruction is added. The amount 250 is what the test looks for afterwards.
        q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(500);
        q->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsInteger(10);
        q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(EncodeDate(2027, 3, 1));
        q->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(250);
        Script.OnModal([&](TForm *f) {
            Script.Answer(mrNo); // the new instruction is not saved
            static_cast<TF_Cheque_Detalhe_Instrucao *>(f)->B_SairClick(nullptr);
        });
        orlex::test::Click(tela->B_AdicionaInstrucao);
        // The change from insert to edit state shows that the cheque was stored and is still open
        // on the screen, although the instruction was given up.
        EXPECT_EQ(q->State(), dsEdit);
        tela->B_SairClick(tela->B_Sair);
    });
    tela->NovoRegistro(Lista->Q_Cheque);
    EXPECT_DOUBLE_EQ(
        Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 5"))
            .toDouble(),
        250);
}

// The pages of a settled cheque: the settlement history from its sources with the received
// total, and the cancelled settlements of the cheque, newest first.
TEST_F(ChequeTela, TheHistoryPagesShowTheChequesSettlementsAndCancellations)
{
    // Cheque 3 is the settled one; it can be opened because AbreParaAlterar widens the status
    // filter.
    AbreParaAlterar(3, [&](TF_Cheque_Detalhe *tela) {
        QStringList linhas;
        TQuery *b = tela->Q_Baixa;
        for (b->First(); !b->Eof(); b->Next())
            linhas << QStringList{b->FieldByName(QStringLiteral("TIPO"))->AsString(),
                                  b->FieldByName(QStringLiteral("HISTORICO"))->AsString(),
                                  b->FieldByName(QStringLiteral("ESPECIE"))->AsString(),
                                  b->FieldByName(QStringLiteral("ACRESCIMOS"))->DisplayText(),
                                  b->FieldByName(QStringLiteral("DESCONTOS"))->DisplayText()}
                          .join(u'|');
        EXPECT_EQ(linhas,
                  QStringList({QStringLiteral("Baixa|Depósito|BAI|1,50|0,40"),
                               QStringLiteral("Devolução|Insuficiência de fundos||0,00|0,00")}));
        // The loop above ended past the last row, so the query is moved back to a row before the
        // total is read.
        b->First();
        EXPECT_EQ(b->FieldByName(QStringLiteral("VALOR_RECEBIDO"))->DisplayText(),
                  QStringLiteral("91,00"));
        QStringList cancelamentos;
        TQuery *c = tela->Q_HistoricoCancelamento;
        for (c->First(); !c->Eof(); c->Next())
            cancelamentos << c->FieldByName(QStringLiteral("VALOR"))->DisplayText();
        EXPECT_EQ(cancelamentos,
                  QStringList({QStringLiteral("10,00"), QStringLiteral("1.234,50")}));
        EXPECT_EQ(tela->PageControl1->ActivePage(), tela->TS_Documento);
        tela->B_SairClick(tela->B_Sair);
    });
}

// The agent search refuses a blocked agent; F3 presses a search only while it is enabled.
TEST_F(ChequeTela, SearchesFillTheCodeAndRefuseABlockedAgent)
{
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    Lista->AbreCheque(0, 1);
    Script.OnModal([&](TForm *) {
        TDataSet *q = tela->MainTable;
        // Two things are queued for one click: the choice of agent 41 in the search dialog, then
        // the answer to the refusal that follows it.
        EscolheNaPesquisa(1, QStringLiteral("41"));
        Script.Answer(mrOk);
        tela->B_AgenteClick(tela->B_Agente);
        EXPECT_EQ(
            Script.Last().Request.Text,
            QStringLiteral("Não é possível realizar esta operação com um agente bloqueado !"));
        // The refused agent must not stay in the record, so the code is still null after the
        // message.
        EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->IsNull());
        EscolheNaPesquisa(1, QStringLiteral("40"));
        int f3 = VK_F3;
        tela->CodigoKeyDown(tela->E_Agente, f3, TShiftState());
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsInteger(), 40);
        EXPECT_EQ(q->FieldByName(QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE"))->AsString(),
                  QStringLiteral("Paulo Vendas"));
        // With an agent the customer search offers only the agent's customers.
        Conexao->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE"
                           " (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (501, 40)"));
        Script.OnModal([](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal *>(f);
            EXPECT_EQ(p->Query->RecordCount(), 1);
            p->B_OKClick(p->B_OK);
        });
        tela->B_ClienteClick(tela->B_Cliente);
        EXPECT_EQ(q->FieldByName(QStringLiteral("CLIENTE"))->AsString(),
                  QStringLiteral("Fazenda Santa Rita Ltda"));
        EscolheNaPesquisa(1, QStringLiteral("341"));
        tela->B_BancoClick(tela->B_Banco);
        EXPECT_EQ(q->FieldByName(QStringLiteral("BANCO"))->AsString(), QStringLiteral("Itaú"));
        // A disabled search is not pressed by F3.
        tela->B_Banco->SetEnabled(false);
        // No step is queued for a search here, so a dialog opened by this key press would find
        // none prepared for it.
        tela->CodigoKeyDown(tela->E_Banco, f3, TShiftState());
        tela->B_SairClick(tela->B_Sair);
        Script.Answer(mrNo);
    });
    tela->NovoRegistro(Lista->Q_Cheque);
}

// The revenue item on leaving it, with and without the unified chart of accounts.
TEST_F(ChequeTela, TheRevenueItemIsCheckedOnLeavingIt)
{
    // Item 11 is inactive and item 12 is not marked for finance. Item 12 also gets an account in
    // company 1, which separates the last two cases: with the unified chart, 10 is refused as an
    // account and 12 gets past that to the finance check.
    Conexao->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO, ATIVO)"
        "  VALUES (11, 'Vendas antigas', 1, 0);\n"
        "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO,"
        "  TIPO_EMPENHO_FINANCEIRO) VALUES (12, 'Bonificações', 1, 0);\n"
        "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA)"
        "  VALUES (1, 1, 12);\n"));
    const struct {
        int Unificado, Empenho;
        const char *Mensagem; // empty: accepted
    } casos[] = {
        {0, 10, ""},
        {0, 11, "Empenho Desativado!!"},
        {0, 12, "Empenho não ativado para Financeiro!!"},
        {1, 10, "Conta Contábil não permitida!!"},
        {1, 12, "Conta Contábil não ativada para Financeiro!!"},
    };
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    Lista->AbreCheque(0, 1);
    Script.OnModal([&](TForm *) {
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Empenho);
            // The setting changes while the screen is already open, so the exit handler has to
            // read it each time and may not keep the value found on opening.
            Conexao->Execute(
                QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = ") +
                QString::number(c.Unificado));
            // The code is written both to the record and to the edit's text, since nothing is
            // typed here and the exit handler is called directly.
            tela->MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->SetAsInteger(c.Empenho);
            tela->E_Empenho->SetText(QString::number(c.Empenho));
            if (*c.Mensagem) {
                Script.Answer(mrOk);
                EXPECT_THROW(tela->E_EmpenhoExit(tela->E_Empenho), EAbort);
                EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            } else {
                tela->E_EmpenhoExit(tela->E_Empenho);
            }
        }
        tela->B_SairClick(tela->B_Sair);
        Script.Answer(mrNo);
    });
    tela->NovoRegistro(Lista->Q_Cheque);
}

// A company of the "ESCO" activity brings its cost object; a cheque stored in a currency that
// is not configured shows the day's quotation line, and a change of it is refused.
TEST_F(ChequeTela, TheCompanyBringsItsCostObjectAndAForeignCurrencyShowsItsLine)
{
    // Cheque 1 is moved to currency 9 directly in the table, because the screens refuse that
    // currency. The list was loaded earlier, but AbreParaAlterar searches again before opening the
    // cheque.
    Conexao->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (7, "
        "'Escola');\n"
        "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, RAMO_ATIVIDADE,"
        "  CODIGO_OBJETO_CUSTO) VALUES (2, 'Colégio Boa Vista', '11444777000242', 'SP', 'ESCO', "
        "7);\n"
        "UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_INDICE = 9 WHERE SEQUENCIAL_CHEQUE_PRE = 1;\n"));
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    Lista->AbreCheque(0, 1);
    Script.OnModal([&](TForm *) {
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(2);
        // The test sets just the company code. The cost object 7, its description and the
        // company's name all have to come from leaving the field.
        tela->E_EmpresaExit(tela->E_Empresa);
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->AsInteger(),
                  7);
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("OBJETO_CUSTO"))->AsString(),
                  QStringLiteral("Escola"));
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->AsString(),
                  QStringLiteral("Colégio Boa Vista"));
        tela->B_SairClick(tela->B_Sair);
        Script.Answer(mrNo);
    });
    tela->NovoRegistro(Lista->Q_Cheque);

    AbreParaAlterar(1, [&](TF_Cheque_Detalhe *t) {
        EXPECT_TRUE(t->E_Cotacao->Visible());
        Script.Answer(mrOk);
        // The stored currency 9 can be displayed, but leaving the field checks it again and gives
        // the same refusal as posting does.
        EXPECT_THROW(t->E_MoedaExit(t->E_Moeda), EAbort);
        EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Moeda inválida!"));
        t->B_SairClick(t->B_Sair);
    });
}

// The read-only view of each opener: nothing can be changed, exits change nothing, the
// instruction buttons are off; the follow-up disables its fields, the history hides saving.
TEST_F(ChequeTela, TheReadOnlyViewChangesNothing)
{
    // ConsultaCheque opens the screen itself, so the form is taken from the step's argument. Each
    // of the two calls needs its own step queued before it.
    Script.OnModal([&](TForm *f) {
        auto *tela = static_cast<TF_Cheque_Detalhe *>(f);
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("NUMERO_CHEQUE"))->AsString(),
                  QStringLiteral("000012"));
        EXPECT_TRUE(tela->E_Portador->ReadOnly());
        EXPECT_FALSE(tela->E_Valor->Enabled());
        EXPECT_FALSE(tela->B_AdicionaInstrucao->Enabled());
        EXPECT_FALSE(tela->B_ExcluiInstrucao->Enabled());
        EXPECT_TRUE(tela->B_Sair->Enabled());
        tela->E_ObjetoCustoExit(tela->E_ObjetoCusto);
        // Writing to a field would need the record in edit state. Still browsing after the exit
        // handler shows that it changed nothing.
        EXPECT_EQ(tela->MainTable->State(), dsBrowse);
        tela->B_SairClick(tela->B_Sair);
    });
    orlex::collection::ConsultaCheque(1, 1,
                                      orlex::collection::TOrigemConsultaCheque::Acompanhamento);
    Script.OnModal([&](TForm *f) {
        auto *tela = static_cast<TF_Cheque_Detalhe *>(f);
        EXPECT_FALSE(tela->Grava1->Visible());
        // The shortcut is removed as well as the menu item hidden, so saving cannot be reached
        // from the keyboard either.
        EXPECT_EQ(tela->Grava1->ShortCut(), 0);
        EXPECT_TRUE(tela->E_Valor->Enabled()); // read-only, not disabled, on this road
        EXPECT_TRUE(tela->E_Valor->ReadOnly());
        tela->B_SairClick(tela->B_Sair);
    });
    orlex::collection::ConsultaCheque(1, 1,
                                      orlex::collection::TOrigemConsultaCheque::HistoricoCliente);
    // The exact list also shows that neither view opened another modal form along the way.
    EXPECT_EQ(Script.ModalForms(), (std::vector<QString>{QStringLiteral("TF_Cheque_Detalhe"),
                                                         QStringLiteral("TF_Cheque_Detalhe")}));
}

// The list's "&Leitor": the port's own settings dialog (nothing stored), then the port opens
// and the reader's packets reach the search.
TEST_F(ChequeTela, TheReaderButtonShowsThePortSettingsAndOpensThePort)
{
    // The test needs a pair of linked serial ports, made with socat. GTEST_SKIP returns from the
    // test at this point, before the reader is switched on in the configuration.
    TParSerial par;
    if (!par.Pronto())
        GTEST_SKIP() << "socat is not installed";
    Conexao->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_LEITOR_CHEQUE = 1"));
    // The list was first shown in SetUp, with the reader still off. It is hidden and shown again
    // so that the new setting takes effect.
    Lista->Hide();
    orlex::test::ShowActive(Lista.get()); // no settings row: no port, no message
    EXPECT_TRUE(Lista->B_Porta->Visible());
    EXPECT_FALSE(Lista->Leitor->Porta()->Connected());
    const QString porta = par.Porta();
    // The settings dialog is a plain QDialog with its own event loop inside B_PortaClick, so a
    // timer queued beforehand fills it in once that loop runs. The port name is captured by value
    // because the timer fires later.
    QTimer::singleShot(0, [porta] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->findChild<QComboBox *>(QStringLiteral("Porta"))->setCurrentText(porta);
        d->findChild<QComboBox *>(QStringLiteral("Velocidade"))
            ->setCurrentText(QStringLiteral("9600"));
        d->accept();
    });
    Lista->B_PortaClick(Lista->B_Porta);
    ASSERT_TRUE(Lista->Leitor->Porta()->Connected());
    EXPECT_EQ(Lista->Leitor->Porta()->BaudRate(), TBaudRate::br9600);
    EXPECT_EQ(Lista->Led_Leitor->Hint(), QStringLiteral("Leitor Ativado"));
    // The port is open with the chosen values, yet the settings table is still empty: the choice
    // is used and not saved.
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_PCP.PARAMETRO_BALANCA")).toInt(), 0);
    // The settings dialog took the focus, so the list is made the active form again before a
    // packet is sent, and the ASSERT stops the test if that fails.
    orlex::test::ShowActive(Lista.get());
    ASSERT_EQ(Screen->ActiveForm(), Lista.get());
    // The line goes out framed by the control characters 0x02 and 0x03, with the separators < and
    // : at its ends. It has the same digits as the packet in the reader test, so it must give the
    // same number and find cheque 1.
    par.Envia(QByteArray("\x02<23712345<0180000125>000123456789:\x03"), 500);
    EXPECT_EQ(Lista->edCheque->Text(), QStringLiteral("000012"));
    EXPECT_EQ(Chaves(), QStringList({"1"}));
}

} // namespace
