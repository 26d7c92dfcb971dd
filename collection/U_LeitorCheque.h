// The CMC-7 cheque reader of the cheque screens: the suite's switch, the port settings of the
// company and workstation (ORLEX_PCP.PARAMETRO_BALANCA), the serial port with its packet
// framing, and a packet or a typed line read into the cheque's fields.
#pragma once

#include "platform/device/CPort.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/ExtCtrls.h"

#include <QString>
#include <QVariant>
#include <functional>

// The fields of a cheque in its CMC-7 code (the separators removed): bank 1-3, agency 4-7,
// cheque number 12-17 and account 24-29 (the last six characters of the ten-character account).
struct TLeituraCheque {
    QString Codigo;
    QString Banco;
    QString Agencia;
    QString NumeroCheque;
    QString Conta;
};

// A packet or a typed line as the cheque's fields: LimpaCMC7, then the code must be 30 digits.
// Any other code raises Exception with "Erro na leitura do cheque!", before any field is
// filled, so that a short, long or garbled read fills nothing.
TLeituraCheque LeCodigoCheque(const QString &APacote);

// True when UTILIZA_LEITOR_CHEQUE of ORLEX.CONFIG_ORLEX is 1.
bool UtilizaLeitorCheque();

// The settings row of a company and workstation, as stored.
struct TParametrosLeitor {
    bool Existe = false;
    QString TipoLeitor;
    QString Porta;
    QVariant Velocidade;
    QVariant BitsDados;
    QVariant BitsParada;
    QString Paridade;
    QString ControleFluxo;
};

// The row of the current company and workstation (the name in capitals).
TParametrosLeitor LeParametrosLeitor();
// The port's settings before a row is applied: "COM2", 2400, 7 data bits, no parity, one stop
// bit, no flow control, DTR and RTS off.
void PortaPadraoLeitor(TComPort *APorta);
// A row on the port: speed 2400 to 38400 and data bits 5 to 8 (others leave the port's),
// stop bits exactly 1 or 1.5 (others give two), parity "Nenhum", "Par", "Ímpar", "Marca"
// (exact; others give space), flow "Nenhum", "Hardware", "Software" (others leave it).
void AplicaParametrosLeitor(TComPort *APorta, const TParametrosLeitor &AParametros);

// The reader of one screen: its port and packet components (owned), the settings and the
// messages. Screens of one workstation that read the same device share it (TComPort), so a
// record screen opened from the list reads the packets too, and closing one leaves the other
// reading.
class TLeitorCheque : public TComponent {
public:
    explicit TLeitorCheque(TComponent *AOwner);

    TComPort *Porta() const { return FPorta; }
    TComDataPacket *Pacote() const { return FPacote; }
    // TIPO_LEITOR of the row read by the last Configura (empty without a row).
    QString TipoLeitor() const { return FTipoLeitor; }

    // Closes the port when AFecharAntes, reads the row, keeps its kind and, for a serial
    // reader ("S"), applies it and opens the port. Any failure shows the reader's
    // configuration message and nothing else; never raises.
    void Configura(bool AFecharAntes = true);
    // Closes the port; errors ignored.
    void Fecha();
    // Shows the port's state on the screen's light: lime with "Leitor Ativado" once the port
    // opens, red with "Leitor Desativado" once it closes.
    void MostraEstadoEm(TPanel *ALuz);
    // Leaves the port before the screen's controls go: no handler of the screen runs again
    // and the port is closed.
    void Solta();
    // The reader's configure button: closes the port when it is open, shows the port's own
    // settings dialog and opens the port when it is closed. The choice is not stored; any
    // error is ignored.
    void MostraConfiguracao();

    // A packet received (the text between the framing strings, as the device sent it).
    std::function<void(const QString &APacote)> OnLeitura;

private:
    TComPort *FPorta;
    TComDataPacket *FPacote;
    QString FTipoLeitor;
};

// "Problemas ao abrir conexão com o leitor de CodBar!" and its second line, as an error box.
void MostraErroLeitor();
