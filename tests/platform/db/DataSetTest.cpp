// The data-set protocol on the in-memory data set: states and events, editing, navigation,
// searching, filters, bookmarks, calculated and lookup fields, data sources and links.
#include "platform/db/DBClient.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

#include <QDateTime>

namespace {

// Shared setup for the tests below. gtest builds a new instance for each test, so no rows,
// handlers or filters carry over from one to the next. owner is declared before cds because
// members are constructed in that order and cds is handed &owner.
struct Fixture : ::testing::Test {
    TComponent owner;
    TClientDataSet *cds = new TClientDataSet(&owner);

    // The columns are declared first because CreateDataSet builds the fields from them. A test
    // therefore starts with an open, empty data set in dsBrowse.
    void SetUp() override
    {
        cds->FieldDefs().Add("CODIGO", ftInteger);
        cds->FieldDefs().Add("NOME", ftString, 40);
        cds->FieldDefs().Add("VALOR", ftFloat);
        cds->FieldDefs().Add("DATA", ftDateTime);
        cds->CreateDataSet();
    }

    // Goes through the public Append and Post, so handlers already set will fire. DATA is not
    // filled and stays NULL, which the searches for a NULL date and the IS NULL filters rely on.
    void Add(int codigo, const QString &nome, double valor)
    {
        cds->Append();
        cds->FieldByName("CODIGO")->SetAsInteger(codigo);
        cds->FieldByName("NOME")->SetAsString(nome);
        cds->FieldByName("VALOR")->SetAsFloat(valor);
        cds->Post();
    }

    // CODIGO and VALOR rise together, and the names mix upper case, lower case and an accent to
    // exercise the text comparisons. Ends on row 1, where the tests expect to start.
    void AddThree()
    {
        Add(1, "Ana Paula", 10.5);
        Add(2, "bruno", 20);
        Add(3, "Álvaro", 30);
        cds->First();
    }

    // Event names in the order they fired. Tests clear it between steps so that each comparison
    // covers one operation.
    std::vector<std::string> log;
    // Call it after the rows are loaded and the cursor is placed, or the log begins with the
    // events of that preparation. It replaces any handler already set on these events.
    void Watch()
    {
        // Builds one handler per event name. The inner lambda copies this and the pointer to the
        // literal, so the handlers stay valid after Watch returns.
        auto on = [this](const char *name) {
            return [this, name](TDataSet *) { log.push_back(name); };
        };
        cds->BeforeInsert = on("BeforeInsert");
        cds->AfterInsert = on("AfterInsert");
        cds->OnNewRecord = on("OnNewRecord");
        cds->BeforeEdit = on("BeforeEdit");
        cds->AfterEdit = on("AfterEdit");
        cds->BeforePost = on("BeforePost");
        cds->AfterPost = on("AfterPost");
        cds->BeforeCancel = on("BeforeCancel");
        cds->AfterCancel = on("AfterCancel");
        cds->BeforeDelete = on("BeforeDelete");
        cds->AfterDelete = on("AfterDelete");
        cds->BeforeScroll = on("BeforeScroll");
        cds->AfterScroll = on("AfterScroll");
    }
};

using Events = std::vector<std::string>;

// Walks one row through insert, post, edit, cancel and delete, checking the state and the exact
// event list at each step. Each step needs the row left by the one before.
TEST_F(Fixture, EditingRunsTheEventsInOrderAndMovesThroughTheStates)
{
    Watch();
    EXPECT_EQ(cds->State(), dsBrowse);
    cds->Insert();
    EXPECT_EQ(cds->State(), dsInsert);
    // Insert leaves the current position, so the scroll pair is raised even in an empty data set.
    // BeforeScroll comes before OnNewRecord, and AfterScroll comes last.
    EXPECT_EQ(
        log, (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    // A new row counts as unmodified until a field is set. Scrolling relies on this to tell an
    // untouched row from one worth posting.
    EXPECT_FALSE(cds->Modified());
    cds->FieldByName("CODIGO")->SetAsInteger(7);
    EXPECT_TRUE(cds->Modified());
    log.clear();
    cds->Post();
    EXPECT_EQ(cds->State(), dsBrowse);
    // Posting stays on the same row, so no scroll events appear here.
    EXPECT_EQ(log, (Events{"BeforePost", "AfterPost"}));

    log.clear();
    cds->Edit();
    EXPECT_EQ(cds->State(), dsEdit);
    cds->FieldByName("CODIGO")->SetAsInteger(8);
    // During an edit the field holds the new value, 8, while OldValue still gives the stored one,
    // 7. Cancel brings the 7 back.
    EXPECT_EQ(cds->FieldByName("CODIGO")->OldValue().toInt(), 7);
    cds->Cancel();
    EXPECT_EQ(log, (Events{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 7);

    log.clear();
    cds->Delete();
    // The scroll pair is raised although no row is left to move to. AfterDelete falls between the
    // two scroll events.
    EXPECT_EQ(log, (Events{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    EXPECT_TRUE(cds->IsEmpty());
    EXPECT_THROW(cds->Delete(), EDatabaseError);
}

// Leaving a row ends its edit in one of two ways, decided by whether a field was set: the change
// to \"Ana\" is kept, while the untouched appended row disappears and the count stays at 3.
TEST_F(Fixture, ScrollingPostsAModifiedRowAndCancelsAnUntouchedOne)
{
    AddThree();
    cds->Edit();
    cds->FieldByName("NOME")->SetAsString("Ana");
    cds->Next(); // posts
    EXPECT_EQ(cds->State(), dsBrowse);
    cds->First();
    EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Ana");
    cds->Append();
    cds->Last(); // nothing typed: the new row is dropped
    EXPECT_EQ(cds->RecordCount(), 3);
}

// Abort raises EAbort, which leaves Post before the row is stored. The edit stays open with the
// value -1, so the caller can correct it or cancel, and cancelling restores 10.5.
TEST_F(Fixture, AFailingBeforePostKeepsTheRowInEdit)
{
    AddThree();
    cds->BeforePost = [](TDataSet *ds) {
        if (ds->FieldByName("VALOR")->AsFloat() < 0)
            Abort();
    };
    cds->Edit();
    cds->FieldByName("VALOR")->SetAsFloat(-1);
    EXPECT_THROW(cds->Post(), EAbort);
    EXPECT_EQ(cds->State(), dsEdit);
    cds->Cancel();
    EXPECT_DOUBLE_EQ(cds->FieldByName("VALOR")->AsFloat(), 10.5);
}

// Covers the position flags. An empty data set is at both ends at once and has RecNo 0, while rows
// are numbered from 1.
TEST_F(Fixture, NavigationSetsBofEofAndRecNo)
{
    EXPECT_TRUE(cds->Bof());
    EXPECT_TRUE(cds->Eof());
    EXPECT_EQ(cds->RecNo(), 0);
    AddThree();
    EXPECT_TRUE(cds->Bof());
    EXPECT_FALSE(cds->Eof());
    // MoveBy answers with the distance really covered: from row 1 of 3, a move of 5 stops after 2.
    // Running into the end also sets Eof, though the cursor stands on row 3.
    EXPECT_EQ(cds->MoveBy(5), 2);
    EXPECT_EQ(cds->RecNo(), 3);
    EXPECT_TRUE(cds->Eof());
    // Moving back clears Eof, so the flag tells how the last move ended, not just that the cursor
    // is on the last row.
    cds->Prior();
    EXPECT_FALSE(cds->Eof());
    EXPECT_EQ(cds->RecNo(), 2);
    int n = 0;
    // The usual loop over a data set. Reaching row 3 does not set Eof yet; only the Next after it
    // does, so the last row is counted and n becomes 3.
    for (cds->First(); !cds->Eof(); cds->Next())
        ++n;
    EXPECT_EQ(n, 3);
    cds->SetRecNo(2);
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 2);
}

// FindField answers nullptr for an unknown name, while FieldByName throws. Code that may meet a
// missing column has to use the first.
TEST_F(Fixture, FieldsAreFoundByNameInAnyCase)
{
    // Compares pointers: both spellings must lead to the same field object.
    EXPECT_EQ(cds->FieldByName("nome"), cds->FindField("NOME"));
    EXPECT_EQ(cds->FindField("NADA"), nullptr);
    try {
        cds->FieldByName("NADA");
        // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the message text is checked too.
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Field 'NADA' not found");
    }
    EXPECT_EQ(cds->FieldByName("DATA")->DataType(), ftDateTime);
    EXPECT_EQ(cds->FieldByName("NOME")->Size(), 40);
}

// The expected texts use a decimal comma, a point for thousands and the day first. The fields can
// be set only because Append has opened an edit.
TEST_F(Fixture, FieldsConvertBetweenTypes)
{
    cds->Append();
    TField *valor = cds->FieldByName("VALOR");
    valor->SetAsString("1234,5");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 1234.5);
    EXPECT_EQ(valor->AsString(), "1234,5");
    // 1234.5 becomes 1235, so a half is not rounded to the even neighbour, which would give 1234.
    EXPECT_EQ(valor->AsInteger(), 1235);
    // In the mask, the comma and the point stand for the thousands and decimal separators. The
    // output uses the local ones, giving 1.234,50.
    valor->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(valor->DisplayText(), "1.234,50");
    EXPECT_THROW(valor->SetAsString("abc"), EConvertError);
    // For a number too, an empty text means NULL, not zero and not a conversion error as with
    // \"abc\".
    valor->SetAsString("");
    EXPECT_TRUE(valor->IsNull());
    EXPECT_EQ(valor->DisplayText(), "");

    TField *data = cds->FieldByName("DATA");
    data->SetAsDateTime(EncodeDate(2024, 3, 15));
    EXPECT_EQ(data->AsString(), "15/03/2024");
    const QVariant v = data->AsVariant();
    ASSERT_EQ(v.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(v.toDateTime().date(), QDate(2024, 3, 15));
    // A TDateTime counts days, with the time as a fraction, so noon adds 0.5 to the date.
    data->SetAsVariant(QDateTime(QDate(2024, 1, 2), QTime(12, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(data->AsDateTime(), EncodeDate(2024, 1, 2) + 0.5);

    TField *nome = cds->FieldByName("NOME");
    // OnGetText changes only the shown text. The value stored in the row stays \"abc\".
    nome->OnGetText = [](TField *f, QString &text, bool) { text = f->AsString().toUpper(); };
    nome->SetAsString("abc");
    EXPECT_EQ(nome->DisplayText(), "ABC");
    nome->SetAsString(""); // an empty text is NULL
    EXPECT_TRUE(nome->IsNull());
    cds->FieldByName("CODIGO")->SetAsVariant(42);
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsString(), "42");
    cds->Post();
    // After Post the data set is back in dsBrowse, where setting a field throws.
    EXPECT_THROW(nome->SetAsString("fora de edição"), EDatabaseError);
}

// Setting a field runs OnValidate first and OnChange only once the value has been accepted.
TEST_F(Fixture, ValidateRefusesAValueAndChangeFollowsIt)
{
    AddThree();
    TField *valor = cds->FieldByName("VALOR");
    int changes = 0;
    // The handler reads the proposed value through the field itself, so 500 is already visible in
    // AsFloat here. When the handler throws, the field goes back to 10.5.
    valor->OnValidate = [](TField *f) {
        if (f->AsFloat() > 100)
            throw EDatabaseError("alto demais");
    };
    valor->OnChange = [&](TField *) { ++changes; };
    cds->Edit();
    EXPECT_THROW(valor->SetAsFloat(500), EDatabaseError);
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 10.5);
    valor->SetAsFloat(50);
    // Two values were set but only 50 was accepted, so OnChange ran once.
    EXPECT_EQ(changes, 1);
    cds->Post();
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 50);
}

// The check runs on Post, not when the field is left empty. The insert stays open afterwards, so
// NOME can still be filled and the row posted.
TEST_F(Fixture, RequiredFieldsMustHaveAValue)
{
    cds->FieldByName("NOME")->SetRequired(true);
    cds->Append();
    cds->FieldByName("CODIGO")->SetAsInteger(1);
    try {
        cds->Post();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Field 'NOME' must have a value");
    }
    EXPECT_EQ(cds->State(), dsInsert);
}

// One search and its expected result. With several fields separated by semicolons, values holds a
// list in the same order.
struct LocateCase {
    const char *fields;
    QVariant values;
    TLocateOptions options;
    int found; // CODIGO, 0 = not found
};

// Runs a table of searches, each from the last row, covering exact, case-insensitive and partial
// matches, several keys, conversions and NULL.
TEST_F(Fixture, LocateFindsByOneOrSeveralFields)
{
    AddThree();
    // Without options a text must match whole and in case: \"BRUNO\" and \"Ana\" both fail until
    // the matching option is given. The text \"10,5\" is converted to the field's type and finds
    // 10.5, and a null value finds a NULL field.
    const LocateCase cases[] = {
        {"CODIGO", 2, 0, 2},
        {"codigo", 9, 0, 0},
        {"NOME", "BRUNO", 0, 0},
        {"NOME", "BRUNO", loCaseInsensitive, 2},
        {"NOME", "Ana", 0, 0},
        {"NOME", "Ana", loPartialKey, 1},
        {"NOME", "álv", loPartialKey | loCaseInsensitive, 3},
        {"CODIGO;NOME", QVariantList{3, "Álvaro"}, 0, 3},
        {"CODIGO;NOME", QVariantList{2, "Álvaro"}, 0, 0},
        {"VALOR", 20.0, 0, 2},
        {"VALOR", "10,5", 0, 1},
        {"DATA", QVariant(), 0, 1},
    };
    for (const LocateCase &c : cases) {
        // Starting on row 3 proves two things. A failed search must leave RecNo at 3, and the NULL
        // date, which all three rows share, must be found in row 1, so the search begins at the
        // first row and not at the cursor.
        cds->Last();
        const bool found = cds->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.found != 0) << c.fields << " " << c.values.toString().toStdString();
        if (c.found)
            EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), c.found) << c.fields;
        else
            EXPECT_EQ(cds->RecNo(), 3) << "a failed search does not move";
    }
    // A wrong field name is an error, not a search that finds nothing.
    EXPECT_THROW(cds->Locate("NADA", 1), EDatabaseError);
}

// Reads values from a matching row while the cursor stays on row 3.
TEST_F(Fixture, LookupAnswersWithoutMoving)
{
    AddThree();
    cds->Last();
    EXPECT_EQ(cds->Lookup("CODIGO", 1, "NOME").toString(), "Ana Paula");
    // Several result fields come back as a list in the order they were named, here CODIGO and then
    // VALOR.
    const QVariantList both = cds->Lookup("NOME", "bruno", "CODIGO;VALOR").toList();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].toInt(), 2);
    EXPECT_DOUBLE_EQ(both[1].toDouble(), 20);
    // No match gives a null value instead of an exception, so it cannot be told apart from a
    // matching row whose NOME is NULL.
    EXPECT_TRUE(cds->Lookup("CODIGO", 99, "NOME").isNull());
    EXPECT_EQ(cds->RecNo(), 3);
}

// While a filter is on, hidden rows take no part in counting, positioning or searching. Turning it
// off brings them back, as nothing was deleted.
TEST_F(Fixture, FilterHidesRowsWhileFiltered)
{
    AddThree();
    cds->OnFilterRecord = [](TDataSet *ds, bool &accept) {
        // The data set is in dsFilter while it asks about a row, and the fields then give the row
        // being tested.
        EXPECT_EQ(ds->State(), dsFilter);
        accept = ds->FieldByName("VALOR")->AsFloat() >= 20;
    };
    cds->SetFiltered(true);
    EXPECT_EQ(cds->RecordCount(), 2);
    // The cursor was on row 1, which the filter hides with its 10.5, so it ends on the first row
    // shown.
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 2);
    EXPECT_FALSE(cds->Locate("CODIGO", 1));
    cds->SetFiltered(false);
    EXPECT_EQ(cds->RecordCount(), 3);
}

// A bookmark marks a row, not a position.
TEST_F(Fixture, BookmarksFollowTheirRow)
{
    AddThree();
    cds->SetRecNo(3);
    TBookmark bm = cds->GetBookmark();
    cds->First();
    // The new row takes place 1 and pushes the others down, so the bookmarked row goes from RecNo
    // 3 to 4.
    cds->Insert(); // before row 1
    cds->FieldByName("CODIGO")->SetAsInteger(0);
    cds->Post();
    EXPECT_TRUE(cds->BookmarkValid(bm));
    cds->GotoBookmark(bm);
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 3);
    EXPECT_EQ(cds->RecNo(), 4);
    cds->Delete();
    EXPECT_FALSE(cds->BookmarkValid(bm));
    // Going to the bookmark of a deleted row throws. BookmarkValid is how a caller finds out
    // beforehand.
    EXPECT_THROW(cds->GotoBookmark(bm), EDatabaseError);
    cds->FreeBookmark(bm);
    EXPECT_TRUE(bm.isEmpty());
}

// Two data sets: nomes holds the descriptions, and itens has a calculated field and a lookup field
// beside its two stored columns. Neither extra value is typed in; both follow the stored fields of
// the row being read.
TEST(ClientDataSet, CalculatedAndLookupFields)
{
    TComponent owner;
    auto *nomes = new TClientDataSet(&owner);
    nomes->FieldDefs().Add("ID", ftInteger);
    nomes->FieldDefs().Add("DESCRICAO", ftString, 30);
    nomes->CreateDataSet();
    for (auto [id, d] : {std::pair{1, "Um"}, {2, "Dois"}}) {
        nomes->Append();
        nomes->FieldByName("ID")->SetAsInteger(id);
        nomes->FieldByName("DESCRICAO")->SetAsString(d);
        nomes->Post();
    }

    auto *itens = new TClientDataSet(&owner);
    itens->FieldDefs().Add("ID_NOME", ftInteger);
    itens->FieldDefs().Add("QTDE", ftFloat);
    // Fields created by hand are attached before CreateDataSet, which adds the ones for the column
    // definitions. The stored columns still come first, so dobro ends up at index 2.
    auto *dobro = new TFloatField(itens);
    dobro->SetFieldName("DOBRO");
    dobro->SetFieldKind(fkCalculated);
    dobro->SetDataSet(itens);
    auto *nome = new TStringField(itens);
    nome->SetFieldName("NOME");
    nome->SetFieldKind(fkLookup);
    // The lookup takes ID_NOME of the current row, finds the row of nomes whose ID is equal and
    // gives its DESCRICAO. An ID_NOME of 2 reads as \"Dois\".
    nome->SetLookupDataSet(nomes);
    nome->SetKeyFields("ID_NOME");
    nome->SetLookupKeyFields("ID");
    nome->SetLookupResultField("DESCRICAO");
    nome->SetDataSet(itens);
    int calcs = 0;
    // Setting DOBRO works here because the data set is in dsCalcFields during the event. The same
    // assignment made later in the test, in the middle of an insert, is refused.
    itens->OnCalcFields = [&](TDataSet *ds) {
        ++calcs;
        EXPECT_EQ(ds->State(), dsCalcFields);
        ds->FieldByName("DOBRO")->SetAsFloat(ds->FieldByName("QTDE")->AsFloat() * 2);
    };
    itens->CreateDataSet();
    EXPECT_EQ(itens->FieldCount(), 4);
    EXPECT_EQ(itens->Fields(2), dobro);

    itens->Append();
    itens->FieldByName("ID_NOME")->SetAsInteger(2);
    itens->FieldByName("QTDE")->SetAsFloat(3);
    // The row is not posted yet: the calculated value already follows QTDE, 3 * 2 = 6.
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 6) << "recalculated while editing";
    EXPECT_EQ(nome->AsString(), "Dois");
    EXPECT_THROW(dobro->SetAsFloat(1), EDatabaseError);
    itens->Post();
    itens->Append();
    itens->FieldByName("ID_NOME")->SetAsInteger(1);
    itens->FieldByName("QTDE")->SetAsFloat(5);
    itens->Post();
    EXPECT_GT(calcs, 0);

    itens->First();
    EXPECT_EQ(nome->AsString(), "Dois");
    // RowValue computes calculated and lookup fields for a row other than the current one. Row 2
    // has ID_NOME 1 and QTDE 5, giving \"Um\" and 10, while the cursor stays on row 1.
    EXPECT_EQ(itens->RowValue(2, nome).toString(), "Um");
    EXPECT_DOUBLE_EQ(itens->RowValue(2, dobro).toDouble(), 10);
    EXPECT_EQ(itens->RecNo(), 1);
    // A lookup field can be searched like a stored one, although its text lives in the other data
    // set.
    EXPECT_TRUE(itens->Locate("NOME", "Um"));
    EXPECT_EQ(itens->RecNo(), 2);
}

// A row's value read as a number without a QVariant is the value RowValue gives, as a number:
// integers, large integers, booleans, reals, NULL, texts and dates, and the row being edited.
TEST(DataSetRows, RowFloatIsRowValueAsNumber)
{
    TComponent owner;
    auto *ds = new TClientDataSet(&owner);
    ds->FieldDefs().Add("I", ftInteger);
    ds->FieldDefs().Add("L", ftLargeint);
    ds->FieldDefs().Add("B", ftBoolean);
    ds->FieldDefs().Add("F", ftFloat);
    ds->FieldDefs().Add("T", ftString, 10);
    ds->FieldDefs().Add("D", ftDateTime);
    ds->CreateDataSet();
    const QVariant null;
    // One column per field type, in the order of the definitions. The values include a row of
    // NULLs, an integer beyond 32 bits, a text that is no number, a very large real and a date
    // with a time fraction.
    const std::vector<std::vector<QVariant>> rows = {
        {7, qlonglong(1) << 40, true, 10.25, "12.5", 46000.5},
        {null, null, null, null, null, null},
        {-3, -5, false, -0.5, "abc", 1.0},
        {0, 0, true, 1e300, "7", 0.0},
    };
    for (const auto &r : rows) {
        ds->Append();
        // Fields of a new row start as NULL, so the null entries are just left unset.
        for (int k = 0; k < int(r.size()); ++k)
            if (!r[size_t(k)].isNull())
                ds->Fields(k)->SetAsVariant(r[size_t(k)]);
        ds->Post();
    }
    const auto check = [&](const char *when) {
        // The range runs from 0 to 5 for four rows, so the numbers just outside both ends are
        // compared as well.
        for (int recNo = 0; recNo <= int(rows.size()) + 1; ++recNo)
            for (int k = 0; k < ds->FieldCount(); ++k)
                EXPECT_EQ(ds->RowFloat(recNo, ds->Fields(k)),
                          ds->RowValue(recNo, ds->Fields(k)).toDouble())
                    << when << " row " << recNo << " field " << k;
    };
    check("browsing");
    // Moves to row 2, the one made of NULLs, and edits it. Values that were NULL in the stored row
    // now exist only in the pending edit.
    ds->First();
    ds->Next();
    ds->Edit();
    ds->FieldByName("I")->SetAsInteger(99);
    ds->FieldByName("F")->SetAsFloat(2.5);
    // Reads the pending 99, not the stored NULL. Without this check, two functions that both
    // ignored the edit would still agree with each other.
    EXPECT_EQ(ds->RowFloat(2, ds->FieldByName("I")), 99);
    check("editing");
    ds->Cancel();
}

// The rows are added as 3, 1, 2 and must be read as a, b, c, which shows that setting the index
// also sorts rows already present.
TEST_F(Fixture, IndexFieldNamesKeepsTheOrder)
{
    Add(3, "c", 1);
    Add(1, "a", 2);
    Add(2, "b", 3);
    cds->SetIndexFieldNames("CODIGO");
    QStringList seen;
    for (cds->First(); !cds->Eof(); cds->Next())
        seen << cds->FieldByName("NOME")->AsString();
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));
    // Append would place the row last, but CODIGO 0 sorts before 1, so after Post the row and the
    // cursor are at RecNo 1.
    Add(0, "z", 0);
    EXPECT_EQ(cds->RecNo(), 1) << "a new row goes to its place";
    // Removes the rows but leaves the data set open, unlike Close.
    cds->EmptyDataSet();
    EXPECT_TRUE(cds->IsEmpty());
    EXPECT_TRUE(cds->Active());
}

// A link that records what it is told.
struct RecordingLink : TDataLink {
    // One entry per notification, in order of arrival. For changes of state, the entry also says
    // what the link saw at that moment.
    std::vector<std::string> seen;
    void ActiveChanged() override { seen.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { seen.push_back(Editing() ? "editing" : "browsing"); }
    // A null field means the whole record may have changed, not one field.
    void RecordChanged(TField *f) override
    {
        seen.push_back(f ? "field " + f->FieldName().toStdString() : "record");
    }
    void DataSetScrolled(int) override { seen.push_back("scrolled"); }
    // The call in which a bound control would hand over the text still being typed.
    void UpdateData() override { seen.push_back("update"); }
};

// Follows notifications from the data set through the source to a link, in the exact order a bound
// control would receive them.
TEST_F(Fixture, DataSourceAndLinksFollowTheDataSet)
{
    AddThree();
    TDataSource src(&owner);
    std::vector<TDataSetState> states;
    int dataChanges = 0;
    src.OnStateChange = [&](TObject *) { states.push_back(src.State()); };
    src.OnDataChange = [&](TObject *, TField *) { ++dataChanges; };
    RecordingLink link;
    // The link joins the source while the source has no data set yet, so connecting the data set
    // afterwards produces the one \"active\" entry.
    link.SetDataSource(&src);
    src.SetDataSet(cds);
    EXPECT_EQ(link.seen, (Events{"active"}));
    EXPECT_EQ(src.State(), dsBrowse);

    link.seen.clear();
    cds->Next();
    EXPECT_EQ(link.seen, (Events{"scrolled"}));

    link.seen.clear();
    EXPECT_TRUE(link.Edit()); // AutoEdit
    cds->FieldByName("NOME")->SetAsString("x");
    cds->Post();
    // Edit gives the first two entries, the assignment gives \"field NOME\", and Post gives the
    // rest. \"update\" has to come before \"browsing\", because a control's text must reach the
    // field while the row can still be changed.
    EXPECT_EQ(link.seen,
              (Events{"editing", "record", "field NOME", "update", "browsing", "record"}));
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse}));

    link.seen.clear();
    // The loop visits all the rows, yet the link hears nothing. EnableControls then sends a single
    // \"record\" in place of the skipped notices.
    cds->DisableControls();
    EXPECT_TRUE(cds->ControlsDisabled());
    for (cds->First(); !cds->Eof(); cds->Next()) {
    }
    EXPECT_TRUE(link.seen.empty());
    cds->EnableControls();
    EXPECT_EQ(link.seen, (Events{"record"}));

    // Without AutoEdit the link may not open an edit by itself, and Edit answers false instead of
    // throwing.
    src.SetAutoEdit(false);
    EXPECT_FALSE(link.Edit());
    cds->Close();
    // Only the last entry is compared, so other notices sent while closing are allowed.
    EXPECT_EQ(link.seen.back(), "inactive");
    EXPECT_GT(dataChanges, 0);
}

// Objects that point at a data set must drop the pointer when it is deleted first. Both src and
// extra belong to owner, so they outlive cds here and would otherwise be left with a dangling
// pointer.
TEST(ClientDataSet, FreeingTheDataSetDetachesItsSourceAndFields)
{
    TComponent owner;
    auto *src = new TDataSource(&owner);
    auto *cds = new TClientDataSet(&owner);
    auto *extra = new TStringField(&owner); // owned elsewhere
    extra->SetFieldName("X");
    extra->SetDataSet(cds);
    cds->CreateDataSet();
    src->SetDataSet(cds);
    delete cds;
    EXPECT_EQ(src->DataSet(), nullptr);
    EXPECT_EQ(src->State(), dsInactive);
    EXPECT_EQ(extra->DataSet(), nullptr);
}

// Rewrites a text of growing length in front of another one, so the bytes behind it have to move
// on each pass, then checks that the neighbours and the row size are right.
TEST(RowBuffer, TextsSurviveRepeatedEdits)
{
    using namespace orlex::db;
    RowLayout l({SlotKind::Text, SlotKind::Int, SlotKind::Text, SlotKind::Bytes});
    QByteArray row = l.NewRow();
    // The last pass has i = 49, which is why 49 letters are expected below.
    for (int i = 0; i < 50; ++i) {
        l.SetText(row, 0, QString(i, u'a'));
        l.SetText(row, 2, QStringLiteral("Área"));
    }
    l.SetInt(row, 1, -5);
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    l.SetBytes(row, 3, QByteArray("\x00\x01", 2));
    EXPECT_EQ(l.Text(row, 0), QString(49, u'a'));
    EXPECT_EQ(l.Text(row, 2), "Área");
    EXPECT_EQ(l.Int(row, 1), -5);
    EXPECT_EQ(l.Bytes(row, 3).size(), 2);
    l.SetNull(row, 0);
    EXPECT_TRUE(l.IsNull(row, 0));
    EXPECT_EQ(l.Text(row, 2), "Área");
    // With slot 0 NULL, only a small integer, four letters and two bytes remain. Keeping the old
    // texts of the 50 passes would go well beyond the 64 bytes allowed.
    EXPECT_LT(row.size(), l.FixedSize() + 64) << "no stale text is kept";

    // Slot 0 is not put at all and has to end up the same as the slot set to NULL by editing. The
    // comparison is on the whole row, byte for byte.
    RowBuilder b(l);
    b.Begin();
    b.PutInt(1, -5);
    b.PutText(2, QStringLiteral("Área"));
    b.PutBytes(3, QByteArray("\x00\x01", 2));
    EXPECT_EQ(b.Finish(), row) << "built and edited rows compare equal";
}

// Numbers take the bytes they need, rows of 32 KB and more switch to wide offsets, and a row
// made by the fetch, by the builder or by edits has the same bytes.
TEST(RowBuffer, ValuesRoundTripInEveryWidth)
{
    using namespace orlex::db;
    RowLayout l({SlotKind::Int, SlotKind::Float, SlotKind::Text, SlotKind::Int});
    // Values on both sides of the limits where one more byte is needed, such as 127 and 128, and
    // the two ends of the 64-bit range.
    const int64_t ints[] = {
        0, 1, -1, 127, -128, 128, 40000, -40000, int64_t(1) << 40, INT64_MAX, INT64_MIN};
    // Whole numbers around the 32-bit limits are mixed with fractions. The size check at the end
    // of this test shows that a whole real is packed small, so those limits matter for reals as
    // well.
    const double floats[] = {0,     1.25,   -3, 2147483647.0, 2147483648.0, -2147483648.0,
                             1e300, 45000.5};
    for (int64_t i : ints)
        for (double f : floats)
            for (int textSize : {0, 3, 40000}) { // 40000: a wide row
                // A character that takes one byte in Latin-1 and two in UTF-8, so the writer's
                // conversion is exercised too.
                const QString text(textSize, u'é');
                // Slots that get no value, here slot 3 and an empty text, must come out as NULL.
                RowArena arena;
                arena.Begin(l);
                arena.PutInt(0, i);
                arena.PutFloat(1, f);
                if (textSize)
                    arena.PutText(2, text);
                const QByteArray fetched = arena.Finish();
                // the fetch's writer: the same bytes, or no row when it needs wide offsets
                RowArena written;
                // The writer works on an arena of its own and, unlike the arena used directly, is
                // told about its NULL slots one by one.
                RowWriter w(written, l);
                w.Begin();
                w.PutInt(0, i);
                w.PutFloat(1, f);
                if (textSize)
                    w.PutUtf8(2, text.toUtf8().constData(), int(text.toUtf8().size()));
                else
                    w.PutNull(2);
                w.PutNull(3);
                RowView wrote;
                // With 40000 characters the writer gives up and returns false, and such a row has
                // to be made by the arena or the builder. With shorter texts it must deliver a
                // row.
                ASSERT_EQ(w.Finish(wrote), textSize < 40000);
                if (wrote) {
                    EXPECT_EQ(wrote, RowView(fetched));
                }
                RowBuilder b(l);
                b.Begin();
                b.PutInt(0, i);
                b.PutFloat(1, f);
                if (textSize)
                    b.PutText(2, text);
                // The slots are set from last to first, with a text large enough to need wide
                // offsets put in between. The final bytes must show neither the order nor that
                // detour.
                QByteArray edited = l.NewRow();
                l.SetText(edited, 2, QString(50000, u'x')); // wide first, then narrow again
                l.SetFloat(edited, 1, f);
                l.SetInt(edited, 0, i);
                l.SetText(edited, 2, text);
                for (const QByteArray &row : {fetched, b.Finish(), edited}) {
                    EXPECT_EQ(row, fetched);
                    EXPECT_EQ(l.Int(row, 0), i);
                    EXPECT_EQ(l.Float(row, 1), f);
                    EXPECT_EQ(l.Text(row, 2), text);
                    EXPECT_EQ(l.IsNull(row, 2), textSize == 0);
                    EXPECT_TRUE(l.IsNull(row, 3));
                    // Reading a NULL integer gives 0, so IsNull is the only way to tell it from a
                    // stored zero.
                    EXPECT_EQ(l.Int(row, 3), 0);
                }
            }
    // as compact as the database keeps them: a small integer is one byte
    QByteArray row = l.NewRow();
    l.SetInt(row, 0, 7);
    l.SetFloat(row, 1, 2);
    // The 7 and the 2.0 take one byte each, and the two NULL slots add nothing to the fixed part.
    EXPECT_EQ(row.size(), l.FixedSize() + 2);
}

// A value replaced in a row gives the bytes of the row built with that value: in each slot,
// growing and shrinking, to and from NULL and UTF-16, into and out of wide offsets.
// A UTF-8 text is written as its Latin-1 bytes for every length and every place of its
// two-byte characters, and refused (-1) with a character beyond Latin-1 or a broken sequence
// anywhere: the bytes QString's own conversions give, nothing written past the text's room.
// Every length of ASCII text, and of texts with one character beyond ASCII at each place
// (Latin-1 or not): the bytes QString gives, and nothing written past them.
TEST(RowBuffer, Latin1FromUtf8ReadsTextsOfEveryLength)
{
    using orlex::db::RowWriter;
    // In the loops below, at = -1 means no special character, giving a text of ASCII only.
    for (int length = 1; length <= 40; ++length)
        for (int at = -1; at < length; ++at)
            for (const char16_t other : {u'ç', u'€'}) {
                QString t;
                // The letters vary with position and length, so a byte copied to the wrong place
                // shows. For length 3 with the ç at place 1, the text is \"DçN\".
                for (int k = 0; k < length; ++k)
                    t += k == at ? QChar(other) : QChar(u'A' + (k * 5 + length) % 26);
                const QByteArray utf8 = t.toUtf8();
                // One byte more than the UTF-8 text, filled with zeros, to act as a guard. \"DçN\"
                // has 4 bytes in UTF-8 and 3 in Latin-1: the result must be 3, and out[4] must
                // still be zero.
                std::string out(size_t(utf8.size()) + 1, '\0');
                const int n =
                    RowWriter::Latin1FromUtf8(utf8.constData(), int(utf8.size()), out.data());
                // The euro sign does not exist in Latin-1, so the whole text is refused wherever
                // the sign stands.
                if (at >= 0 && other == u'€') {
                    EXPECT_EQ(n, -1) << t.toStdString();
                    continue;
                }
                const QByteArray expected = t.toLatin1();
                ASSERT_EQ(n, expected.size()) << t.toStdString();
                EXPECT_EQ(out.substr(0, size_t(n)), expected.toStdString()) << t.toStdString();
                EXPECT_EQ(out[size_t(utf8.size())], '\0') << t.toStdString();
            }
}

// Compares the conversion with Qt's own on 4000 generated texts of 0 to 40 characters, many
// holding several two-byte characters, some with a euro sign or a damaged ending.
TEST(RowBuffer, Latin1FromUtf8IsQStringsConversion)
{
    using orlex::db::RowWriter;
    const QString pieces[] = {QStringLiteral("a"),      QStringLiteral("ç"), QStringLiteral("Ã"),
                              QStringLiteral("\u00A0"), QStringLiteral("ÿ"), QStringLiteral("€")};
    // A fixed seed repeats the same sequence of numbers, so a failure can be reproduced.
    std::mt19937 rng(20261216);
    for (int round = 0; round < 4000; ++round) {
        const int length = round % 41;
        QString t;
        for (int k = 0; k < length; ++k) {
            // Out of 100 picks, 0 to 79 give a printable ASCII character, 80 to 98 one of the four
            // two-byte pieces, and 99 the euro sign, so most texts remain convertible.
            const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
            t += pick < 80 ? QString(QChar(u' ' + (k * 7 + round) % 95))
                           : pieces[1 + (pick < 99 ? pick % 4 : 4)];
        }
        QByteArray utf8 = t.toUtf8();
        // One round in 97 is damaged, beginning with round 5. An empty text has no last byte to
        // replace and is left alone.
        const bool broken = round % 97 == 5 && !utf8.isEmpty();
        if (broken)
            utf8[utf8.size() - 1] = char(0xC3); // a sequence cut short
        std::string out(size_t(utf8.size()) + 1, '\0');
        const int n = RowWriter::Latin1FromUtf8(utf8.constData(), int(utf8.size()), out.data());
        // Either reason alone, a broken ending or a euro sign, must make the result -1.
        const bool latin1 = !broken && !t.contains(u'€');
        if (!latin1) {
            EXPECT_EQ(n, -1) << t.toStdString();
            continue;
        }
        const QByteArray expected = t.toLatin1();
        ASSERT_EQ(n, expected.size()) << t.toStdString();
        EXPECT_EQ(out.substr(0, size_t(n)), expected.toStdString()) << t.toStdString();
        EXPECT_EQ(out[size_t(utf8.size())], '\0') << "a byte written past the text's room";
    }
}

TEST(RowBuffer, AReplacedValueGivesTheRowBuiltWithIt)
{
    using namespace orlex::db;
    RowLayout l({SlotKind::Text, SlotKind::Int, SlotKind::Text, SlotKind::Float});
    // The reference: the same row built from nothing. Slot 3 comes after the texts, so a wrong
    // shift of the bytes would show in its value.
    const auto build = [&](const QString &t0, int64_t i, const QString &t2) {
        RowBuilder b(l);
        b.Begin();
        b.PutText(0, t0);
        b.PutInt(1, i);
        b.PutText(2, t2);
        b.PutFloat(3, 1.5);
        return b.Finish();
    };
    // NULL, short, accented, beyond Latin-1 and long enough for wide offsets. Combining each with
    // each covers the changes between these forms in both directions.
    const QString texts[] = {QString(), QStringLiteral("a"), QStringLiteral("Área do cliente"),
                             QStringLiteral("€ 10"), QString(40000, u'x')};
    for (const QString &from : texts)
        for (const QString &to : texts) {
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(from.left(8), to.left(8)).toStdString());
            // first has the replaced text at the front, with other values to move behind it; last
            // has it near the end. Both must match a fresh build byte for byte.
            QByteArray first = build(from, 7, QStringLiteral("fim")),
                       last = build("início", 7, from);
            l.SetText(first, 0, to);
            l.SetText(last, 2, to);
            EXPECT_EQ(first, build(to, 7, QStringLiteral("fim")));
            EXPECT_EQ(last, build("início", 7, to));
            EXPECT_EQ(l.Float(first, 3), 1.5);
        }
    // Integers of different stored sizes, so the replacement both grows and shrinks the slot
    // between the two texts.
    const int64_t ints[] = {0, 1, -300, int64_t(1) << 40};
    for (int64_t from : ints)
        for (int64_t to : ints) {
            QByteArray row = build(QStringLiteral("início"), from, QStringLiteral("fim"));
            l.SetInt(row, 1, to);
            EXPECT_EQ(row, build(QStringLiteral("início"), to, QStringLiteral("fim")));
            // Setting the integer to NULL must leave the text behind it readable.
            l.SetNull(row, 1);
            EXPECT_TRUE(l.IsNull(row, 1));
            EXPECT_EQ(l.Text(row, 2), "fim");
        }
}

// Rows handed out by an arena have to keep their contents while the arena goes on to fill further
// blocks. They are collected first and read only at the end.
TEST(RowBuffer, ArenaRowsStayIntactAcrossBlocks)
{
    using namespace orlex::db;
    RowLayout l({SlotKind::Int, SlotKind::Text, SlotKind::Float});
    RowArena arena;
    std::vector<QByteArray> rows;
    for (int i = 0; i < 4; ++i) {
        arena.Begin(l);
        arena.PutInt(0, i);
        arena.PutText(1, QString(300000 + i, QChar(u'a' + i))); // 600 KB: rows move to new blocks
        // Only odd rows get a value in slot 2. In the even ones it must read as NULL, with nothing
        // left over from the row before.
        if (i % 2)
            arena.PutFloat(2, i * 0.5);
        rows.push_back(arena.Finish());
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.Int(rows[size_t(i)], 0), i);
        EXPECT_EQ(l.Text(rows[size_t(i)], 1), QString(300000 + i, QChar(u'a' + i)));
        EXPECT_EQ(l.IsNull(rows[size_t(i)], 2), i % 2 == 0);
    }
    // Texts beyond Latin-1 keep every character, in rows built either way (also from the
    // UTF-8 bytes of a fetch).
    for (const QString &t :
         {QStringLiteral("€ 10,00"), QStringLiteral("Área"), QString(), QStringLiteral("ação ¼ ÿ"),
          QStringLiteral("plain"), QStringLiteral("fim ç€"), QStringLiteral("Área do cliente 10"),
          QStringLiteral("cliente número 10"), QStringLiteral("12345678")}) {
        arena.Begin(l);
        arena.PutText(1, t);
        const QByteArray fetched = arena.Finish();
        // An empty text is stored as NULL, so there is no UTF-8 form to compare.
        if (!t.isEmpty()) {
            const QByteArray utf8 = t.toUtf8();
            arena.Begin(l);
            arena.PutUtf8(1, utf8.constData(), int(utf8.size()));
            const QByteArray fromUtf8 = arena.Finish();
            EXPECT_EQ(fromUtf8, fetched) << t.toStdString();
        }
        EXPECT_EQ(l.Text(fetched, 1), t);
        // Length counts characters, not bytes: \"€ 10,00\" has 7 characters but takes 9 bytes in
        // UTF-8.
        EXPECT_EQ(l.Length(fetched, 1), t.size());
        QByteArray built = l.NewRow();
        l.SetText(built, 1, t);
        EXPECT_EQ(l.Text(built, 1), t);
        // Slot 0 is filled and then set to NULL, to show that no trace remains compared with a row
        // where it was never put.
        l.SetInt(built, 0, 1);
        l.SetNull(built, 0);
        EXPECT_EQ(built, fetched) << "the same row, however it was made";
    }
    // The fetch's writer across blocks, with a row too long for it written by the arena in
    // between: every row keeps its bytes.
    RowArena shared;
    RowWriter w(shared, l);
    std::vector<QByteArray> written;
    for (int i = 0; i < 3000; ++i) {
        // Each third text begins with a euro sign, so rows within Latin-1 and beyond it follow one
        // another in the same arena.
        const QString t =
            i % 3 ? QStringLiteral("título %1").arg(i) : QStringLiteral("€ %1").arg(i);
        const QByteArray utf8 = t.toUtf8();
        w.Begin();
        w.PutInt(0, i);
        w.PutUtf8(1, utf8.constData(), int(utf8.size()));
        if (i % 2)
            w.PutFloat(2, i * 0.5);
        else
            w.PutNull(2);
        RowView row;
        ASSERT_TRUE(w.Finish(row));
        written.push_back(row.Raw());
        // Once, after row 1000, a row too long for the writer is attempted. The caller then writes
        // it through the shared arena itself and calls Resume before using the writer again.
        if (i == 1000) {
            w.Begin();
            w.PutInt(0, -1);
            w.PutText(1, QString(40000, u'ç'));
            w.PutNull(2);
            ASSERT_FALSE(w.Finish(row)) << "a row of 40000 bytes needs wide offsets";
            shared.Begin(l);
            shared.PutInt(0, -1);
            shared.PutText(1, QString(40000, u'ç'));
            written.push_back(shared.Finish());
            w.Resume();
        }
    }
    for (size_t k = 0; k < written.size(); ++k) {
        // Maps the position in written back to the row number. Up to 1000 they are equal, 1001 is
        // the long row marked -1, and after it each position is one ahead: 1002 holds row 1001.
        const int i = k <= 1000 ? int(k) : (k == 1001 ? -1 : int(k) - 1);
        EXPECT_EQ(l.Int(written[k], 0), i);
        if (i < 0) {
            EXPECT_EQ(l.Text(written[k], 1), QString(40000, u'ç'));
            continue;
        }
        EXPECT_EQ(l.Text(written[k], 1),
                  i % 3 ? QStringLiteral("título %1").arg(i) : QStringLiteral("€ %1").arg(i));
        EXPECT_EQ(l.IsNull(written[k], 2), i % 2 == 0);
        if (i % 2) {
            EXPECT_EQ(l.Float(written[k], 2), i * 0.5);
        }
    }

    // Starts as a copy of rows[1]. Editing it must not change the row the arena made, which keeps
    // its 300001 characters.
    QByteArray edited = rows[1];
    l.SetText(edited, 1, QStringLiteral("x")); // an edit copies the row out of the arena
    EXPECT_EQ(l.Text(rows[1], 1).size(), 300001);
    EXPECT_EQ(l.Text(edited, 1), "x");
}

} // namespace

namespace {

// Insert leaves row 2, so cancelling has to return to it. That is why a scroll pair appears in
// this cancel, while cancelling an edit raises none.
TEST_F(Fixture, CancelOfAnInsertedRowGoesBackToTheRowItStoodOn)
{
    AddThree();
    cds->SetRecNo(2);
    Watch();
    cds->Insert();
    cds->FieldByName("CODIGO")->SetAsInteger(9);
    cds->Cancel();
    EXPECT_EQ(log,
              (Events{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
                      "BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"}));
    EXPECT_EQ(cds->RecordCount(), 3);
    EXPECT_EQ(cds->RecNo(), 2);
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 2);
}

// Checks the refusals by their messages, since all of them use the same exception type and a wrong
// reason would otherwise pass unseen.
TEST_F(Fixture, EditingIsRefusedOutOfEditStateReadOnlyOrClosed)
{
    EXPECT_THROW(cds->Delete(), EDatabaseError) << "an empty data set";
    AddThree();
    try {
        cds->Post();
        ADD_FAILURE() << "a post without an edit passed for a success";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
    }
    cds->SetReadOnly(true);
    EXPECT_FALSE(cds->CanModify());
    // A local copy of the pointer, because a member such as cds cannot be captured by name in a
    // lambda.
    TClientDataSet *d = cds;
    const std::function<void()> ops[] = {[d] { d->Edit(); }, [d] { d->Append(); },
                                         [d] { d->Insert(); }, [d] { d->Delete(); }};
    // ADD_FAILURE does not leave the test, unlike FAIL, so the remaining operations are still
    // tried. Each refusal must also leave the data set in dsBrowse.
    for (const auto &op : ops) {
        try {
            op();
            ADD_FAILURE() << "a read-only data set was changed";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), "Cannot modify a read-only dataset");
        }
        EXPECT_EQ(cds->State(), dsBrowse);
    }
    EXPECT_EQ(cds->RecordCount(), 3);
    // Read-only is lifted before closing, so the next refusal can come only from the closed state.
    cds->SetReadOnly(false);
    cds->Close();
    try {
        cds->Edit();
        ADD_FAILURE() << "a closed data set went into edit";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Cannot perform this operation on a closed dataset");
    }
}

TEST_F(Fixture, FieldTextsFollowTheWorkstationSettings)
{
    // The new column gets its field when the data set is created again. The field pointers are
    // looked up only after that.
    cds->FieldDefs().Add("DIA", ftDate);
    cds->Close();
    cds->CreateDataSet();
    TField *codigo = cds->FieldByName("CODIGO"), *nome = cds->FieldByName("NOME");
    TField *valor = cds->FieldByName("VALOR"), *data = cds->FieldByName("DATA");
    TField *dia = cds->FieldByName("DIA");
    cds->Append();
    // A NULL field reads as an empty text or as 0, depending on the type asked for, without an
    // error.
    EXPECT_EQ(codigo->AsString(), "");
    EXPECT_EQ(codigo->AsInteger(), 0);
    EXPECT_EQ(valor->AsString(), "");
    EXPECT_EQ(valor->AsFloat(), 0);
    EXPECT_EQ(data->AsString(), "");
    EXPECT_EQ(nome->AsString(), "");
    valor->SetAsFloat(1234.56);
    EXPECT_EQ(valor->AsString(), "1234,56");
    valor->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(valor->DisplayText(), "1.234,56");
    // The mask is removed first, so the currency form is what DisplayText shows next.
    valor->SetDisplayFormat("");
    valor->SetCurrency(true);
    valor->SetAsFloat(1234.5);
    EXPECT_EQ(valor->DisplayText(), "R$ 1.234,50");
    // Text is the form meant for typing: no currency sign and no thousands separator, while
    // DisplayText has both.
    EXPECT_EQ(valor->Text(), "1234,50");
    nome->SetAsString("2,5");
    EXPECT_DOUBLE_EQ(nome->AsFloat(), 2.5);
    valor->SetAsString("3,25");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 3.25);
    // A date plus a time is a sum of days: 10:30 adds 0.4375.
    const TDateTime when = EncodeDate(2023, 3, 15) + EncodeTime(10, 30, 0, 0);
    dia->SetAsDateTime(when);
    // The same value gives only the date in an ftDate field. In the ftDateTime field below, the
    // time is shown unless it is midnight.
    EXPECT_EQ(dia->AsString(), "15/03/2023");
    data->SetAsDateTime(EncodeDate(2023, 3, 15));
    EXPECT_EQ(data->AsString(), "15/03/2023");
    data->SetAsDateTime(when);
    EXPECT_EQ(data->AsString(), "15/03/2023 10:30:00");
    data->SetDisplayFormat("dd/mm/yyyy");
    EXPECT_EQ(data->DisplayText(), "15/03/2023");
    // Read with the day first, so this is 1 February and not 2 January.
    data->SetAsString("01/02/2024");
    EXPECT_EQ(data->AsDateTime(), EncodeDate(2024, 2, 1));

    // A control's text goes through OnSetText, and comes back through OnGetText.
    nome->OnSetText = [](TField *f, const QString &text) { f->SetAsString(text.toUpper()); };
    // display is true when called for DisplayText and false for Text, so the brackets appear only
    // in the shown form. The handler above stores with SetAsString, because SetText would call it
    // again.
    nome->OnGetText = [](TField *f, QString &text, bool display) {
        text = display ? QStringLiteral("<%1>").arg(f->AsString()) : f->AsString();
    };
    nome->SetText("ana");
    EXPECT_EQ(nome->AsString(), "ANA");
    EXPECT_EQ(nome->DisplayText(), "<ANA>");
    EXPECT_EQ(nome->Text(), "ANA");
}

// RecNo counts only visible rows: with CODIGO 1 hidden, CODIGO 3 is at 2.
TEST_F(Fixture, FilteredCountsAndLocatesOnlyTheRowsItShows)
{
    AddThree();
    cds->OnFilterRecord = [](TDataSet *ds, bool &accept) {
        accept = ds->FieldByName("VALOR")->AsFloat() > 15;
    };
    cds->SetFiltered(true);
    EXPECT_EQ(cds->RecordCount(), 2);
    EXPECT_FALSE(cds->Locate("CODIGO", 1));
    EXPECT_TRUE(cds->Locate("CODIGO;NOME", QVariantList{3, "álvaro"}, loCaseInsensitive));
    EXPECT_EQ(cds->RecNo(), 2);
    EXPECT_TRUE(cds->Locate("CODIGO", "2", loPartialKey)) << "a number given as text";
    EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "bruno");
    cds->SetFiltered(false);
    EXPECT_EQ(cds->RecordCount(), 3);
}

// The bookmark of an empty data set is itself empty, and going to it does nothing, unlike the
// bookmark of a deleted row, which throws.
TEST_F(Fixture, AnIndexKeepsAnEditedRowInItsPlaceAndTheBookmarkOnIt)
{
    const TBookmark none = cds->GetBookmark(); // of an empty data set
    EXPECT_TRUE(none.isEmpty());
    AddThree();
    cds->Last();
    EXPECT_NO_THROW(cds->GotoBookmark(none));
    EXPECT_EQ(cds->RecNo(), 3) << "the bookmark of no row moves nowhere";
    cds->SetIndexFieldNames("CODIGO");
    cds->First();
    const TBookmark bm = cds->GetBookmark();
    cds->Edit();
    cds->FieldByName("CODIGO")->SetAsInteger(5);
    cds->Post();
    // The key goes from 1 to 5, so the order becomes 2, 3, 5 and the edited row is last. The
    // cursor goes with it, and the bookmark taken under the old key still finds it.
    EXPECT_EQ(cds->RecNo(), 3) << "the edited row moves to its place in the index";
    EXPECT_EQ(cds->FieldByName("NOME")->AsString(), "Ana Paula");
    cds->First();
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 2);
    ASSERT_TRUE(cds->BookmarkValid(bm));
    cds->GotoBookmark(bm);
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 5);
}

// Without cached updates each changed row is edited and posted with its events, none of them
// a scroll; in a sorted data set the rows take their new places and the cursor stays on its
// row.
TEST_F(Fixture, AValueSetInEveryRowOfASortedDataSetMovesTheRowsButNotTheCursor)
{
    AddThree();
    cds->SetIndexFieldNames("VALOR");
    ASSERT_TRUE(cds->Locate("CODIGO", 2));
    Watch();
    // The values become 89.5, 80 and 70, which reverses the order. Stepping through the index
    // while changing it could meet a moved row twice; the count of 3 and the three groups of
    // events in the log show that each row was changed once.
    EXPECT_EQ(cds->SetFieldInRows(cds->FieldByName("VALOR"),
                                  [](const QVariant &v) { return 100 - v.toDouble(); }),
              3);
    EXPECT_EQ(log, (Events{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeEdit",
                           "AfterEdit", "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit",
                           "BeforePost", "AfterPost"}));
    EXPECT_EQ(cds->FieldByName("CODIGO")->AsInteger(), 2);
    // Row 2 is the middle one both before and after the reversal, so RecNo stays the same here.
    EXPECT_EQ(cds->RecNo(), 2);
    std::vector<double> seen;
    // Packs key and value into one number to compare both at once: CODIGO 3 with 70 becomes 3070.
    for (cds->First(); !cds->Eof(); cds->Next())
        seen.push_back(cds->FieldByName("CODIGO")->AsInteger() * 1000 +
                       cds->FieldByName("VALOR")->AsFloat());
    EXPECT_EQ(seen, (std::vector<double>{3070, 2080, 1089.5}));
}

// The fields read the current row through what the data set keeps of it between moves; after
// each kind of change (rows deleted, emptied, sorted, filtered, another row read for a grid or
// a filter) they give the row the cursor stands on. Each case reads the fields at its starting
// row first, so that a row kept from before the change would show.
TEST_F(Fixture, TheFieldsFollowEveryChangeOfTheCurrentRow)
{
    // Reads the three fields as one text. Reals go through QString::number, so 10.5 appears with a
    // point whatever the regional settings are.
    const auto row = [this] {
        QStringList out;
        for (const char *name : {"CODIGO", "NOME", "VALOR"}) {
            TField *f = cds->FieldByName(name);
            out << (f->IsNull()                ? QStringLiteral("null")
                    : f->DataType() == ftFloat ? QString::number(f->AsFloat())
                                               : f->AsString());
        }
        return out.join(u'|').toStdString();
    };
    struct Case {
        const char *what;
        int from; // RecNo the fields are read at first
        std::function<void()> change;
        const char *expected; // CODIGO|NOME|VALOR of the row the cursor stands on
    };
    const std::vector<Case> cases = {
        {"a row deleted", 2, [&] { cds->Delete(); }, "3|Álvaro|30"},
        {"every row deleted", 2, [&] { cds->EmptyDataSet(); }, "null|null|null"},
        {"an index set", 1, [&] { cds->SetIndexFieldNames("NOME"); }, "1|Ana Paula|10.5"},
        {"a key posted in an index, moving its row", 1,
         [&] {
             // The index is set inside the change, so the fields are read again before the edit.
             // Moving key 1 to 5 puts bruno first, and First must then show him and not the row
             // read earlier.
             cds->SetIndexFieldNames("CODIGO");
             cds->First();
             row();
             cds->Edit();
             cds->FieldByName("CODIGO")->SetAsInteger(5);
             cds->Post();
             cds->First();
         },
         "2|bruno|20"},
        {"another row read for a grid", 2,
         [&] {
             // Rows 3 and 1 are read while the cursor stands on row 2. The fields must still give
             // row 2 afterwards.
             EXPECT_EQ(cds->RowDisplayText(3, cds->FieldByName("NOME")), "Álvaro");
             EXPECT_EQ(cds->RowValue(1, cds->FieldByName("VALOR")).toDouble(), 10.5);
         },
         "2|bruno|20"},
        {"a filter event reading each row", 2,
         [&] {
             QStringList seen;
             cds->OnFilterRecord = [&](TDataSet *ds, bool &accept) {
                 seen << ds->FieldByName("NOME")->AsString();
                 accept = ds->FieldByName("CODIGO")->AsInteger() != 1;
             };
             cds->SetFiltered(true);
             // Turning the filter on asks about each row once, in order. The last row tested is
             // Álvaro, yet the fields must then show bruno.
             EXPECT_EQ(seen, QStringList({"Ana Paula", "bruno", "Álvaro"}));
         },
         "2|bruno|20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case left behind. c.from counts from the three rows added
        // below, so the data set must come back with no old ones, and the old index and filter
        // must be gone before they are added.
        cds->Close();
        cds->SetFiltered(false);
        cds->OnFilterRecord = nullptr;
        cds->SetIndexFieldNames("");
        cds->Open();
        AddThree();
        cds->SetRecNo(c.from);
        // The result is thrown away on purpose: reading the fields is what makes the data set keep
        // this row before the change.
        row();
        c.change();
        EXPECT_EQ(row(), c.expected);
    }
}

// The handler is set after the source is connected, so only later notices count. The two moves
// reach AfterScroll at once, while the source gets one notice when the controls are enabled again.
TEST_F(Fixture, DisableControlsSilencesTheLinksButNotTheDataSetEvents)
{
    AddThree();
    auto *src = new TDataSource(&owner);
    src->SetDataSet(cds);
    int changes = 0, scrolls = 0;
    src->OnDataChange = [&](TObject *, TField *) { ++changes; };
    cds->AfterScroll = [&](TDataSet *) { ++scrolls; };
    cds->DisableControls();
    cds->Next();
    cds->Next();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(scrolls, 2);
    cds->EnableControls();
    EXPECT_EQ(changes, 1);
}

} // namespace

namespace {

TEST_F(Fixture, AFilterExpressionShowsTheRowsItAccepts)
{
    AddThree();
    // Add leaves the cursor on the new row, so the edit below gives Davi the only date in the data
    // set.
    Add(4, "Davi", 40);
    cds->Edit();
    cds->FieldByName("DATA")->SetAsDateTime(EncodeDate(2024, 2, 1));
    cds->Post();
    // Turned on before any expression is set, so each SetFilter in the loop takes effect at once.
    cds->SetFiltered(true);
    struct Case {
        const char *filter;
        QStringList names;
    };
    for (const Case &c : {
             // Covers values on either side of the comparison, negative numbers, names in brackets
             // and a doubled quote inside a text. Numbers are written with a decimal point, dates
             // as text with the day first, and an empty expression accepts all rows.
             Case{"(VALOR >= 15) and ( 30 >= VALOR)", {"bruno", "Álvaro"}},
             Case{"NOME = 'Ana Paula' or CODIGO > 3", {"Ana Paula", "Davi"}},
             Case{"not (CODIGO <> 2)", {"bruno"}},
             Case{"CODIGO > -1 and VALOR < 10.6", {"Ana Paula"}},
             Case{"DATA IS NULL and [VALOR] < 20.5", {"Ana Paula", "bruno"}},
             Case{"DATA is not null", {"Davi"}},
             Case{"DATA = '01/02/2024'", {"Davi"}},
             Case{"NOME = 'd''Ávila'", {}},
             Case{"", {"Ana Paula", "bruno", "Álvaro", "Davi"}},
         }) {
        SCOPED_TRACE(c.filter);
        cds->SetFilter(c.filter);
        QStringList seen;
        for (cds->First(); !cds->Eof(); cds->Next())
            seen << cds->FieldByName("NOME")->AsString();
        EXPECT_EQ(seen, c.names);
        EXPECT_EQ(cds->RecordCount(), c.names.size());
    }
    // The handler narrows what the expression lets through.
    cds->SetFilter("CODIGO >= 2");
    // Both conditions must hold: the expression leaves 2, 3 and 4, and the handler takes out 3, so
    // two rows remain.
    cds->OnFilterRecord = [](TDataSet *ds, bool &accept) {
        accept = ds->FieldByName("CODIGO")->AsInteger() != 3;
    };
    // Turned off and on again so that the rows are tested with the handler just set.
    cds->SetFiltered(false);
    cds->SetFiltered(true);
    EXPECT_EQ(cds->RecordCount(), 2);

    // A missing operand, an unclosed parenthesis, an unclosed text, an unknown operator and an
    // expression that compares nothing are refused when the filter is set, not later when rows are
    // read.
    for (const char *bad : {"CODIGO >", "(CODIGO = 1", "NOME = 'aberto", "CODIGO ! 1", "VALOR - 1"})
        EXPECT_THROW(cds->SetFilter(bad), EDatabaseError) << bad;
    EXPECT_THROW(cds->SetFilter("NADA = 1"), EDatabaseError);
    EXPECT_EQ(cds->Filter(), "CODIGO >= 2") << "a refused expression changes nothing";
    EXPECT_EQ(cds->RecordCount(), 2);

    // Nesting and chains are capped at 1,000 levels with a clear error, not a stack overflow.
    const QString deep[] = {
        QString(30000, u'(') + "CODIGO = 1" + QString(30000, u')'),
        QStringLiteral("NOT ").repeated(100000) + "CODIGO = 1",
        QStringLiteral("CODIGO = 1 AND ").repeated(1000) + "CODIGO = 1",
        QStringLiteral("CODIGO = 1 OR ").repeated(20000) + "CODIGO = 1",
    };
    for (const QString &text : deep) {
        SCOPED_TRACE(text.left(30).toStdString());
        try {
            cds->SetFilter(text);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            // The wording is checked so that a refusal for some other reason does not pass for the
            // depth limit.
            EXPECT_TRUE(e.Message().contains("more than 1000 deep")) << e.Message().toStdString();
        }
        EXPECT_EQ(cds->Filter(), "CODIGO >= 2");
    }
    // 500 parentheses and a chain of 900 ORs are accepted together, so the two are not added up
    // against the limit. The rows are CODIGO 2 and 4, which the handler lets through.
    cds->SetFilter(QString(500, u'(') + "CODIGO = 2" + QString(500, u')') +
                   QStringLiteral(" OR CODIGO = 4").repeated(900));
    EXPECT_EQ(cds->RecordCount(), 2);
}

} // namespace
