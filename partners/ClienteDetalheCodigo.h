// What the customer register's record windows on a list of codes (the collection species, the
// standing collection instructions) share: the close question while the row is being edited,
// and the choice of the row's code on the global search.
#pragma once

#include "frame/C_DetailGrid2.h"

#include <QString>

namespace orlex::partners {

// The window's own question before the record base's (which follows a "Não" while the row is
// still changed): "Deseja gravar os dados?"; "Sim" saves the row, "Cancelar" keeps the window
// open. Nothing is asked while the row is not in edit.
void PerguntaGravarDetalhe(TF_DetailGrid2 &janela, bool &CanClose);

// The global search on `sql` (the code in its second column); the chosen code goes into the
// field `campo` of the window's row, put in edit when it is not. False when nothing was chosen
// (or the window has no row).
bool EscolheCodigoDetalhe(TF_DetailGrid2 &janela, const QString &sql, const QString &campo);

} // namespace orlex::partners
