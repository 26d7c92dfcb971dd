/*
 * Checks the component tree, the string list and the file writer against literal expected results.
 * The component tests read lifetimes from a shared log that probes append to in destructors and
 * notifications, so the order of its entries is what gets asserted. The list tests drive a list
 * through its setters and compare its lines as a whole; tables of cases mostly reuse one list, so
 * each setter has to replace the previous contents. The last test writes real files under a small
 * size limit or on a small disk and folds error, surviving content and directory listing into one
 * string.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The log is borrowed and written to by the destructor, so it must outlive every probe. The tests
// declare it before any owner for that reason.
struct Probe : TComponent {
    Probe(TComponent *owner, QString name, QStringList *log) : TComponent(owner), log(log)
    {
        // If the name is refused here, the base is already built and gets destroyed, but ~Probe
        // does not run, so a rejected probe leaves nothing in the log.
        SetName(name);
    }
    // Name() still works here because the base part is destroyed only after this body ends.
    ~Probe() override { log->append(Name()); }
    // Entries read receiver<-leaver. Once ~Probe has finished, virtual calls on the object no
    // longer reach this override, so children freed by an owner's base destructor add no "Form<-B"
    // entry.
    void Notification(TComponent *c, TOperation op) override
    {
        if (op == TOperation::opRemove && c != this)
            log->append(Name() + "<-" + c->Name());
    }
    QStringList *log;
};
} // namespace

TEST(TComponent, OwnerFreesOwnedInReverseCreationOrder)
{
    QStringList log;
    auto *form = new Probe(nullptr, "Form", &log);
    new Probe(form, "A", &log);
    auto *b = new Probe(form, "B", &log);
    new Probe(b, "B1", &log);
    // B1 belongs to B, so Form counts only A and B.
    EXPECT_EQ(form->ComponentCount(), 2);
    // The lookup ignores case: "b" finds "B".
    EXPECT_EQ(form->FindComponent("b"), b);
    EXPECT_EQ(b->ComponentIndex(), 1);
    // Form logs first, then its base frees the newest child B, which logs and frees B1 in turn,
    // and A goes last.
    delete form;
    // Each object logs in its own destructor, before its base frees what it owns.
    EXPECT_EQ(log.join(','), "Form,B,B1,A");
}

TEST(TComponent, NamesAreUniqueWithinOwnerAndFreeNotificationFires)
{
    QStringList log;
    Probe owner(nullptr, "Owner", &log);
    auto *a = new Probe(&owner, "A", &log);
    // Names that differ only in case collide. The exception leaves a half-built child behind,
    // which must not stay in the owner's list, or the owner would free it again at the end of the
    // test.
    EXPECT_THROW(new Probe(&owner, "a", &log), Exception);
    auto *watcher = new Probe(nullptr, "W", &log);
    // W has no owner in common with A, so this registration is the only link through which it can
    // hear of A's end.
    watcher->FreeNotification(a);
    delete a;
    EXPECT_TRUE(log.contains("W<-A"));
    // W has no owner to free it, so the test does.
    delete watcher;
}

TEST(TComponent, FindComponentTellsNamesOfOneLengthApartInAnyCase)
{
    QStringList log;
    Probe owner(nullptr, "Owner", &log);
    // The names share their length and most of their letters: A and B differ at the end, "txt" and
    // "xtx" at the start. A lookup that compared only lengths or one end of the name would return
    // the wrong component.
    auto *a = new Probe(&owner, "txtNomeA", &log);
    auto *b = new Probe(&owner, "txtNomeB", &log);
    auto *c = new Probe(&owner, "xtxNomeB", &log);
    auto *acento = new Probe(&owner, "lblDescrição", &log);
    EXPECT_EQ(owner.FindComponent("txtNomeA"), a);
    EXPECT_EQ(owner.FindComponent("TXTNOMEB"), b);
    EXPECT_EQ(owner.FindComponent("xtxnomeb"), c);
    // Ç and Ã lie outside ASCII, so folding only A to Z would miss this one.
    EXPECT_EQ(owner.FindComponent("LBLDESCRIÇÃO"), acento);
    EXPECT_EQ(owner.FindComponent("txtNomeC"), nullptr);
    // A name that is merely a prefix of others is no match.
    EXPECT_EQ(owner.FindComponent("txtNome"), nullptr);
    EXPECT_THROW(new Probe(&owner, "TXTNOMEA", &log), Exception);
}

// ---- TStringList --------------------------------------------------------------------------------

namespace {

// Copies the lines out in order, so that a single comparison covers count, order and text.
QStringList Lines(const TStrings &list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list[i];
    return out;
}

// Counts its own destructions in a borrowed int, which tells whether a list deleted an object or
// left it alone. The int must outlive the object.
struct Tracked : TObject {
    explicit Tracked(int *freed) : freed(freed) {}
    ~Tracked() override { ++*freed; }
    int *freed;
};

} // namespace

TEST(TStringList, AddInsertDeleteAndBounds)
{
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("c"), 1);
    list.Insert(0, "a");
    // An index equal to Count appends, so 3 is valid on a list of three lines; beyond that Insert
    // raises, as with 5 below.
    list.Insert(3, "d");
    EXPECT_EQ(Lines(list), QStringList({"a", "b", "c", "d"}));
    // Removes "b", leaving a, c, d.
    list.Delete(1);
    list.SetStrings(0, "A");
    EXPECT_EQ(list.Strings(0), "A");
    EXPECT_EQ(Lines(list), QStringList({"A", "c", "d"}));
    // Move takes the line out and puts it back at the target: A, c, d becomes c, d, A. Exchange
    // then swaps the first two, giving d, c, A.
    list.Move(0, 2);
    list.Exchange(0, 1);
    EXPECT_EQ(Lines(list), QStringList({"d", "c", "A"}));
    EXPECT_THROW(list.Get(3), EStringListError);
    EXPECT_THROW(list.Delete(-1), EStringListError);
    EXPECT_THROW(list.Insert(5, "x"), EStringListError);
    try {
        // The message names the index that was asked for, not the size of the list.
        list.Get(7);
    } catch (const EStringListError &e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (7)");
    }
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TStringList, TextJoinsWithCrLfAndSplitsEveryLineBreak)
{
    TStringList list;
    list.Add("um");
    list.Add("");
    list.Add("três");
    // Every line gets a break after it, the last one included, so the empty middle line shows as
    // two breaks in a row.
    EXPECT_EQ(list.Text(), "um\r\n\r\ntrês\r\n");
    struct Case {
        const char *text;
        QStringList lines;
    };
    // CRLF, a lone LF and a lone CR each end one line, so "\n\r" is two breaks with an empty line
    // between them. A break at the very end adds no further line, which is why "\r\n" gives one
    // empty line while empty text gives none. Blanks and tabs are kept.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {" x \t", {" x \t"}},
    };
    for (const auto &c : cases) {
        list.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    // The setting governs only how text is written; CRLF is still recognised when reading.
    list.SetLineBreak("\n");
    list.SetText("a\r\nb");
    EXPECT_EQ(list.Text(), "a\nb\n");
}

TEST(TStringList, NamesAndValues)
{
    TStringList list;
    // The odd lines are index 2, which has no separator, index 3, whose value contains a second
    // "=", and index 4, whose name is empty.
    list.SetText("USER=maria\r\nLANGUAGE=2\r\nsem separador\r\nURL=http://x/?a=b\r\n=vazio");
    EXPECT_EQ(list.Values("language"), "2"); // names ignore case
    // The split is at the first separator, so later ones stay in the value.
    EXPECT_EQ(list.Values("URL"), "http://x/?a=b");
    EXPECT_EQ(list.Values("nada"), "");
    EXPECT_EQ(list.Names(0), "USER");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(3), "http://x/?a=b");
    EXPECT_EQ(list.ValueFromIndex(2), "");
    EXPECT_EQ(list.IndexOfName("url"), 3);
    EXPECT_EQ(list.IndexOfName("sem separador"), -1);
    EXPECT_EQ(list.IndexOfName(""), 4);
    // SetValue has three outcomes: a known name is changed in place, an unknown one is appended,
    // and an empty value removes the line. The removal of USER shifts LANGUAGE to index 0.
    list.SetValue("LANGUAGE", "1");
    list.SetValue("NOVO", "x");
    list.SetValue("USER", "");
    EXPECT_EQ(Lines(list), QStringList({"LANGUAGE=1", "sem separador", "URL=http://x/?a=b",
                                        "=vazio", "NOVO=x"}));
    // The name is kept and only the part after the separator changes.
    list.SetValueFromIndex(0, "3");
    EXPECT_EQ(list[0], "LANGUAGE=3");
    list.SetNameValueSeparator(u':');
    list.Clear();
    // AddPair joins with the separator in force, and Values splits on the same one, so both must
    // see the colon.
    list.AddPair("Content-Type", "text/xml");
    EXPECT_EQ(list.Values("content-type"), "text/xml");
}

TEST(TStringList, CommaTextQuotesAndSplits)
{
    TStringList list;
    struct Case {
        const char *text;
        QStringList lines;
    };
    // Blanks separate items just as commas do, and blanks around a comma belong to that one
    // separator. Two commas in a row, or one at the end, yield an empty item. Inside quotes a
    // doubled quote stands for one, a closing quote ends the item even when text follows directly
    // ("ab"cd gives ab and cd), and an unclosed quote runs to the end.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}},
        {"\"a b\",c", {"a b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"\"x\"\"y\",z", {"x\"y", "z"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"\"", {""}},
        {"\"open", {"open"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        list.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    list.Clear();
    for (const char *s : {"simples", "com espaço", "vír,gula", "as\"pas", ""})
        list.Add(QString::fromUtf8(s));
    // Items with a blank, a comma or a quote are quoted. The final empty line is written as
    // nothing after the last comma, which reads back as an empty item.
    EXPECT_EQ(list.CommaText(),
              QString::fromUtf8("simples,\"com espaço\",\"vír,gula\",\"as\"\"pas\","));
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(Lines(back), QStringList({"simples", "com espaço", "vír,gula", "as\"pas", ""}));
    list.Clear();
    list.Add("");
    // A lone empty line needs explicit quotes, because empty text would read back as no lines at
    // all.
    EXPECT_EQ(list.CommaText(), "\"\"");
}

TEST(TStringList, DelimitedTextStrictAndNonStrict)
{
    TStringList list;
    list.SetDelimiter(u';');
    // Without strict mode blanks still split next to the chosen delimiter. The comma has lost its
    // role, so "A," keeps it.
    list.SetDelimitedText("João da Silva;  Rua A, 10 ;x");
    EXPECT_EQ(Lines(list), QStringList({"João", "da", "Silva", "Rua", "A,", "10", "x"}));
    list.SetStrictDelimiter(true);
    // In strict mode only the delimiter splits: blanks around items survive, and the trailing one
    // adds an empty item.
    list.SetDelimitedText("João da Silva;  Rua A, 10 ;x;");
    EXPECT_EQ(Lines(list), QStringList({"João da Silva", "  Rua A, 10 ", "x", ""}));
    // Strict mode still honours quotes, so the first semicolon is part of the item.
    list.SetDelimitedText("\"a;b\";c");
    EXPECT_EQ(Lines(list), QStringList({"a;b", "c"}));
    EXPECT_EQ(list.DelimitedText(), "\"a;b\";c");
    // The new quote character is the one that now gets doubled inside an item: it's becomes
    // 'it''s'.
    list.SetQuoteChar(u'\'');
    list.Clear();
    list.Add("it's");
    list.Add("a b");
    EXPECT_EQ(list.DelimitedText(), "'it''s';a b"); // a blank needs no quote when strict
    // A non-strict reader would split "a b" at the blank, so it is quoted again.
    list.SetStrictDelimiter(false);
    EXPECT_EQ(list.DelimitedText(), "'it''s';'a b'");
}

TEST(TStringList, IndexOfIgnoresCaseUnlessAsked)
{
    TStringList list;
    list.AddStrings(QStringList({"Ação", "beta", "BETA"}));
    EXPECT_EQ(list.IndexOf("AÇÃO"), 0);
    // With case ignored the first match wins, which is "beta" at 1 and not the exact "BETA" at 2.
    EXPECT_EQ(list.IndexOf("BETA"), 1);
    EXPECT_EQ(list.IndexOf("gama"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("AÇÃO"), -1);
    EXPECT_EQ(list.IndexOf("BETA"), 2);
}

TEST(TStringList, SortedListsAndDuplicates)
{
    struct Case {
        TDuplicates duplicates;
        QStringList lines;
        bool raises;
    };
    // "BIA" is added last and equals "bia" when case is ignored. It is dropped silently, kept, or
    // refused with an exception, and in the first and last cases the list stays as it was.
    const Case cases[] = {
        {dupIgnore, {"Ana", "bia", "Carlos", "Édson", "Zé"}, false},
        {dupAccept, {"Ana", "BIA", "bia", "Carlos", "Édson", "Zé"}, false}, // before its equal
        {dupError, {"Ana", "bia", "Carlos", "Édson", "Zé"}, true},
    };
    for (const auto &c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.duplicates);
        bool raised = false;
        for (const char *s : {"Zé", "bia", "Carlos", "Édson", "Ana", "BIA"}) {
            try {
                list.Add(QString::fromUtf8(s));
            } catch (const EStringListError &e) {
                EXPECT_EQ(e.Message(), "String list does not allow duplicates");
                raised = true;
            }
        }
        EXPECT_EQ(Lines(list), c.lines) << c.duplicates;
        EXPECT_EQ(raised, c.raises);
        // Find reports a position either way: where the line is, or where it would have to go.
        // "Beto" sorts just before "bia", so its place is also 1.
        int index = -1;
        EXPECT_TRUE(list.Find("BIA", index));
        EXPECT_EQ(index, 1);
        EXPECT_FALSE(list.Find("Beto", index));
        EXPECT_EQ(index, 1);
        // An accepted duplicate pushes "Carlos" from 2 to 3.
        EXPECT_EQ(list.IndexOf("carlos"), c.duplicates == dupAccept ? 3 : 2);
        // Placing or replacing a line by position could break the order, so both are refused while
        // the list is sorted.
        EXPECT_THROW(list.Insert(0, "x"), EStringListError);
        EXPECT_THROW(list.SetStrings(0, "x"), EStringListError);
    }
    // Adding to a sorted list returns where the line went; a value keeps the order.
    TStringList sorted;
    sorted.SetSorted(true);
    EXPECT_EQ(sorted.Add("m"), 0);
    EXPECT_EQ(sorted.Add("a"), 0);
    EXPECT_EQ(sorted.Add("z"), 2);
    // The new pair goes in between "a" and "m". The second call changes that same line, although
    // SetStrings is refused on a sorted list.
    sorted.SetValue("b", "1");
    sorted.SetValue("b", "2");
    EXPECT_EQ(Lines(sorted), QStringList({"a", "b=2", "m", "z"}));
}

TEST(TStringList, SortAndCustomSort)
{
    TStringList list;
    list.AddStrings(QStringList({"b", "A", "á", "a", "C"}));
    list.Sort();
    EXPECT_EQ(Lines(list), QStringList({"A", "a", "á", "b", "C"})); // stable among equals
    // With case significant, lower case goes before upper among otherwise equal letters: "a" now
    // precedes "A", and the accented letter still stays ahead of "b".
    list.SetCaseSensitive(true);
    list.Sort();
    EXPECT_EQ(Lines(list), QStringList({"a", "A", "á", "b", "C"}));
    // The callback receives two indexes, not texts. Swapping them gives descending order, and
    // CompareStr goes by character code, so "á" leads and the capitals end up last.
    list.CustomSort([](TStringList &l, int i, int j) { return CompareStr(l[j], l[i]); });
    EXPECT_EQ(Lines(list), QStringList({"á", "b", "a", "C", "A"}));
    list.Clear();
    list.AddStrings(QStringList({"10", "9", "100"}));
    // Subtraction works as a comparison here because the numbers are small; a difference that
    // overflowed an int would have the wrong sign.
    list.CustomSort([](TStringList &l, int i, int j) { return StrToInt(l[i]) - StrToInt(l[j]); });
    EXPECT_EQ(Lines(list), QStringList({"9", "10", "100"}));
    // Turning sorting on reorders existing lines at once. By text "100" comes before "9".
    list.SetSorted(true); // sorts by text
    EXPECT_EQ(Lines(list), QStringList({"10", "100", "9"}));
}

TEST(TStringList, SortedPaymentFormsKeepTheOrderTheyAreDefinedIn)
{
    // The items of a sorted payment-form combo: accents, case, blanks, hyphens and a trailing
    // tab must not move any of them from the order in which they are defined.
    const QStringList defined = {
        "Cadastro de favorecidos \t",
        "Cartão Salário\t",
        "Cheque Pagamento / Administrativo\t",
        "Crédito em Conta Corrente\t",
        "Crédito em Conta Poupança\t",
        "Débito em Conta Corrente\t",
        "Depósito Judicial em Conta Corrente\t",
        "Depósito Judicial em Poupança\t",
        "DOC/TED\t",
        "Extrato de Conta Corrente\t",
        "Extrato de Conta Investimento\t",
        "Extrato para Gestão de Caixa\t",
        "Liquidação de Títulos do Próprio Banco",
        "OP à Disposição\t",
        "Pagamento com Autenticação\t",
        "Pagamento de Contas e Tributos com Código de Barras\t",
        "Pagamento de Títulos de Outros Bancos",
        "Pix QR-CODE",
        "Pix Transferência",
        "TED - Mesma Titularidade \t",
        "TED - Outra Titularidade \t",
        "TED para Transferência de Conta Investimento\t",
        "Tributo - DARF Normal\t",
        "Tributo - DARF Simples\t",
        "Tributo - DARJ\t",
        "Tributo - DPVAT\t",
        "Tributo - GARE-SP DR\t",
        "Tributo - GARE-SP ICMS\t",
        "Tributo - GARE-SP ITCMD\t",
        "Tributo - GPS (Guia da Previdência Social)\t",
        "Tributo - IPTU - Prefeituras\t",
        "Tributo - IPVA\t",
        "Tributo - Licenciamento\t",
    };
    TStringList list;
    list.SetSorted(true);
    // Added back to front, so the expected order can come only from sorting and not from the order
    // of arrival.
    for (auto it = defined.crbegin(); it != defined.crend(); ++it)
        list.Add(*it);
    EXPECT_EQ(Lines(list), defined);
}

TEST(TStringList, ObjectsFollowTheirLinesAndOwnedOnesAreFreed)
{
    int freed = 0;
    {
        // The argument makes the list the owner of its objects: it deletes them along with their
        // lines.
        TStringList list(true);
        auto *a = new Tracked(&freed);
        auto *b = new Tracked(&freed);
        list.AddObject("b", b);
        list.InsertObject(0, "a", a);
        list.Add("c");
        EXPECT_EQ(list.Objects(0), a);
        EXPECT_EQ(list.IndexOfObject(b), 1);
        // Sorting must carry each object along with its line.
        list.SetSorted(true);
        EXPECT_EQ(list.Objects(1), b);
        list.Delete(0);
        EXPECT_EQ(freed, 1);
    }
    // The first came from Delete, the second from the end of the list's scope. Line "c" carries no
    // object.
    EXPECT_EQ(freed, 2);
    TStringList borrowed;
    // This object lives on the stack, so a list that does not own its objects must leave it alone.
    // The count is checked before its own destructor raises it.
    Tracked kept(&freed);
    borrowed.AddObject("x", &kept);
    borrowed.Clear();
    EXPECT_EQ(freed, 2);
}

TEST(TStringList, AssignAndAddStrings)
{
    TStringList source;
    source.SetDelimiter(u';');
    source.SetSorted(true);
    source.SetDuplicates(dupError);
    source.AddStrings(QStringList({"b", "a"}));
    TStringList copy;
    copy.Add("old");
    // Assign replaces the old line and also takes over delimiter, sorting and duplicate handling,
    // which is why adding "A" next to "a" raises below.
    copy.Assign(source);
    EXPECT_EQ(Lines(copy), QStringList({"a", "b"}));
    EXPECT_EQ(copy.Delimiter(), u';');
    EXPECT_TRUE(copy.Sorted());
    EXPECT_EQ(copy.Duplicates(), dupError);
    EXPECT_THROW(copy.Add("A"), EStringListError);
    TStringList more;
    more.Add("z");
    // AddStrings brings only the lines. The target stays unsorted, so "z" remains first.
    more.AddStrings(copy);
    EXPECT_EQ(Lines(more), QStringList({"z", "a", "b"}));
    // Clearing the target before copying would empty the source here, as both are the same list.
    more.Assign(more);
    EXPECT_EQ(more.Count(), 3);
}

TEST(TStringList, ChangeEventsAndUpdates)
{
    TStringList list;
    int changes = 0, changing = 0;
    list.OnChange = [&](TObject *sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject *) { ++changing; };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changing, 2);
    // Updates nest: two edits inside produce a single notification, and only when the outermost
    // EndUpdate is reached.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.EndUpdate();
    EXPECT_EQ(changes, 3);
    list.SetText("x\r\ny\r\nz"); // one notification for the whole text
    EXPECT_EQ(changes, 4);
    // Notifies even though x, y, z are already in order.
    list.SetSorted(true);
    EXPECT_EQ(changes, 5);
    list.SetDuplicates(dupError);
    // The second "a" raises in the middle of the update. If that update stayed open, the later Add
    // of "q" would go unreported.
    EXPECT_THROW(list.SetCommaText("a,b,a"), EStringListError);
    EXPECT_EQ(changes, 6); // the update still ended
    list.Add("q");
    EXPECT_EQ(changes, 7);
}

TEST(TStringList, FilesRoundTripInUtf8AndAnsi)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/lista.txt";
    TStringList list;
    list.AddStrings(QStringList({QString::fromUtf8("São Paulo"), "", QString::fromUtf8("€ 10")}));
    list.SaveToFile(name);
    QFile raw(name);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The default is UTF-8 with no byte order mark and CRLF after every line.
    EXPECT_EQ(raw.readAll(), QByteArray("S\xC3\xA3o Paulo\r\n\r\n\xE2\x82\xAC 10\r\n"));
    raw.close();
    TStringList back;
    back.LoadFromFile(name);
    EXPECT_EQ(Lines(back), Lines(list));

    list.SaveToFile(name, TEncoding::ANSI);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // In Windows-1252 "ã" is the single byte E3 and "€" is 80. E3 followed by "o" is not valid
    // UTF-8, which is what lets the loader tell the two encodings apart.
    EXPECT_EQ(raw.readAll(), QByteArray("S\xE3o Paulo\r\n\r\n\x80 10\r\n"));
    raw.close();
    back.LoadFromFile(name); // not UTF-8: read as Windows-1252
    EXPECT_EQ(Lines(back), Lines(list));

    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // A leading byte order mark must not end up in the first line.
    raw.write("\xEF\xBB\xBFum\ndois");
    raw.close();
    back.LoadFromFile(name);
    EXPECT_EQ(Lines(back), QStringList({"um", "dois"}));

    try {
        back.LoadFromFile(dir.path() + "/none.txt");
        FAIL() << "no exception";
    } catch (const EFOpenError &e) {
        // Only the start is compared, since the rest of the message varies with the reason for the
        // failure.
        EXPECT_TRUE(e.Message().startsWith("Não foi possível abrir o arquivo \"" + dir.path() +
                                           "/none.txt\". "))
            << e.Message().toStdString();
    }
    EXPECT_EQ(back.Count(), 2); // the list is left as it was
    EXPECT_THROW(back.LoadFromFile(dir.path()), EFOpenError);
    // Missing folders are not created on the way.
    EXPECT_THROW(list.SaveToFile(dir.path() + "/no/such/folder.txt"), EFCreateError);
}

// A file that does not fit on the disk, or past the size a file may have, is refused saying why,
// and the file that was there is left whole, with no part of the new one beside it. A large
// file cut short said "Unknown error"; a small one (held in the device's buffer until its
// commit) was saved cut short as if it had been written whole.
TEST(SaveBytesToFile, AFileThatDoesNotFitIsRefusedSayingWhyAndTheOldOneStays)
{
    QTemporaryDir pasta;
    const QString nome = pasta.path() + QStringLiteral("/remessa.rem");
    const QByteArray anterior = "remessa anterior\r\n";
    // Puts the old file in place, tries to overwrite it with the given number of bytes, and
    // returns error|mantido or mudado|file names. A temporary file left beside the target would
    // show up in the last part. The setup write runs under the same limit and fits, being only a
    // few bytes.
    auto grava = [&](qsizetype tamanho) {
        SaveBytesToFile(nome, anterior);
        QString erro = QStringLiteral("<no error>");
        try {
            SaveBytesToFile(nome, QByteArray(tamanho, 'X'));
        } catch (const EFCreateError &e) {
            erro = e.Message();
        }
        QFile arquivo(nome);
        // A file that cannot be opened reads as "?", which counts as changed.
        const QByteArray ficou = arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : "?";
        return erro + u'|' + QLatin1String(ficou == anterior ? "mantido" : "mudado") + u'|' +
               QDir(pasta.path()).entryList(QDir::Files).join(u',');
    };
    const QString limite =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo passou do tamanho "
                       "máximo que um arquivo pode ter|mantido|remessa.rem")
            .arg(nome);
    const QString cheio =
        QStringLiteral(
            "Não foi possível gravar o arquivo \"%1\": o disco está cheio|mantido|remessa.rem")
            .arg(nome);
    struct Caso {
        const char *Nome;
        qint64 Espaco; // the file-size limit, or the size of the disk
        qsizetype Tamanho;
        bool Disco;
    };
    // Each size exceeds its space, for instance 262144 bytes against 65536. Large and small writes
    // are both needed because a small one may sit in a buffer and fail only when it is committed.
    const Caso casos[] = {
        {"large, past the size limit", 64 * 1024, 256 * 1024, false},
        {"small, past the size limit", 1024, 3000, false},
        {"large, on a full disk", 128 * 1024, 256 * 1024, true},
        {"small, on a full disk", 8 * 1024, 12 * 1024, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        if (!caso.Disco) {
            EXPECT_EQ(
                orlex::test::UnderFileSizeLimit(caso.Espaco, [&] { return grava(caso.Tamanho); }),
                limite);
            continue;
        }
        // The path of the test's own directory is passed, so the file name and the expected
        // message built from it stay the same.
        const std::optional<QString> visto = orlex::test::OnSmallDisk(
            pasta.path(), caso.Espaco, [&] { return grava(caso.Tamanho); });
        // The disk cases come last, so skipping here leaves the size-limit cases already checked.
        if (!visto)
            GTEST_SKIP() << "no small file system can be mounted here";
        EXPECT_EQ(*visto, cheio);
    }
}
