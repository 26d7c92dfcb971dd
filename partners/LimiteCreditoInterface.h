// The credit-limit request's opening that other subsystems call (the customer history's
// "Solicitar Crédito"): the request list is made without being shown, its detail opens modally
// on a new request of the customer with the origin given, and the list is released.
#pragma once

#include <QString>

#include <functional>

class TComponent;

namespace orlex::partners {

// The opening the partners subsystem registered when its screens were registered (empty
// before): the owner of the windows, the customer code and the request's origin ("FC").
inline std::function<void(TComponent *, double, const QString &)> &SolicitaLimiteCreditoRegistrada()
{
    static std::function<void(TComponent *, double, const QString &)> abre;
    return abre;
}

// Registers the request's opening (called with the partners' screens).
void RegistraSolicitaLimiteCredito();

} // namespace orlex::partners
