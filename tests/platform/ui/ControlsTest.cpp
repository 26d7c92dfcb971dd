/*
 * Drives the ordinary controls, menus and timers on a real form and checks what they report and
 * what the user would see. Each fixture test starts with a fresh 400 by 300 form that owns the
 * controls added to it. Changes come from two sides, the program's setters and the user's clicks
 * and keys, and much of the checking is about which handlers run for which side. Tests that send
 * keys or clicks first show the form active or run it modally; for a modal run the script is
 * handed its steps beforehand, since ShowModal returns only once the form is closed.
 */
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTest.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace orlex;

// The members are destroyed in reverse order, so the form goes first, while the script is still
// alive.
class UiControls : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made; once for the whole suite is
    // enough.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override
    {
        F.reset(TForm::Create(nullptr));
        F->SetClientWidth(400);
        F->SetClientHeight(300);
    }
    // Makes a control that the form both owns and shows. The owner frees it, so callers keep a
    // plain pointer and must not delete it. Two controls added with the default position would lie
    // on top of each other, hence the explicit coordinates where a test uses several.
    template <class T> T *Add(int left = 8, int top = 8, int width = 120, int height = 24)
    {
        auto *c = new T(F.get());
        c->SetParent(F.get());
        c->SetBounds(left, top, width, height);
        return c;
    }
    test::TUiScript Script;
    std::unique_ptr<TForm> F;
};

TEST_F(UiControls, MasksBecomeQtInputMasks)
{
    // The digits trade places between the two notations: in an edit mask 0 is a required digit and
    // 9 an optional one, in Qt's it is the other way round, so "00000-000" becomes "99999-999".
    // The middle part tells whether the literals are saved (1) or not (0), and the last part is
    // the character shown for a blank.
    struct Case {
        const char *Mask, *Qt;
        bool Save;
    } cases[] = {
        {"99/99/9999;1;_", "00/00/0000;_", true},          {"00000-000;0;_", "99999-999;_", false},
        {"!(99)9999-9999;1; ", "!(00)0000-0000; ", true},  {">LL;0;_", ">AA;_", false},
        {"000.000.000-00;0;_", "999.999.999-99;_", false},
    };
    for (const Case &c : cases) {
        // Starting from false, the rows that expect true prove that QtInputMask writes the flag.
        bool save = false;
        EXPECT_EQ(QtInputMask(QString::fromLatin1(c.Mask), &save), QString::fromLatin1(c.Qt))
            << c.Mask;
        EXPECT_EQ(save, c.Save) << c.Mask;
    }
}

TEST_F(UiControls, MaskEditTextKeepsOrDropsTheLiterals)
{
    auto *cep = Add<TMaskEdit>();
    auto *data = Add<TMaskEdit>(8, 40);
    // The two masks differ in their middle part: 0 keeps the hyphen out of Text, 1 leaves the
    // slashes in it.
    cep->SetEditMask(QStringLiteral("00000-000;0;_"));
    data->SetEditMask(QStringLiteral("99/99/9999;1;_"));
    test::ShowActive(F.get());
    test::Type(cep, QStringLiteral("80010000"));
    // Text gives the bare digits while EditText gives what is on the screen, hyphen included.
    EXPECT_EQ(cep->Text(), "80010000");
    EXPECT_EQ(cep->EditText(), "80010-000");
    test::Type(data, QStringLiteral("0103"));
    // With the literals saved, the unfilled year comes back as four spaces, so Text keeps the
    // mask's full length of 10.
    EXPECT_EQ(data->Text(), "01/03/    ");
}

TEST_F(UiControls, ComboBoxReportsOnlyTheUsersChoices)
{
    auto *combo = Add<TComboBox>();
    combo->SetStyle(csDropDownList);
    combo->SetItems({QStringLiteral("Aberto"), QStringLiteral("Baixado")});
    int changes = 0;
    combo->OnChange = [&](TObject *) { ++changes; };
    // Neither SetItemIndex nor SetText may count as a change; SetText also has to find the
    // matching item and move the index to it.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Baixado");
    combo->SetText(QStringLiteral("Aberto"));
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes, 0);
    // Setting Qt's index is not a user's choice by itself. Qt sends activated only when the user
    // picks an item, so the test emits it to stand for that pick.
    combo->ComboBox()->setCurrentIndex(1);
    emit combo->ComboBox()->activated(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Text(), "Baixado");
}

TEST_F(UiControls, PageControlAsksBeforeTheUsersChange)
{
    auto *pages = Add<TPageControl>(0, 0, 300, 200);
    auto *p1 = new TTabSheet(F.get());
    auto *p2 = new TTabSheet(F.get());
    // The sheets join the page control before they get their captions, so the tabs have to follow
    // a caption set later.
    p1->SetPageControl(pages);
    p2->SetPageControl(pages);
    p1->SetCaption(QStringLiteral("Dados"));
    p2->SetCaption(QStringLiteral("Endereço"));
    std::vector<QString> log;
    bool allow = true;
    pages->OnChange = [&](TObject *) { log.push_back(QStringLiteral("change")); };
    // The handler answers through the reference: leaving ok false refuses the change.
    pages->OnChanging = [&](TObject *, bool &ok) { ok = allow; };
    p1->OnShow = [&](TObject *) { log.push_back(QStringLiteral("show 1")); };
    p2->OnShow = [&](TObject *) { log.push_back(QStringLiteral("show 2")); };
    test::ShowActive(F.get());
    pages->SetActivePageIndex(1); // by code: no OnChange
    EXPECT_EQ(pages->ActivePage(), p2);
    // The whole log is compared, so showing the form has added nothing to it, and a page chosen by
    // code runs its OnShow without OnChange.
    EXPECT_EQ(log, (std::vector<QString>{"show 2"}));
    QTabBar *bar = pages->TabWidget()->tabBar();
    log.clear();
    allow = false;
    // A real click on the tab goes through OnChanging, which refuses here: the page stays and
    // neither OnShow nor OnChange runs.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_TRUE(log.empty());
    allow = true;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    // The order matters to handlers: the new page has been shown by the time OnChange runs.
    EXPECT_EQ(log, (std::vector<QString>{"show 1", "change"}));
    EXPECT_EQ(pages->TabWidget()->tabText(1), "Endereço");
}

TEST_F(UiControls, RadioGroupProgressBarAndStatusBar)
{
    auto *group = Add<TRadioGroup>(8, 8, 200, 80);
    group->SetItems({QStringLiteral("Crédito"), QStringLiteral("Débito")});
    int clicks = 0;
    group->OnClick = [&](TObject *) { ++clicks; };
    // Unlike the combo box, a radio group runs OnClick for a choice made by code. Index 5 of two
    // items clears the choice, which is a change too, so two clicks are counted.
    group->SetItemIndex(1);
    group->SetItemIndex(5); // out of range: none
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(clicks, 2);

    auto *bar = Add<TProgressBar>(8, 100);
    // With a maximum of 25 and steps of 10 the bar goes to 10 and 20; the third step would be 30
    // and wraps to 30 - 25 = 5.
    bar->SetMax(25);
    bar->SetStep(10);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 20);
    bar->StepIt(); // past the end it starts again
    EXPECT_EQ(bar->Position(), 5);

    auto *status = new TStatusBar(F.get());
    status->SetParent(F.get());
    status->AddPanel(100, QStringLiteral("Empresa 1"));
    // A panel may start without text and be given it later by its index, which counts from zero.
    status->AddPanel(100);
    status->SetPanelText(1, QStringLiteral("Usuário"));
    EXPECT_EQ(status->PanelText(1), "Usuário");
    EXPECT_EQ(status->Top() + status->Height(), F->ClientHeight()); // aligned to the bottom
}

// Items switched one by one: the user cannot choose a disabled item, the program still can;
// new items start enabled, a new list enables every item again, out-of-range indexes are ignored.
TEST_F(UiControls, RadioGroupItemsAreEnabledOneByOne)
{
    auto *group = Add<TRadioGroup>(8, 8, 240, 90);
    group->SetItems(
        {QStringLiteral("Diversos"), QStringLiteral("Previsões"), QStringLiteral("Faturamento")});
    group->SetItemEnabled(2, false);
    group->SetItemEnabled(7, false);
    group->SetItemEnabled(-1, false);
    EXPECT_TRUE(group->ItemEnabled(0));
    EXPECT_FALSE(group->ItemEnabled(2));
    // An index outside the list is answered with false, so a caller need not check the range
    // first.
    EXPECT_FALSE(group->ItemEnabled(7));
    // findChildren lists children in the order they were made, so buttons.at(i) belongs to item i.
    const auto buttons = group->Widget()->findChildren<QAbstractButton *>();
    ASSERT_EQ(buttons.size(), 3);
    // Must be queued before ShowModal, which blocks. The last step closes the form; without it
    // ShowModal would not return.
    Script.OnModal([&](TForm *) {
        EXPECT_FALSE(buttons.at(2)->isEnabled());
        EXPECT_TRUE(buttons.at(1)->isEnabled());
        // Qt's click() does nothing on a disabled button, just as a press by the user would have
        // no effect.
        buttons.at(2)->click();            // as a user presses it
        EXPECT_EQ(group->ItemIndex(), -1); // refused
        buttons.at(1)->click();
        EXPECT_EQ(group->ItemIndex(), 1);
        F->Close();
    });
    F->ShowModal();
    group->SetItemIndex(2); // the program may
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(buttons.at(2)->isEnabled()) << "a rebuild keeps the item disabled";
    group->AddItem(QStringLiteral("Contrato"));
    EXPECT_TRUE(group->ItemEnabled(3));
    EXPECT_FALSE(group->ItemEnabled(2));
    group->SetItemEnabled(2, true);
    // The buttons are looked up again because AddItem has changed the group since the earlier list
    // was taken.
    EXPECT_TRUE(group->Widget()->findChildren<QAbstractButton *>().at(2)->isEnabled());
    // Disabled just before the list is replaced, so that a flag carried over to the new first item
    // would show.
    group->SetItemEnabled(0, false);
    group->SetItems({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(group->ItemEnabled(0)) << "a new list starts enabled";
}

TEST_F(UiControls, ButtonsKindsAndGroups)
{
    auto *ok = Add<TBitBtn>();
    // The kind alone supplies both the caption and the modal result; neither is set by the test.
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_EQ(ok->ModalResult(), mrOk);
    auto *a = Add<TSpeedButton>(8, 40, 60, 24);
    auto *b = Add<TSpeedButton>(70, 40, 60, 24);
    // Sharing a group index other than zero makes the two buttons exclude each other and stay down
    // when pressed.
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    Script.OnModal([&](TForm *) {
        test::Click(a);
        EXPECT_TRUE(a->Down());
        test::Click(b);
        EXPECT_TRUE(b->Down());
        EXPECT_FALSE(a->Down());
        test::Click(b); // the group keeps one button down
        EXPECT_TRUE(b->Down());
        // The button's modal result ends the modal run and becomes the value ShowModal returns.
        test::Click(ok);
    });
    EXPECT_EQ(F->ShowModal(), mrOk);
}

// A control whose font has a colour of its own draws its text in that colour while enabled and
// in the style's disabled text when disabled, as does a button that takes the colour of its
// tool bar; the picture is read, not the palette, since that is what the user sees.
TEST_F(UiControls, ADisabledControlLooksDisabledWhateverItsFontColour)
{
    F->Show();
    auto *barra = new TToolBar(F.get());
    barra->SetParent(F.get());
    barra->SetBounds(0, 200, 400, 30);
    // The colour is set on the bar only. Its button sets none of its own and has to take it from
    // there.
    barra->Font()->SetColor(clNavy);
    auto *daBarra = new TSpeedButton(F.get());
    daBarra->SetParent(barra);
    daBarra->SetCaption(QStringLiteral("Gravar"));
    daBarra->SetBounds(0, 0, 120, 26);
    // Returns the common base type so that controls of different classes fit in one table. Bold
    // strokes are thick enough to leave pixels of the full colour, which thin smoothed text may
    // not.
    auto comCor = [](TControl *c, const QString &texto) {
        c->SetCaption(texto);
        c->Font()->SetColor(clNavy);
        c->Font()->SetStyle(fsBold);
        return c;
    };
    const std::pair<const char *, TControl *> casos[] = {
        {"TLabel", comCor(Add<TLabel>(8, 8, 120, 20), QStringLiteral("Região Venda"))},
        {"TSpeedButton", comCor(Add<TSpeedButton>(8, 40, 120, 26), QStringLiteral("Imprime"))},
        {"TButton", comCor(Add<TButton>(8, 72, 120, 26), QStringLiteral("Adiciona"))},
        {"TCheckBox", comCor(Add<TCheckBox>(8, 104, 160, 20), QStringLiteral("Considerar Rede"))},
        {"TSpeedButton da barra", daBarra},
    };
    // The pixels of the control's picture that are of the navy of its font.
    auto azuis = [](TControl *c) {
        const QImage imagem = c->Widget()->grab().toImage();
        int n = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor p = imagem.pixelColor(x, y);
                // Navy has red and green at 0 and blue at 128. The limits accept it with slight
                // blending and shut out black, whose blue is 0, and grays, whose three parts are
                // alike.
                n += p.red() < 40 && p.green() < 40 && p.blue() > 90 ? 1 : 0;
            }
        return n;
    };
    for (const auto &[nome, controle] : casos) {
        SCOPED_TRACE(nome);
        // Checked before disabling: without navy pixels here, the zero expected next would prove
        // nothing.
        EXPECT_GT(azuis(controle), 10) << "enabled, in the font's colour";
        controle->SetEnabled(false);
        EXPECT_EQ(azuis(controle), 0) << "disabled, still in the font's colour";
        controle->SetEnabled(true);
        EXPECT_GT(azuis(controle), 10) << "enabled again";
    }
}

// Radio buttons of one parent exclude each other; code may also clear the chosen one, leaving
// none chosen, and a click then chooses again.
TEST_F(UiControls, RadioButtonsOfAParentExcludeEachOtherAndCodeMayClearThem)
{
    auto *a = Add<TRadioButton>(8, 8, 100, 20);
    auto *b = Add<TRadioButton>(8, 32, 100, 20);
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    // Qt by itself refuses to uncheck the chosen button of an exclusive set, so clearing by code
    // needs special handling in the control. The neighbour must not become checked in its place.
    b->SetChecked(false);
    EXPECT_FALSE(a->Checked());
    EXPECT_FALSE(b->Checked());
    // click() acts as the user would, toggling the button and sending its signals, where
    // SetChecked is the program's way.
    auto clica = [](TRadioButton *r) { static_cast<QAbstractButton *>(r->Widget())->click(); };
    clica(a);
    EXPECT_TRUE(a->Checked());
    clica(b);
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
}

// A tool bar's row: a control joins at its end, and a Left given afterwards (as a layout
// does) places it before the first control standing there or further right.
TEST_F(UiControls, ToolBarPlacesItsButtonsByTheLeftTheyWereGiven)
{
    auto *barra = new TToolBar(F.get());
    barra->SetParent(F.get());
    barra->SetButtonWidth(70);
    // A negative left stands for a control that is given no position and so stays at the end,
    // where it joined.
    auto botao = [&](const char *nome, int left) {
        auto *b = new TSpeedButton(F.get());
        b->SetName(QLatin1String(nome));
        b->SetParent(barra);
        if (left >= 0)
            b->SetBounds(left, 0, 65, 26);
        return b;
    };
    // Sair comes first with Left 2, then Novo with 0 goes before it and pushes it right. Novo is
    // 65 wide, so Sair's edge now lies short of 66 and 68, which is why the two later controls
    // land after it.
    botao("Sair", 2);
    botao("Novo", 0);    // before Sair
    botao("Filtro", 68); // after Sair
    botao("Fim", -1);    // no Left: at the end
    auto *divisor = new TToolButton(F.get());
    divisor->SetName(QStringLiteral("Divisor"));
    divisor->SetParent(barra);
    divisor->SetBounds(66, 0, 8, 26); // between Sair and Filtro
    divisor->SetStyle(tbsDivider);
    // Settles the row, so that the Left values read below are the final ones.
    barra->AlignControls();
    QStringList ordem;
    std::vector<TControl *> controles;
    for (int i = 0; i < barra->ControlCount(); ++i)
        controles.push_back(barra->Controls(i));
    // The order is judged by where the controls stand, since the order of Controls() need not
    // follow the row.
    std::sort(controles.begin(), controles.end(),
              [](TControl *a, TControl *b) { return a->Left() < b->Left(); });
    for (TControl *c : controles)
        ordem.append(c->Name());
    EXPECT_EQ(ordem.join(u','), "Novo,Sair,Divisor,Filtro,Fim");
}

TEST_F(UiControls, MainMenuShortcutsAndDisabledItems)
{
    auto *menu = new TMainMenu(F.get());
    auto *arquivo = new TMenuItem(F.get());
    arquivo->SetCaption(QStringLiteral("&Arquivo"));
    menu->Items()->Add(arquivo);
    auto *gravar = new TMenuItem(F.get());
    gravar->SetCaption(QStringLiteral("&Gravar"));
    gravar->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+S")));
    arquivo->Add(gravar);
    int runs = 0;
    gravar->OnClick = [&](TObject *) { ++runs; };
    F->SetMenu(menu);
    // A panel filling the client area shows where that area begins, so its Top reveals the space
    // the menu bar takes.
    auto *panel = Add<TPanel>();
    panel->SetAlign(alClient);
    test::ShowActive(F.get());
    EXPECT_GT(panel->Top(), 0); // below the menu bar
    test::Press(F.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    // A hidden item leaves the menu and still acts through its shortcut.
    gravar->SetVisible(false);
    EXPECT_FALSE(gravar->Visible());
    // The action leaves the submenu, yet the form must go on hearing its shortcut.
    EXPECT_FALSE(arquivo->SubMenu()->actions().contains(gravar->Action()));
    test::Press(F.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
    gravar->SetVisible(true);
    EXPECT_TRUE(arquivo->SubMenu()->actions().contains(gravar->Action()));
    // Disabling, unlike hiding, stops the shortcut as well: the count stays at 2.
    gravar->SetEnabled(false);
    test::Press(F.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ShortCutToText(ShortCut(VK_INSERT, TShiftState())), "Ins");
    // A shortcut is Qt's key and modifiers combined into one number, and "Enter" means the main
    // Return key, not the one of the number pad.
    EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+Enter")),
              (Qt::AltModifier | Qt::Key_Return).toCombined());
}

TEST_F(UiControls, TimerRunsItsHandler)
{
    auto *timer = new TTimer(F.get());
    int ticks = 0;
    timer->OnTimer = [&](TObject *) {
        // The timer is switched off from inside its own handler. It therefore stops at exactly 2,
        // and the waiting check below cannot miss the value by polling too late.
        if (++ticks == 2)
            timer->SetEnabled(false);
    };
    timer->SetInterval(1);
    // Runs the event loop until the count is 2 or the wait times out; without a running loop no
    // timer would fire.
    QTRY_COMPARE(ticks, 2);
}

TEST_F(UiControls, EveryControlKindShowsItsPortugueseText)
{
    F->SetClientWidth(520);
    F->SetClientHeight(420);
    F->SetCaption(QStringLiteral("Cadastro de Ações — Situação"));
    auto *menu = new TMainMenu(F.get());
    for (const char *caption : {"&Arquivo", "&Edição", "Aj&uda"}) {
        auto *item = new TMenuItem(F.get());
        item->SetCaption(QString::fromUtf8(caption));
        menu->Items()->Add(item);
    }
    F->SetMenu(menu);
    auto *tools = new TToolBar(F.get());
    tools->SetParent(F.get());
    // The bar takes the top edge, the status bar the bottom one, and the panel aligned to the
    // client area gets what is left between them.
    tools->SetAlign(alTop);
    tools->SetHeight(30);
    tools->SetShowCaptions(true);
    auto *incluir = new TToolButton(F.get());
    incluir->SetParent(tools);
    incluir->SetCaption(QStringLiteral("&Inclusão"));
    auto *grava = new TSpeedButton(F.get());
    grava->SetParent(tools);
    grava->SetBounds(90, 0, 80, 26);
    grava->SetCaption(QStringLiteral("&Grava"));
    auto *status = new TStatusBar(F.get());
    status->SetParent(F.get());
    status->SetAlign(alBottom);
    status->SetHeight(20);
    status->AddPanel(150, QStringLiteral("Usuário: João"));
    status->AddPanel(150, QStringLiteral("Conexão ativa"));
    auto *panel = new TPanel(F.get());
    panel->SetParent(F.get());
    panel->SetAlign(alClient);
    panel->SetCaption(QString());
    // Returns the pointer in its own type, so a setter of that class can be chained to the call.
    auto add = [&](auto *c, TWinControl *parent, int left, int top, int width, int height) {
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    };
    add(new TLabel(F.get()), panel, 8, 8, 100, 16)->SetCaption(QStringLiteral("&Descrição:"));
    add(new TEdit(F.get()), panel, 8, 26, 160, 22)->SetText(QStringLiteral("Razão Social Ltda"));
    auto *cpf = add(new TMaskEdit(F.get()), panel, 8, 54, 160, 22);
    cpf->SetEditMask(QStringLiteral("000.000.000-00;0;_"));
    // The text is given as bare digits and the mask adds the punctuation, as the check after
    // showing expects.
    cpf->SetText(QStringLiteral("12345678909"));
    add(new TMemo(F.get()), panel, 8, 82, 160, 50)
        ->SetLines({QStringLiteral("Observação: ç ã õ é"), QStringLiteral("Segunda linha")});
    auto *ativo = add(new TCheckBox(F.get()), panel, 8, 138, 160, 20);
    ativo->SetCaption(QStringLiteral("Ativo"));
    ativo->SetChecked(true);
    auto *tipo = add(new TRadioGroup(F.get()), panel, 8, 162, 160, 70);
    tipo->SetCaption(QStringLiteral("Situação"));
    tipo->SetItems({QStringLiteral("Aberto"), QStringLiteral("Baixado")});
    tipo->SetItemIndex(0);
    auto *combo = add(new TComboBox(F.get()), panel, 180, 8, 150, 22);
    combo->SetItems({QStringLiteral("São Paulo"), QStringLiteral("Curitiba")});
    combo->SetItemIndex(0);
    add(new TListBox(F.get()), panel, 180, 36, 150, 50)
        ->SetItems({QStringLiteral("Crédito"), QStringLiteral("Débito")});
    add(new TButton(F.get()), panel, 180, 92, 75, 25)->SetCaption(QStringLiteral("&Confirmar"));
    add(new TBitBtn(F.get()), panel, 260, 92, 75, 25)->SetKind(bkCancel);
    auto *bevel = add(new TBevel(F.get()), panel, 180, 122, 150, 4);
    bevel->SetShape(bsBottomLine);
    auto *progress = add(new TProgressBar(F.get()), panel, 180, 132, 150, 16);
    progress->SetPosition(40);
    auto *group = add(new TGroupBox(F.get()), panel, 180, 154, 150, 78);
    group->SetCaption(QStringLiteral("Endereço"));
    QPixmap picture(32, 32);
    picture.fill(Qt::darkCyan);
    // Placed in the group box, so its position counts from that box and not from the panel.
    add(new TImage(F.get()), group, 8, 20, 32, 32)->SetPicture(picture);
    auto *pages = add(new TPageControl(F.get()), panel, 340, 8, 160, 224);
    for (const char *caption : {"Geral", "Histórico"}) {
        auto *sheet = new TTabSheet(F.get());
        sheet->SetPageControl(pages);
        sheet->SetCaption(QString::fromUtf8(caption));
    }
    pages->SetActivePageIndex(0);
    // A component without a picture of its own: it is owned by the form and takes no room on it.
    new TTimer(F.get());
    test::ShowActive(F.get());
    EXPECT_EQ(cpf->EditText(), "123.456.789-09");
    EXPECT_EQ(combo->Text(), "São Paulo");
    // The picture lets a person look over the accented texts; the test itself only requires that a
    // file name came back.
    const QString file = test::SavePicture(F.get(), QStringLiteral("EveryControlKind"));
    EXPECT_FALSE(file.isEmpty());
}
