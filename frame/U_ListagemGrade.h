// The seam between the list bases and the run-time listing of the report layer: what a list
// screen's Imprime hands over (the grid whose columns and data set make the listing, and its
// title) and the listing that the report layer registers. Without a registered listing the
// list bases keep their print buttons disabled.
#pragma once

#include <QString>

#include <functional>

class TDBGrid;

namespace orlex::frame {

struct TPedidoListagem {
    TDBGrid *Grid = nullptr;
    QString Titulo;  // "Listagem " + the screen's caption (its translation in the later base)
    int Geracao = 1; // 1: the first-generation listing; 5: the grid-view generation's
};
using TImprimeListagem = std::function<void(const TPedidoListagem &pedido)>;

// Registers the listing (the report layer does, at load); an empty function removes it.
void SetImprimeListagem(TImprimeListagem imprime);
bool ListagemDisponivel();
// Builds, previews and frees the listing; nothing without a registered listing.
void ImprimeListagem(const TPedidoListagem &pedido);

} // namespace orlex::frame
