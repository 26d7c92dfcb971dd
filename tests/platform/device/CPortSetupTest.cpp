// The port component's settings dialog, driven as a user would: it starts from the port's
// settings; OK writes the choice into the component (not opened), Cancel changes nothing.
#include "platform/device/CPortSetup.h"
#include "platform/device/CPort.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `acao` on the dialog once it is shown modally.
void NoDialogo(std::function<void(QDialog *)> acao)
{
    // The call that shows the dialog blocks in its own event loop, so the action has to be queued
    // before it. The zero timer fires once that loop runs, when the dialog is the active modal
    // widget. The lambda copies acao because NoDialogo has returned by then.
    QTimer::singleShot(0, [acao] {
        auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        acao(dialogo);
    });
}

// Finds a combo box by its object name, so these names are part of what the dialog must keep; a
// missing one is reported by name.
QComboBox *Combo(QDialog *d, const char *nome)
{
    auto *c = d->findChild<QComboBox *>(QLatin1String(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

TEST(CPortSetup, OkWritesTheChoiceIntoThePortAndCancelKeepsIt)
{
    orlex::test::EnsureApplication();
    TComPort porta;
    porta.SetPort(QStringLiteral("ttyS1"));
    porta.SetParity(TParityBits::prOdd);
    NoDialogo([](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Configuração da Porta"));
        EXPECT_EQ(Combo(d, "Porta")->currentText(), QStringLiteral("ttyS1"));
        // Neither 2400 nor 7 is set above: they are the component's own defaults reaching the
        // dialog.
        EXPECT_EQ(Combo(d, "Velocidade")->currentText(), QStringLiteral("2400"));
        EXPECT_EQ(Combo(d, "BitsDados")->currentText(), QStringLiteral("7"));
        EXPECT_EQ(Combo(d, "Paridade")->currentText(), QStringLiteral("Ímpar"));
        Combo(d, "Porta")->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        Combo(d, "Velocidade")->setCurrentText(QStringLiteral("9600"));
        Combo(d, "BitsDados")->setCurrentText(QStringLiteral("8"));
        Combo(d, "BitsParada")->setCurrentText(QStringLiteral("1,5"));
        Combo(d, "Paridade")->setCurrentText(QStringLiteral("Marca"));
        Combo(d, "ControleFluxo")->setCurrentText(QStringLiteral("Hardware"));
        d->accept();
    });
    // Must follow NoDialogo, since nothing else closes the dialog. It returns true after accept
    // and false after reject.
    EXPECT_TRUE(ShowSetupDialog(&porta));
    EXPECT_EQ(porta.Port(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(porta.BaudRate(), TBaudRate::br9600);
    EXPECT_EQ(porta.DataBits(), TDataBits::dbEight);
    EXPECT_EQ(porta.StopBits(), TStopBits::sbOne5StopBits);
    EXPECT_EQ(porta.Parity(), TParityBits::prMark);
    EXPECT_EQ(porta.FlowControl(), TFlowControl::fcHardware);
    EXPECT_FALSE(porta.Connected());

    // The speed is changed before the reject, so a dialog that wrote choices at once would leave
    // 38400 instead of 9600.
    NoDialogo([](QDialog *d) {
        Combo(d, "Velocidade")->setCurrentText(QStringLiteral("38400"));
        d->reject();
    });
    EXPECT_FALSE(ShowSetupDialog(&porta));
    EXPECT_EQ(porta.BaudRate(), TBaudRate::br9600);
}

} // namespace
