/*
 * Holds the handler line of a form whose class is otherwise inline.
 */
#include "tests/collection/HistoricoClienteSubstituto.h"

ORLEX_HANDLERS(TF_Historico_Cliente_Detalhe_Substituto)
