/*
 * Edits a port's settings through combo boxes that are driven by constant tables. Each table pairs
 * a shown text with a setting value; Lista fills a box from a table in table order, and Escolha
 * turns the chosen row back into a value by the same index. The two must therefore be given the
 * same table for the same box. ShowSetupDialog reads the port before the dialog runs and writes to
 * it after acceptance, so a cancelled dialog leaves it untouched.
 */
#include "platform/device/CPortSetup.h"

#include "platform/device/CPort.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSerialPortInfo>

namespace {

template <typename T> struct Opcao {
    const char *Texto;
    T Valor;
};

const Opcao<TBaudRate> Velocidades[] = {
    {"2400", TBaudRate::br2400},   {"4800", TBaudRate::br4800},   {"9600", TBaudRate::br9600},
    {"14400", TBaudRate::br14400}, {"19200", TBaudRate::br19200}, {"38400", TBaudRate::br38400}};
const Opcao<TDataBits> BitsDados[] = {{"5", TDataBits::dbFive},
                                      {"6", TDataBits::dbSix},
                                      {"7", TDataBits::dbSeven},
                                      {"8", TDataBits::dbEight}};
const Opcao<TStopBits> BitsParada[] = {{"1", TStopBits::sbOneStopBit},
                                       {"1,5", TStopBits::sbOne5StopBits},
                                       {"2", TStopBits::sbTwoStopBits}};
// Even stands before odd here, unlike in TParityBits, so a row index must go through the table and
// can't be cast to the enum.
const Opcao<TParityBits> Paridades[] = {{"Nenhum", TParityBits::prNone},
                                        {"Par", TParityBits::prEven},
                                        {"Ímpar", TParityBits::prOdd},
                                        {"Marca", TParityBits::prMark},
                                        {"Espaço", TParityBits::prSpace}};
const Opcao<TFlowControl> Fluxos[] = {{"Nenhum", TFlowControl::fcNone},
                                      {"Hardware", TFlowControl::fcHardware},
                                      {"Software", TFlowControl::fcSoftware}};

// N is deduced from the table, so a row added to a table appears in its box without further
// changes. The box belongs to pai, which deletes it.
template <typename T, size_t N>
QComboBox *Lista(QWidget *pai, const char *nome, const Opcao<T> (&opcoes)[N], T atual)
{
    auto *combo = new QComboBox(pai);
    combo->setObjectName(QLatin1String(nome));
    for (const Opcao<T> &o : opcoes) {
        combo->addItem(QString::fromUtf8(o.Texto));
        // The item just added is the last one, so its index is count() - 1. If no row matches
        // atual, the box stays on its first row.
        if (o.Valor == atual)
            combo->setCurrentIndex(combo->count() - 1);
    }
    return combo;
}

template <typename T, size_t N> T Escolha(const QComboBox *combo, const Opcao<T> (&opcoes)[N])
{
    // currentIndex() is -1 when nothing is selected; that or an index past the table yields the
    // first row. Row 2 of Velocidades gives br9600.
    const int i = combo->currentIndex();
    return opcoes[i >= 0 && size_t(i) < N ? size_t(i) : 0].Valor;
}

} // namespace

bool ShowSetupDialog(TComPort *port)
{
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("ComPortSetup"));
    dialogo.setWindowTitle(QStringLiteral("Configuração da Porta"));
    auto *formulario = new QFormLayout(&dialogo);

    auto *porta = new QComboBox(&dialogo);
    porta->setObjectName(QStringLiteral("Porta"));
    porta->setEditable(true);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        porta->addItem(info.portName());
    // The port's name may not be among those found, for instance when the device is unplugged, so
    // it is added to keep it selectable.
    if (porta->findText(port->Port()) < 0)
        porta->addItem(port->Port());
    porta->setCurrentText(port->Port());
    auto *velocidade = Lista(&dialogo, "Velocidade", Velocidades, port->BaudRate());
    auto *dados = Lista(&dialogo, "BitsDados", BitsDados, port->DataBits());
    auto *parada = Lista(&dialogo, "BitsParada", BitsParada, port->StopBits());
    auto *paridade = Lista(&dialogo, "Paridade", Paridades, port->Parity());
    auto *fluxo = Lista(&dialogo, "ControleFluxo", Fluxos, port->FlowControl());
    formulario->addRow(QStringLiteral("Porta"), porta);
    formulario->addRow(QStringLiteral("Velocidade"), velocidade);
    formulario->addRow(QStringLiteral("Bits de Dados"), dados);
    formulario->addRow(QStringLiteral("Bits de Parada"), parada);
    formulario->addRow(QStringLiteral("Paridade"), paridade);
    formulario->addRow(QStringLiteral("Controle de Fluxo"), fluxo);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    formulario->addRow(botoes);

    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // A name left blank keeps the port's present one.
    const QString nome = porta->currentText().trimmed();
    if (!nome.isEmpty())
        port->SetPort(nome);
    // These setters only store values; they reach the device when TComPort::Open calls Aplica.
    port->SetBaudRate(Escolha(velocidade, Velocidades));
    port->SetDataBits(Escolha(dados, BitsDados));
    port->SetStopBits(Escolha(parada, BitsParada));
    port->SetParity(Escolha(paridade, Paridades));
    port->SetFlowControl(Escolha(fluxo, Fluxos));
    return true;
}
