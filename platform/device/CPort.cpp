#include "platform/device/CPort.h"

#include <QHash>
#include <QObject>
#include <QSerialPort>
#include <algorithm>

namespace orlex::device {

// One open device, shared by every TComPort that opened its name. It lives while a port holds
// it; what it reads goes to each of them, in the order they joined.
class TDispositivoSerial {
public:
    explicit TDispositivoSerial(const QString &nome) : FNome(nome)
    {
        FSerial.setPortName(nome);
        QObject::connect(&FSerial, &QSerialPort::readyRead, [this] { Le(); });
    }
    ~TDispositivoSerial() { FSerial.close(); }

    QSerialPort &Serial() { return FSerial; }
    void Junta(TComPort *port) { FPortas.push_back(port); }
    void Sai(TComPort *port)
    {
        FPortas.erase(std::remove(FPortas.begin(), FPortas.end(), port), FPortas.end());
    }

    static std::shared_ptr<TDispositivoSerial> Aberto(const QString &nome)
    {
        auto it = Abertos().find(nome);
        return it == Abertos().end() ? nullptr : it->lock();
    }
    static void Registra(const QString &nome, const std::shared_ptr<TDispositivoSerial> &d)
    {
        Abertos().insert(nome, d);
    }
    static void Esquece(const QString &nome) { Abertos().remove(nome); }

private:
    static QHash<QString, std::weak_ptr<TDispositivoSerial>> &Abertos()
    {
        static QHash<QString, std::weak_ptr<TDispositivoSerial>> abertos;
        return abertos;
    }
    void Le()
    {
        const QByteArray bytes = FSerial.readAll();
        // A port may close (and leave the list) from inside its packet event.
        const std::vector<TComPort *> portas = FPortas;
        for (TComPort *port : portas)
            if (std::find(FPortas.begin(), FPortas.end(), port) != FPortas.end())
                port->Recebe(bytes);
    }

    QString FNome;
    QSerialPort FSerial;
    std::vector<TComPort *> FPortas;
};

} // namespace orlex::device

using orlex::device::TDispositivoSerial;

// ---------------------------------------------------------------------------------------------
// TComPort

TComPort::TComPort(TComponent *owner) : TComponent(owner) {}

TComPort::~TComPort()
{
    Close();
    for (TComDataPacket *pacote : std::vector<TComDataPacket *>(FPacotes))
        pacote->SetComPort(nullptr);
}

void TComPort::SetPort(const QString &port)
{
    FPort = port;
}

void TComPort::SetBaudRate(TBaudRate value)
{
    FBaudRate = value;
}

void TComPort::SetDataBits(TDataBits value)
{
    FDataBits = value;
}

void TComPort::SetStopBits(TStopBits value)
{
    FStopBits = value;
}

void TComPort::SetParity(TParityBits value)
{
    FParity = value;
}

void TComPort::SetFlowControl(TFlowControl value)
{
    FFlowControl = value;
}

void TComPort::Open()
{
    if (FDispositivo)
        return;
    std::shared_ptr<TDispositivoSerial> dispositivo = TDispositivoSerial::Aberto(FPort);
    const bool novo = !dispositivo;
    if (novo)
        dispositivo = std::make_shared<TDispositivoSerial>(FPort);
    QSerialPort &serial = dispositivo->Serial();
    if (novo && !serial.open(QIODevice::ReadWrite))
        throw EComPort(QStringLiteral("Não foi possível abrir a porta %1: %2")
                           .arg(FPort, serial.errorString()));
    FDispositivo = dispositivo;
    if (novo)
        TDispositivoSerial::Registra(FPort, dispositivo);
    Aplica();
    FDispositivo->Junta(this);
    if (OnAfterOpen)
        OnAfterOpen(this);
}

// The line settings on the device.
void TComPort::Aplica()
{
    QSerialPort &serial = FDispositivo->Serial();
    QSerialPort::Parity paridade = QSerialPort::NoParity;
    switch (FParity) {
    case TParityBits::prNone:
        paridade = QSerialPort::NoParity;
        break;
    case TParityBits::prOdd:
        paridade = QSerialPort::OddParity;
        break;
    case TParityBits::prEven:
        paridade = QSerialPort::EvenParity;
        break;
    case TParityBits::prMark:
        paridade = QSerialPort::MarkParity;
        break;
    case TParityBits::prSpace:
        paridade = QSerialPort::SpaceParity;
        break;
    }
    QSerialPort::StopBits parada = QSerialPort::OneStop;
    switch (FStopBits) {
    case TStopBits::sbOneStopBit:
        parada = QSerialPort::OneStop;
        break;
    case TStopBits::sbOne5StopBits:
        parada = QSerialPort::OneAndHalfStop;
        break;
    case TStopBits::sbTwoStopBits:
        parada = QSerialPort::TwoStop;
        break;
    }
    QSerialPort::FlowControl fluxo = QSerialPort::NoFlowControl;
    switch (FFlowControl) {
    case TFlowControl::fcNone:
        fluxo = QSerialPort::NoFlowControl;
        break;
    case TFlowControl::fcHardware:
        fluxo = QSerialPort::HardwareControl;
        break;
    case TFlowControl::fcSoftware:
        fluxo = QSerialPort::SoftwareControl;
        break;
    }
    // A setting the device does not take leaves the device's own, as a driver that rounds it
    // would (a pseudo-terminal always has 8 data bits, few devices have 1.5 stop bits); the
    // reader's packets are cut the same way whatever the line carries.
    serial.setBaudRate(qint32(FBaudRate));
    serial.setDataBits(QSerialPort::DataBits(int(FDataBits)));
    serial.setParity(paridade);
    serial.setStopBits(parada);
    serial.setFlowControl(fluxo);
    if (fluxo != QSerialPort::HardwareControl) {
        serial.setDataTerminalReady(FDTR);
        serial.setRequestToSend(FRTS);
    }
}

void TComPort::Close()
{
    if (!FDispositivo)
        return;
    FDispositivo->Sai(this);
    const QString nome = FPort;
    if (FDispositivo.use_count() == 1)
        TDispositivoSerial::Esquece(nome);
    FDispositivo.reset();
    if (OnAfterClose)
        OnAfterClose(this);
}

void TComPort::Recebe(const QByteArray &bytes)
{
    for (TComDataPacket *pacote : std::vector<TComDataPacket *>(FPacotes))
        if (std::find(FPacotes.begin(), FPacotes.end(), pacote) != FPacotes.end())
            pacote->Recebe(bytes);
}

// ---------------------------------------------------------------------------------------------
// TComDataPacket

TComDataPacket::TComDataPacket(TComponent *owner) : TComponent(owner) {}

TComDataPacket::~TComDataPacket()
{
    SetComPort(nullptr);
}

void TComDataPacket::SetComPort(TComPort *port)
{
    if (port == FComPort)
        return;
    if (FComPort) {
        auto &lista = FComPort->FPacotes;
        lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
        FComPort->RemoveFreeNotification(this);
    }
    FComPort = port;
    if (FComPort) {
        FComPort->FPacotes.push_back(this);
        FComPort->FreeNotification(this);
    }
    Limpa();
}

void TComDataPacket::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FComPort) {
        FComPort = nullptr;
        Limpa();
    }
}

void TComDataPacket::SetStartString(const QString &value)
{
    FStart = value;
    Limpa();
}

void TComDataPacket::SetStopString(const QString &value)
{
    FStop = value;
    Limpa();
}

void TComDataPacket::Limpa()
{
    FBuffer.clear();
    FDentro = false;
}

void TComDataPacket::Recebe(const QByteArray &bytes)
{
    const QByteArray inicio = FStart.toLatin1();
    const QByteArray fim = FStop.toLatin1();
    FBuffer.append(bytes);
    for (;;) {
        if (!FDentro) {
            if (inicio.isEmpty()) {
                FDentro = true;
            } else {
                const qsizetype i = FBuffer.indexOf(inicio);
                if (i < 0) {
                    // Keep only what could still begin a start string.
                    FBuffer = FBuffer.right(std::max<qsizetype>(0, inicio.size() - 1));
                    return;
                }
                FBuffer.remove(0, i + inicio.size());
                FDentro = true;
            }
        }
        const qsizetype f = fim.isEmpty() ? -1 : FBuffer.indexOf(fim);
        const qsizetype reinicio = inicio.isEmpty() ? -1 : FBuffer.indexOf(inicio);
        if (reinicio >= 0 && (f < 0 || reinicio < f)) {
            // A new start before this packet's stop: the stop was lost, the packet is dropped.
            FBuffer.remove(0, reinicio);
            FDentro = false;
            continue;
        }
        if (f < 0) {
            // What is kept may end with the first bytes of the stop string.
            if (FBuffer.size() > FMaxSize + std::max<qsizetype>(0, fim.size() - 1))
                Limpa();
            return;
        }
        const bool cabe = f <= FMaxSize; // however many reads brought it
        const QString pacote = cabe ? QString::fromLatin1(FBuffer.left(f)) : QString();
        FBuffer.remove(0, f + fim.size());
        FDentro = false;
        if (cabe && OnPacket)
            OnPacket(this, pacote);
    }
}

// The exceptions' key functions: their type information and vtables exist once, in the
// platform library, so that the host and the module catch them as the same types.
QString EComPort::ClassName() const
{
    return QStringLiteral("EComPort");
}
