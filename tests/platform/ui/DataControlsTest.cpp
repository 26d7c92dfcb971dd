/*
 * Tests the data controls, the grid and the navigator over data sets held in memory, plus one
 * query on an in-memory database. A row goes from the data set through its data source to the
 * controls, which refresh as the cursor moves. The other way, a user's change puts the data set
 * into edit state, and the text reaches the field when the control is left or the row is posted.
 * Grid rows count from zero and record numbers from one, so row 1 is record 2. Grids built by hand
 * are freed before the data source they read.
 */
#include "platform/db/DBClient.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "tests/support/UiTest.h"

#include <QLabel>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orlex;

// A screen with its data sets made in the constructor and its data controls in the layout.
class TF_TesteDados : public TForm {
    ORLEX_FORM(TF_TesteDados, TForm)
public:
    ORLEX_COMPONENT(TDBEdit, DBE_Nome);
    ORLEX_COMPONENT(TDBEdit, DBE_Codigo);
    ORLEX_COMPONENT(TDBDateEdit, DBE_Cadastro);
    ORLEX_COMPONENT(TDBCheckBox, DBC_Ativo);
    ORLEX_COMPONENT(TDBRadioGroup, DBR_Tipo);
    ORLEX_COMPONENT(TDBLookupComboBox, DBL_Cidade);
    ORLEX_COMPONENT(TDBText, DBT_Nome);
    ORLEX_COMPONENT(TDBGrid, Grid);
    // The data sets and sources are created with the form as owner, so these are plain pointers
    // that live as long as it does.
    TClientDataSet *Q_Cliente;
    TDataSource *DS_Cliente;
    TClientDataSet *Q_Cidade;
    TDataSource *DS_Cidade;
    // Filled by GridTitleClick with the field name of each title clicked, for the test to read.
    std::vector<QString> Titles;

    void GridTitleClick(TColumn *Column) { Titles.push_back(Column->FieldName()); }

protected:
    // Both data sets are open when the constructor ends. The cities come first because clients
    // refer to them by code.
    explicit TF_TesteDados(TComponent *owner) : TForm(owner)
    {
        Q_Cidade = new TClientDataSet(this);
        Q_Cidade->SetName(QStringLiteral("Q_Cidade"));
        Q_Cidade->FieldDefs().Add(QStringLiteral("CODIGO"), ftInteger);
        Q_Cidade->FieldDefs().Add(QStringLiteral("NOME"), ftString, 40);
        // The field definitions must be complete by now: the data set is created from them.
        Q_Cidade->CreateDataSet();
        // The order counts: with Curitiba at index 0 and São Paulo at 1, choosing index 1 in a
        // look-up list has to write 3550308.
        for (auto [code, name] :
             {std::pair{4106902, "Curitiba"}, std::pair{3550308, "São Paulo"}}) {
            Q_Cidade->Append();
            Q_Cidade->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(code);
            Q_Cidade->FieldByName(QStringLiteral("NOME"))->SetAsString(QString::fromUtf8(name));
            Q_Cidade->Post();
        }
        DS_Cidade = new TDataSource(this);
        DS_Cidade->SetName(QStringLiteral("DS_Cidade"));
        DS_Cidade->SetDataSet(Q_Cidade);

        Q_Cliente = new TClientDataSet(this);
        Q_Cliente->SetName(QStringLiteral("Q_Cliente"));
        Q_Cliente->FieldDefs().Add(QStringLiteral("CODIGO"), ftInteger);
        Q_Cliente->FieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
        Q_Cliente->FieldDefs().Add(QStringLiteral("ATIVO"), ftString, 1);
        Q_Cliente->FieldDefs().Add(QStringLiteral("TIPO"), ftString, 1);
        // Holds a city's CODIGO; the look-up combo box shows the NOME found with it.
        Q_Cliente->FieldDefs().Add(QStringLiteral("CODIGO_CIDADE"), ftInteger);
        Q_Cliente->FieldDefs().Add(QStringLiteral("DATA_CADASTRO"), ftDate);
        Q_Cliente->CreateDataSet();
        DS_Cliente = new TDataSource(this);
        DS_Cliente->SetName(QStringLiteral("DS_Cliente"));
        DS_Cliente->SetDataSet(Q_Cliente);
    }
};
ORLEX_HANDLERS(TF_TesteDados, ORLEX_HANDLER(GridTitleClick))

namespace {

// Appends one posted row. DATA_CADASTRO is left out and therefore null, which the empty date edit
// relies on, and each client gets Curitiba as its city.
void AddCliente(TDataSet *ds, int code, const QString &name, const QString &ativo,
                const QString &tipo)
{
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGO"))->SetAsInteger(code);
    ds->FieldByName(QStringLiteral("NOME"))->SetAsString(name);
    ds->FieldByName(QStringLiteral("ATIVO"))->SetAsString(ativo);
    ds->FieldByName(QStringLiteral("TIPO"))->SetAsString(tipo);
    ds->FieldByName(QStringLiteral("CODIGO_CIDADE"))->SetAsInteger(4106902);
    ds->Post();
}

} // namespace

// Starts each test with three clients, the cursor on the first and the form shown. The second is
// the odd one out, with ATIVO "N" and TIPO "F", so moving to it changes each of those controls.
class UiData : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TF_TesteDados::Create(nullptr));
        Ds = F->Q_Cliente;
        AddCliente(Ds, 1, QStringLiteral("Agropecuária Boa Vista"), QStringLiteral("S"),
                   QStringLiteral("J"));
        AddCliente(Ds, 2, QStringLiteral("João da Silva"), QStringLiteral("N"),
                   QStringLiteral("F"));
        AddCliente(Ds, 3, QStringLiteral("Cooperativa Vale"), QStringLiteral("S"),
                   QStringLiteral("J"));
        // Appending leaves the cursor on the last row, so it has to be brought back before the
        // form is shown.
        Ds->First();
        test::ShowActive(F.get());
    }
    // Finds the field in the client data set by name; its value is that of the current row.
    TField *Field(const char *name) { return Ds->FieldByName(QString::fromLatin1(name)); }
    test::TUiScript Script;
    std::unique_ptr<TF_TesteDados> F;
    // Belongs to the form and is valid only while F is.
    TDataSet *Ds = nullptr;
};

TEST_F(UiData, ControlsShowTheCurrentRowAndFollowTheCursor)
{
    EXPECT_EQ(F->DBE_Nome->Text(), "Agropecuária Boa Vista");
    EXPECT_EQ(F->DBT_Nome->Caption(), "Agropecuária Boa Vista");
    EXPECT_TRUE(F->DBC_Ativo->Checked());
    // The group stores a value for each item: "J" is the second item and "F" the first.
    EXPECT_EQ(F->DBR_Tipo->ItemIndex(), 1);
    EXPECT_EQ(F->DBL_Cidade->Text(), "Curitiba");
    Ds->Next();
    EXPECT_EQ(F->DBE_Nome->Text(), "João da Silva");
    EXPECT_FALSE(F->DBC_Ativo->Checked());
    EXPECT_EQ(F->DBR_Tipo->ItemIndex(), 0);
    EXPECT_EQ(F->DBE_Codigo->Text(), "2");
    // The empty mask is blanks and two slashes. trimmed() takes away the outer blanks, while the
    // two between the slashes stay.
    EXPECT_EQ(F->DBE_Cadastro->Text().trimmed(), "/  /"); // a null date shows the empty mask
}

TEST_F(UiData, TypingEditsTheRowAndLeavingWritesTheField)
{
    // Entry selects the text, as in every one-line edit (the record's field limit, set again as
    // the edit shows its field, dropped the selection and put the cursor at the end).
    auto *nome = static_cast<QLineEdit *>(F->DBE_Nome->Widget());
    F->DBE_Nome->SetFocus();
    // Focus changes take effect through the event loop, so the events are run before the result is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(nome->selectedText(), "Agropecuária Boa Vista");
    // Drops the selection and moves to the end; typing straight away would replace the name
    // instead of adding to it.
    QTest::keyClick(nome, Qt::Key_End);
    test::Type(F->DBE_Nome, QStringLiteral(" Ltda"));
    // The first key already puts the row into edit state, although the field still has its old
    // value.
    EXPECT_EQ(Ds->State(), dsEdit);
    EXPECT_EQ(Field("NOME")->AsString(),
              "Agropecuária Boa Vista"); // not yet: the edit still has it
    F->DBE_Codigo->SetFocus();           // OnExit of the name edit
    QCoreApplication::processEvents();
    EXPECT_EQ(Field("NOME")->AsString(), "Agropecuária Boa Vista Ltda");
    EXPECT_EQ(F->DBT_Nome->Caption(), "Agropecuária Boa Vista Ltda");

    // A post writes what an edit still holds.
    test::Type(F->DBE_Codigo,
               QStringLiteral("10")); // entering selects the text: typing replaces it
    // The code edit keeps the focus, so no exit has written its text. Post must collect it first,
    // or CODIGO would stay 1.
    Ds->Post();
    EXPECT_EQ(Field("CODIGO")->AsInteger(), 10);
    EXPECT_EQ(Ds->State(), dsBrowse);
}

// An edit takes its field's mask, and drops it when the field drops it: a document edited
// with a mask of digits, then none, takes the text as typed (with the mask it kept "80" of
// "PY-80012345"); a date edit keeps its own mask.
TEST_F(UiData, AnEditFollowsItsFieldsMaskAlsoWhenItIsDropped)
{
    Field("NOME")->SetEditMask(QStringLiteral("99.999;0;_"));
    // Moving away and back makes the edit show its field again, which is when it takes over a
    // changed mask.
    Ds->Next();
    Ds->Prior();
    EXPECT_EQ(F->DBE_Nome->EditMask(), QStringLiteral("99.999;0;_"));
    Field("NOME")->SetEditMask(QString());
    Ds->Next();
    Ds->Prior();
    EXPECT_TRUE(F->DBE_Nome->EditMask().isEmpty());
    F->DBE_Nome->SetFocus();
    test::Press(F.get(), Qt::Key_A, Qt::ControlModifier); // the text selected: typing replaces it
    test::Type(F->DBE_Nome, QStringLiteral("PY-80012345"));
    F->DBE_Codigo->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Field("NOME")->AsString(), "PY-80012345");
    // The date edit's field has been given no mask, yet this must not clear the edit's own.
    EXPECT_FALSE(F->DBE_Cadastro->EditMask().isEmpty());
}

TEST_F(UiData, ChoicesWriteTheirValues)
{
    // The first client is active, so one click turns "S" into "N" at once, without leaving the
    // control.
    test::Click(F->DBC_Ativo);
    EXPECT_EQ(Ds->State(), dsEdit);
    EXPECT_EQ(Field("ATIVO")->AsString(), "N");
    // The row is already in edit state from the click before, and the choice goes straight to the
    // field.
    F->DBR_Tipo->SetItemIndex(0);
    EXPECT_EQ(Field("TIPO")->AsString(), "F");
    // Index 1 is São Paulo. The emitted signal stands for the user's pick, and the field gets the
    // city's code rather than its name.
    F->DBL_Cidade->ComboBox()->setCurrentIndex(1);
    emit F->DBL_Cidade->ComboBox()->activated(1); // as the user's choice does
    EXPECT_EQ(Field("CODIGO_CIDADE")->AsInteger(), 3550308);
    // Digits only: the mask supplies the slashes, and the field gets the date once the edit is
    // left.
    test::Type(F->DBE_Cadastro, QStringLiteral("15032024"));
    F->DBE_Nome->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), Field("DATA_CADASTRO")->AsDateTime()),
              "15/03/2024");
    Ds->Post();
    // The row is already posted, so cancelling has nothing to undo and the date must remain.
    Ds->Cancel();
    EXPECT_EQ(F->DBE_Cadastro->Text(), "15/03/2024");
    // Clearing the date edit clears the field.
    F->DBE_Cadastro->SetFocus();
    F->DBE_Cadastro->SelectAll();
    test::Press(F.get(), Qt::Key_Delete);
    F->DBE_Nome->SetFocus();
    QCoreApplication::processEvents();
    // An emptied date edit gives a null field, not a date of zero.
    EXPECT_TRUE(Field("DATA_CADASTRO")->IsNull());
}

TEST_F(UiData, AReadOnlyFieldRefusesTyping)
{
    Field("NOME")->SetReadOnly(true);
    // Moving to another row makes the edit show its field anew, now read-only.
    Ds->Next();
    test::Type(F->DBE_Nome, QStringLiteral("x"));
    // The key is refused before any edit begins, so the row does not even enter edit state.
    EXPECT_EQ(Ds->State(), dsBrowse);
    EXPECT_EQ(F->DBE_Nome->Text(), "João da Silva");
    test::Click(F->DBC_Ativo);
    EXPECT_EQ(Ds->State(), dsEdit); // ATIVO itself may change
}

TEST_F(UiData, GridRowFollowsTheCursorBothWays)
{
    QTableView *v = F->Grid->View();
    EXPECT_EQ(v->model()->rowCount(), 3);
    EXPECT_EQ(v->model()->columnCount(), 3);
    EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal).toString(), "Código");
    EXPECT_EQ(v->currentIndex().row(), 0);
    Ds->Last();
    // The third record is row 2 of the view.
    EXPECT_EQ(v->currentIndex().row(), 2);
    // The same link in the other direction: a move in the view moves the data set, and the other
    // controls follow it.
    v->setCurrentIndex(v->model()->index(1, 1)); // the user moves in the grid
    EXPECT_EQ(Ds->RecNo(), 2);
    EXPECT_EQ(F->DBE_Nome->Text(), "João da Silva");
    EXPECT_EQ(F->Grid->SelectedField(), Field("NOME"));
    // Row 2 is read while the cursor stands on row 1, so a cell does not depend on the current
    // record.
    EXPECT_EQ(v->model()->data(v->model()->index(2, 1)).toString(), "Cooperativa Vale");
}

TEST_F(UiData, GridEditsInPlaceAndPostsOnLeavingTheRow)
{
    QTableView *v = F->Grid->View();
    QAbstractItemModel *m = v->model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable); // readonly column
    ASSERT_TRUE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    // Writing to a cell of another row first moves the cursor there and then starts the edit,
    // hence record 2 in edit state.
    EXPECT_TRUE(m->setData(m->index(1, 1), QStringLiteral("João da Silva Jr."), Qt::EditRole));
    EXPECT_EQ(Ds->RecNo(), 2);
    EXPECT_EQ(Ds->State(), dsEdit);
    // The check column toggles with the box.
    EXPECT_EQ(m->data(m->index(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Ticking the box writes the field's checked value, the text "S", not a true or false.
    EXPECT_TRUE(m->setData(m->index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Field("ATIVO")->AsString(), "S");
    v->setCurrentIndex(m->index(0, 1)); // leaving the row posts it
    EXPECT_EQ(Ds->State(), dsBrowse);
    // Goes back to the changed record to read its value, as the cursor has moved on to row 0.
    Ds->SetRecNo(2);
    EXPECT_EQ(Field("NOME")->AsString(), "João da Silva Jr.");

    // Typing in a cell opens its editor; Enter commits the text.
    v->setFocus();
    v->setCurrentIndex(m->index(2, 1));
    // No editor is open yet; the first key opens one and is also its first character, which
    // replaces the cell's text.
    QTest::keyClicks(v, "X");
    QWidget *editor = QApplication::focusWidget();
    // If the focus were still on the view, the Return below would not reach an editor.
    ASSERT_NE(editor, v);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits its editor queued
    EXPECT_EQ(Field("NOME")->AsString(), "X");
    F->Grid->SetReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
}

TEST_F(UiData, GridTitleClicksAndRowColours)
{
    test::Click(F->Grid); // focus
    // Emits the header's own signal, the one Qt sends when a title is clicked; column 1 shows
    // NOME.
    F->Grid->View()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(F->Titles, (std::vector<QString>{"NOME"}));
    // Called for each cell asked about. The handler changes the two colours by reference for
    // inactive clients and leaves them alone for others; it reads another field of the row through
    // RowValue without moving the cursor.
    F->Grid->OnGetCellColors = [this](TObject *, int recNo, TColumn *, bool, TColor &back,
                                      TColor &text) {
        if (F->Grid->RowValue(recNo, QStringLiteral("ATIVO")).toString() == "N") {
            back = clRed;
            text = clWhite;
        }
    };
    QAbstractItemModel *m = F->Grid->View()->model();
    EXPECT_EQ(m->data(m->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    // An invalid value tells the view to use its normal background, so a row the handler left
    // alone keeps the standard look.
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(
        m->data(m->index(1, 1), Qt::FontRole).isValid()); // no style asked: the grid's font
    F->Grid->OnGetCellFontStyle = [this](TObject *, int recNo, TColumn *, bool,
                                         TFontStyles &style) {
        if (F->Grid->RowValue(recNo, QStringLiteral("ATIVO")).toString() == "N")
            style = fsBold;
    };
    EXPECT_TRUE(m->data(m->index(1, 1), Qt::FontRole).value<QFont>().bold());
    // The handler left the style of row 0 untouched, so no font is given for it either.
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::FontRole).isValid());
    test::SavePicture(F.get(), QStringLiteral("TF_TesteDados"));
}

TEST_F(UiData, InsertingShowsTheNewRowInTheGrid)
{
    Ds->SetRecNo(2);
    // Insert opens the new row at the current position: it becomes row 1 and João da Silva moves
    // down to row 2, making four rows before anything is posted.
    Ds->Insert();
    QAbstractItemModel *m = F->Grid->View()->model();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(F->Grid->View()->currentIndex().row(), 1);
    Field("NOME")->SetAsString(QStringLiteral("Novo"));
    // The grid shows the pending value straight from the row being inserted.
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "Novo");
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), "João da Silva");
    // Cancelling takes the pending row out of the grid again.
    Ds->Cancel();
    EXPECT_EQ(m->rowCount(), 3);
}

TEST_F(UiData, GridKeysInsertAppendAndDeleteRows)
{
    QAbstractItemModel *m = F->Grid->View()->model();
    F->Grid->SetFocus();
    // From a middle row, an inserted row can be told from an appended one: it must appear at index
    // 1 and not at the end.
    Ds->SetRecNo(2);
    test::Press(F.get(), Qt::Key_Insert); // a new row at the current one
    EXPECT_EQ(Ds->State(), dsInsert);
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(F->Grid->View()->currentIndex().row(), 1);
    // Escape cancels the insertion, and the extra row goes with it.
    test::Press(F.get(), Qt::Key_Escape);
    EXPECT_EQ(Ds->State(), dsBrowse);
    EXPECT_EQ(m->rowCount(), 3);

    Ds->Last();
    test::Press(F.get(), Qt::Key_Down); // on the last row: a new row after it
    EXPECT_EQ(Ds->State(), dsInsert);
    EXPECT_EQ(F->Grid->View()->currentIndex().row(), 3);
    test::Press(F.get(), Qt::Key_Down); // the new row is empty: no second one
    // The grid counts the pending row, so three posted rows and the empty new one make four. A
    // second Down on an untouched row adds none.
    EXPECT_EQ(m->rowCount(), 4);
    Field("CODIGO")->SetAsInteger(4);
    Field("NOME")->SetAsString(QStringLiteral("Nova"));
    test::Press(F.get(), Qt::Key_Down); // posts it and appends the next
    // RecordCount holds the posted rows: the fourth is now in, and the new one opened after it is
    // not counted.
    EXPECT_EQ(Ds->RecordCount(), 4);
    EXPECT_EQ(Ds->State(), dsInsert);
    test::Press(F.get(), Qt::Key_Escape);
    EXPECT_EQ(m->rowCount(), 4);
    Ds->Edit();
    Field("NOME")->SetAsString(QStringLiteral("Nova Ltda")); // leaving the row posts it
    // Moving up from the fourth row posts its pending change before the cursor goes to record 3.
    test::Press(F.get(), Qt::Key_Up);
    EXPECT_EQ(Ds->State(), dsBrowse);
    EXPECT_EQ(Ds->RecNo(), 3);
    Ds->Last();
    EXPECT_EQ(Field("NOME")->AsString(), "Nova Ltda");

    // Ctrl+Del asks first; No keeps the row.
    Script.Answer(mrNo);
    test::Press(F.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Ds->RecordCount(), 4);
    const orlex::ui::TDialogRequest &asked = Script.Last().Request;
    EXPECT_EQ(asked.Text, "Excluir registro?");
    EXPECT_EQ(asked.Type, mtConfirmation);
    // Stops the test on another count, since the two buttons are indexed next.
    ASSERT_EQ(asked.Buttons.size(), 2u);
    EXPECT_EQ(asked.Buttons[0].Caption, "Sim");
    EXPECT_EQ(asked.Buttons[1].Caption, "Não");
    Script.Answer(mrYes);
    test::Press(F.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Ds->RecordCount(), 3);
    // With the last row deleted, the cursor comes to rest on the one before it.
    EXPECT_EQ(Field("NOME")->AsString(), "Cooperativa Vale");
}

TEST_F(UiData, GridKeysChangeNoRowsOfAGridThatCannotEdit)
{
    // Three separate ways to forbid editing. Set(true) imposes one and Set(false) lifts it again,
    // so each is tested by itself while the other two are off.
    struct Case {
        const char *Name;
        std::function<void(bool)> Set;
    } cases[] = {
        {"read-only grid", [this](bool on) { F->Grid->SetReadOnly(on); }},
        {"grid without editing",
         [this](bool on) {
             // Clears or sets the dgEditing bit alone, leaving the grid's other options as they
             // are.
             F->Grid->SetOptions(on ? F->Grid->Options() & ~dgEditing
                                    : F->Grid->Options() | dgEditing);
         }},
        {"data source without AutoEdit", [this](bool on) { F->DS_Cliente->SetAutoEdit(!on); }},
    };
    F->Grid->SetFocus();
    for (const Case &c : cases) {
        c.Set(true);
        // Down appends only from the last row; from any other it would just move and prove
        // nothing.
        Ds->Last();
        for (auto [key, mods] :
             {std::pair{Qt::Key_Insert, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::NoModifier},
              std::pair{Qt::Key_Delete, Qt::ControlModifier}})
            test::Press(F.get(), key, mods); // an unexpected dialog fails the test
        EXPECT_EQ(Ds->State(), dsBrowse) << c.Name;
        EXPECT_EQ(Ds->RecordCount(), 3) << c.Name;
        c.Set(false);
    }
}

TEST(UiDataLarge, GridOverManyRowsReadsOnlyWhatItShows)
{
    test::EnsureApplication();
    TClientDataSet ds(nullptr);
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("DESCRICAO"), ftString, 40);
    ds.CreateDataSet();
    // Keeps attached controls from being told of each of the 100000 rows while they are added; the
    // matching EnableControls has to follow.
    ds.DisableControls();
    for (int i = 1; i <= 100000; ++i) {
        ds.Append();
        ds.Fields(0)->SetAsInteger(i);
        ds.Fields(1)->SetAsString(QStringLiteral("Título %1").arg(i));
        ds.Post();
    }
    ds.EnableControls();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    std::unique_ptr<TForm> f(TForm::Create(nullptr));
    f->SetClientWidth(400);
    f->SetClientHeight(300);
    auto *grid = new TDBGrid(f.get());
    grid->SetParent(f.get());
    grid->SetAlign(alClient);
    grid->SetDataSource(&source);
    test::ShowActive(f.get());
    QTableView *v = grid->View();
    EXPECT_EQ(v->model()->rowCount(), 100000);
    ASSERT_EQ(grid->ColumnCount(), 2); // one per field when none is set
    EXPECT_EQ(grid->Columns(1)->Title(), "DESCRICAO");
    // A numeric field's column is aligned to the right without being told so.
    EXPECT_EQ(grid->Columns(0)->Alignment(), taRightJustify);
    // The limit is far below the number of rows, so a view that made a widget for each would
    // exceed it at once.
    EXPECT_LT(v->findChildren<QWidget *>().size(), 40); // no widget per row
    ds.Last();
    EXPECT_EQ(v->currentIndex().row(), 99999);
    // Reading the very last cell works directly by its index, without passing through the rows
    // before it.
    EXPECT_EQ(v->model()->data(v->model()->index(99999, 1)).toString(), "Título 100000");
    // Row 49999 is record 50000, and the ID equals the record number because the rows were filled
    // in that order.
    v->setCurrentIndex(v->model()->index(49999, 0));
    EXPECT_EQ(ds.RecNo(), 50000);
    EXPECT_EQ(ds.Fields(0)->AsInteger(), 50000);
    delete grid; // before its data source
}

// A query that reads on demand shows its first rows at once; the others are appended while
// the event loop is idle, the grid keeping the user's row, until every row is there.
TEST(UiDataLarge, GridOfAQueryReadOnDemandGrowsWhileIdle)
{
    test::EnsureApplication();
    constexpr int linhas = 10000;
    std::shared_ptr<orlex::engine::Connection> conn = orlex::engine::Connection::Open(":memory:");
    conn->ExecuteScript("CREATE TABLE ITEM (ID NUMBER(10) NOT NULL, NOME VARCHAR2(40));\n");
    // One transaction takes in the 10000 inserts, committed together below.
    conn->StartTransaction();
    auto insere = conn->Prepare("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)");
    for (int i = 1; i <= linhas; ++i) {
        insere->Bind("ID", i);
        insere->Bind("NOME", QStringLiteral("Item %1").arg(i));
        insere->Step();
        // Readies the prepared statement for the next pair of values; it is prepared once and run
        // for each row.
        insere->Reset();
    }
    // The statement is let go before the commit, so nothing of it is still open.
    insere.reset();
    conn->Commit();
    TDatabase db(nullptr);
    db.SetDatabaseName("Data_Base");
    db.SetHandle(conn);
    TQuery q(nullptr);
    // The query finds its connection by this name, which must equal the one given to the database
    // above.
    q.SetDatabaseName("Data_Base");
    q.SQL()->Add("SELECT ID, NOME FROM ITEM ORDER BY ID");
    // Has to be set before Open, since it decides how many rows the opening itself reads.
    q.SetReadOnDemand(true);
    TDataSource source(nullptr);
    source.SetDataSet(&q);
    std::unique_ptr<TForm> f(TForm::Create(nullptr));
    f->SetClientWidth(400);
    f->SetClientHeight(300);
    auto *grid = new TDBGrid(f.get());
    grid->SetParent(f.get());
    grid->SetAlign(alClient);
    grid->SetDataSource(&source);
    q.Open();
    test::ShowActive(f.get());
    QTableView *v = grid->View();
    // If the query had already read everything, the growth checked below would not be tested at
    // all.
    ASSERT_TRUE(q.ReadingRows());
    EXPECT_LT(v->model()->rowCount(), linhas);
    EXPECT_EQ(v->model()->data(v->model()->index(0, 1)).toString(), "Item 1");
    // Puts the cursor on record 50 while rows are still coming, so a refresh that resets the
    // position would be noticed later.
    v->setCurrentIndex(v->model()->index(49, 0)); // the user moves in the first page
    EXPECT_EQ(q.RecNo(), 50);
    // The rows arrive while events are processed. The limit of 1000 rounds lets a query that never
    // finishes fail the next check instead of hanging the test.
    for (int i = 0; i < 1000 && q.ReadingRows(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(q.ReadingRows());
    EXPECT_EQ(v->model()->rowCount(), linhas);
    // Ten thousand rows now, and still the same row in the view and the same record in the query.
    EXPECT_EQ(v->currentIndex().row(), 49);
    EXPECT_EQ(q.RecNo(), 50);
    EXPECT_EQ(v->model()->data(v->model()->index(linhas - 1, 1)).toString(), "Item 10000");
    delete grid; // before its data source
    // Taken down from the user's side inwards: the grid, then the query, and last the connection
    // it reads through.
    q.Close();
    db.SetHandle(nullptr);
}

TEST_F(UiData, DownInTheCellEditorOfTheLastRowAppendsOnce)
{
    int downs = 0;
    // Lets the form see a key before the focused control does, so the handler can count how often
    // one press reaches it.
    F->SetKeyPreview(true);
    F->OnKeyDown = [&](TObject *, int &key, TShiftState) {
        if (key == VK_DOWN)
            ++downs;
    };
    QTableView *v = F->Grid->View();
    Ds->Last();
    v->setFocus();
    v->setCurrentIndex(v->model()->index(2, 1));
    QTest::keyClicks(v, "Z");
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, v);
    // One press in the editor has to do three things in order: commit "Z" to the field, post the
    // row and append a new one. If the editor and the grid both acted on it, the form would count
    // it twice.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    // The appended row is still pending and so not part of the count.
    EXPECT_EQ(Ds->RecordCount(), 3);
    EXPECT_EQ(Ds->State(), dsInsert);
    Ds->Cancel();
    Ds->Last();
    EXPECT_EQ(Field("NOME")->AsString(), "Z"); // the editor's text was posted first
}

// The navigator's buttons follow the data set's state; insert and delete act on it, delete
// after "Excluir registro?" unless ConfirmDelete is off.
TEST_F(UiData, NavigatorButtonsFollowTheStateAndAct)
{
    auto *nav = new TDBNavigator(F.get());
    nav->SetParent(F.get());
    nav->SetDataSource(F->DS_Cliente);
    // A bit for each button, shifted by its value. nbLast is left out of the mask, which is why it
    // is expected to be hidden.
    nav->SetVisibleButtons((1u << nbFirst) | (1u << nbNext) | (1u << nbInsert) | (1u << nbDelete) |
                           (1u << nbPost) | (1u << nbCancel));
    auto habilitado = [nav](TNavigateBtn b) { return nav->Buttons(b)->Enabled(); };
    // The cursor is on the first record, so going to the first has no use, and with nothing being
    // edited there is nothing to post.
    EXPECT_FALSE(habilitado(nbFirst)) << "on the first row";
    EXPECT_TRUE(habilitado(nbNext));
    EXPECT_FALSE(habilitado(nbPost));
    EXPECT_FALSE(nav->Buttons(nbLast)->Visible());
    test::Click(nav->Buttons(nbInsert));
    EXPECT_EQ(Ds->State(), dsInsert);
    // Posting and cancelling become possible as soon as the data set is inserting.
    EXPECT_TRUE(habilitado(nbPost));
    EXPECT_TRUE(habilitado(nbCancel));
    test::Click(nav->Buttons(nbCancel));
    EXPECT_EQ(Ds->State(), dsBrowse);
    Script.Answer(mrNo);
    test::Click(nav->Buttons(nbDelete));
    EXPECT_EQ(Ds->RecordCount(), 3);
    EXPECT_EQ(Script.Last().Request.Text, "Excluir registro?");
    nav->SetConfirmDelete(false);
    // No answer is queued this time, and the row goes without a question: two of the three remain.
    test::Click(nav->Buttons(nbDelete));
    EXPECT_EQ(Ds->RecordCount(), 2);
}

// A column with a pick list edits its cells with a drop-down list of the choices.
TEST_F(UiData, AColumnsPickListIsItsCellsEditor)
{
    TColumn *tipo = F->Grid->AddColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 60);
    tipo->SetPickList({QStringLiteral("F"), QStringLiteral("J")});
    QTableView *v = F->Grid->View();
    // The added column is the last one, so its index is one less than the number of visible
    // columns.
    const QModelIndex celula = v->model()->index(0, F->Grid->VisibleColumnCount() - 1);
    v->setFocus();
    v->setCurrentIndex(celula);
    v->edit(celula);
    // The open editor has the focus. The cast gives null for anything but a combo box, so the next
    // assertion also proves the kind of editor.
    auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->currentText(), "J");
    lista->setCurrentIndex(0);
    // The signal of a user's pick is what makes the editor commit; the view does so through the
    // event queue, hence the events run below.
    emit lista->activated(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Field("TIPO")->AsString(), "F");
}

// A label's figure follows the field's display format under the pt-BR separators, also when the
// format is given (or changed) after the data set opened, as a screen does once its query is open;
// a grid showing the same field follows too.
TEST(UiDataText, ALabelShowsItsFieldByTheDisplayFormatGivenAfterTheOpen)
{
    test::EnsureApplication();
    TClientDataSet ds(nullptr);
    ds.FieldDefs().Add(QStringLiteral("VALOR_SALDO"), ftFloat);
    ds.CreateDataSet();
    ds.Append();
    ds.Fields(0)->SetAsFloat(130514.16);
    ds.Post();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    std::unique_ptr<TForm> f(TForm::Create(nullptr));
    auto *label = new TDBText(f.get());
    label->SetParent(f.get());
    label->SetDataSource(&source);
    label->SetDataField(QStringLiteral("VALOR_SALDO"));
    auto *grid = new TDBGrid(f.get());
    grid->SetParent(f.get());
    grid->SetDataSource(&source);
    test::ShowActive(f.get());
    EXPECT_EQ(label->Caption(), "130514,16"); // no format: the plain number

    struct Case {
        const char *format;
        double value;
        const char *shown;
    };
    // A comma before the digits asks for grouping, and the format's point marks the decimals; on
    // screen they become the Brazilian point and comma. 999.999 rounds to two decimals as 1000.00
    // and so gains a separator, giving "1.000,00".
    const Case cases[] = {
        {",0.00", 130514.16, "130.514,16"},
        {",0.00", 1234567.891, "1.234.567,89"},
        {",0.00", -98765.4, "-98.765,40"},
        {",0.00", 999.999, "1.000,00"},
        {",0.00", 0, "0,00"},
        {"###,###,##0.00", 130514.16, "130.514,16"},
        {"0.00", 130514.16, "130514,16"}, // no grouping asked
    };
    QAbstractItemModel *model = grid->View()->model();
    for (const Case &c : cases) {
        ds.Edit();
        ds.Fields(0)->SetAsFloat(c.value);
        ds.Post();
        // The format comes after the value has been posted, so when it differs from the last one
        // the label and the grid have to refresh on the change of format itself.
        ds.Fields(0)->SetDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(label->Caption(), QString::fromUtf8(c.shown)) << c.format << " " << c.value;
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), QString::fromUtf8(c.shown))
            << c.format << " " << c.value;
    }
    delete grid; // before its data source
    delete label;
}

// A column on a look-up field offers the look-up data set's values; a choice writes the key
// field, a text that is none of them changes nothing.
TEST_F(UiData, ALookUpColumnOffersTheLookedUpValuesAndWritesTheKey)
{
    // Owns the data set and its source, and is declared before the grid so that it outlives it.
    TComponent owner;
    auto *itens = new TClientDataSet(&owner);
    itens->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    itens->FieldDefs().Add(QStringLiteral("CODIGO_CIDADE"), ftInteger);
    auto *cidade = new TStringField(itens);
    cidade->SetFieldName(QStringLiteral("CIDADE"));
    // A look-up field stores nothing itself. It takes the row's CODIGO_CIDADE, finds the record of
    // Q_Cidade whose CODIGO equals it and gives that record's NOME, so 4106902 reads as
    // "Curitiba".
    cidade->SetFieldKind(fkLookup);
    cidade->SetLookupDataSet(F->Q_Cidade);
    cidade->SetKeyFields(QStringLiteral("CODIGO_CIDADE"));
    cidade->SetLookupKeyFields(QStringLiteral("CODIGO"));
    cidade->SetLookupResultField(QStringLiteral("NOME"));
    // The field is fully described before it joins the data set, and it joins before the data set
    // is created.
    cidade->SetDataSet(itens);
    itens->CreateDataSet();
    itens->Append();
    itens->FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    itens->FieldByName(QStringLiteral("CODIGO_CIDADE"))->SetAsInteger(4106902);
    itens->Post();
    auto *fonte = new TDataSource(&owner);
    fonte->SetDataSet(itens);
    // The form is the owner, but the unique_ptr lets the test free the grid earlier than the form
    // would.
    std::unique_ptr<TDBGrid> grade(new TDBGrid(F.get()));
    grade->SetParent(F.get());
    grade->SetDataSource(fonte);
    grade->AddColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 120);
    grade->Show();
    QTableView *v = grade->View();
    const QModelIndex celula = v->model()->index(0, 0);
    EXPECT_EQ(v->model()->data(celula).toString(), "Curitiba");
    v->setFocus();
    v->setCurrentIndex(celula);
    v->edit(celula);
    auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_NE(lista, nullptr);
    // The list holds one entry for each record of the look-up data set, in its order.
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(1), QString::fromUtf8("São Paulo"));
    EXPECT_EQ(lista->currentText(), "Curitiba");
    lista->setCurrentIndex(1);
    emit lista->activated(1);
    QCoreApplication::processEvents();
    // The pick is translated back from name to code: the key field is what gets written, and the
    // look-up field then shows the new name by itself.
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODIGO_CIDADE"))->AsInteger(), 3550308);
    EXPECT_EQ(cidade->AsString(), QString::fromUtf8("São Paulo"));
    v->setFocus();
    // Londrina is not among the cities, so there is no code to write: the call reports failure and
    // the key keeps its value.
    EXPECT_FALSE(v->model()->setData(celula, QStringLiteral("Londrina"), Qt::EditRole));
    EXPECT_EQ(itens->FieldByName(QStringLiteral("CODIGO_CIDADE"))->AsInteger(), 3550308);
    grade.reset(); // before its data source
}

// A data text shows its field's "&" as it is (a partner's name "PEREIRA & ALMEIDA"); a plain
// label without a buddy drops the mnemonic marker.
TEST(UiDataText, ADataTextShowsTheAmpersandOfItsField)
{
    test::EnsureApplication();
    TClientDataSet ds(nullptr);
    ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 60);
    ds.CreateDataSet();
    ds.Append();
    ds.Fields(0)->SetAsString(QStringLiteral("PEREIRA & ALMEIDA"));
    ds.Post();
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    std::unique_ptr<TForm> f(TForm::Create(nullptr));
    auto *texto = new TDBText(f.get());
    texto->SetParent(f.get());
    texto->SetDataSource(&source);
    texto->SetDataField(QStringLiteral("NOME"));
    // Off by default for a data text, since an ampersand in a record is part of the value and not
    // a mark for a shortcut letter.
    EXPECT_FALSE(texto->ShowAccelChar());
    EXPECT_EQ(texto->Label()->text(), QStringLiteral("PEREIRA & ALMEIDA"));
    auto *rotulo = new TLabel(f.get());
    rotulo->SetParent(f.get());
    rotulo->SetCaption(QStringLiteral("&Nome"));
    EXPECT_EQ(rotulo->Label()->text(), QStringLiteral("Nome"));
    // With the marker switched off, the plain label shows its caption unchanged, as the data text
    // does.
    rotulo->SetShowAccelChar(false);
    EXPECT_EQ(rotulo->Label()->text(), QStringLiteral("&Nome"));
}
