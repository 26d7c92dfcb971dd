// The check-custody return file of bank 237: checks that the file belongs to the batch's
// agency and account, finds the custody item that each detail line answers and adds the
// batch's return items through the host's cached items query, all lines or none.
#pragma once

#include "collection/RetornoCustodiaLayout.h"

#include <QString>

class ICustodiaRetorno;

// Reads the return file named by the host's return batch into the screen's return items (the
// argument is the address of the host's variable holding the screen; see
// CustodiaInterface.h) and applies them without committing. A refusal shows its message,
// drops what this run appended, puts the batch back into edit state and ends in the silent
// abort; a file that cannot be opened raises Exception.
void ImportaArquivoRetornoCustodia(ICustodiaRetorno *const *tela);

// Shows "Não foi possível importar os dados do arquivo selecionado! " and the detail, drops
// the return items appended by this run (the items query's pending updates) and puts the
// batch back into edit state.
void FalhaImportacaoRetorno(ICustodiaRetorno &tela, const QString &detalhe);
