/*
 * Switches on three settings with plain updates: title changes for employees with a user name, the
 * current account of titles, and a default account for each bank.
 */
#include "suite/demo/DemoTituloCabecalho.h"

#include "platform/db/engine/Engine.h"

#include <QString>

namespace orlex::suite {

void InsertTitleHeaderDemo(orlex::engine::Connection &connection)
{
    connection.Execute(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET ALTERAR_TITULO = 1"
                                      " WHERE USERNAME IS NOT NULL"));
    // In the update after this one, banks that already have a default keep it, and a bank without
    // accounts stays NULL because MIN finds no row.
    connection.Execute(
        QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CONTA_CORRENTE_TITULO_RECEBER = 1"
                       " WHERE ID_CONFIG_ORLEX = 1"));
    // A bank's default account: its first account.
    connection.Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE ="
        " (SELECT MIN(CC.SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE CC"
        "    JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
        "   WHERE A.CODIGO_BANCO = ORLEX_FIN.BANCO.CODIGO_BANCO)"
        " WHERE SEQUENCIAL_CONTA_CORRENTE IS NULL"));
}

} // namespace orlex::suite
