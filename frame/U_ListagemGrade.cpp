/*
 * Keeps one listing function for the whole program and passes print requests to it, or drops them
 * while none is registered.
 */
#include "frame/U_ListagemGrade.h"

namespace orlex::frame {

namespace {

// Being local to the function, the static is built on first use, so registering during load does
// not depend on initialisation order.
TImprimeListagem &Registrada()
{
    static TImprimeListagem imprime;
    return imprime;
}

} // namespace

void SetImprimeListagem(TImprimeListagem imprime)
{
    Registrada() = std::move(imprime);
}

bool ListagemDisponivel()
{
    return bool(Registrada());
}

void ImprimeListagem(const TPedidoListagem &pedido)
{
    if (Registrada())
        Registrada()(pedido);
}

} // namespace orlex::frame
