// The CMC-7 cheque reader as other subsystems use it (the cheque entry of a settlement by
// cheques): the port of the workstation's reader with its settings, opened and closed by the
// screen that owns it, delivering each packet read on the user-interface thread. The
// collection subsystem registers the maker with its forms.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TComponent;
class TPanel;

class ILeitorChequeSerial {
public:
    virtual ~ILeitorChequeSerial() = default;
    // Closes the port when `fecharAntes`, reads the settings row of the company and
    // workstation and, for a serial reader ("S"), applies it and opens the port; any failure
    // shows the reader's configuration message. Never raises.
    virtual void Configura(bool fecharAntes) = 0;
    // TIPO_LEITOR of the row read by the last Configura (empty without a row).
    virtual QString TipoLeitor() const = 0;
    // Closes the port; errors ignored.
    virtual void Fecha() = 0;
    // The port's own settings dialog (not stored); errors ignored.
    virtual void MostraConfiguracao() = 0;
    // The port's state shown on the screen's light ("Leitor Ativado", "Leitor Desativado").
    virtual void MostraEstadoEm(TPanel *luz) = 0;
    // Leaves the port before the screen's controls go: no handler runs again.
    virtual void Solta() = 0;
    // Each packet read (the text between the framing strings, as the device sent it).
    std::function<void(const QString &pacote)> OnLeitura;
};

namespace orlex::collection {

// Makes the reader of a screen (owned by `dono` as far as its components go); registered by
// the collection subsystem, empty before.
using NovoLeitorChequeSerial =
    std::function<std::unique_ptr<ILeitorChequeSerial>(TComponent *dono)>;

inline NovoLeitorChequeSerial &LeitorChequeSerialRegistrado()
{
    static NovoLeitorChequeSerial novo;
    return novo;
}

} // namespace orlex::collection
