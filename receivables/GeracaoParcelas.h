// Instalments of a receivable title: copies of the title row with their own keys, the next
// instalment numbers and their own due dates, written as one piece of work.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"

#include <QString>

namespace orlex::receivables {

// The title number split into the text before the first separator and the instalment number
// between the first and the second separator ("/" and "-" both count as the separator; an
// empty instalment text is 1; a number without a separator is all instalment). False when
// the instalment text is not a whole number.
bool DivideNumeroTitulo(const QString &numero, const QString &separador, QString &prefixo,
                        int &parcela);

struct PedidoParcelas {
    double chaveOrigem = 0; // the source title, which stays as it is
    int copias = 0;         // instalments to write
    bool projecaoDias = true; // each due date the days after the previous one; else the source's
    int dias = 30;
    TDateTime vencimento = 0; // the source's due date
};

struct ResultadoParcelas {
    double ultimaChave = 0; // the key of the last instalment written, 0 when none was kept
    int escritas = 0;
    // The number refused: a title with it, the source's company, species, issue date and
    // customer exists; nothing of the run was kept.
    bool duplicada = false;
    QString numeroDuplicado;
};

// Writes the copies on the session's database, each key also added to key 33 of ORLEX.CLAUSULA_IN.
// All or nothing: a duplicate number or a database error keeps nothing of the run (inside an
// open transaction only the run's own work is undone; the error propagates).
ResultadoParcelas GeraParcelas(const PedidoParcelas &pedido);

} // namespace orlex::receivables
