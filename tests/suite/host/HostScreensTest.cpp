// The host's windows as the user of a common laptop sees them, on a screen of 1366x768 (the
// test runs on such a screen): a demo collector logs in through the login dialog, and every
// window its menus open (the follow-up desk searched to a filled first page) stands whole on
// the screen, no control of it cut by the edge of the control that holds it, and every column
// of the desk's list in view; each window's picture goes to the test's pictures folder.
#include "suite/host/HostLogin.h"
#include "suite/host/HostSession.h"
#include "suite/host/HostWindow.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/suite/host/HostModule.h"
#include "tests/support/DemoProgram.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using namespace orlex::host;

// The controls of a window that stand partly outside the control that holds them (a button
// below its panel's bottom, a caption past its group's right edge), by name.
QStringList Cortados(QWidget *janela)
{
    QStringList cortados;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        TControl *c = orlex::ui::ControlOf(w);
        if (!c || c->Widget() != w || !w->isVisibleTo(janela) || !w->parentWidget())
            continue;
        if (!w->parentWidget()->rect().contains(w->geometry()))
            cortados << c->Name();
    }
    return cortados;
}

// Whether every column of a grid stands inside its view, none beyond the right edge.
bool ColunasEmVista(TDBGrid *grade)
{
    QHeaderView *titulos = grade->View()->horizontalHeader();
    return titulos->length() <= grade->View()->viewport()->width();
}

// The grids that scroll sideways on purpose, each with its reason.
const std::map<QString, const char *> RolamDeLado = {
    {QStringLiteral("DBGridBaixa"),
     "the cheque's settlement history: fifteen columns, a page of a record window"},
    {QStringLiteral("DBGridInstrucao"),
     "a receivable title's instructions: sixteen columns, a page of a record window"},
    {QStringLiteral("DBGridComissao"),
     "a receivable title's commissions: twenty-two columns, a page of a record window"},
    {QStringLiteral("TF_Titulo_Pagar_Detalhe.DBGrid1"),
     "a payable title's payment history: a column per figure of a payment, a page of a record window"},
    {QStringLiteral("TF_Titulo_Pagar.DBGrid1"),
     "the payable-title list: twenty-five columns of their own widths, whose titles stay whole"},
};

// The grids of a window with a column beyond the right edge of their view, by name.
QStringList GradesCortadas(QWidget *janela)
{
    QStringList cortadas;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        auto *grade = dynamic_cast<TDBGrid *>(orlex::ui::ControlOf(w));
        // by its name, or by its window's class and its name
        const auto *forma = dynamic_cast<TForm *>(orlex::ui::ControlOf(janela));
        const QString nome =
            grade ? (forma ? forma->ClassName() + u'.' : QString()) + grade->Name() : QString();
        if (grade && grade->Widget() == w && w->isVisibleTo(janela) &&
            !RolamDeLado.count(grade->Name()) && !RolamDeLado.count(nome) && !ColunasEmVista(grade))
            cortadas << grade->Name();
    }
    return cortadas;
}

// A caption as it is drawn: its mnemonic marks taken out.
QString Desenhado(QString texto)
{
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(u'&');
    return texto.replace(u'\x01', u'&');
}

// Whether a tool bar's child is one of its dividers.
bool Divisor(QWidget *w)
{
    auto *b = dynamic_cast<TToolButton *>(orlex::ui::ControlOf(w));
    return b && b->Widget() == w && (b->Style() == tbsSeparator || b->Style() == tbsDivider);
}

// What a user reads wrong on a window, each by its name with what is wrong: a button that
// shows neither a caption, a picture nor an arrow; a caption (of a label, check box, radio button
// or button) wider than its control, so that it is cut; an edit the user is not in that shows the
// end of a text too long for it, not its start; two dividers of a tool bar with nothing between.
QStringList MalLidos(QWidget *janela)
{
    QStringList mal;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        TControl *c = orlex::ui::ControlOf(w);
        const QString nome = c && c->Widget() == w ? c->Name() : w->objectName();
        if (!w->isVisibleTo(janela) || nome.isEmpty() || nome.startsWith(QLatin1String("qt_")) ||
            Divisor(w))
            continue;
        const QFontMetrics medida = w->fontMetrics();
        if (auto *botao = qobject_cast<QAbstractButton *>(w)) {
            const QString texto = Desenhado(botao->text());
            const bool marca = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
            int largura = medida.horizontalAdvance(texto);
            if (marca)
                largura += w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                           w->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            else if (!botao->icon().isNull())
                largura += botao->iconSize().width();
            // A tab bar's scroll buttons show an arrow.
            const auto *seta = qobject_cast<QToolButton *>(w);
            if (!marca && texto.isEmpty() && botao->icon().pixmap(16, 16).isNull() &&
                !(seta && seta->arrowType() != Qt::NoArrow))
                mal << nome + QStringLiteral(" (vazio)");
            else if (!texto.isEmpty() && largura > w->width())
                mal << nome + QStringLiteral(" (cortado)");
        } else if (auto *rotulo = qobject_cast<QLabel *>(w)) {
            if (!rotulo->wordWrap() && rotulo->textFormat() == Qt::PlainText &&
                medida.horizontalAdvance(Desenhado(rotulo->text())) >
                    rotulo->contentsRect().width())
                mal << nome + QStringLiteral(" (cortado)");
        } else if (auto *edicao = qobject_cast<QLineEdit *>(w)) {
            if (!edicao->hasFocus() && edicao->cursorPosition() > 0 &&
                medida.horizontalAdvance(edicao->displayText()) > edicao->width() - 8)
                mal << nome + QStringLiteral(" (mostra o fim)");
        } else if (dynamic_cast<TToolBar *>(c) && c->Widget() == w) {
            QList<QWidget *> itens;
            for (QWidget *item : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (item->isVisibleTo(janela))
                    itens << item;
            std::sort(itens.begin(), itens.end(),
                      [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
            for (int i = 1; i < itens.size(); ++i)
                if (Divisor(itens[i - 1]) && Divisor(itens[i]))
                    mal << nome + QStringLiteral(" (divisores juntos)");
        }
    }
    return mal;
}

class TelasDoHospedeiro : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        orlex::test::DemoProgram();
    }
    // Where a window stands whole: the screen.
    static QRect Tela() { return QGuiApplication::primaryScreen()->geometry(); }
    // A window seen as a user sees it: inside the screen, no control cut, its picture kept.
    static void Confere(QWidget *janela, const QString &figura)
    {
        SCOPED_TRACE(figura.toStdString());
        EXPECT_TRUE(Tela().contains(janela->frameGeometry()))
            << janela->frameGeometry().width() << "x" << janela->frameGeometry().height();
        EXPECT_EQ(Cortados(janela).join(u' ').toStdString(), "");
        EXPECT_EQ(GradesCortadas(janela).join(u' ').toStdString(), "");
        EXPECT_EQ(MalLidos(janela).join(u' ').toStdString(), "");
        EXPECT_TRUE(janela->grab().save(orlex::test::PicturePath(figura)));
        // Each other page of its page controls, as the user turns to it.
        for (QWidget *w : janela->findChildren<QWidget *>()) {
            auto *paginas = dynamic_cast<TPageControl *>(orlex::ui::ControlOf(w));
            if (!paginas || paginas->Widget() != w || !w->isVisibleTo(janela))
                continue;
            const int ativa = paginas->ActivePageIndex();
            for (int i = 0; i < paginas->PageCount(); ++i) {
                if (i == ativa || !paginas->TabWidget()->isTabVisible(i))
                    continue;
                QTabBar *abas = paginas->TabWidget()->tabBar();
                QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
                QApplication::processEvents();
                SCOPED_TRACE(paginas->Pages(i)->Name().toStdString());
                EXPECT_EQ(paginas->ActivePageIndex(), i);
                EXPECT_EQ(Cortados(janela).join(u' ').toStdString(), "");
                EXPECT_EQ(GradesCortadas(janela).join(u' ').toStdString(), "");
                EXPECT_EQ(MalLidos(janela).join(u' ').toStdString(), "");
                EXPECT_TRUE(janela->grab().save(orlex::test::PicturePath(
                    figura + QStringLiteral("-") + paginas->Pages(i)->Name())));
            }
            paginas->SetActivePageIndex(ativa);
        }
    }

    // On an entity's detail that offers the customer role: the role chosen and its button
    // clicked open the customer register on the partner, which stands whole as the others do;
    // left without saving.
    void AbrePapelCliente(TForm *detalhe, const QString &figura)
    {
        auto *papel = dynamic_cast<TControl *>(detalhe->FindComponent(QStringLiteral("rbCliente")));
        auto *botao =
            dynamic_cast<TControl *>(detalhe->FindComponent(QStringLiteral("bbEditTipoEntidade")));
        if (!papel || !botao || !papel->Enabled())
            return;
        orlex::test::Click(papel);
        ASSERT_TRUE(botao->Enabled());
        bool cadastro = false;
        FScript->OnModal([&](TForm *cliente) {
            cadastro = true;
            EXPECT_EQ(cliente->ClassName(), QStringLiteral("TF_Entidade2_Cliente"));
            Confere(cliente->Widget(), figura + QStringLiteral("-cliente"));
            FScript->Answer(IDNO); // "Deseja gravar os dados?"
            cliente->SetModalResult(mrCancel);
        });
        orlex::test::Click(botao);
        QApplication::processEvents();
        EXPECT_TRUE(cadastro) << figura.toStdString();
    }
    orlex::test::TUiScript *FScript = nullptr;
};

// The screen the test runs on is the laptop's.
TEST_F(TelasDoHospedeiro, TheScreenIs1366x768)
{
    EXPECT_EQ(Tela().size(), QSize(1366, 768));
}

// A collector logs in through the dialog; each entry of each menu, clicked as the user clicks
// it, opens a window that stands whole on the screen, and the desk, searched, lists a first
// page with every column of the list in view, also in the work area a title bar and a panel
// leave (1366x700).
TEST_F(TelasDoHospedeiro, EveryWindowOfTheMenusStandsWholeOnTheScreen)
{
    const orlex::test::TDemoProgramUser &cobranca = orlex::test::DemoCollector();
    TSessionHandle session = orlex::suite::OpenSuiteFile(orlex::test::DemoProgramCopy(), false);
    THostLogin login(session);
    login.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    QTest::keyClicks(login.Usuario, cobranca.Name);
    QTest::keyClicks(login.Senha, cobranca.Password);
    QTest::mouseClick(login.Entrar, Qt::LeftButton);
    ASSERT_EQ(login.result(), QDialog::Accepted) << login.Recusa->text().toStdString();

    THostWindow window(session, orlex::test::HostModule(), 1, FirstCompany(session));
    window.showMaximized();
    ASSERT_TRUE(window.Reattach());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    orlex::test::TUiScript script;
    FScript = &script;
    int abertas = 0;
    for (QAction *topo : window.menuBar()->actions()) {
        QMenu *menu = topo->menu();
        if (!menu || !FindHostProgram(menu->actions().value(0)->objectName()))
            continue;
        for (QAction *entrada : menu->actions()) {
            const THostProgram *programa = FindHostProgram(entrada->objectName());
            ASSERT_NE(programa, nullptr) << entrada->text().toStdString();
            const QString figura = QStringLiteral("tela-%1").arg(QLatin1String(programa->Program));
            bool aberta = false;
            switch (programa->Kind) {
            case TProgramKind::Form:
                break;
            case TProgramKind::ScreenExport:
                script.OnModal([&](TForm *desk) {
                    aberta = true;
                    orlex::test::Click(dynamic_cast<TControl *>(
                        desk->FindComponent(QStringLiteral("b_Localiza"))));
                    auto *grade = dynamic_cast<TDBGrid *>(
                        desk->FindComponent(QStringLiteral("cxGridPrincipalDBTableView1")));
                    ASSERT_NE(grade, nullptr);
                    EXPECT_GT(grade->View()->model()->rowCount(), 0);
                    Confere(desk->Widget(), figura);
                    EXPECT_TRUE(ColunasEmVista(grade));
                    // The work area of the same screen under a title bar and a panel.
                    desk->SetWindowState(wsNormal);
                    QWidget *w = desk->Widget();
                    const QSize moldura = w->frameGeometry().size() - w->size();
                    w->move(0, 0);
                    w->resize(QSize(1366, 700) - moldura);
                    QApplication::processEvents();
                    Confere(desk->Widget(), figura + QStringLiteral("-700"));
                    EXPECT_TRUE(ColunasEmVista(grade));
                    const int linhas = grade->View()->viewport()->height() /
                                       grade->View()->verticalHeader()->defaultSectionSize();
                    EXPECT_GE(linhas, 6) << "rows of the list in view";
                    desk->SetModalResult(mrCancel);
                });
                break;
            case TProgramKind::Custody:
                orlex::test::OnNextQDialog([&](QDialog *tela) {
                    aberta = true;
                    Confere(tela, figura);
                    // A new return batch's window, where the screen has one.
                    if (auto *novo = tela->findChild<QPushButton *>(QStringLiteral("B_Novo"))) {
                        bool detalhe = false;
                        QTimer espera;
                        espera.setInterval(20);
                        QObject::connect(&espera, &QTimer::timeout, [&] {
                            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                            if (!d || d == tela)
                                return;
                            espera.stop();
                            detalhe = true;
                            Confere(d, figura + QStringLiteral("-detalhe"));
                            d->reject();
                        });
                        espera.start();
                        QTest::mouseClick(novo, Qt::LeftButton);
                        EXPECT_TRUE(detalhe) << figura.toStdString();
                    }
                    tela->reject();
                });
                break;
            }
            QMenuBar *barra = window.menuBar();
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(topo).center());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entrada).center());
            QApplication::processEvents();
            if (programa->Kind == TProgramKind::Form) {
                ASSERT_EQ(window.OpenForms().size(), 1) << figura.toStdString();
                TForm *form = window.OpenForms().first();
                aberta = form->Visible();
                Confere(form->Widget(), figura);
                // The list's record window, opened on its first row as the user opens it.
                auto *altera =
                    dynamic_cast<TControl *>(form->FindComponent(QStringLiteral("B_Altera")));
                if (altera && altera->Visible() && altera->Enabled()) {
                    bool detalhe = false;
                    script.OnModal([&](TForm *registro) {
                        detalhe = true;
                        Confere(registro->Widget(), figura + QStringLiteral("-detalhe"));
                        AbrePapelCliente(registro, figura);
                        registro->SetModalResult(mrCancel);
                    });
                    orlex::test::Click(altera);
                    QApplication::processEvents();
                    EXPECT_TRUE(detalhe) << figura.toStdString();
                }
                form->Close();
                QApplication::processEvents();
            }
            EXPECT_TRUE(aberta) << figura.toStdString();
            ++abertas;
        }
    }
    EXPECT_EQ(abertas, window.OfferedPrograms().size());
    window.close();
}

} // namespace
