/*
 * Gives four open receivable titles the related rows a title list can show. InsertTitleListDemo
 * reads the keys first, then writes an export chain, three outgoing invoices tied to the first
 * three titles, a partial return of the first invoice, and a boleto and a logged message for the
 * fourth title. Several rows use fixed keys that later statements repeat as literals, so a key
 * changed in one place must change in the others too.
 */
#include "suite/demo/DemoTitulosLista.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace orlex::suite {

using orlex::engine::Connection;

void InsertTitleListDemo(Connection &connection)
{
    // The three open titles of company 1 with the highest keys.
    QVector<double> titulos;
    {
        // Highest key first: indexes 0 to 2 receive invoices, index 0 also the export order and
        // the return, and index 3 the boleto and the message.
        auto q = connection.Prepare(QStringLiteral(
            "SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
            " WHERE CODIGO_EMPRESA = 1 AND DATA_BAIXA IS NULL"
            " ORDER BY SEQUENCIAL_TITULO_RECEBER DESC"));
        q->Reset();
        // The size is tested before Step, so no fifth row is fetched.
        while (titulos.size() < 4 && q->Step())
            titulos << q->ValueDouble(0);
        q->Reset();
    }
    // titulos[3] is used below, so with fewer than four titles nothing is written at all.
    if (titulos.size() < 4)
        return;
    const auto executa = [&connection](const char *sql, const QHash<QString, QVariant> &p = {}) {
        connection.Execute(QString::fromUtf8(sql), p);
    };
    // From here each row refers to one before it: container to invoice, order to sales order and
    // container. InsertPayableDemo later looks for sales order 1 and updates invoice 1.
    executa("INSERT INTO ORLEX_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE) VALUES (1, 'EXP-2026/014')");
    executa("INSERT INTO ORLEX_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER)"
            " VALUES (1, 1, 'MSCU4471203')");
    executa("INSERT INTO ORLEX_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_ORDEM_VENDA,"
            " NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE)"
            " VALUES (1, 2207, 'FRG-88/26', 'PO-55120')");
    // The aggregate makes this INSERT produce exactly one row even when the table is empty, with
    // key 0 + 1 = 1.
    executa("INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,"
            " SITUACAO, ID_ORDEM_VENDA, ID_CONTAINER)"
            " SELECT NVL(MAX(SEQUENCIAL_PEDIDO), 0) + 1, 'EXP-2207', 1, 'F', 1, 1 FROM ORLEX_VEN.PEDIDO");
    // Gives keys 70001 to 70003 and invoice numbers 48310 to 48312.
    for (int i = 0; i < 3; ++i) {
        const double nota = 70001 + i;
        // Issue date and value are copied from the title, so invoice and title agree. The invoice
        // must exist before the UPDATE below points the title at it.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                           " NOTA_SAIDA, ESPECIE_NOTA, SERIE_NOTA, DATA_EMISSAO, VALOR_TOTAL)"
                           " SELECT :N, 1, :NUMERO, 'NFE', '1', DATA_EMISSAO, VALOR"
                           "   FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
            {{QStringLiteral("N"), nota}, {QStringLiteral("NUMERO"), 48310.0 + i},
             {QStringLiteral("T"), titulos[i]}});
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = :N"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
            {{QStringLiteral("N"), nota}, {QStringLiteral("T"), titulos[i]}});
    }
    // The first title's invoice goes with the export order and came back in part.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                       " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                       " SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)"
                       " SELECT ORLEX_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, :T,"
                       " MAX(SEQUENCIAL_PEDIDO), 70001 FROM ORLEX_VEN.PEDIDO"),
        {{QStringLiteral("T"), titulos[0]}});
    // Returns 120.5 against invoice 70001, the one made for titulos[0].
    executa("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, NOTA_ENTRADA,"
            " ESPECIE, SERIE, SEQUENCIAL_NOTA_SAIDA)"
            " SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) + 1, 120.5, 9120, 'NFE', '2', 70001"
            "   FROM ORLEX_MAT.NOTA_ENTRADA");
    // The fourth title has a stored boleto and an inconsistency logged by a batch issue.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                       " SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, ORIGEM)"
                       " VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, 'boleto.pdf', 'M')"),
        {{QStringLiteral("T"), titulos[3]}});
    // The message is stored for the same title as the boleto, so one list row shows both.
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"
                       " (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM)"
                       " VALUES (ORLEX_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, :T, :M)"),
        {{QStringLiteral("T"), titulos[3]},
         {QStringLiteral("M"),
          QString::fromUtf8("Não existe Conta Corrente cadastrada no título e nenhuma conta "
                            "default neste banco!")}});
}

} // namespace orlex::suite
