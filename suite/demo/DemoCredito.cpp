#include "suite/demo/DemoCredito.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"

#include <QVariant>

namespace orlex::suite {

namespace {

const char *const Cadastros[] = {
    // The crops, also those of the rural properties: soy, corn and wheat counted in 60 kg bags,
    // coffee in 60 kg bags without a yield on record.
    "INSERT INTO ORLEX_AGR.CULTURA VALUES (1, 1, 'SOJA', 'SC', 60, 60)",
    "INSERT INTO ORLEX_AGR.CULTURA VALUES (2, 2, 'MILHO', 'SC', 150, 60)",
    "INSERT INTO ORLEX_AGR.CULTURA VALUES (3, 3, 'TRIGO', 'SC', 50, 60)",
    "INSERT INTO ORLEX_AGR.CULTURA VALUES (4, 4, 'CAFÉ', 'SC', 0, 60)",
    "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (1, 1, TRUNC(SYSDATE) - 90, 120)",
    "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (2, 1, TRUNC(SYSDATE) - 10, 125)",
    "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (3, 2, TRUNC(SYSDATE) - 90, 60)",
    "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (4, 4, TRUNC(SYSDATE) - 90, 1200)",
    "UPDATE ORLEX_FIS.EMPRESA SET RAMO_ATIVIDADE = 'AGRI' WHERE CODIGO_EMPRESA = 2",
    "INSERT INTO ORLEX_GER.TIPO_ALCADA VALUES (1, 'GERÊNCIA COMERCIAL')",
    // The kinds' sequence passes the kind the customer demo numbered by hand.
    "SELECT ORLEX_VEN.SQ_TIPO_TABELA.NEXTVAL FROM DUAL",
    "INSERT INTO ORLEX_GER.TIPO_ALCADA VALUES (2, 'DIRETORIA')",
    "INSERT INTO ORLEX_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, NECESSITA_APROVACAO,"
    " NECESSITA_PERMISSAO, ID_TIPO_ALCADA, PERMITIR_ALTERAR_PRECO, TABELA_CUSTO, TABELA_VENDA,"
    " CAMPANHA_VENDA) VALUES (ORLEX_VEN.SQ_TIPO_TABELA.NEXTVAL, 'CUSTO DE REPOSIÇÃO', 0, 0, NULL,"
    " 0, 1, 0, 0)",
    "INSERT INTO ORLEX_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, NECESSITA_APROVACAO,"
    " NECESSITA_PERMISSAO, ID_TIPO_ALCADA, PERMITIR_ALTERAR_PRECO, TABELA_CUSTO, TABELA_VENDA,"
    " CAMPANHA_VENDA) VALUES (ORLEX_VEN.SQ_TIPO_TABELA.NEXTVAL, 'CAMPANHA DE SAFRA', 1, 1, 2, 1,"
    " 0, 1, 1)",
    // A cooperative member: the natural person customer, paid by bank deposit, with its role.
    "INSERT INTO ORLEX_COOP.COOPERADO (ID_COOPERADO, CODIGO_COOPERADO, DATA_ADMISSAO, ID_ENTIDADE,"
    " TIPO_CARRETO, FORNECEDOR_NAO_COOPERADO, FORMA_PAGAMENTO, CODIGO_BANCO, AGENCIA,"
    " CODIGO_AGENCIA, CONTA_CORRENTE, FAVORECIDO, NUMERO_MATRICULA, NUMERO_LIVRO, NUMERO_FOLHA,"
    " VALOR_COTA_CAPITAL_SOCIAL, OBSERVACAO, TIPO_PESSOA)"
    " SELECT ORLEX_COOP.SQ_COOPERADO.NEXTVAL, E.CODIGO_ENTIDADE, TRUNC(SYSDATE) - 700,"
    " E.ID_ENTIDADE, 'C', 0, 'B', (SELECT MIN(CODIGO_BANCO) FROM ORLEX_FIN.BANCO), '0452', '7',"
    " '12345-6', E.NOME, '1207', '3', '58', 2500, 'ADMITIDA NA ASSEMBLEIA DE 2024.', 'F'"
    " FROM ORLEX_VEN.ENTIDADE E JOIN ORLEX_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"
    " WHERE C.RAZAO_SOCIAL = 'Maria Aparecida de Souza'",
    "INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE,"
    " ID_TIPO_ENTIDADE) SELECT ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, C.ID_ENTIDADE,"
    " T.ID_TIPO_ENTIDADE FROM ORLEX_FIN.CLIENTE C, ORLEX_VEN.TIPO_ENTIDADE T"
    " WHERE C.RAZAO_SOCIAL = 'Maria Aparecida de Souza' AND T.CODIGO_TIPO_ENTIDADE = 9",
};

// One request of each situation, today's first (in the list's default period), then older.
// Only on customers 2 and 4 (fixtures delete customers above 4; the preferences tests count
// customer 1's requests); a demo without them gets none.
struct TPedido {
    const char *Razao, *Situacao, *Origem, *Motivo;
    double Valor, Aprovado, Horas; // Horas: from today's midnight (negative: days before)
};
const TPedido Pedidos[] = {
    {"Agropecuária Vale do Ivaí Ltda", "P", "MA", "AMPLIAÇÃO PARA A SAFRA DE VERÃO", 40000, 0, 9},
    {"Agropecuária Vale do Ivaí Ltda", "E", "ES", "NOVA LINHA DE PRODUTOS", 32000, 0, 10.5},
    {"Maria Aparecida de Souza", "A", "FC", "COMPRAS DE INSUMOS", 12000, 10000, 11},
    {"Maria Aparecida de Souza", "C", "TE", "PEDIDO ACIMA DA CAPACIDADE", 90000, 0, 14},
    {"Agropecuária Vale do Ivaí Ltda", "P", "PW", "PEDIDO PELO PORTAL", 15000, 0, -72},
};

} // namespace

void InsertCreditDemo(orlex::engine::Connection &connection, const QStringList &users)
{
    for (const char *sql : Cadastros)
        connection.Execute(QString::fromUtf8(sql), {});
    // The collector asks for limits too (the customer desk's credit requests).
    connection.Execute(QStringLiteral("UPDATE ORLEX_VEN.PERMISSAO_ANALISE_CREDITO"
                                      " SET SOLICITAR_CREDITO = 1 WHERE USUARIO = :U"),
                       {{QStringLiteral("U"), users.value(1)}});
    const QString usuario = users.value(0), analista = users.value(1, users.value(0));
    const QVariant semNumero(QMetaType(QMetaType::Double)), semTexto(QMetaType(QMetaType::QString));
    // Dated from the real day (the demo's clock is fixed), so that the list, which opens on
    // the workstation's day, shows today's requests at once.
    const double hoje = Date();
    for (const TPedido &p : Pedidos) {
        const bool decidida = *p.Situacao == 'A' || *p.Situacao == 'C';
        const double quando = p.Horas >= 0 ? p.Horas / 24.0 : p.Horas / 24.0 + 0.4;
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE,"
                " DATA, USUARIO, VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM, DATA_SITUACAO,"
                " VALOR_ANTERIOR, VALOR_APROVADO, VALOR_RECOMENDADO, DATA_APROVACAO,"
                " USUARIO_APROVACAO)"
                " SELECT ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, CODIGO_CLIENTE,"
                " :DATA, :U, :V, :M, :S, :O, :DATA, LIMITE_CREDITO,"
                " :APROVADO, :RECOMENDADO, :DATA_APROVACAO, :ANALISTA"
                " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
            {{QStringLiteral("DATA"), hoje + quando},
             {QStringLiteral("U"), usuario},
             {QStringLiteral("V"), p.Valor},
             {QStringLiteral("M"), QString::fromUtf8(p.Motivo)},
             {QStringLiteral("S"), QLatin1String(p.Situacao)},
             {QStringLiteral("O"), QLatin1String(p.Origem)},
             {QStringLiteral("APROVADO"), *p.Situacao == 'A' ? QVariant(p.Aprovado) : semNumero},
             {QStringLiteral("RECOMENDADO"), decidida ? QVariant(p.Aprovado) : semNumero},
             {QStringLiteral("DATA_APROVACAO"),
              decidida ? QVariant(hoje + quando + 0.05) : semNumero},
             {QStringLiteral("ANALISTA"), decidida ? QVariant(analista) : semTexto},
             {QStringLiteral("R"), QString::fromUtf8(p.Razao)}});
    }
}

} // namespace orlex::suite
