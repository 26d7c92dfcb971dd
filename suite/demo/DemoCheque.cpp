/*
 * Inserts the master rows that received cheques name, completes the cheque rows, and adds
 * collection instructions to some of them. Control runs straight through three stages on the
 * caller's connection: a list of fixed statements, a pass that reads the cheques without a
 * CODIGO_BARRA and writes back a code built in C++, and one insert fed by a select. The stages
 * hand data on only through the tables, so the cheques have to be there first. The updates of the
 * cheques fill null columns only, so values set earlier stay.
 */
#include "suite/demo/DemoCheque.h"

#include "platform/db/engine/Engine.h"
#include "suite/demo/DemoCustodia.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace orlex::suite {

using orlex::engine::Connection;

// The instructions are chosen by key arithmetic, so a given cheque key gets the same kind each
// time. Key 18 is divisible by 9 and even: it gets instruction 1 with '.' as complement. Key 27 is
// divisible by 9 and odd: it gets instruction 2, and if it falls due on the 5th, its complement is
// the 15th of that month as text. Both kinds are dated the day before the due date.
void InsertChequeDemo(Connection &connection)
{
    // Groups come before the items that point to them, and instruction 2 gets its complement
    // settings before the last insert gives it a date. For the revenue item, key 6 leaves
    // remainder 0 and takes 3002, while key 7 takes 3001. The texts hold accented letters, hence
    // fromUtf8.
    for (const char *sql : {
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil S.A.')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'Banco Santander"
             " (Brasil) S.A.')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (104, 'Caixa Econômica"
             " Federal')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Bradesco S.A.')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú Unibanco S.A.')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (748, 'Banco Cooperativo"
             " Sicredi S.A.')",
             "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (756, 'Banco Cooperativo do"
             " Brasil S.A. (Sicoob)')",
             "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO)"
             " VALUES (1, 'Receitas operacionais', 'R')",
             "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO)"
             " VALUES (2, 'Receitas não operacionais', 'I')",
             "INSERT INTO ORLEX_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO)"
             " VALUES (3, 'Despesas financeiras', 'D')",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (3001, 'Venda de mercadorias', 1)",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (3002, 'Prestação de serviços', 1)",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (3101, 'Juros recebidos', 2)",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (3102, 'Multas recebidas', 2)",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (4101, 'Descontos concedidos', 3)",
             "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO)"
             " VALUES (4102, 'Abatimentos concedidos', 3)",
             "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO)"
             " VALUES (1, 'Administração')",
             "INSERT INTO ORLEX_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO)"
             " VALUES (2, 'Comercial')",
             "UPDATE ORLEX_FIN.INSTRUCAO_COBRANCA SET COMPLEMENTO = 1, TIPO_COMPLEMENTO = 'D'"
             " WHERE CODIGO_INSTRUCAO_COBRANCA = 2",
             "UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_EMPRESA_LOCAL = CODIGO_EMPRESA"
             " WHERE CODIGO_EMPRESA_LOCAL IS NULL",
             "UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_INDICE = 1 WHERE CODIGO_INDICE IS NULL",
             "UPDATE ORLEX_FIN.CHEQUE_PRE SET SEQUENCIAL_ESPECIE_TITULO = 5"
             " WHERE SEQUENCIAL_ESPECIE_TITULO IS NULL",
             // Goods sold for most cheques, services for every third.
             "UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_EMPENHO ="
             " DECODE(MOD(SEQUENCIAL_CHEQUE_PRE, 3), 0, 3002, 3001) WHERE CODIGO_EMPENHO IS NULL",
         })
        connection.Execute(QString::fromUtf8(sql));

    // The CMC-7 code of each cheque typed without one: its bank, agency, number and account
    // (the six digits the screens keep, padded to the code's ten), clearing house 018, type 5.
    struct Cheque {
        // Kept as the double it is read as and bound back unchanged, so the update finds the same
        // row.
        double Chave;
        QString Banco, Agencia, Conta, Numero;
    };
    std::vector<Cheque> cheques;
    {
        // All rows are collected before the first update, because the updates fill the very column
        // this select filters on.
        auto q = connection.Prepare(
            QStringLiteral("SELECT SEQUENCIAL_CHEQUE_PRE, CODIGO_BANCO, CODIGO_AGENCIA, "
                           "NUMERO_CONTA, NUMERO_CHEQUE"
                           "  FROM ORLEX_FIN.CHEQUE_PRE WHERE CODIGO_BARRA IS NULL ORDER BY 1"));
        q->Reset();
        while (q->Step())
            cheques.push_back({q->ValueDouble(0), q->Value(1).toString(), q->Value(2).toString(),
                               q->Value(3).toString(), q->Value(4).toString()});
        q->Reset();
    }
    auto grava = connection.Prepare(QStringLiteral(
        "UPDATE ORLEX_FIN.CHEQUE_PRE SET CODIGO_BARRA = :CB WHERE SEQUENCIAL_CHEQUE_PRE = :K"));
    for (const Cheque &c : cheques) {
        // rightJustified pads on the left and does not cut: bank 33 becomes 033, account 123456
        // becomes 0000123456 and an empty agency becomes 0000, while a value longer than its width
        // goes through whole.
        const QString codigo =
            DemoCmc7Code(c.Banco.rightJustified(3, u'0'), c.Agencia.rightJustified(4, u'0'),
                         QStringLiteral("018"), c.Numero.rightJustified(6, u'0'),
                         QStringLiteral("5"), c.Conta.rightJustified(10, u'0'));
        // One prepared statement serves all the cheques, so it is reset before the next pair of
        // values is bound.
        grava->Reset();
        grava->Bind(QStringLiteral("CB"), codigo);
        grava->Bind(QStringLiteral("K"), c.Chave);
        grava->Step();
    }
    // Ends the run of the last update before the insert below.
    grava->Reset();

    // Instructions on every ninth cheque: a protest, or a new due date ten days on.
    connection.Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIN.INSTRUCAO_CHEQUE (ID_INSTRUCAO_CHEQUE, CODIGO_INSTRUCAO_COBRANCA,"
        "  SEQUENCIAL_CHEQUE_PRE, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, USUARIO_CRIACAO)"
        " SELECT ORLEX_FIN.SQ_INSTRUCAO_CHEQUE.NEXTVAL,"
        "        DECODE(MOD(SEQUENCIAL_CHEQUE_PRE, 2), 0, 1, 2), SEQUENCIAL_CHEQUE_PRE,"
        "        TRUNC(VENCIMENTO) - 1, 0,"
        "        DECODE(MOD(SEQUENCIAL_CHEQUE_PRE, 2), 0, '.',"
        "               TO_CHAR(TRUNC(VENCIMENTO) + 10, 'DD/MM/YYYY')),"
        "        'Combinado com o cliente por telefone.', USUARIO_CRIACAO"
        "   FROM ORLEX_FIN.CHEQUE_PRE"
        "  WHERE MOD(SEQUENCIAL_CHEQUE_PRE, 9) = 0"));
}

} // namespace orlex::suite
