/*
 * Fills the occurrence, block, agent, label, price-table and CNAE rows of two demo customers.
 * InsertCustomerOccurrencesDemo first inserts the shared offers, then calls Preenche once for each
 * customer with an array of statements that use :C for the customer code and :U for a user. The
 * customer must already exist, because Preenche looks its code up by name. Dates are counted back
 * from SYSDATE with the hour as a fraction of a day: TRUNC(SYSDATE) - 40 + 0.375 is 09:00 forty
 * days ago.
 */
#include "suite/demo/DemoClienteOcorrencias.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

#include <iterator>

namespace orlex::suite {

namespace demo_cliente_ocorrencias {

// What the customer rows may choose from; these statements have no placeholders. Some entries are
// deliberately unusable, such as the label layout with ATIVO 0 and the price table with CANCELADO
// 1. Later rows lean on these values: the company's label is found by the description 'ETIQUETA
// CAIXA 10X15', its CNAE is key 2, and one occurrence refers to reason 1.
const char *const Ofertas[] = {
    "INSERT INTO ORLEX_FIN.MOTIVO_OCORRENCIA_SCPC_BV VALUES (1, 'DÉBITO EM ATRASO')",
    "INSERT INTO ORLEX_FIN.MOTIVO_OCORRENCIA_SCPC_BV VALUES (2, 'CHEQUE SEM FUNDOS')",
    "INSERT INTO ORLEX_FIN.MOTIVO_OCORRENCIA_SCPC_BV VALUES (3, 'TÍTULO PROTESTADO')",
    "INSERT INTO ORLEX_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO)"
    " VALUES (ORLEX_VEN.SQ_LAYOUT_EXP.NEXTVAL, 'ETIQUETA CAIXA 10X15', 1, 'ET')",
    "INSERT INTO ORLEX_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO)"
    " VALUES (ORLEX_VEN.SQ_LAYOUT_EXP.NEXTVAL, 'ETIQUETA PALETE', 1, 'ET')",
    "INSERT INTO ORLEX_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, DESTINO)"
    " VALUES (ORLEX_VEN.SQ_LAYOUT_EXP.NEXTVAL, 'ETIQUETA ANTIGA', 0, 'ET')",
    "INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO,"
    " CANCELADO, CODIGO_EMPRESA) VALUES (2, 20, 'TABELA ATACADO', 0, 1)",
    "INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO,"
    " CANCELADO, CODIGO_EMPRESA) VALUES (3, 30, 'TABELA PROMOCIONAL 2025', 1, 1)",
    "INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO,"
    " CANCELADO, CODIGO_EMPRESA) VALUES (4, 40, 'TABELA FILIAL SUL', 0, 2)",
    "INSERT INTO ORLEX_VEN.CNAE VALUES (1, '0111-3/01', 'Cultivo de arroz', 0)",
    "INSERT INTO ORLEX_VEN.CNAE VALUES (2, '1061-9/01', 'Beneficiamento de arroz', 0)",
    "INSERT INTO ORLEX_VEN.CNAE VALUES (3, '4623-1/09', 'Comércio atacadista de alimentos para"
    " animais', 1)",
    "INSERT INTO ORLEX_VEN.CNAE VALUES (4, '4639-7/01', 'Comércio atacadista de produtos"
    " alimentícios em geral', 1)",
};

// The head office's rows on the group's tabs (:C its customer code, :U the manager).
// A natural person's occurrences of each kind (one with an attached text file) and its block
// and unblock (:C its customer code, :U the manager).
const char *const JoaoBatista[] = {
    "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE,"
    " DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO, BV_MOTIVO_OCORRENCIA)"
    " VALUES (ORLEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :C, TRUNC(SYSDATE) - 40 + 0.375,"
    " 'Consulta Serasa sem restrições.', 0, 'E', :U, 0)",
    "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE,"
    " DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO, BV_MOTIVO_OCORRENCIA)"
    " VALUES (ORLEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :C, TRUNC(SYSDATE) - 20 + 0.5,"
    " 'Apontamento de débito em atraso de fornecedor, já quitado.', 0, 'B', :U, 1)",
    "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE,"
    " DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO, BV_MOTIVO_OCORRENCIA,"
    " NOME_ARQUIVO, ARQUIVO) VALUES (ORLEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :C,"
    " TRUNC(SYSDATE) - 10 + 0.625, 'Parecer do comercial para aumento de limite.', 0, 'O', :U,"
    " 0, 'parecer-comercial.txt', 'Cliente pontual há seis anos; recomendamos limite de"
    " R$ 30.000,00.')",
    "INSERT INTO ORLEX_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE,"
    " DATA, HISTORICO, TIPO_OCORRENCIA, TIPO_CONSULTA, USUARIO, BV_MOTIVO_OCORRENCIA)"
    " VALUES (ORLEX_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :C, TRUNC(SYSDATE) - 5 + 0.4,"
    " 'Consulta Automática Sefaz', 0, 'Z', :U, 0)",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE,"
    " DATA, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES"
    " (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, :C, TRUNC(SYSDATE) - 60 + 0.4, 'B',"
    " 'TÍTULOS EM ATRASO', 2, :U)",
    "INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE,"
    " DATA, TIPO, MOTIVO, TIPO_MOTIVO, USUARIO) VALUES"
    " (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, :C, TRUNC(SYSDATE) - 58 + 0.6, 'D',"
    " 'LIBERADO APÓS PAGAMENTO', 0, :U)",
};

// The head office's rows on the other tabs.
const char *const Cerealista[] = {
    // Its agent visits on Mondays and Thursdays; a second agent of its region was removed.
    "UPDATE ORLEX_FIN.CLIENTE_REPRESENTANTE SET PERIODICIDADE_VISITA = 'B', ROTA_VISITA = 3,"
    " SEQUENCIA_VISITA = 12, MEDIA_COMPRA = 4500, LIMITE_PEDIDO = 12000, DIA_VISITA = 2,"
    " DIA_VISITA2 = 5 WHERE CODIGO_CLIENTE = :C",
    "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (ID_CLIENTE_REPRESENTANTE, CODIGO_CLIENTE,"
    " CODIGO_REPRESENTANTE, PERIODICIDADE_VISITA, ROTA_VISITA, SEQUENCIA_VISITA, MEDIA_COMPRA,"
    " LIMITE_PEDIDO, DIA_MES_VISITA, DATA_EXCLUSAO, USUARIO_EXCLUSAO)"
    " SELECT ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL, :C, MAX(RP.CODIGO_REPRESENTANTE), 'M', 7,"
    " 4, 1800, 5000, 15, TRUNC(SYSDATE) - 90, :U FROM ORLEX_FIN.REGIAO_REPRESENTANTE RP"
    " WHERE RP.SEQUENCIAL_REGIAO_VENDA = 1 AND RP.CODIGO_REPRESENTANTE NOT IN"
    " (SELECT CODIGO_REPRESENTANTE FROM ORLEX_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :C)",
    "INSERT INTO ORLEX_FIN.CLIENTE_ETIQUETA (ID_CLIENTE_ETIQUETA, CODIGO_CLIENTE, ID_LAYOUT_EXP)"
    " SELECT ORLEX_FIN.SQ_CLIENTE_ETIQUETA.NEXTVAL, :C, ID_LAYOUT_EXP FROM ORLEX_VEN.LAYOUT_EXP"
    " WHERE DESCRICAO = 'ETIQUETA CAIXA 10X15'",
    "INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE,"
    " SEQUENCIAL_TABELA_PRECO, PADRAO)"
    " VALUES (ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO.NEXTVAL, :C, 1, 1)",
    "INSERT INTO ORLEX_VEN.CNAE_CLIENTE (ID_CNAE_CLIENTE, CODIGO_CLIENTE, ID_CNAE, PADRAO)"
    " VALUES (ORLEX_VEN.SQ_CNAE_CLIENTE.NEXTVAL, :C, 2, 1)",
};

} // namespace demo_cliente_ocorrencias

using namespace demo_cliente_ocorrencias;

namespace demo_cliente_ocorrencias {

// Runs n statements for the customer called razao. The arrays arrive as a pointer and a length, so
// n must be the true size of sqls. The statements run in array order, which matters for the
// company: its existing agent link is updated by customer code before the second, removed link is
// inserted, so the update does not touch the new row.
void Preenche(orlex::engine::Connection &connection, const QString &razao, const char *const *sqls,
              size_t n, const QString &usuario)
{
    // The code is looked up once here because the statements take it as :C; they do not repeat the
    // search by name.
    auto q = connection.Prepare(
        QStringLiteral("SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"));
    // The statement is put back to its start before the name is bound and the first step is taken.
    q->Reset();
    // Bound rather than pasted into the SQL, so the accents and any quote in a name need no
    // escaping.
    q->Bind(QStringLiteral("R"), razao);
    // Only the first match is read. The result is kept in achou because the statement is reset
    // before the test.
    const bool achou = q->Step();
    // The value must be read before the Reset below, while the statement still stands on its row.
    // The 0 is never used as a code, since the function returns when no row was found.
    const double codigo = achou ? q->ValueDouble(0) : 0;
    q->Reset();
    // A missing customer is skipped silently: none of its statements run, and the caller is not
    // told.
    if (!achou)
        return;
    // Both values go to every statement, even to those that name only :C, such as the
    // CLIENTE_ETIQUETA insert. A statement added to either array may use these two placeholders
    // and no others.
    const QHash<QString, QVariant> p{{QStringLiteral("C"), codigo}, {QStringLiteral("U"), usuario}};
    for (size_t i = 0; i < n; ++i)
        connection.Execute(QString::fromUtf8(sqls[i]), p);
}

} // namespace demo_cliente_ocorrencias

// The first entry of users becomes the author of the occurrences, the blocks and the removed agent
// link. With an empty list value(0) gives an empty string, so the rows would then be written
// without a user name.
void InsertCustomerOccurrencesDemo(orlex::engine::Connection &connection, const QStringList &users)
{
    // The offers must come before the customer rows: the label insert selects from LAYOUT_EXP, and
    // with no matching layout there it would insert nothing.
    for (const char *sql : Ofertas)
        connection.Execute(QString::fromUtf8(sql));
    // Six rows for the natural person: four occurrences, each with a different TIPO_CONSULTA, then
    // a block ('B') sixty days ago and its release ('D') two days later.
    Preenche(connection, QStringLiteral("João Batista Ferreira"), JoaoBatista,
             std::size(JoaoBatista), users.value(0));
    // One update and four inserts for the company. The update needs a CLIENTE_REPRESENTANTE row
    // that is already there; without one it changes nothing.
    Preenche(connection, QStringLiteral("Cerealista Norte do Paraná Ltda"), Cerealista,
             std::size(Cerealista), users.value(0));
}

} // namespace orlex::suite
