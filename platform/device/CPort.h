// Serial ports of the workstation's readers (cheque and bar-code readers): a port component
// with the line settings the readers use, and a packet component that cuts what the device
// sends into the texts between a start and a stop string, each handed over as one event on the
// user-interface thread.
//
// Several screens may read the same device at once (a list and the record screen it opens):
// ports with the same name share one open device. The first Open opens it, every TComPort that
// opens the same name reads all that the device sends from then on, and the device is closed
// when the last of them closes; a later Open applies its settings to the shared device.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TComDataPacket;

namespace orlex::device {
class TDispositivoSerial;
}

enum class TBaudRate {
    br2400 = 2400,
    br4800 = 4800,
    br9600 = 9600,
    br14400 = 14400,
    br19200 = 19200,
    br38400 = 38400
};
enum class TDataBits { dbFive = 5, dbSix = 6, dbSeven = 7, dbEight = 8 };
enum class TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum class TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum class TFlowControl { fcNone, fcHardware, fcSoftware };

// A serial port. Defaults: port "COM2", 2400 bits per second, 7 data bits, one stop bit, no
// parity, no flow control, DTR and RTS off. The port name is what the system's serial layer
// takes ("ttyS1", "/dev/ttyUSB0", a pseudo-terminal's path).
class ORLEX_PLATFORM_API TComPort : public TComponent {
    ORLEX_CLASS(TComPort)
public:
    explicit TComPort(TComponent *owner = nullptr);
    ~TComPort() override;

    QString Port() const { return FPort; }
    void SetPort(const QString &port);
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value);
    TParityBits Parity() const { return FParity; }
    void SetParity(TParityBits value);
    TFlowControl FlowControl() const { return FFlowControl; }
    void SetFlowControl(TFlowControl value);
    bool DTR() const { return FDTR; }
    void SetDTR(bool value) { FDTR = value; }
    bool RTS() const { return FRTS; }
    void SetRTS(bool value) { FRTS = value; }

    // Opens the device (or joins it when another port has it open) and applies the settings;
    // raises EComPort naming the port and the system's reason when it cannot be opened. A
    // setting the device does not take leaves the device's own.
    void Open();
    // Leaves the device; never raises.
    void Close();
    bool Connected() const { return FDispositivo != nullptr; }

    // Raised after the port opened and after it closed (the screens' connection light).
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnAfterClose;

private:
    friend class TComDataPacket;
    friend class orlex::device::TDispositivoSerial;
    void Recebe(const QByteArray &bytes);
    void Aplica();

    QString FPort = QStringLiteral("COM2");
    TBaudRate FBaudRate = TBaudRate::br2400;
    TDataBits FDataBits = TDataBits::dbSeven;
    TStopBits FStopBits = TStopBits::sbOneStopBit;
    TParityBits FParity = TParityBits::prNone;
    TFlowControl FFlowControl = TFlowControl::fcNone;
    bool FDTR = false;
    bool FRTS = false;
    std::shared_ptr<orlex::device::TDispositivoSerial> FDispositivo;
    std::vector<TComDataPacket *> FPacotes;
};

class ORLEX_PLATFORM_API EComPort : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override;
};

// Cuts the bytes of its port into packets: the text after StartString up to StopString,
// without either, one OnPacket call each. Bytes before a start string are noise and dropped; a
// start string inside an unfinished packet starts the packet again (the end of the earlier one
// was lost), and a packet longer than MaxSize is dropped, whether it came in one read or in
// many (an unfinished one as soon as it passes the limit). Bytes are characters 0-255
// (Latin-1).
class ORLEX_PLATFORM_API TComDataPacket : public TComponent {
    ORLEX_CLASS(TComDataPacket)
public:
    explicit TComDataPacket(TComponent *owner = nullptr);
    ~TComDataPacket() override;

    TComPort *ComPort() const { return FComPort; }
    void SetComPort(TComPort *port);
    QString StartString() const { return FStart; }
    void SetStartString(const QString &value);
    QString StopString() const { return FStop; }
    void SetStopString(const QString &value);
    int MaxSize() const { return FMaxSize; }
    void SetMaxSize(int value) { FMaxSize = value; }

    std::function<void(TObject *Sender, const QString &Str)> OnPacket;

    // What the port received (the port calls it; tests may too).
    void Recebe(const QByteArray &bytes);

    void Notification(TComponent *component, TOperation operation) override;

private:
    void Limpa();

    TComPort *FComPort = nullptr;
    QString FStart;
    QString FStop;
    int FMaxSize = 1024;
    QByteArray FBuffer;
    bool FDentro = false;
};
