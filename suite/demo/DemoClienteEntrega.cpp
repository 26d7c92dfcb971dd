/*
 * Gives the head office its delivery places, tax benefit, clearance certificates and a pending
 * point-of-sale export, and joins a second customer to its network. The work is a fixed list of
 * statements run from top to bottom, with nothing passed between them except through the tables.
 * Most find their customer by RAZAO_SOCIAL, so a renamed customer would silently get none of these
 * rows.
 */
#include "suite/demo/DemoClienteEntrega.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

namespace orlex::suite {

namespace demo_cliente_entrega {

// Takes no parameters, as all values stand in the statement text. The namespace keeps it apart
// from the helper of the same name in demo_cliente.
void Executa(orlex::engine::Connection &connection, const char *sql)
{
    connection.Execute(QString::fromUtf8(sql), {});
}

// The second delivery place copies the customer's own address and CODIGO_CIDADE, so those must be
// filled before the list runs. Certificate dates count from the day the demo is built, which keeps
// one expired and one valid: built on 1 April, the second ends on 30 June. In the export rows, the
// 1s repeat the key given to CLIENTE in TABELA_BASE and the key of the export itself, so the three
// inserts belong together and in this order.
const char *const Comandos[] = {
    // The head office's delivery places: its warehouse in Maringá and a store in Londrina.
    "INSERT INTO ORLEX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL,"
    " CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CODIGO_CIDADE, TELEFONE, CNPJ_COBRANCA,"
    " INSCRICAO_ESTADUAL, NUMERO_MATRICULA, ITINERARIO, RAZAO_SOCIAL, LATITUDE, LONGITUDE,"
    " PONTO_REFERENCIA, ID_PAIS)"
    " SELECT ORLEX_FIN.SQ_LOCAL_ENTREGA.NEXTVAL, C.CODIGO_CLIENTE, 'ARMAZÉM', '87013-000',"
    " 'AV. COLOMBO', '5790', 'ZONA 07', 'MARINGÁ', 'PR',"
    " (SELECT P.CODIGO_CIDADE FROM ORLEX_FIN.CEP P WHERE P.CEP = '87013-000'), '4432621000',"
    " C.CGC, C.INSCRICAO_ESTADUAL, 'M-0042', 'DESCARGA PELA RUA LATERAL', C.RAZAO_SOCIAL,"
    " '-23.4053', '-51.9390', 'PORTÃO 3', 1"
    "  FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    "INSERT INTO ORLEX_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL,"
    " CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CODIGO_CIDADE, TELEFONE, RAZAO_SOCIAL, ID_PAIS)"
    " SELECT ORLEX_FIN.SQ_LOCAL_ENTREGA.NEXTVAL, C.CODIGO_CLIENTE, 'LOJA CENTRO', C.CEP,"
    " C.ENDERECO, C.NUMERO, C.BAIRRO, C.CIDADE, C.UF, C.CODIGO_CIDADE, '4333221100',"
    " C.RAZAO_SOCIAL, 1"
    "  FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    // Its PIS/COFINS benefit (free-trade zone).
    "UPDATE ORLEX_FIN.CLIENTE SET BENEFICIO_PIS_COFINS = 1, OBS_PIS_COFINS_BENEFICIO = 1,"
    " ALIQUOTA_PIS = 0.65, ALIQUOTA_COFINS = 3"
    " WHERE RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    // The network: the imported customer is a branch of the head office.
    "UPDATE ORLEX_FIN.CLIENTE SET CGC_MATRIZ = (SELECT M.CGC FROM ORLEX_FIN.CLIENTE M"
    " WHERE M.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda')"
    " WHERE RAZAO_SOCIAL = 'Agropecuária Vale do Ivaí Ltda'",
    // Two clearance certificates, the newer still valid.
    "INSERT INTO ORLEX_FIN.CLIENTE_CND SELECT ORLEX_FIN.SQ_CLIENTE_CND.NEXTVAL, C.CODIGO_CLIENTE,"
    " 'CND-2025/0815', 'PR-448812', TRUNC(SYSDATE) - 200"
    "  FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    "INSERT INTO ORLEX_FIN.CLIENTE_CND SELECT ORLEX_FIN.SQ_CLIENTE_CND.NEXTVAL, C.CODIGO_CLIENTE,"
    " 'CND-2026/1102', 'PR-553017', TRUNC(SYSDATE) + 90"
    "  FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    // The point of sale's customer table and the head office's export, pending at till 1.
    "INSERT INTO ORLEX_PDV.TABELA_BASE VALUES (1, 'ORLEX_FIN', 'CLIENTE')",
    "INSERT INTO ORLEX_PDV.TABELA_BASE VALUES (2, 'ORLEX_MAT', 'PRODUTO')",
    "INSERT INTO ORLEX_PDV.TABELA_EXPORTAR SELECT 1, 1, C.CODIGO_CLIENTE, TRUNC(SYSDATE) - 2"
    "  FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'",
    "INSERT INTO ORLEX_PDV.TABELA_EXPORTAR_PONTO_VENDA VALUES (1, 1, 1, 'P', NULL, NULL)",
};

} // namespace demo_cliente_entrega

// Expects the customers with their city codes and the CEP rows to be in place; InsertCustomerDemo
// calls it once its own customer updates are done.
void InsertCustomerDeliveryDemo(orlex::engine::Connection &connection)
{
    for (const char *sql : demo_cliente_entrega::Comandos)
        demo_cliente_entrega::Executa(connection, sql);
}

} // namespace orlex::suite
