/*
 * Fills the detail pages of one open receivable title with related rows. InsertTitlePagesDemo
 * picks the title, a second one as conversion target and a bank account, then builds a list of SQL
 * texts in which dates are written as a token plus a number of days. A final loop turns each token
 * into a bound parameter and runs the texts in list order. That order matters, since later
 * statements use rows, keys and sequence values made by earlier ones.
 */
#include "suite/demo/DemoTituloPaginas.h"

#include "platform/db/engine/Engine.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

namespace orlex::suite {

namespace {

// Gives the first column of the first row, or an invalid QVariant when there is no row or the cell
// is NULL. Callers use it for single-value queries.
QVariant Value(orlex::engine::Connection &c, const QString &sql)
{
    auto st = c.Prepare(sql);
    if (!st->Step() || st->IsNull(0))
        return {};
    return st->Value(0);
}

// Writes a key as plain digits for use inside SQL text. The default format of QString::number
// would turn 1234567 into 1.23457e+06; 'f' with no decimals keeps 1234567. An invalid QVariant
// becomes 0.
QString Num(const QVariant &v)
{
    return QString::number(v.toDouble(), 'f', 0);
}

} // namespace

void InsertTitlePagesDemo(orlex::engine::Connection &c, const QStringList &users)
{
    const QVariant titulo = Value(
        c, QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE DATA_BAIXA IS NULL AND CODIGO_EMPRESA = 1"));
    // The second highest open title: the inner query finds the highest key again and the outer one
    // takes the maximum below it. With open keys 12, 15 and 20, titulo is 20 and destino is 15.
    // With one open title only, destino is null.
    const QVariant destino = Value(
        c, QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE DATA_BAIXA IS NULL AND CODIGO_EMPRESA = 1"
                          " AND SEQUENCIAL_TITULO_RECEBER < ") +
               Num(Value(c, QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_RECEBER)"
                                           " FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                                           " DATA_BAIXA IS NULL AND CODIGO_EMPRESA = 1"))));
    const QVariant conta = Value(
        c, QStringLiteral("SELECT MIN(SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE"
                          " WHERE CODIGO_EMPRESA = 1"));
    // The conversion needs two titles and the bank movement needs an account, so all three are
    // checked before anything is written.
    if (titulo.isNull() || destino.isNull() || conta.isNull())
        return;
    const QString t = Num(titulo), d = Num(destino);
    // The name goes upper-cased into the user columns of the rows below; an empty user list falls
    // back to ORLEX.
    const QString autor = users.isEmpty() ? QStringLiteral("ORLEX") : users.first().toUpper();
    // the day the rows count from; written as a token the loop below turns into bound dates,
    // since PostgreSQL takes no number for a date in the text of a statement.
    const double base =
        Value(c, QStringLiteral("SELECT TRUNC(DATA_EMISSAO) FROM ORLEX_FIN.TITULO_RECEBER"
                                " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     t)
            .toDouble();
    // Stands for the title's issue day. It may be followed by a plus sign and a number of days,
    // whole or with a fraction: a token + 2.5 is noon two days later.
    const QString dia = QStringLiteral("@DIA@");
    // Registers and parents come before the rows that use them: instruction kinds and remittance
    // 101 before the instructions, bordero 170 before the title points at it, settlement kind 91
    // before its settlement. RECEBIMENTO_TITULO reads CURRVAL, so it must follow the bank
    // movement's NEXTVAL in the same session. VALOR_RECEBIDO is summed after both invoice
    // settlements, 20 + 5 = 25 when the title had none before; the bank line of 50 and the pending
    // 10 are not in it. Amounts agree within a row: 49.5 + 0.5 = 50, 1500 - 12.35 - 4.9 = 1482.75,
    // and 3% of 1250 is 37.5.
    const QStringList linhas = {
        QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CODIGO_COOPERATIVA = 1"),
        QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_EXCLUIR_INSTRUCOES = 1 WHERE "
                       "USERNAME IS NOT NULL"),
        QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET BO_PERMITE_USUARIO_EXCLUIR = 1"),
        // instructions: one that went out in a remittance, one still here
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, "
                       "DESCRICAO, CAMPO_MODIFICACAO,"
                       " COMPLEMENTO, TIPO_COMPLEMENTO, GERA_REMESSA, ATUALIZA_TITULO) VALUES"
                       " (801, 'PRORROGAR VENCIMENTO', 'D', 1, 'D', 1, 1)"),
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, "
                       "DESCRICAO, CAMPO_MODIFICACAO,"
                       " COMPLEMENTO, TIPO_COMPLEMENTO, GERA_REMESSA, ATUALIZA_TITULO) VALUES"
                       " (802, 'CONCEDER ABATIMENTO', 'A', 1, 'N', 1, 0)"),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, "
            "CAMPO_MODIFICACAO,"
            " COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (803, 'NAO PROTESTAR', 'P', 0, 'V')"),
        QStringLiteral("INSERT INTO ORLEX_FIN.REMESSA VALUES (101, 45, %1 + 1)").arg(dia),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA,"
            " SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO, "
            "USUARIO_CRIACAO,"
            " SEQUENCIAL_REMESSA) VALUES (ORLEX_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, 801, %1, %2, 0,"
            " '30/12/2026', 'Cliente pediu mais prazo por telefone.', %2 + 0.4, '%3', 101)")
            .arg(t, dia, autor),
        QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                       "CODIGO_INSTRUCAO_COBRANCA,"
                       " SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, "
                       "DATA_CRIACAO, USUARIO_CRIACAO)"
                       " VALUES (ORLEX_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, 803, %1, %2 + 2, 0, '.', "
                       "'.', %2 + 2.5, '%3')")
            .arg(t, dia, autor),
        // a collection comment and an observation
        QStringLiteral("INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER "
                       "(ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER,"
                       " COMENTARIO, DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, USUARIO, "
                       "ID_SITUACAO_COBRANCA) VALUES"
                       " (ORLEX_FIN.SQ_COMENTARIO_TITULO_RECEBER.NEXTVAL, %1, 'Cliente confirmou o "
                       "pagamento para a"
                       " próxima semana.', %2 + 3.4, %2 + 10, '%3', 2)")
            .arg(t, dia, autor),
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ID_SITUACAO_COBRANCA = 2 WHERE "
                       "SEQUENCIAL_TITULO_RECEBER = %1")
            .arg(t),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER_OBSERVACAO VALUES"
            " (ORLEX_FIN.SQ_TITULO_RECEBER_OBSERVACAO.NEXTVAL, %1, '12', '4471', '1', '1.250,00')")
            .arg(t),
        // settlements: a bank line, an invoice settlement and one awaiting approval
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
            "CODIGO_EMPRESA,"
            " SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) VALUES"
            " (ORLEX_FIN.SQ_MOVIMENTO_BANCARIO.NEXTVAL, 1, %1, %2 + 5, 3, 'DEP-0045', 50)")
            .arg(Num(conta), dia),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, VALOR_LIQUIDO, DATA, MOEDA_RECEBIMENTO) "
            "VALUES"
            " (ORLEX_FIN.SQ_MOVIMENTO_BANCARIO.CURRVAL, %1, 1, 49.5, 0.5, 50, %2 + 5, 1)")
            .arg(t, dia),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, "
            "CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
            " VALOR_LIQUIDO, DATA, OBSERVACAO, NUMERO_FATURA) VALUES (%1, 2, 20, 20, %2 + 6,"
            " 'Retenção de impostos na fonte', 'F-2291')")
            .arg(t, dia),
        QStringLiteral(
            "INSERT INTO ORLEX_GER.RECEBIMENTO_FATURA_WF (ID_RECEBIMENTO_FATURA_WF, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_TIPO_BAIXA, SITUACAO, VALOR_BRUTO, VALOR_LIQUIDO, DATA, USUARIO) VALUES"
            " (101, %1, 2, 'P', 10, 10, %2 + 7, '%3')")
            .arg(t, dia, autor),
        // bordero with a bank, and a conversion of this title into another with commission reversal
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_EMPRESA, DATA, "
            "CODIGO_CARTEIRA, CODIGO_BANCO,"
            " SEQUENCIAL_CONTA_CORRENTE, VALOR_BRUTO, JUROS, TARIFA, VALOR_LIQUIDO) VALUES (170, "
            "1, %1 + 2,"
            " (SELECT MIN(CODIGO_CARTEIRA) FROM ORLEX_FIN.CARTEIRA), (SELECT AG.CODIGO_BANCO FROM"
            " ORLEX_FIN.CONTA_CORRENTE CC JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = "
            "CC.SEQUENCIAL_AGENCIA"
            " WHERE CC.SEQUENCIAL_CONTA_CORRENTE = %2), %2, 1500, 12.35, 4.9, 1482.75)")
            .arg(dia, Num(conta)),
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_BORDERO = 170 WHERE "
                       "SEQUENCIAL_TITULO_RECEBER = %1")
            .arg(t),
        QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, "
                       "GERAR_ESTORNO_COMISSAO)"
                       " VALUES (91, 'Conversão em novo título', 'C', 2)"),
        QStringLiteral("INSERT INTO ORLEX_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, "
                       "CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                       " VALOR_LIQUIDO, DATA) VALUES (%1, 91, 5, 5, %2 + 8)")
            .arg(t, dia),
        // the title's received value is what its invoice settlements paid
        QStringLiteral(
            "UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = (SELECT SUM(F.VALOR_LIQUIDO) FROM"
            " ORLEX_FIN.RECEBIMENTO_FATURA F WHERE F.SEQUENCIAL_TITULO_RECEBER = %1)"
            " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
            .arg(t),
        QStringLiteral("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,"
                       " SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO)"
                       " VALUES (101, 700, %1, %2)")
            .arg(t, d),
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, "
            "SEQUENCIAL_TITULO_RECEBER,"
            " CODIGO_EMPRESA, DATA_CRIACAO, STATUS, DESCRICAO_ESPECIE_COMISSAO, DOCUMENTO, "
            "VALOR_BASE, ALIQUOTA,"
            " VALOR_COMISSAO, DESCRICAO_TIPO_COMISSAO, OPERACAO, CODIGO_REPRESENTANTE) VALUES"
            " (101, %1, 1, %2, 'Liberada', 'Venda', 'NF 4471', 1250, 3, 37.5, 'Faturamento', "
            "'Crédito',"
            " (SELECT MIN(CODIGO_REPRESENTANTE) FROM ORLEX_FIN.REPRESENTANTE))")
            .arg(t, dia),
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA VALUES ((SELECT "
                       "NVL(MAX(ID_HISTORICO_CANCELAMENTO),"
                       " 0) + 1 FROM ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA), 'T', %1, %2 + 4, "
                       "30, '%3', %2 + 4.6)")
            .arg(t, dia, autor),
        QStringLiteral("INSERT INTO ORLEX_FIN.SERASA_PEFIN VALUES (101, 12, %1 + 9, '%2')")
            .arg(dia, autor),
        QStringLiteral("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, "
                       "ID_SERASA_PEFIN, CODIGO_EMPRESA,"
                       " INDICADOR_TIPO_COMUNICADO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_BOLETO, "
                       "NUMERO_TITULO, DATA_BASE)"
                       " VALUES (101, 101, 1, 'B', %1 + 9, %1 + 24, 87.4, 'PEFIN-0012', %1 + 9)")
            .arg(dia),
        QStringLiteral("INSERT INTO ORLEX_FIN.SERASA_PEFIN_ITEM_DOCUMENTO VALUES (101, 101, %1)")
            .arg(t),
    };
    // Group 2 holds the days to add and is empty for a bare token. The number stops at the first
    // character that is neither digit nor point, so in "@DIA@ + 5, 3" it is 5 and the next column
    // value stays untouched.
    static const QRegularExpression data(QStringLiteral("@DIA@(\\s*\\+\\s*([0-9.]+))?"));
    // Taken by value because the text is rewritten below while the list itself is const.
    for (QString linha : linhas) {
        // Position i holds the date for parameter Di of the current statement; a fresh list for
        // each statement restarts the numbering at 0.
        QList<double> dias;
        // The search starts over after each replacement, since the text has changed length and the
        // old offsets no longer hold. It ends because every pass removes one token and a text such
        // as ":D0" cannot match again.
        for (QRegularExpressionMatch m = data.match(linha); m.hasMatch(); m = data.match(linha)) {
            const double soma = m.captured(2).isEmpty() ? 0.0 : m.captured(2).toDouble();
            // The name uses the size before the append, which keeps name and index equal. In the
            // first title instruction the two tokens become :D0 = base and :D1 = base + 0.4, that
            // is 09:36 on the issue day.
            linha.replace(m.capturedStart(), m.capturedLength(),
                          QStringLiteral(":D%1").arg(dias.size()));
            dias.append(base + soma);
        }
        // Prepared only now, when no token is left in the text. Statements without dates come here
        // unchanged and have nothing to bind.
        auto st = c.Prepare(linha);
        // Parameter names are bound without the colon that marks them in the SQL.
        for (int i = 0; i < dias.size(); ++i)
            st->Bind(QStringLiteral("D%1").arg(i), dias.at(i));
        // Runs the statement; none of them returns rows to read.
        st->Step();
    }
}

} // namespace orlex::suite
