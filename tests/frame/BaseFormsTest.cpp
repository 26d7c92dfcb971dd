// The plain and dialog bases: their layouts, Enter moving to the next control (in a data grid
// to the next column), the exit and OK/Cancel rules, the current window's name and the
// ordering by a clicked title.
#include "frame/BaseFormKeys.h"
#include "frame/C_Consult_Form.h"
#include "frame/C_Consult_Form5.h"
#include "frame/C_DETAIL_FORM.h"
#include "frame/C_Dialog_Form7.h"
#include "frame/C_Filter.h"
#include "frame/C_Filter5.h"
#include "frame/C_Global_Form7.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using TFabrica = std::function<TForm *()>;
// Turns the static Create of a window class into a callable, so one table can hold different
// classes behind the same TForm pointer. Each call makes a new window with no owner, which is why
// the tests put the result in a unique_ptr.
template <class T> TFabrica Fabrica()
{
    return [] { return T::Create(nullptr); };
}

// googletest builds a new Bases object for each test, so a script entry queued in one test cannot
// answer a window of the next. The application is made once, before the first test, because Qt
// needs it before any widget exists.
class Bases : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    orlex::test::TUiScript Script;
};

TEST_F(Bases, LayoutsHaveTheirCaptionsHintsAndSizes)
{
    struct TCaso {
        const char *Classe;
        TFabrica Cria;
        const char *Componente; // nullptr: the window itself
        const char *Caption;
        const char *Hint;
    };
    const TCaso casos[] = {
        {"TF_Global_Form", Fabrica<TF_Global_Form>(), nullptr, "<Inserir um Título>", ""},
        {"TF_Single_Form", Fabrica<TF_Single_Form>(), "B_Sair", "&Sair", "Cerra la pantalla"},
        {"TF_Single_Form5", Fabrica<TF_Single_Form5>(), "B_Sair", "&Sair", "Fechar a tela"},
        {"TCF_Dialog_Form7", Fabrica<TCF_Dialog_Form7>(), "B_OK", "&OK", "Confirma a operação"},
        {"TCF_Dialog_Form7", Fabrica<TCF_Dialog_Form7>(), "B_Cancela", "&Cancela",
         "Cancelar a operação"},
        {"TFilter", Fabrica<TFilter>(), nullptr, "Filter", ""},
        {"TFilter", Fabrica<TFilter>(), "B_Cancela", "&Cancela", ""},
        {"TFilter5", Fabrica<TFilter5>(), "SpeedButton2", "&OK", ""},
        {"TFilter5", Fabrica<TFilter5>(), "SpeedButton1", "&Cancela", ""},
        {"TDetail_Form", Fabrica<TDetail_Form>(), "B_OK", "&OK", "Grava e insere um novo registro"},
        {"TDetail_Form", Fabrica<TDetail_Form>(), "B_Sair", "&Cancela", "Fechar a tela"},
        {"TF_Consult_Form", Fabrica<TF_Consult_Form>(), "b_grafico", "&Gráfico", "Exibe gráfico"},
        {"TF_Consult_Form", Fabrica<TF_Consult_Form>(), "b_imprime", "&Imprime",
         "Imprime os dados"},
        {"TF_Consult_Form5", Fabrica<TF_Consult_Form5>(), "B_Sair", "&Sair", "Fechar a janela"},
        {"TF_Consult_Form5", Fabrica<TF_Consult_Form5>(), "B_Localiza", "&Localizar",
         "Localiza um registro"},
        {"TF_Consult_Form5", Fabrica<TF_Consult_Form5>(), "b_detalhe", "&Detalhes",
         "Exibir detalhes do item selecionado"},
        {"TF_Consult_Form5", Fabrica<TF_Consult_Form5>(), "b_imprime", "&Imprime",
         "Imprimir os dados da consulta"},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(std::string(caso.Classe) + " " + (caso.Componente ? caso.Componente : ""));
        // A new window for each row, so a class listed twice is read as freshly created both
        // times.
        std::unique_ptr<TForm> f(caso.Cria());
        EXPECT_EQ(f->ClassName(), caso.Classe);
        // A missing component and one that is not a control both give null here, so the assertion
        // below catches either. It ends the whole test, and the remaining rows are then not tried.
        auto *c =
            caso.Componente ? dynamic_cast<TControl *>(f->FindComponent(caso.Componente)) : f.get();
        ASSERT_NE(c, nullptr);
        // The table holds UTF-8 bytes, so accented texts such as "Fechar a operação" style
        // captions need an explicit conversion before they can be compared.
        EXPECT_EQ(c->Caption(), QString::fromUtf8(caso.Caption));
        EXPECT_EQ(c->Hint(), QString::fromUtf8(caso.Hint));
        EXPECT_NE(f->FindComponent("Panel_ToolBar"), nullptr);
    }
    // Every base, with its client size where it has one of its own; a picture of each.
    const std::pair<TFabrica, QSize> tamanhos[] = {
        {Fabrica<TF_Global_Form>(), {400, 212}},   {Fabrica<TF_Single_Form>(), {400, 212}},
        {Fabrica<TF_Global_Form5>(), {398, 210}},  {Fabrica<TF_Single_Form5>(), {398, 210}},
        {Fabrica<TCF_Global_Form7>(), {615, 335}}, {Fabrica<TCF_Dialog_Form7>(), {615, 335}},
        {Fabrica<TFilter>(), {356, 148}},          {Fabrica<TFilter5>(), {405, 187}},
        {Fabrica<TDetail_Form>(), {474, 257}},     {Fabrica<TF_Consult_Form>(), {489, 235}},
        {Fabrica<TF_Consult_Form5>(), {398, 210}},
    };
    for (const auto &[cria, tamanho] : tamanhos) {
        std::unique_ptr<TForm> f(cria());
        EXPECT_EQ(QSize(f->ClientWidth(), f->ClientHeight()), tamanho)
            << f->ClassName().toStdString();
        EXPECT_FALSE(orlex::test::SavePicture(f.get(), f->ClassName()).isEmpty());
        // The frame: a 37-pixel tool-bar panel; buttons of 67 × 25 in the dialog bases.
        auto *painel = dynamic_cast<TPanel *>(f->FindComponent("Panel_ToolBar"));
        auto *barra = dynamic_cast<TToolBar *>(f->FindComponent("ToolBar1"));
        ASSERT_TRUE(painel && barra);
        EXPECT_EQ(painel->Height(), 37);
        // The prefix covers both TFilter and TFilter5. With TCF_Dialog_Form7 and TDetail_Form that
        // makes four windows with 67 by 25 buttons; the other seven in the table, the consult
        // forms among them, are held to 70 by 26.
        const bool dialogo = f->ClassName() == "TCF_Dialog_Form7" ||
                             f->ClassName().startsWith("TFilter") ||
                             f->ClassName() == "TDetail_Form";
        EXPECT_EQ(QSize(barra->ButtonWidth(), barra->ButtonHeight()),
                  dialogo ? QSize(67, 25) : QSize(70, 26))
            << f->ClassName().toStdString();
    }
    std::unique_ptr<TF_Consult_Form5> consulta(TF_Consult_Form5::Create(nullptr));
    EXPECT_FALSE(consulta->b_grafico->Visible());
    // The tool bar from left to right: the divider stands after Sair, before Localizar.
    std::vector<std::pair<int, QString>> barra;
    // The index of a control need not be its place on the screen, so the visible ones are
    // collected with their left edge and sorted by it. Hidden buttons such as b_grafico drop out,
    // as does anything no wider than one pixel.
    for (int i = 0; i < consulta->ToolBar1->ControlCount(); ++i)
        if (TControl *c = consulta->ToolBar1->Controls(i); c->Visible() && c->Width() > 1)
            barra.emplace_back(c->Left(), c->Name());
    std::sort(barra.begin(), barra.end());
    QStringList ordem;
    for (const auto &[x, nome] : barra)
        ordem.append(nome);
    EXPECT_EQ(ordem.join(u','), "B_Sair,ToolButton1,B_Localiza,b_detalhe,b_imprime");
    EXPECT_TRUE(consulta->BorderIcons() & biMaximize);
    std::unique_ptr<TF_Single_Form5> sair(TF_Single_Form5::Create(nullptr));
    EXPECT_EQ(sair->Sair1->Caption(), "&Sair");
    EXPECT_EQ(sair->Sair1->ShortCut(), TextToShortCut("Esc"));
    std::unique_ptr<TF_Single_Form> salir(TF_Single_Form::Create(nullptr));
    EXPECT_EQ(salir->Sair1->Caption(), "&Salir");
}

// Two edits with a memo between them, added to the base's window.
struct TControles {
    TEdit *Edit1, *Edit2;
    TMemo *Memo1;
};
// The window given is the owner as well as the parent, so the controls go with it and the returned
// pointers must not be used after it is destroyed. The initializer follows the order of the
// members: both edits first, then the memo.
TControles AdicionaControles(TForm *f)
{
    TControles c{new TEdit(f), new TEdit(f), new TMemo(f)};
    c.Edit1->SetParent(f);
    c.Memo1->SetParent(f);
    c.Edit2->SetParent(f);
    c.Edit1->SetBounds(8, 50, 100, 22);
    c.Memo1->SetBounds(8, 80, 100, 50);
    c.Edit2->SetBounds(8, 140, 100, 22);
    // A tab position counts among the controls of one parent, so it is set once all three have
    // theirs. The memo gets position 1 although it was created last, which puts it between the
    // edits for Enter to meet.
    c.Edit1->SetTabOrder(0);
    c.Memo1->SetTabOrder(1);
    c.Edit2->SetTabOrder(2);
    return c;
}

TEST_F(Bases, EnterMovesToTheNextControlAndMemosKeepItWhereTheBaseSaysSo)
{
    const std::tuple<const char *, TFabrica, bool> casos[] = {
        {"TF_Single_Form", Fabrica<TF_Single_Form>(), false},
        {"TF_Single_Form5", Fabrica<TF_Single_Form5>(), true},
        {"TCF_Global_Form7", Fabrica<TCF_Global_Form7>(), false},
        {"TFilter", Fabrica<TFilter>(), true},
        {"TFilter5", Fabrica<TFilter5>(), false},
    };
    // The last value of a row, memoFica, says whether the memo keeps Enter. The first Enter,
    // pressed in an edit, must move on in every row; only the second one, pressed in the memo,
    // depends on it.
    for (const auto &[classe, cria, memoFica] : casos) {
        SCOPED_TRACE(classe);
        std::unique_ptr<TForm> f(cria());
        TControles c = AdicionaControles(f.get());
        orlex::test::ShowActive(f.get());
        c.Edit1->SetFocus();
        orlex::test::Press(f.get(), Qt::Key_Return);
        EXPECT_EQ(orlex::test::Focused(f.get()), c.Memo1);
        // The typed letter makes the second Enter visible in the text: "a" becomes "a\n" where the
        // memo keeps the key. Where the focus moves on, the text must still be "a", so the key may
        // not do both.
        orlex::test::Type(c.Memo1, QStringLiteral("a"));
        orlex::test::Press(f.get(), Qt::Key_Return);
        if (memoFica) {
            EXPECT_EQ(orlex::test::Focused(f.get()), c.Memo1);
            EXPECT_EQ(c.Memo1->Text(), "a\n");
        } else {
            EXPECT_EQ(orlex::test::Focused(f.get()), c.Edit2);
            EXPECT_EQ(c.Memo1->Text(), "a");
        }
    }
}

// A grid view of rows and columns that is not a data grid, as the richer grids are.
class TGradeVisao : public TWinControl {
public:
    // The class is local to this test, so no base can know it by its type; the QTreeView inside is
    // what makes it a grid view.
    explicit TGradeVisao(TComponent *owner) : TWinControl(owner, new QTreeView) {}
};

// Lists and combo boxes are neither memos nor grids: Enter leaves them in every base; a grid
// view keeps it where the base says so.
TEST_F(Bases, EnterLeavesListsAndComboBoxesAndGridViewsWhereTheBaseSaysSo)
{
    // These values are about grid views and differ from those for memos: TFilter keeps Enter in a
    // memo but not in a grid view, while TF_Single_Form5 keeps it in both.
    const std::tuple<const char *, TFabrica, bool> bases[] = {
        {"TF_Single_Form", Fabrica<TF_Single_Form>(), false},
        {"TF_Single_Form5", Fabrica<TF_Single_Form5>(), true},
        {"TCF_Global_Form7", Fabrica<TCF_Global_Form7>(), false},
        {"TFilter", Fabrica<TFilter>(), false},
        {"TFilter5", Fabrica<TFilter5>(), false},
    };
    const std::tuple<const char *, std::function<TWinControl *(TForm *)>, bool> controles[] = {
        {"TComboBox",
         [](TForm *f) {
             auto *c = new TComboBox(f);
             c->SetItems({QStringLiteral("um"), QStringLiteral("dois")});
             return c;
         },
         false},
        {"TListBox",
         [](TForm *f) {
             auto *c = new TListBox(f);
             c->SetItems({QStringLiteral("um"), QStringLiteral("dois")});
             return c;
         },
         false},
        {"grid view", [](TForm *f) { return new TGradeVisao(f); }, true},
    };
    // Five bases by three controls give fifteen windows, each with the control at tab position 0
    // and an edit at 1 as the place for Enter to go.
    for (const auto &[classe, cria, gradeFica] : bases)
        for (const auto &[tipo, controle, eGrade] : controles) {
            SCOPED_TRACE(std::string(classe) + " " + tipo);
            std::unique_ptr<TForm> f(cria());
            TWinControl *c = controle(f.get());
            c->SetParent(f.get());
            c->SetBounds(8, 50, 100, 60);
            c->SetTabOrder(0);
            auto *depois = new TEdit(f.get());
            depois->SetParent(f.get());
            depois->SetBounds(8, 120, 100, 22);
            depois->SetTabOrder(1);
            orlex::test::ShowActive(f.get());
            c->SetFocus();
            orlex::test::Press(f.get(), Qt::Key_Return);
            // Both conditions must hold for the focus to stay, which happens in one of the fifteen
            // cases: the grid view in TF_Single_Form5. A combo box in that same base still passes
            // the focus to the edit.
            EXPECT_EQ(orlex::test::Focused(f.get()), eGrade && gradeFica ? c : depois);
        }
}

TEST_F(Bases, EnterInADataGridSelectsTheNextColumnWrappingToTheFirst)
{
    auto session = orlex::test::NewSuiteDatabase();
    // The queries find this database by its name, so it must be named and given its session before
    // one opens. It is declared outside the loop and therefore outlives every window and the query
    // that window owns.
    TDatabase database;
    database.SetDatabaseName(QStringLiteral("Data_Base"));
    database.SetHandle(session);
    const std::pair<const char *, TFabrica> bases[] = {
        {"TF_Single_Form", Fabrica<TF_Single_Form>()},
        {"TF_Single_Form5", Fabrica<TF_Single_Form5>()},
        {"TCF_Global_Form7", Fabrica<TCF_Global_Form7>()},
        {"TFilter", Fabrica<TFilter>()},
        {"TFilter5", Fabrica<TFilter5>()},
    };
    for (const auto &[classe, cria] : bases) {
        SCOPED_TRACE(classe);
        std::unique_ptr<TForm> f(cria());
        auto *query = new TQuery(f.get());
        query->SetDatabaseName(QStringLiteral("Data_Base"));
        // One row of three columns, with indexes 0 to 2. Starting from 1, the first Enter gives 2
        // and the second wraps to 0, so two key presses cover both the plain step and the wrap.
        query->SQL()->SetText(QStringLiteral("select 1 a, 2 b, 3 c from dual"));
        auto *source = new TDataSource(f.get());
        source->SetDataSet(query);
        auto *grade = new TDBGrid(f.get());
        grade->SetParent(f.get());
        grade->SetBounds(8, 50, 300, 90);
        grade->SetDataSource(source);
        query->Open();
        orlex::test::ShowActive(f.get());
        grade->SetFocus();
        grade->SetSelectedIndex(1);
        orlex::test::Press(f.get(), Qt::Key_Return);
        EXPECT_EQ(grade->SelectedIndex(), 2);
        orlex::test::Press(f.get(), Qt::Key_Return);
        EXPECT_EQ(grade->SelectedIndex(), 0);
        // Wrapping must not hand the focus on: unlike an edit, a data grid keeps it in all five
        // bases, even after the last column.
        EXPECT_EQ(orlex::test::Focused(f.get()), grade);
        f.reset();
    }
}

TEST_F(Bases, EscClicksTheExitButtonSoThatTheDescendantsHandlerRuns)
{
    const std::pair<const char *, TFabrica> casos[] = {
        {"TF_Single_Form", Fabrica<TF_Single_Form>()},
        {"TF_Single_Form5", Fabrica<TF_Single_Form5>()},
        {"TF_Consult_Form5", Fabrica<TF_Consult_Form5>()},
    };
    for (const auto &[classe, cria] : casos) {
        SCOPED_TRACE(classe);
        std::unique_ptr<TForm> f(cria());
        auto *sair = dynamic_cast<TSpeedButton *>(f->FindComponent("B_Sair"));
        ASSERT_NE(sair, nullptr);
        int cliques = 0;
        // The handler is copied before it is replaced. The wrapper calls this copy; calling the
        // button's OnClick instead would call the wrapper itself without end.
        TNotifyEvent herdado = sair->OnClick;
        sair->OnClick = [&cliques, herdado](TObject *s) {
            ++cliques;
            herdado(s);
        };
        // The script is queued before ShowModal, because that call returns only when the window
        // has closed and nothing after it could press the key.
        Script.OnModal([](TForm *m) {
            // Qt delivers a shortcut only to an active window, so an Esc sent before activation
            // could be lost and leave the modal loop running.
            EXPECT_TRUE(QTest::qWaitForWindowActive(m->Widget()));
            orlex::test::Press(m, Qt::Key_Escape);
        });
        EXPECT_EQ(f->ShowModal(), mrCancel);
        // The count tells a click on the button from a window that closes on Esc by itself: both
        // could give mrCancel, but the second would leave it at 0 and skip a descendant's handler.
        // It also rules out a double click.
        EXPECT_EQ(cliques, 1);
        // Modeless, Sair hides the window.
        orlex::test::ShowActive(f.get());
        orlex::test::Click(sair);
        EXPECT_FALSE(f->Visible());
    }
}

TEST_F(Bases, OkAndCancelOfTheDialogBases)
{
    struct TCaso {
        const char *Classe;
        TFabrica Cria;
        const char *Botao;
        TModalResult Resultado;
    };
    // In TFilter both buttons end with mrCancel, so its modal result does not tell which one was
    // clicked; TFilter5 and TCF_Dialog_Form7 do tell them apart.
    const TCaso casos[] = {
        {"TFilter", Fabrica<TFilter>(), "B_OK", mrCancel},
        {"TFilter", Fabrica<TFilter>(), "B_Cancela", mrCancel},
        {"TFilter5", Fabrica<TFilter5>(), "SpeedButton2", mrOk},
        {"TFilter5", Fabrica<TFilter5>(), "SpeedButton1", mrCancel},
        {"TCF_Dialog_Form7", Fabrica<TCF_Dialog_Form7>(), "B_OK", mrOk},
        {"TCF_Dialog_Form7", Fabrica<TCF_Dialog_Form7>(), "B_Cancela", mrCancel},
        {"TDetail_Form", Fabrica<TDetail_Form>(), "B_Sair", mrCancel},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(std::string(caso.Classe) + " " + caso.Botao);
        std::unique_ptr<TForm> f(caso.Cria());
        auto *botao = dynamic_cast<TSpeedButton *>(f->FindComponent(caso.Botao));
        ASSERT_NE(botao, nullptr);
        Script.OnModal([botao](TForm *) { orlex::test::Click(botao); });
        EXPECT_EQ(f->ShowModal(), caso.Resultado);
    }
    std::unique_ptr<TDetail_Form> detalhe(TDetail_Form::Create(nullptr));
    // This base gives its OK button no handler, so the action is left to a descendant. The table
    // above accordingly has only B_Sair for TDetail_Form, as a click on B_OK would run nothing
    // that ends the modal loop.
    EXPECT_FALSE(bool(detalhe->B_OK->OnClick));
}

// A speed button does not take the focus when clicked, so the edit in use would not see an exit
// and a value still being typed could stay behind. The windows have to move the focus themselves,
// and the exit counters show that they do so once.
TEST_F(Bases, Filter5AndLocalizarPostTheCurrentControlFirst)
{
    std::unique_ptr<TFilter5> filtro(TFilter5::Create(nullptr));
    TControles c = AdicionaControles(filtro.get());
    int saidas = 0;
    c.Edit1->OnExit = [&saidas](TObject *) { ++saidas; };
    Script.OnModal([&c, &filtro](TForm *) {
        c.Edit1->SetFocus();
        // Lets the pending focus events arrive first, so that the edit really holds the focus when
        // the button is clicked.
        QApplication::processEvents();
        orlex::test::Click(filtro->SpeedButton2);
    });
    EXPECT_EQ(filtro->ShowModal(), mrOk);
    EXPECT_EQ(saidas, 1);

    std::unique_ptr<TF_Consult_Form5> consulta(TF_Consult_Form5::Create(nullptr));
    TControles d = AdicionaControles(consulta.get());
    int saidasConsulta = 0;
    d.Edit2->OnExit = [&saidasConsulta](TObject *) { ++saidasConsulta; };
    orlex::test::ShowActive(consulta.get());
    d.Edit2->SetFocus();
    orlex::test::Click(consulta->B_Localiza);
    EXPECT_EQ(saidasConsulta, 1);
    // The exit event alone is not enough: the focus must also end up somewhere other than the
    // edit.
    EXPECT_NE(orlex::test::Focused(consulta.get()), d.Edit2);
}

TEST_F(Bases, SingleScreensRecordTheCurrentWindowsName)
{
    // The name is kept outside the window and survives from one test to another, so it is emptied
    // first.
    orlex::frame::SetNomeJanelaAtual(QString());
    std::unique_ptr<TF_Single_Form5> f(TF_Single_Form5::Create(nullptr));
    // The name is changed after creation and before Show, so the value expected below is that of
    // this instance and not its class name.
    f->SetName(QStringLiteral("F_Teste"));
    f->Show();
    EXPECT_EQ(orlex::frame::NomeJanelaAtual(), "F_Teste");
    // Destroying the window must empty the recorded name, or it would go on naming a window that
    // no longer exists.
    f.reset();
    EXPECT_EQ(orlex::frame::NomeJanelaAtual(), "");
}

// The ordering is plain work on a list of lines, so this test needs neither the application nor
// the fixture.
TEST(CliqueTitulo, KeepsOnlyTheLastOrdering)
{
    QStringList sql{"select a, b", "  from t", "/* Clausula WHERE */", "where a > 0"};
    orlex::frame::OrdenaSQLPorCampo(sql, QStringLiteral("A"));
    // Ordering by B must replace the ordering by A and not add to it. The result has seven lines:
    // the four given, then a WHERE marker, an ORDER BY marker and the clause itself, with no trace
    // of A.
    orlex::frame::OrdenaSQLPorCampo(sql, QStringLiteral("B"));
    const QStringList esperado{"select a, b",          "  from t",
                               "/* Clausula WHERE */", "where a > 0",
                               "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                               "ORDER BY \"B\""};
    EXPECT_EQ(sql, esperado);
    // A marker on the first line does not count.
    QStringList primeira{"select x /* Clausula ORDER BY */ from t"};
    orlex::frame::OrdenaSQLPorCampo(primeira, QStringLiteral("X"));
    EXPECT_EQ(primeira.size(), 4);
}

TEST_F(Bases, CliqueTituloReopensTheGridsQueryOrdered)
{
    auto session = orlex::test::NewSuiteDatabase();
    TDatabase database;
    database.SetDatabaseName(QStringLiteral("Data_Base"));
    database.SetHandle(session);
    std::unique_ptr<TF_Consult_Form5> f(TF_Consult_Form5::Create(nullptr));
    auto *query = new TQuery(f.get());
    query->SetDatabaseName(QStringLiteral("Data_Base"));
    // The rows are chosen so that the two orderings disagree: by L the row with N = 2 comes first,
    // by N the row with N = 1.
    query->SQL()->SetText(
        QStringLiteral("select 2 N, 'a' L from dual union all select 1 N, 'b' L from dual"));
    auto *source = new TDataSource(f.get());
    source->SetDataSet(query);
    auto *grade = new TDBGrid(f.get());
    grade->SetParent(f.get());
    grade->SetDataSource(source);
    grade->AddColumn(QStringLiteral("N"));
    grade->AddColumn(QStringLiteral("L"));
    query->Open();
    // Columns count from 0 in the order they were added, so this clicks L and the next line clicks
    // N. Had the ordering by L stayed in front, the first row would still hold 2 and not the 1
    // expected below.
    f->CliqueTitulo(grade->Columns(1));
    f->CliqueTitulo(grade->Columns(0));
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    EXPECT_EQ(query->SQL()->Text().count(QStringLiteral("ORDER BY \"")), 1);
    // Whatever cursor is shown while the query reopens, the default one must be back afterwards.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    f.reset();
}

// The provider flags that the seventh-generation windows set on their data sets.
TEST_F(Bases, SetFlagKeyAndSetFlagFieldGiveTheFieldsTheirProviderFlags)
{
    std::unique_ptr<TCF_Global_Form7> f(TCF_Global_Form7::Create(nullptr));
    TClientDataSet dados;
    for (const char *nome : {"CODIGO_EMPRESA", "NUMERO", "NOME", "VALOR"})
        dados.FieldDefs().Add(QLatin1String(nome), ftString, 10, true);
    // The fields come from the definitions added above, all of them required, and can be looked up
    // only after this call.
    dados.CreateDataSet();
    // Starts VALOR with three flags to show what happens to a field outside the key: it loses
    // pfInWhere and keeps pfInUpdate and pfHidden.
    dados.FieldByName("VALOR")->SetProviderFlags(pfInUpdate | pfInWhere | pfHidden);
    // One key name is in lower case on purpose of the match: it must still find CODIGO_EMPRESA, so
    // names are compared without regard to case.
    f->SetFlagKey(&dados, {"codigo_empresa", "NUMERO"});
    const TProviderFlags chave = pfInUpdate | pfInWhere | pfInKey;
    EXPECT_EQ(dados.FieldByName("CODIGO_EMPRESA")->ProviderFlags(), chave);
    EXPECT_EQ(dados.FieldByName("NUMERO")->ProviderFlags(), chave);
    EXPECT_EQ(dados.FieldByName("NOME")->ProviderFlags(), TProviderFlags(pfInUpdate));
    EXPECT_EQ(dados.FieldByName("VALOR")->ProviderFlags(), TProviderFlags(pfInUpdate | pfHidden));
    // Here the flags are replaced, not added: NOME had pfInUpdate and ends with pfHidden alone.
    // The call also lifts the required mark from the field, while NUMERO, touched only by
    // SetFlagKey, keeps its own.
    f->SetFlagField(&dados, {"NOME"}, pfHidden);
    EXPECT_EQ(dados.FieldByName("NOME")->ProviderFlags(), TProviderFlags(pfHidden));
    EXPECT_FALSE(dados.FieldByName("NOME")->Required());
    EXPECT_TRUE(dados.FieldByName("NUMERO")->Required());
}

} // namespace
