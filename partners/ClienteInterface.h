// The customer register's opening for viewing that other subsystems call (the customer history
// opens the customer of a row it lists this way): the partner detail and the customer register
// are shown on the entity, nothing can be typed or saved, and whatever the viewing touched is
// given back when the window closes.
#pragma once

class TComponent;

class IConsultaCliente {
public:
    virtual ~IConsultaCliente() = default;
    // Shows, modally and view-only, the customer register of the entity with that id (the
    // partner detail opened on it first, both owned by `dono`); returns once it is closed. The
    // windows the caller had open as the current partner detail and customer register are the
    // current ones again afterwards.
    virtual void ConsultaCliente(TComponent *dono, double idEntidade) = 0;
};

namespace orlex::partners {

// The opening the partners subsystem registered when its screens were registered (null before).
inline IConsultaCliente *&ConsultaClienteRegistrada()
{
    static IConsultaCliente *consulta = nullptr;
    return consulta;
}

// Registers the customer register's opening (called with the partners' screens).
void RegistraConsultaCliente();

} // namespace orlex::partners
