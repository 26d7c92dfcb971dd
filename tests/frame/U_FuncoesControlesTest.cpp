// The shared routines that act on a window's controls: read-only views and the per-user
// preferences of check boxes.
#include "frame/U_Funcoes.h"

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

namespace {

// A window as the record screens build it: panels, a group box with panels of check boxes,
// edits of several kinds, buttons.
// Descendants that a screen might declare: classes are matched with their descendants.
class TDBEditCodigo : public TDBEdit {
    ORLEX_CLASS(TDBEditCodigo)
public:
    using TDBEdit::TDBEdit;
};
// This class checks that a descendant of a lookup combo box is disabled as its base is, whereas
// the edit descendant above becomes read-only.
class TDBLookupCodigo : public TDBLookupComboBox {
    ORLEX_CLASS(TDBLookupCodigo)
public:
    using TDBLookupComboBox::TDBLookupComboBox;
};

// The nesting is part of the tests: Panel1 holds two controls, Panel4 exactly one, and GroupBox1
// holds two panels with the check boxes one level deeper. Adding or removing a child of Panel1 or
// Panel4 changes what HabilitaEdicaoControles reaches and breaks its test.
struct Janela : ::testing::Test {
    TForm *form = nullptr;
    TPanel *Panel1, *Panel4, *Panel2, *Panel3;
    TGroupBox *GroupBox1;
    TEdit *Edit1, *Edit4;
    TButton *Button1;
    TMemo *Memo1;
    TMaskEdit *MaskEdit1;
    TSpeedButton *SpeedButton1;
    TRadioGroup *RadioGroup1;
    TCheckBox *CheckBox1, *CheckBox2, *CheckBox3;

    // The form is passed as the owner while pai is only the visual parent, so the form must exist
    // before the first call. The name matters beyond lookup, because the stored preferences use it
    // as the section title, as in [CheckBox3].
    template <typename T> T *Cria(const char *nome, TWinControl *pai)
    {
        auto *c = new T(form);
        c->SetName(QString::fromLatin1(nome));
        c->SetParent(pai);
        return c;
    }

    // The order is fixed: the application comes before any window, the form before its controls,
    // and each panel before the controls placed on it.
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        form = TForm::Create(nullptr);
        form->SetName(QStringLiteral("F_Teste"));
        Panel1 = Cria<TPanel>("Panel1", form);
        Edit1 = Cria<TEdit>("Edit1", Panel1);
        Button1 = Cria<TButton>("Button1", Panel1);
        Panel4 = Cria<TPanel>("Panel4", form);
        Edit4 = Cria<TEdit>("Edit4", Panel4);
        GroupBox1 = Cria<TGroupBox>("GroupBox1", form);
        Panel2 = Cria<TPanel>("Panel2", GroupBox1);
        CheckBox1 = Cria<TCheckBox>("CheckBox1", Panel2);
        Panel3 = Cria<TPanel>("Panel3", GroupBox1);
        CheckBox2 = Cria<TCheckBox>("CheckBox2", Panel3);
        CheckBox3 = Cria<TCheckBox>("CheckBox3", Panel3);
        Memo1 = Cria<TMemo>("Memo1", form);
        MaskEdit1 = Cria<TMaskEdit>("MaskEdit1", form);
        SpeedButton1 = Cria<TSpeedButton>("SpeedButton1", form);
        RadioGroup1 = Cria<TRadioGroup>("RadioGroup1", form);
    }
    // Only the form is deleted here, as it was given as owner to each control that Cria made.
    void TearDown() override { delete form; }
};

} // namespace

// The form is walked recursively: CheckBox1 lies two containers down and is still disabled.
// Containers themselves stay enabled.
TEST_F(Janela, HabilitaControlesMakesEditsReadOnlyAndDisablesTheRest)
{
    HabilitaControles(form, false);
    EXPECT_TRUE(Edit1->ReadOnly());
    // Read-only takes the place of disabling for a plain edit, so both properties are checked
    // together.
    EXPECT_TRUE(Edit1->Enabled());
    EXPECT_TRUE(Edit4->ReadOnly());
    EXPECT_FALSE(Button1->Enabled());
    EXPECT_TRUE(Panel1->Enabled());
    EXPECT_TRUE(GroupBox1->Enabled());
    // Memos and masked edits are other edits: disabled, not read-only.
    EXPECT_FALSE(Memo1->Enabled());
    EXPECT_FALSE(Memo1->ReadOnly());
    EXPECT_FALSE(MaskEdit1->Enabled());
    EXPECT_FALSE(MaskEdit1->ReadOnly());
    EXPECT_FALSE(SpeedButton1->Enabled());
    EXPECT_FALSE(RadioGroup1->Enabled());
    EXPECT_FALSE(CheckBox1->Enabled());
    EXPECT_FALSE(CheckBox3->Enabled());

    // The caller gives the exit button back, as the read-only detail screens do.
    Button1->SetEnabled(true);
    EXPECT_TRUE(Button1->Enabled());

    // The opposite call must undo both effects, clearing read-only on edits and enabling the rest,
    // including the nested check boxes.
    HabilitaControles(form, true);
    EXPECT_FALSE(Edit1->ReadOnly());
    for (TControl *c : std::initializer_list<TControl *>{Button1, Memo1, MaskEdit1, SpeedButton1,
                                                         RadioGroup1, CheckBox1, CheckBox2})
        EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
}

// Data-aware controls are added to Panel1 before the call, because the routine acts on the
// controls present when it runs.
TEST_F(Janela, DataAwareControlsFollowTheirKinds)
{
    auto *dbEdit = Cria<TDBEdit>("DBEdit1", Panel1);
    auto *dbData = Cria<TDBDateEdit>("DBDateEdit1", Panel1);
    auto *dbMemo = Cria<TDBMemo>("DBMemo1", Panel1);
    auto *dbLookup = Cria<TDBLookupComboBox>("DBLookupComboBox1", Panel1);
    auto *dbCheck = Cria<TDBCheckBox>("DBCheckBox1", Panel1);
    auto *dbEditCodigo = Cria<TDBEditCodigo>("DBEditCodigo1", Panel1);
    auto *dbLookupCodigo = Cria<TDBLookupCodigo>("DBLookupCodigo1", Panel1);
    HabilitaControles(form, false);
    EXPECT_TRUE(dbEdit->ReadOnly());
    EXPECT_TRUE(dbEdit->Enabled());
    // The descendant of TDBEdit gets the edit treatment, not the one for other controls, so the
    // kind is matched through inheritance here. HabilitaEdicaoControle is stricter, as the masked
    // edit shows further down.
    EXPECT_TRUE(dbEditCodigo->ReadOnly());
    EXPECT_TRUE(dbEditCodigo->Enabled());
    EXPECT_FALSE(dbLookupCodigo->Enabled());
    // A date edit and a memo are other edits; lookups and check boxes are disabled.
    EXPECT_FALSE(dbData->Enabled());
    EXPECT_FALSE(dbMemo->Enabled());
    EXPECT_FALSE(dbLookup->Enabled());
    EXPECT_FALSE(dbCheck->Enabled());
    HabilitaControles(form, true);
    EXPECT_FALSE(dbEdit->ReadOnly());
    EXPECT_TRUE(dbData->Enabled());

    // Mode 0 on a single control makes it read-only. The memo keeps its tab stop, while the edit
    // loses its own and takes the menu colour. Both were made editable by the call above, so the
    // read-only state seen here comes from this routine.
    HabilitaEdicaoControle(dbMemo, 0);
    EXPECT_TRUE(dbMemo->ReadOnly());
    EXPECT_TRUE(dbMemo->TabStop());
    HabilitaEdicaoControle(dbEdit, 0);
    EXPECT_TRUE(dbEdit->ReadOnly());
    EXPECT_FALSE(dbEdit->TabStop());
    EXPECT_EQ(dbEdit->Color(), clMenu);
}

// The routine decides by the number of children whether to enter a container, so Edit1 and Edit4,
// equal in kind, end up in different states.
TEST_F(Janela, HabilitaEdicaoControlesSkipsContainersOfOneControl)
{
    HabilitaEdicaoControles(form, 0);
    // Panel1 holds two controls and is walked into.
    EXPECT_TRUE(Edit1->ReadOnly());
    EXPECT_FALSE(Edit1->TabStop());
    EXPECT_EQ(Edit1->Color(), clMenu);
    EXPECT_FALSE(Button1->Enabled());
    // Panel4 holds exactly one: its edit is not reached.
    EXPECT_FALSE(Edit4->ReadOnly());
    EXPECT_TRUE(Edit4->TabStop());
    // A memo stays in the tab order; a masked edit (a descendant of the edit) is left alone.
    EXPECT_TRUE(Memo1->ReadOnly());
    EXPECT_TRUE(Memo1->TabStop());
    EXPECT_FALSE(MaskEdit1->ReadOnly());
    EXPECT_FALSE(SpeedButton1->Enabled());

    // Mode 1 restores what mode 0 took away: writing, the tab stop, the white colour and the
    // buttons.
    HabilitaEdicaoControles(form, 1);
    EXPECT_FALSE(Edit1->ReadOnly());
    EXPECT_TRUE(Edit1->TabStop());
    EXPECT_EQ(Edit1->Color(), clWhite);
    EXPECT_TRUE(Button1->Enabled());
    EXPECT_TRUE(SpeedButton1->Enabled());
    // Any mode other than 1 disables the buttons.
    HabilitaEdicaoControles(form, 2);
    // Button1 was enabled by mode 1 just before, so mode 2 itself must have turned it off.
    EXPECT_FALSE(Button1->Enabled());
}

// Here the routine for one control is called directly, without the walk or its container rule, so
// Edit4 can be reached.
TEST_F(Janela, HabilitaEdicaoControleActsOnExactClassesOnly)
{
    // The edit starts disabled so that HabilitaCampo has something to change.
    Edit4->SetEnabled(false);
    HabilitaCampo(Edit4, true);
    EXPECT_TRUE(Edit4->Enabled());
    EXPECT_EQ(Edit4->Color(), clWhite);
    HabilitaEdicaoControle(Edit4, 0);
    EXPECT_TRUE(Edit4->ReadOnly());
    // Mode 0 must not undo the enabling done by HabilitaCampo; it only blocks writing and removes
    // the tab stop.
    EXPECT_TRUE(Edit4->Enabled());
    EXPECT_FALSE(Edit4->TabStop());

    // The colour is read beforehand so the test need not assume the default of a masked edit.
    const TColor cor = MaskEdit1->Color();
    HabilitaEdicaoControle(MaskEdit1, 0);
    EXPECT_FALSE(MaskEdit1->ReadOnly());
    EXPECT_TRUE(MaskEdit1->TabStop());
    EXPECT_EQ(MaskEdit1->Color(), cor);
    HabilitaEdicaoControle(Button1, 0);
    // A single button is left alone here, although HabilitaEdicaoControles disables buttons it
    // meets on its walk.
    EXPECT_TRUE(Button1->Enabled());
    // A null control is accepted and ignored; the test passes if the call returns.
    HabilitaEdicaoControle(nullptr, 0);
}

namespace {

// Adds a suite database to the window, registered under the name Data_Base. The connection also
// carries the current user, which the preference routines use as part of the key.
struct Preferencias : Janela {
    std::shared_ptr<orlex::engine::Connection> conn =
        orlex::test::NewSuiteDatabase();
    TDatabase database;

    void SetUp() override
    {
        // The base goes first, since it builds the form and the check boxes that the tests save
        // and load.
        Janela::SetUp();
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetHandle(conn);
    }

    // Counts the rows of all users and windows together, so an unwanted second row shows up
    // whatever its key. The statement is reset once the value has been read.
    int Linhas()
    {
        auto stmt = conn->Prepare(QStringLiteral("SELECT COUNT(*) FROM ORLEX.PREFERENCIA_USUARIO"));
        stmt->Step();
        const int n = int(stmt->ValueInt64(0));
        stmt->Reset();
        return n;
    }
};

} // namespace

// The row is found by user and window name. Each step changes one part of that key or the stored
// values, and looks at which boxes move.
TEST_F(Preferencias, CheckBoxesAtAnyDepthAreKeptPerUserAndWindow)
{
    // Nothing stored yet: loading changes nothing.
    CheckBox2->SetChecked(true);
    // CheckBox2 is checked first, so a load that cleared boxes for lack of a row would be noticed.
    CarregaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_FALSE(CheckBox1->Checked());
    EXPECT_TRUE(CheckBox2->Checked());

    CheckBox1->SetChecked(true);
    CheckBox2->SetChecked(false);
    CheckBox3->SetChecked(true);
    GravaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_EQ(Linhas(), 1);

    // All three boxes are flipped away from the saved state, so each expected value can only come
    // from the load.
    CheckBox1->SetChecked(false);
    CheckBox2->SetChecked(true);
    CheckBox3->SetChecked(false);
    CarregaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_TRUE(CheckBox1->Checked());
    EXPECT_FALSE(CheckBox2->Checked());
    EXPECT_TRUE(CheckBox3->Checked());

    // Saving again replaces the row; another user or window has none.
    CheckBox3->SetChecked(false);
    GravaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_EQ(Linhas(), 1);
    // The user is taken from the connection's context at the time of the call; no argument names
    // it.
    conn->Context().User = QStringLiteral("OUTRO");
    CheckBox1->SetChecked(false);
    CarregaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_FALSE(CheckBox1->Checked());
    conn->Context().User = QStringLiteral("ORLEX");
    // The same form is passed under another window name and finds nothing, so the given text is
    // the key, not the form.
    CarregaPreferenciaUsuario(QStringLiteral("TF_Outra"), form);
    EXPECT_FALSE(CheckBox1->Checked());
    CarregaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    // The second save is what returns: CheckBox1 was still checked then, and CheckBox3 had just
    // been cleared.
    EXPECT_TRUE(CheckBox1->Checked());
    EXPECT_FALSE(CheckBox3->Checked());
}

TEST_F(Preferencias, DataAwareCheckBoxesAreNoPreference)
{
    // It shares Panel3 with CheckBox3, so finding CheckBox3 in the text proves that the panel was
    // visited and this box was skipped by its class.
    auto *dbCheck = Cria<TDBCheckBox>("DBCheckBox1", Panel3);
    dbCheck->SetChecked(true);
    GravaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    auto stmt = conn->Prepare(QStringLiteral("SELECT PREFERENCIA FROM ORLEX.PREFERENCIA_USUARIO"));
    ASSERT_TRUE(stmt->Step());
    const QString texto = QString::fromUtf8(stmt->ValueBlob(0));
    stmt->Reset();
    EXPECT_TRUE(texto.contains(u"[CheckBox3]"));
    EXPECT_FALSE(texto.contains(u"DBCheckBox1"));
}

TEST_F(Preferencias, StoredTextsOfTheSuiteAreRead)
{
    // As the suite stored them: CR LF lines, names in any case, a value that is no Boolean.
    auto stmt = conn->Prepare(QStringLiteral(
        "INSERT INTO ORLEX.PREFERENCIA_USUARIO VALUES (1, 'ORLEX', 'TF_Teste', :P)"));
    // The text is bound as bytes because the column is read as a blob. Three cases follow: a
    // section in lower case, a value that is neither true nor false, and 0 for false.
    stmt->Bind(QStringLiteral("P"), QByteArray("[checkbox1]\r\nChecked=True\r\n\r\n"
                                               "[CheckBox2]\r\nchecked=talvez\r\n\r\n"
                                               "[CheckBox3]\r\nChecked=0\r\n"));
    stmt->Step();
    // Boxes 2 and 3 start checked: the unreadable value must leave box 2 as it is, and the 0 must
    // clear box 3.
    CheckBox2->SetChecked(true);
    CheckBox3->SetChecked(true);
    CarregaPreferenciaUsuario(QStringLiteral("TF_Teste"), form);
    EXPECT_TRUE(CheckBox1->Checked());
    EXPECT_TRUE(CheckBox2->Checked());
    EXPECT_FALSE(CheckBox3->Checked());
}
