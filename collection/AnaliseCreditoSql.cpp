/*
 * Builds the Oracle queries behind a customer's credit analysis as lists of SQL lines; nothing is
 * executed here. Two queries find the customer and its agents by CGC, and one finds the customers
 * linked through a head office CGC. The title, cheque and occurrence queries instead read their
 * customers from the rows of ORLEX.CLAUSULA_IN with CHAVE = 1, so those rows must be in place
 * before they run, or they return nothing. These three also take an inclusive period in
 * :DATA_INICIAL and :DATA_FINAL, and the title and cheque queries a :SITUACAO where 'T' selects
 * everything. The title query is assembled from the shared fragments in the anonymous namespace.
 */
#include "collection/AnaliseCreditoSql.h"

namespace orlex::collection {

namespace {

// The listed customers' documents in the companies that take part in credit and collection,
// that the user may see and that credit does not leave out.
QStringList FiltroTitulos()
{
    // Each line starts with AND, so the caller must already have opened a WHERE. TRUNC drops the
    // time of day: a title issued on 31/01 at 15:30 still falls within a period ending on 31/01.
    // The NOT EXISTS form lets a title with a null CODIGO_EMPENHO through, since null matches no
    // excluded row.
    return {
        QStringLiteral("   AND T.CODIGO_CLIENTE IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI "
                       "WHERE CI.CHAVE = 1)"),
        QStringLiteral("   AND TRUNC(T.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM ORLEX_FIS.EMPRESA E "
                       "WHERE E.PARTICIPA_CREDITO_COBRANCA = 1)"),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                       "ORLEX.EMPRESAS_PERMITIDAS EP)"),
        QStringLiteral("   AND T.CODIGO_EMPRESA NOT IN (SELECT CE.CODIGO_EMPRESA FROM "
                       "ORLEX_FIN.CREDITO_EMPRESAS_EXCLUIDAS CE)"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CREDITO_EMPENHOS_EXCLUIDOS CX "
                       "WHERE CX.CODIGO_EMPENHO = T.CODIGO_EMPENHO)"),
    };
}

// The receipts of every kind of a title: day, net, additions and rebates.
QStringList Recebimentos()
{
    QStringList r;
    // The three tables must share the column names used below, because one template serves them
    // all. The names are fixed literals, so nothing from outside reaches the %1.
    const char *tabelas[] = {"RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE",
                             "RECEBIMENTO_FATURA"};
    for (const char *tabela : tabelas) {
        // The separator goes before every table but the first, giving 3 x 4 + 2 = 14 lines with no
        // trailing UNION ALL. It has to be UNION ALL: a plain UNION would merge two equal receipts
        // of the same title and day and lose one amount.
        if (!r.isEmpty())
            r << QStringLiteral("                UNION ALL");
        // NVL on each part keeps a null from wiping out the sum: 5 plus null would be null, while
        // this gives 5.
        r << QStringLiteral("                SELECT RR.SEQUENCIAL_TITULO_RECEBER, RR.DATA, "
                            "NVL(RR.VALOR_LIQUIDO, 0) VALOR_LIQUIDO,")
          << QStringLiteral("                       NVL(RR.ACRESCIMO1, 0) + NVL(RR.ACRESCIMO2, 0) "
                            "ACRESCIMO,")
          << QStringLiteral("                       NVL(RR.DESCONTO1, 0) + NVL(RR.DESCONTO2, 0) "
                            "DESCONTO")
          << QStringLiteral("                  FROM ORLEX_FIN.%1 RR").arg(QLatin1String(tabela));
    }
    return r;
}

// The leading columns common to both halves of the title query. The last line ends in a comma, so
// the caller must go on with more columns, and both halves must add theirs in the same order and
// number for the UNION ALL to fit. SITUACAO comes from the title's own DATA_BAIXA, whereas the
// DATA_BAIXA column added later carries the receipt day.
QStringList ColunasTitulo()
{
    return {
        QStringLiteral("        SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO,"),
        QStringLiteral("               T.CODIGO_REPRESENTANTE REPRESENTANTE, T.DATA_EMISSAO,"),
        QStringLiteral("               EC.DESCRICAO ESPECIE, T.DATA_VENCIMENTO, T.VALOR VALOR_TITULO,"),
        QStringLiteral("               ROUND(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                       "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE), 2) SALDO,"),
        QStringLiteral("               CASE WHEN T.DATA_BAIXA IS NULL THEN 'A' ELSE 'L' END SITUACAO,"),
    };
}

} // namespace

// One CGC can belong to several customers, hence a possible row for each. The nested selects pick
// the block reason by latest DATA first and by highest id only among rows of that same DATA: with
// id 7 on 10/03 and id 9 on 05/03, the reason of id 7 is shown. A customer without history still
// appears, with a null SITUACAO_CLIENTE, and the left join likewise keeps one without a situation.
QStringList SqlAnaliseCliente()
{
    return {
        QStringLiteral("SELECT C.CODIGO_CLIENTE, C.CODIGO_CLIENTE || '-' || C.RAZAO_SOCIAL "
                       "NOME_CLIENTE, C.RAZAO_SOCIAL,"),
        QStringLiteral("       S.DESCRICAO DESCRICAO_SITUACAO, C.NOME_FANTAZIA, C.ENDERECO, "
                       "C.NUMERO, C.BAIRRO, C.CGC,"),
        QStringLiteral("       C.INSCRICAO_ESTADUAL, C.FONE, C.FAX, C.CIDADE, C.CEP, C.UF, "
                       "C.LIMITE_CREDITO, C.LIMITE_PEDIDO,"),
        QStringLiteral("       TO_CHAR(C.DATA_CADASTRO, 'DD/MM/YYYY') DATA_CADASTRO, C.SUFRAMA,"),
        QStringLiteral("       (SELECT H.MOTIVO FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral("         WHERE H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(H2.ID_HISTORICO_BLOQUEIO)"),
        QStringLiteral("                 FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"),
        QStringLiteral("                WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("                  AND H2.DATA = (SELECT MAX(H3.DATA) FROM "
                       "ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H3"),
        QStringLiteral("                                  WHERE H3.CODIGO_CLIENTE = "
                       "C.CODIGO_CLIENTE))) SITUACAO_CLIENTE"),
        QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = "
                       "C.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral(" WHERE C.CGC = :CGC"),
        QStringLiteral(" ORDER BY C.CODIGO_CLIENTE"),
    };
}

// The region is an inner join, so a customer without one yields no row. The agents are left joins:
// a region without agents gives one row with null agent columns, and a region with three agents
// gives three rows.
QStringList SqlAnaliseRepresentante()
{
    return {
        QStringLiteral("SELECT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME NOME_REGIAO, "
                       "R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL"),
        QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
        QStringLiteral("  JOIN ORLEX_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = "
                       "C.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR ON "
                       "RR.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                       "RR.CODIGO_REPRESENTANTE"),
        QStringLiteral(" WHERE C.CGC = :CGC"),
        QStringLiteral(" ORDER BY C.CODIGO_CLIENTE, R.CODIGO_REPRESENTANTE"),
    };
}

// Works in three layers: B unites titles with receipts and open titles without any, X splits the
// balance by due date, and the outer select sums the receipts sharing the same DATA. A title of
// 1000 with receipts of 300 on one date and 200 and 100 on another gives two rows of 300. SALDO,
// VALOR_ATRASO and VALOR_VENCER are grouped, not summed, so they repeat on both rows and a total
// must count them once per title. A settled title without a receipt row appears in neither half.
QStringList SqlAnaliseTitulos()
{
    QStringList s;
    // A title due today counts as still to fall due, as the test is strictly less than today; a
    // null due date also lands in VALOR_VENCER through the ELSE.
    s << QStringLiteral("SELECT X.SEQUENCIAL_TITULO_RECEBER, X.NUMERO_TITULO, X.REPRESENTANTE, "
                        "X.DATA_EMISSAO, X.ESPECIE,")
      << QStringLiteral("       X.DATA_VENCIMENTO, X.DATA_BAIXA, X.VALOR_TITULO, X.SALDO, "
                        "X.SITUACAO, X.VALOR_ATRASO, X.VALOR_VENCER,")
      << QStringLiteral("       SUM(X.VALOR) VALOR, SUM(X.ACRESCIMO) ACRESCIMO, "
                        "SUM(X.DESCONTO) DESCONTO, MAX(X.ATRASO) ATRASO")
      << QStringLiteral("  FROM (SELECT B.*,")
      << QStringLiteral("               CASE WHEN B.DATA_VENCIMENTO < TRUNC(SYSDATE) THEN B.SALDO "
                        "ELSE 0 END VALOR_ATRASO,")
      << QStringLiteral("               CASE WHEN B.DATA_VENCIMENTO < TRUNC(SYSDATE) THEN 0 "
                        "ELSE B.SALDO END VALOR_VENCER")
      << QStringLiteral("          FROM (");
    // A title with receipts: one row per receipt.
    s << ColunasTitulo()
      << QStringLiteral("               R.DATA DATA_BAIXA, R.VALOR_LIQUIDO VALOR, R.ACRESCIMO, "
                        "R.DESCONTO,")
      << QStringLiteral("               TRUNC(R.DATA) - TRUNC(ORLEX_FIN.PKG_FINANCEIRO."
                        "VENCIMENTO_PRORROGADO(T.CODIGO_EMPRESA, T.DATA_VENCIMENTO)) ATRASO")
      << QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T")
      << QStringLiteral("          JOIN (");
    // Fills the inline view R opened by the line before. ATRASO is measured from the extended due
    // date: due on the 10th, extended to the 12th and received on the 15th gives 3, and an early
    // receipt gives a negative number.
    s << Recebimentos();
    s << QStringLiteral("               ) R ON R.SEQUENCIAL_TITULO_RECEBER = "
                        "T.SEQUENCIAL_TITULO_RECEBER")
      << QStringLiteral("          LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC ON "
                        "EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA")
      << QStringLiteral("         WHERE 1 = 1");
    // The WHERE 1 = 1 just above exists to give these AND lines something to attach to.
    s << FiltroTitulos();
    // An unsettled title without any receipt: one row without receipt day.
    s << QStringLiteral("        UNION ALL");
    s << ColunasTitulo()
      << QStringLiteral("               NULL DATA_BAIXA,")
      << QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO("
                        "T.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR,")
      << QStringLiteral("               0 ACRESCIMO, 0 DESCONTO, NULL ATRASO")
      << QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T")
      << QStringLiteral("          LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC ON "
                        "EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA")
      << QStringLiteral("         WHERE T.DATA_BAIXA IS NULL")
      << QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM (");
    // The same receipt union as in the first half, which keeps the halves exclusive. If a table
    // were added to only one of them, a title could show up twice or vanish.
    s << Recebimentos();
    s << QStringLiteral("               ) R WHERE R.SEQUENCIAL_TITULO_RECEBER = "
                        "T.SEQUENCIAL_TITULO_RECEBER)");
    s << FiltroTitulos();
    // The situation is filtered before grouping and tests the title, not the receipt: 'A'
    // therefore also brings the partial receipts of a title that is still open.
    s << QStringLiteral("               ) B) X")
      << QStringLiteral(" WHERE :SITUACAO = 'T' OR X.SITUACAO = :SITUACAO")
      << QStringLiteral(" GROUP BY X.SEQUENCIAL_TITULO_RECEBER, X.NUMERO_TITULO, X.REPRESENTANTE, "
                        "X.DATA_EMISSAO, X.ESPECIE,")
      << QStringLiteral("          X.DATA_VENCIMENTO, X.DATA_BAIXA, X.VALOR_TITULO, X.SALDO, "
                        "X.SITUACAO, X.VALOR_ATRASO, X.VALOR_VENCER")
      << QStringLiteral(" ORDER BY X.DATA_VENCIMENTO, X.NUMERO_TITULO, X.DATA_BAIXA");
    return s;
}

// Unites three sources: the cheque's latest movement, each of its receipts, and a bare row when it
// has neither. A cheque with movements and two receipts gives three rows, each repeating VALOR and
// VALOR_ABERTO. All three sources ignore entries dated after SYSDATE, so a cheque whose only
// movement lies in the future still gets the bare row.
QStringList SqlAnaliseCheques()
{
    // Shared by the three branches and ends in a comma; each branch then adds the same six columns
    // in the same order, as UNION ALL matches them by position.
    const QString colunas = QStringLiteral(
        "        SELECT CH.SEQUENCIAL_CHEQUE_PRE, CH.CODIGO_BANCO, CH.NUMERO_CHEQUE, "
        "CH.CODIGO_REPRESENTANTE, CH.VENCIMENTO, CH.VENCIMENTO_ORIGINAL, CH.VALOR, "
        "CH.DATA_BAIXA, CH.CODIGO_EMPRESA,");
    // Carries its own WHERE, unlike the title filter, so extra conditions can only follow it. The
    // period applies to the cheque's due date, not to its issue.
    const QString filtro = QStringLiteral(
        "         WHERE CH.SEQUENCIAL_CHEQUE_PRE > 0"
        " AND CH.CODIGO_CLIENTE IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
        " AND CH.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM ORLEX_FIS.EMPRESA E WHERE "
        "E.PARTICIPA_CREDITO_COBRANCA = 1)"
        " AND TRUNC(CH.VENCIMENTO) BETWEEN :DATA_INICIAL AND :DATA_FINAL"
        " AND CH.DATA <= SYSDATE");
    // SITUACAO tests the return (type 2) before the settlement, while the 'A' and 'L' filters look
    // only at the open value. A returned cheque with 500 open is thus labelled 'D' yet is selected
    // by both 'A' and 'D'. Its receipt rows carry type 1, so 'D' brings the movement row alone.
    // Rounding to 2 places makes a remainder of 0.004 count as settled. ATRASO is null until the
    // cheque has a DATA_BAIXA.
    return {
        QStringLiteral("SELECT X.SEQUENCIAL_CHEQUE_PRE, X.CODIGO_BANCO, X.NUMERO_CHEQUE, "
                       "X.CODIGO_REPRESENTANTE, X.VENCIMENTO,"),
        QStringLiteral("       X.VENCIMENTO_ORIGINAL, X.VALOR, X.TIPO_MOVIMENTO, "
                       "X.CODIGO_TIPO_BAIXA, X.DATA_LIQUIDACAO,"),
        QStringLiteral("       X.ACRESCIMO, X.DESCONTO, X.VALOR_LIQUIDO,"),
        QStringLiteral("       ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(X.SEQUENCIAL_CHEQUE_PRE, "
                       "SYSDATE), 2) VALOR_ABERTO,"),
        QStringLiteral("       CASE WHEN X.TIPO_MOVIMENTO = 2 THEN 'D' WHEN X.DATA_BAIXA IS NULL "
                       "THEN 'A' ELSE 'L' END SITUACAO,"),
        QStringLiteral("       TRUNC(X.DATA_BAIXA) - TRUNC(ORLEX_FIN.PKG_FINANCEIRO."
                       "VENCIMENTO_PRORROGADO(X.CODIGO_EMPRESA, X.VENCIMENTO)) ATRASO"),
        QStringLiteral("  FROM ("),
        // The latest movement up to now (a return's amounts negated).
        colunas,
        QStringLiteral("               M.TIPO TIPO_MOVIMENTO, M.CODIGO_TIPO_BAIXA, M.DATA "
                       "DATA_LIQUIDACAO,"),
        QStringLiteral("               CASE WHEN M.TIPO = 2 THEN -1 ELSE 1 END * "
                       "(NVL(M.ACRESCIMO1, 0) + NVL(M.ACRESCIMO2, 0)) ACRESCIMO,"),
        QStringLiteral("               CASE WHEN M.TIPO = 2 THEN -1 ELSE 1 END * "
                       "(NVL(M.DESCONTO1, 0) + NVL(M.DESCONTO2, 0)) DESCONTO,"),
        QStringLiteral("               CASE WHEN M.TIPO = 2 THEN -1 ELSE 1 END * "
                       "NVL(M.VALOR_LIQUIDO, 0) VALOR_LIQUIDO"),
        QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CH"),
        QStringLiteral("          JOIN ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M ON M.SEQUENCIAL_CHEQUE_PRE "
                       "= CH.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("           AND M.ID_MOVIMENTO_CHEQUE_PRE = (SELECT "
                       "MAX(M2.ID_MOVIMENTO_CHEQUE_PRE) FROM ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M2"),
        QStringLiteral("                 WHERE M2.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE "
                       "AND M2.DATA <= SYSDATE)"),
        filtro,
        QStringLiteral("        UNION ALL"),
        // Each receipt up to now.
        colunas,
        QStringLiteral("               1 TIPO_MOVIMENTO, RC.CODIGO_TIPO_BAIXA, RC.DATA "
                       "DATA_LIQUIDACAO,"),
        QStringLiteral("               NVL(RC.ACRESCIMO1, 0) + NVL(RC.ACRESCIMO2, 0) ACRESCIMO,"),
        QStringLiteral("               NVL(RC.DESCONTO1, 0) + NVL(RC.DESCONTO2, 0) DESCONTO,"),
        QStringLiteral("               NVL(RC.VALOR_LIQUIDO, 0) VALOR_LIQUIDO"),
        QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CH"),
        QStringLiteral("          JOIN ORLEX_FIN.RECEBIMENTO_CHEQUE_PRE RC ON "
                       "RC.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE AND RC.DATA <= SYSDATE"),
        filtro,
        QStringLiteral("        UNION ALL"),
        // Neither.
        colunas,
        QStringLiteral("               1 TIPO_MOVIMENTO, NULL CODIGO_TIPO_BAIXA, NULL "
                       "DATA_LIQUIDACAO, 0 ACRESCIMO, 0 DESCONTO, 0 VALOR_LIQUIDO"),
        QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CH"),
        filtro,
        QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M "
                       "WHERE M.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE AND M.DATA <= "
                       "SYSDATE)"),
        QStringLiteral("           AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_CHEQUE_PRE RC "
                       "WHERE RC.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE AND RC.DATA <= "
                       "SYSDATE)"),
        QStringLiteral("       ) X"),
        QStringLiteral(" WHERE :SITUACAO = 'T'"),
        QStringLiteral("    OR (:SITUACAO = 'L' AND ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO("
                       "X.SEQUENCIAL_CHEQUE_PRE, SYSDATE), 2) = 0)"),
        QStringLiteral("    OR (:SITUACAO = 'A' AND ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO("
                       "X.SEQUENCIAL_CHEQUE_PRE, SYSDATE), 2) <> 0)"),
        QStringLiteral("    OR (:SITUACAO = 'D' AND X.TIPO_MOVIMENTO = 2)"),
        QStringLiteral(" ORDER BY X.VENCIMENTO, X.CODIGO_BANCO, X.NUMERO_CHEQUE, X.DATA_LIQUIDACAO"),
    };
}

// TRUNC makes the final day count in full, whatever the time of the occurrence; the sequence
// number settles the order of those with equal DATA.
QStringList SqlAnaliseOcorrencias()
{
    return {
        QStringLiteral("SELECT O.DATA, O.HISTORICO FROM ORLEX_FIN.OCORRENCIA_CLIENTE O"),
        QStringLiteral(" WHERE O.CODIGO_CLIENTE IN (SELECT CI.NUMERO FROM ORLEX.CLAUSULA_IN CI "
                       "WHERE CI.CHAVE = 1)"),
        QStringLiteral("   AND TRUNC(O.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral(" ORDER BY O.DATA, O.SEQUENCIAL_OCORRENCIA_CLIENTE"),
    };
}

// Both values are tried against both columns, so the search works from a branch or from the head
// office. For a branch A with head office M it returns A, M and every customer whose CGC_MATRIZ is
// A or M. A null :MATRIZ does no harm to the match on :CGC, because IN still succeeds on its other
// value.
QStringList SqlAnaliseRede()
{
    return {
        QStringLiteral("SELECT C.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE C"),
        QStringLiteral(" WHERE C.CGC IN (:CGC, :MATRIZ) OR C.CGC_MATRIZ IN (:CGC, :MATRIZ)"),
        QStringLiteral(" ORDER BY C.CODIGO_CLIENTE"),
    };
}

} // namespace orlex::collection
