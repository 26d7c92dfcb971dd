/*
 * Builds the SQL text of the follow-up desk as lists of lines: document lists, reports, title
 * search, ruler bands, comments, occurrences and customer summaries. Nothing here runs a statement
 * or keeps state; callers receive text with named parameters to bind. RamoTitulos and RamoCheques
 * write the two arms of a list with matching columns, UNION ALL stacks them, and Externo wraps the
 * result with totals and order. Conditions between marks such as EMPRESA(R) are SQL comments as
 * they stand and filter nothing until the marks are taken away. SqlPesquisaTitulos cuts an arm at
 * two lines found by their exact text.
 */
#include "collection/AcompanhamentoSql.h"

namespace orlex::collection {

namespace {

// How a branch decides who may see a document (the company's sales parameters).
enum class Visibilidade {
    // This narrows the other test rather than replacing it: the customer's region must still be
    // one of the user's, and the document's agent must also work in that same region.
    RegiaoDoAgente, // under "R": a region of the user in which the document's agent works
    // The agent is not looked at here, so a document shows even when its agent has no row for the
    // customer's region.
    RegiaoDoCliente // under "R": the customer's region is one of the user's
};

// The customer's current block row and latest occurrence, joined by their keys.
QStringList JuncoesCliente(const char *alias)
{
    // The alias must name a table that already stands in the FROM clause and has CODIGO_CLIENTE,
    // because the subqueries below refer back to it.
    const QString c = QLatin1String(alias);
    // The latest row is found in two steps: the greatest DATA of the customer, then the highest
    // key among the rows of that date. With key 9 dated 5 March and key 7 dated 10 March the join
    // takes 7, where a plain MAX of the key would take 9. Joining on one key gives at most one
    // row, so documents are not repeated, and the LEFT JOIN keeps a customer without any, whose HB
    // and OC columns are then Null.
    return {
        QStringLiteral("  LEFT JOIN ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE HB"),
        QStringLiteral("    ON HB.ID_HISTORICO_BLOQUEIO ="),
        QStringLiteral("       (SELECT MAX(H1.ID_HISTORICO_BLOQUEIO)"),
        QStringLiteral("          FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H1"),
        QStringLiteral("         WHERE H1.CODIGO_CLIENTE = %1.CODIGO_CLIENTE").arg(c),
        QStringLiteral("           AND H1.DATA = (SELECT MAX(H2.DATA)"),
        QStringLiteral("                            FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2"),
        QStringLiteral("                           WHERE H2.CODIGO_CLIENTE = %1.CODIGO_CLIENTE))")
            .arg(c),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.OCORRENCIA_CLIENTE OC"),
        QStringLiteral("    ON OC.SEQUENCIAL_OCORRENCIA_CLIENTE ="),
        QStringLiteral("       (SELECT MAX(O1.SEQUENCIAL_OCORRENCIA_CLIENTE)"),
        QStringLiteral("          FROM ORLEX_FIN.OCORRENCIA_CLIENTE O1"),
        QStringLiteral("         WHERE O1.CODIGO_CLIENTE = %1.CODIGO_CLIENTE").arg(c),
        QStringLiteral("           AND O1.DATA = (SELECT MAX(O2.DATA)"),
        QStringLiteral("                            FROM ORLEX_FIN.OCORRENCIA_CLIENTE O2"),
        QStringLiteral("                           WHERE O2.CODIGO_CLIENTE = %1.CODIGO_CLIENTE))")
            .arg(c),
    };
}

// Who may see the document of the agent and customer given.
QStringList CondicaoVisibilidade(const char *agente, Visibilidade regiao)
{
    // The condition also reads PV (the sales parameters of the document's company) and C (the
    // customer), so a statement that uses it must have joined both under those aliases.
    // FILTRO_DIGITACAO_PEDIDO picks the rule: "E" goes by sales team, "R" by region, and with
    // another value or Null neither side holds and the document stays hidden.
    const QString a = QLatin1String(agente);
    // The first line doubles as the mark at which SqlPesquisaTitulos cuts the arm. It is compared
    // as a whole string, spaces included, so a change here must be made there too. Under "E" the
    // document shows when the user is attached to a team that has the agent as a member; a team
    // parameter of 0 accepts whichever team that is. EXISTS keeps a document single even when
    // several teams match.
    QStringList linhas{
        QStringLiteral("   AND ((PV.FILTRO_DIGITACAO_PEDIDO = 'E'"),
        QStringLiteral("         AND EXISTS (SELECT 1"),
        QStringLiteral("                       FROM ORLEX_VEN.EQUIPE_VENDA_USUARIO EU"),
        QStringLiteral("                       JOIN ORLEX_VEN.EQUIPE_VENDA EV"),
        QStringLiteral(
            "                         ON EV.CODIGO_EQUIPE_VENDA = EU.CODIGO_EQUIPE_VENDA"),
        QStringLiteral("                       JOIN ORLEX_VEN.EQUIPE_VENDA_MEMBRO EM"),
        QStringLiteral(
            "                         ON EM.CODIGO_EQUIPE_VENDA = EV.CODIGO_EQUIPE_VENDA"),
        QStringLiteral("                      WHERE EU.USERNAME = USER"),
        QStringLiteral(
            "                        AND EM.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE")
            .arg(a),
        QStringLiteral("                        AND (:CODIGO_EQUIPE_VENDA = 0"),
        QStringLiteral(
            "                             OR EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA)))"),
        QStringLiteral("     OR (PV.FILTRO_DIGITACAO_PEDIDO = 'R'"),
        QStringLiteral("         AND EXISTS (SELECT 1"),
        QStringLiteral("                       FROM ORLEX_FIN.REGIAO_USUARIO RU"),
    };
    // RR ties the user's region to the agents who work in it; its other half, the match with the
    // document's agent, is added after the WHERE below. The two additions belong together: the
    // join alone would not look at the document's agent.
    if (regiao == Visibilidade::RegiaoDoAgente)
        linhas << QStringLiteral("                       JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR")
               << QStringLiteral("                         ON RR.SEQUENCIAL_REGIAO_VENDA = "
                                 "RU.SEQUENCIAL_REGIAO_VENDA");
    // Both rules start from the customer's region, so a customer whose region is Null is not
    // visible under "R".
    linhas << QStringLiteral(
        "                      WHERE RU.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA");
    // Completes the RR join above by asking for the agent of this very document.
    if (regiao == Visibilidade::RegiaoDoAgente)
        linhas
            << QStringLiteral(
                   "                        AND RR.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE")
                   .arg(a);
    // A user whose employee row has VISUALIZAR_REGIOES = 1 may also use the region rows of other
    // users, yet some user must still have a row for the customer's region. NVL over MAX turns "no
    // employee row" into 0 instead of Null. The :REGIAO filter sits inside the "R" side and does
    // nothing for companies under "E", while the :REPRESENTANTE filter stands after the closing
    // bracket and holds for both.
    linhas << QStringLiteral("                        AND (RU.USERNAME = USER")
           << QStringLiteral(
                  "                             OR (SELECT NVL(MAX(F.VISUALIZAR_REGIOES), 0)")
           << QStringLiteral("                                   FROM ORLEX_RH.FUNCIONARIO F")
           << QStringLiteral("                                  WHERE F.USERNAME = USER) = 1))")
           << QStringLiteral("         AND (:REGIAO = 0 OR C.SEQUENCIAL_REGIAO_VENDA = :REGIAO)))")
           << QStringLiteral(
                  "   AND (:REPRESENTANTE = 0 OR %1.CODIGO_REPRESENTANTE = :REPRESENTANTE)")
                  .arg(a);
    // The lines open with AND and close their own brackets, so they can follow a WHERE that
    // already has a condition, and more conditions can follow them.
    return linhas;
}

// A document's "D" occurrence, next comment date and, for a title, latest instruction, joined as
// LD from one table grouped by the document's key (SEQUENCIAL_TITULO_RECEBER or
// SEQUENCIAL_CHEQUE_PRE): the rows of those tables (two for a cheque) put one under the other,
// each with its value in its own column, so that the list looks each document up once instead of
// in a grouped table of each.
QStringList JuncaoAgrupada(const char *chave, const char *documento, bool instrucao)
{
    // Each source row fills its own column and leaves Null in the others, and MAX skips Nulls, so
    // grouping folds them into one row. For title 5 with a "D" occurrence, comments for 1 and 9
    // June and instruction 3, the rows (D, -, -), (-, 1 June, -), (-, 9 June, -) and (-, -, 3)
    // become (D, 9 June, 3). Rows with a Null key form a group that matches no document.
    const QString k = QLatin1String(chave), d = QLatin1String(documento);
    QStringList s{
        QStringLiteral("  LEFT JOIN (SELECT L.%1,").arg(k),
        QStringLiteral("                    MAX(L.TIPO_OCORRENCIA) TIPO_OCORRENCIA,"),
        QStringLiteral("                    MAX(L.DATA_PROX_OCORRENCIA) DATA_PROX_OCORRENCIA%1")
            .arg(instrucao ? QStringLiteral(",") : QString()),
    };
    // The instruction column shows up in four places that must agree: this outer MAX, a Null in
    // each of the first two arms, and the arm of its own further down. Missing one of them leaves
    // the arms with different column counts, which UNION ALL refuses.
    if (instrucao)
        s << QStringLiteral("                    MAX(L.SEQUENCIAL_INSTRUCAO_RECEBER) "
                            "SEQUENCIAL_INSTRUCAO_RECEBER");
    // The first arm gives the union its column names, which is why its Nulls carry aliases and
    // those of later arms need none. UNION ALL is enough, since a repeated row cannot change a MAX
    // and removing duplicates would be extra work.
    s << QStringLiteral("               FROM (SELECT OT.%1, OT.TIPO_OCORRENCIA,").arg(k)
      << QStringLiteral("                            NULL DATA_PROX_OCORRENCIA%1")
             .arg(instrucao ? QStringLiteral(", NULL SEQUENCIAL_INSTRUCAO_RECEBER") : QString())
      << QStringLiteral("                       FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER OT")
      << QStringLiteral("                      WHERE OT.TIPO_OCORRENCIA = 'D'")
      << QStringLiteral("                     UNION ALL")
      << QStringLiteral("                     SELECT CM.%1, NULL, CM.DATA_PROX_OCORRENCIA%2")
             .arg(k, instrucao ? QStringLiteral(", NULL") : QString())
      << QStringLiteral("                       FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM");
    // The third arm exists for titles alone; cheques are built with instrucao false and have no
    // instruction column in LD.
    if (instrucao)
        s << QStringLiteral("                     UNION ALL")
          << QStringLiteral("                     SELECT I2.%1, NULL, NULL, "
                            "I2.SEQUENCIAL_INSTRUCAO_RECEBER")
                 .arg(k)
          << QStringLiteral("                       FROM ORLEX_FIN.INSTRUCAO_TITULO I2");
    // The grouping leaves one row for a key, so this join cannot multiply documents. The LEFT JOIN
    // written at the start keeps a document with none of these rows, with Null in the LD columns.
    s << QStringLiteral("                    ) L")
      << QStringLiteral("              GROUP BY L.%1) LD").arg(k)
      << QStringLiteral("    ON LD.%1 = %2").arg(k, d);
    return s;
}

// A title with an open balance. The last condition of a titles arm, so that the balance is
// computed only for the titles that every other condition of the arm on the title keeps.
QString CondicaoTituloAberto()
{
    // The test is for a difference from 0, so a negative balance counts as open too, and a Null
    // one drops the title. The balance is a function call made row by row, which is what makes its
    // place in the WHERE matter. The alias T is fixed here, so this serves title arms and not
    // cheque arms.
    return QStringLiteral(
        "   AND ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
        "SYSDATE) <> 0");
}

// What may vary between the users of RamoTitulos. The defaults are those of the full list and of
// the detailed report, which both pass a plain Ramo(); SqlListaTitulos changes the first three
// fields, and the search changes LeiturasAgrupadas alone.
struct Ramo {
    bool NomeFantasia = true;    // the titles-only list has no NOME_FANTAZIA
    bool ArredondaAberto = true; // the titles-only list keeps VALOR_ABERTO unrounded
    Visibilidade Regiao = Visibilidade::RegiaoDoAgente;
    // The lists (every open document) read each customer once, with its current block row
    // and latest occurrence, then its open titles, and join each document's "D" occurrence,
    // latest instruction and next comment date from one table grouped by document; the title
    // search (a few documents) reads the titles first and those per document.
    bool LeiturasAgrupadas = true;
};

// The titles of the list: every column of the list, then the conditions and the blocks.
QStringList RamoTitulos(const Ramo &r)
{
    // The cheque key is the constant 0 here and the title key is 0 in RamoCheques, so the pair of
    // keys tells the two kinds apart after the union; the detailed report relies on it to choose a
    // comment's key. UNION ALL matches columns by position, so a column added, moved or removed
    // here needs the same change in RamoCheques.
    QStringList s{
        QStringLiteral("SELECT 0 SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("       'TIT' ESPECIE,"),
        QStringLiteral("       T.DATA_EMISSAO DATA_DE_EMISSAO,"),
        QStringLiteral("       EC.TIPO TIPO_COBRANCA,"),
        QStringLiteral("       T.ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       ET.CODIGO_ESPECIE,"),
        QStringLiteral("       T.CODIGO_EMPRESA,"),
        QStringLiteral("       T.CODIGO_EMPRESA_LOCAL,"),
        QStringLiteral("       T.NUMERO_TITULO DOCUMENTO,"),
        QStringLiteral("       C.CODIGO_CLIENTE,"),
        QStringLiteral("       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
    };
    // RamoCheques writes this column without a condition, so a title arm built with NomeFantasia
    // false has one column less and cannot be united with cheques.
    if (r.NomeFantasia)
        s << QStringLiteral("       C.NOME_FANTAZIA,");
    // ATRASO counts whole days from the due date to the reference date, which is :DATA under
    // criterion 0 and today otherwise: due 10 March with :DATA 15 March gives 5, and due 20 March
    // gives -5. BLOQUEIO_CLIENTE carries the motive only when the customer's latest block row is
    // of type "B", while TIPO_MOTIVO is passed on whatever that type is.
    s << QStringList{
        QStringLiteral("       R.CODIGO_REPRESENTANTE,"),
        QStringLiteral("       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       T.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       T.VALOR,"),
        QStringLiteral("       T.DATA_VENCIMENTO,"),
        QStringLiteral("       TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - "
                       "TRUNC(T.DATA_VENCIMENTO) ATRASO,"),
        QStringLiteral("       "
                       "ROUND(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_"
                       "RECEBER, SYSDATE), 2) SALDO_DEVEDOR,"),
        QStringLiteral("       T.VALOR_RECEBIDO,"),
        QStringLiteral("       HB.TIPO_MOTIVO,"),
        QStringLiteral("       DECODE(HB.TIPO, 'B', HB.MOTIVO, NULL) BLOQUEIO_CLIENTE,"),
        QStringLiteral("       OC.TIPO_OCORRENCIA,"),
        QStringLiteral("       SUBSTR(OC.HISTORICO, 1, 100) DESCRICAO_OCORRENCIA,"),
    };
    // Both forms give the same column: LD holds the value already grouped for the lists, and the
    // subquery looks it up for one title at a time. LD may be named only when LeiturasAgrupadas is
    // set, since the join that defines it is added under the same flag.
    if (r.LeiturasAgrupadas)
        s << QStringLiteral("       LD.TIPO_OCORRENCIA TIPO_OCORRENCIA_D,");
    else
        s << QStringLiteral("       (SELECT MAX(OT.TIPO_OCORRENCIA) FROM "
                            "ORLEX_FIN.OCORRENCIA_TITULO_RECEBER OT")
          << QStringLiteral(
                 "         WHERE OT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER")
          << QStringLiteral("           AND OT.TIPO_OCORRENCIA = 'D') TIPO_OCORRENCIA_D,");
    // The two forms of VALOR_ABERTO share an alias, so the outer query need not know which was
    // chosen. The last lines leave the instruction subquery open after its equals sign; the branch
    // below must supply the key and the closing bracket.
    s << QStringList{
        QStringLiteral("       C.CGC_MATRIZ,"),
        QStringLiteral("       C.SEQUENCIAL_SITUACAO_CLIENTE,"),
        r.ArredondaAberto
            ? QStringLiteral("       "
                             "ROUND(ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_"
                             "RECEBER, SYSDATE), 2) VALOR_ABERTO,")
            : QStringLiteral(
                  "       ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
                  "SYSDATE) VALOR_ABERTO,"),
        QStringLiteral("       (SELECT IC.DESCRICAO FROM ORLEX_FIN.INSTRUCAO_TITULO IT"),
        QStringLiteral("          JOIN ORLEX_FIN.INSTRUCAO_COBRANCA IC"),
        QStringLiteral(
            "            ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"),
        QStringLiteral("         WHERE IT.SEQUENCIAL_INSTRUCAO_RECEBER ="),
    };
    // Each branch closes the subquery begun above and ends the column list, so neither may leave a
    // trailing comma. DATA_AGENDA is text, and the greatest date is taken before the formatting:
    // as text 31/01/2024 would beat 01/02/2024. A title without instructions gets a Null
    // INSTRUCAO_COBRANCA.
    if (r.LeiturasAgrupadas)
        s << QStringLiteral("               LD.SEQUENCIAL_INSTRUCAO_RECEBER) INSTRUCAO_COBRANCA,")
          << QStringLiteral("       TO_CHAR(LD.DATA_PROX_OCORRENCIA, 'DD/MM/YYYY') DATA_AGENDA");
    else
        s << QStringLiteral("               (SELECT MAX(I2.SEQUENCIAL_INSTRUCAO_RECEBER) FROM "
                            "ORLEX_FIN.INSTRUCAO_TITULO I2")
          << QStringLiteral("                 WHERE I2.SEQUENCIAL_TITULO_RECEBER = "
                            "T.SEQUENCIAL_TITULO_RECEBER)) INSTRUCAO_COBRANCA,")
          << QStringLiteral("       (SELECT TO_CHAR(MAX(CM.DATA_PROX_OCORRENCIA), 'DD/MM/YYYY')")
          << QStringLiteral("          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM")
          << QStringLiteral(
                 "         WHERE CM.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) "
                 "DATA_AGENDA");
    // The lists: each customer, its block row and occurrence, then its open titles through
    // the customer's index of titles, which holds every column read here
    // (IX_TITULO_RECEBER_CLIENTE); the CROSS JOIN keeps the customer outside its titles, so
    // that those reads are made once per customer, not once per title.
    if (r.LeiturasAgrupadas)
        s << QStringLiteral("  FROM ORLEX_FIN.CLIENTE C") << JuncoesCliente("C")
          << QStringLiteral("  CROSS JOIN ORLEX_FIN.TITULO_RECEBER T");
    else
        s << QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T")
          << QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE");
    // The joins to the agent and the sales parameters are inner ones, so a title without an agent,
    // or of a company without parameters, is left out. The kind of title and the kind of
    // collection are optional and merely leave their columns Null.
    s << QStringList{
        QStringLiteral(
            "  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("  JOIN ORLEX_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
        QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = "
                       "T.ID_ESPECIE_COBRANCA"),
    };
    // HB and OC are read by the column list on both paths, so JuncoesCliente must appear exactly
    // once: before the titles in the grouped form, here in the other. JuncaoAgrupada comes after T
    // because its ON clause refers to the title.
    if (r.LeiturasAgrupadas)
        s << JuncaoAgrupada("SEQUENCIAL_TITULO_RECEBER", "T.SEQUENCIAL_TITULO_RECEBER", true);
    else
        s << JuncoesCliente("C");
    // The condition holds for the criteria 0, 1 and 2 and lets every following line begin with
    // AND; a Null criterion would empty the result. SqlPesquisaTitulos looks for this exact line
    // to place its own conditions right behind it.
    s << QStringLiteral(" WHERE :CRITERIO >= 0");
    // This is what ties the titles to their customer after the CROSS JOIN; without it each
    // customer would be paired with the titles of all the others.
    if (r.LeiturasAgrupadas)
        s << QStringLiteral("   AND T.CODIGO_CLIENTE = C.CODIGO_CLIENTE");
    // The settled date and the permitted companies are the two conditions that the title search
    // keeps from this arm; what follows them it drops and replaces.
    s << QStringList{
        QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                       "ORLEX.EMPRESAS_PERMITIDAS EP)"),
    };
    // From here to the end of the arm lies the part that SqlPesquisaTitulos cuts off, visibility,
    // blocks and balance alike.
    s << CondicaoVisibilidade("T", r.Regiao);
    // DIAS_VENCIMENTO turns delays into due dates, which reverses the bounds: with DATA 31 March,
    // DIAS 5 and DIAS2 10 it keeps due dates from 21 to 26 March, so DIAS must not exceed DIAS2.
    // The chosen numbers are read from CLAUSULA_IN under separate keys, 10 for companies and 1 for
    // titles; the cheque arm uses 2 for its own, so that a title and a cheque of the same number
    // are not confused.
    s << QStringList{
        QStringLiteral("   /*EMPRESA(R) AND T.CODIGO_EMPRESA IN (SELECT CI.NUMERO FROM "
                       "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 10) EMPRESA(R)*/"),
        QStringLiteral("   /*DIAS_VENCIMENTO(R) AND T.DATA_VENCIMENTO BETWEEN ::DATA - ::DIAS2 AND "
                       "::DATA - ::DIAS DIAS_VENCIMENTO(R)*/"),
        QStringLiteral("   /*PERIODO_VENCIMENTO(R) AND T.DATA_VENCIMENTO BETWEEN ::INI_VENCIMENTO "
                       "AND ::FIM_VENCIMENTO PERIODO_VENCIMENTO(R)*/"),
        QStringLiteral(
            "   /*REGUA_COBRANCA(R) AND T.DATA_VENCIMENTO < TRUNC(SYSDATE) REGUA_COBRANCA(R)*/"),
        QStringLiteral("   /*SELECIONADO(R) AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO "
                       "FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 1) SELECIONADO(R)*/"),
        CondicaoTituloAberto(),
    };
    return s;
}

// The post-dated cheques, with the same columns (their "D" occurrence and next comment date read
// as Ramo::LeiturasAgrupadas says).
QStringList RamoCheques(bool leiturasAgrupadas,
                        Visibilidade regiao = Visibilidade::RegiaoDoCliente)
{
    // Matches RamoTitulos column by column. What a cheque has no value for is filled with a
    // constant: "CH" as the collection type, Null for the collection kind, and 0 as the title key.
    // The cheque number is turned into text, and the values are computed for TRUNC(SYSDATE), where
    // the title functions receive SYSDATE.
    QStringList s{
        QStringLiteral("SELECT CHE.SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("       'CHE' ESPECIE,"),
        QStringLiteral("       CHE.DATA DATA_DE_EMISSAO,"),
        QStringLiteral("       'CH' TIPO_COBRANCA,"),
        QStringLiteral("       NULL ID_ESPECIE_COBRANCA,"),
        QStringLiteral("       ET.CODIGO_ESPECIE,"),
        QStringLiteral("       CHE.CODIGO_EMPRESA,"),
        QStringLiteral("       CHE.CODIGO_EMPRESA_LOCAL,"),
        QStringLiteral("       TO_CHAR(CHE.NUMERO_CHEQUE) DOCUMENTO,"),
        QStringLiteral("       C.CODIGO_CLIENTE,"),
        QStringLiteral("       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("       C.NOME_FANTAZIA,"),
        QStringLiteral("       R.CODIGO_REPRESENTANTE,"),
        QStringLiteral("       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       0 SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       CHE.VALOR,"),
        QStringLiteral("       CHE.VENCIMENTO DATA_VENCIMENTO,"),
        QStringLiteral(
            "       TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - TRUNC(CHE.VENCIMENTO) ATRASO,"),
        QStringLiteral(
            "       ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CHE.SEQUENCIAL_CHEQUE_PRE, "
            "TRUNC(SYSDATE)), 2) SALDO_DEVEDOR,"),
        QStringLiteral("       ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_RECEBIDO(CHE.SEQUENCIAL_CHEQUE_PRE, "
                       "TRUNC(SYSDATE)) VALOR_RECEBIDO,"),
        QStringLiteral("       HB.TIPO_MOTIVO,"),
        QStringLiteral("       DECODE(HB.TIPO, 'B', HB.MOTIVO, NULL) BLOQUEIO_CLIENTE,"),
        QStringLiteral("       OC.TIPO_OCORRENCIA,"),
        QStringLiteral("       SUBSTR(OC.HISTORICO, 1, 100) DESCRICAO_OCORRENCIA,"),
    };
    // The same choice as in the title arm, looked up by the cheque key. The flag must agree with
    // the one that adds the LD join further down.
    if (leiturasAgrupadas)
        s << QStringLiteral("       LD.TIPO_OCORRENCIA TIPO_OCORRENCIA_D,");
    else
        s << QStringLiteral("       (SELECT MAX(OT.TIPO_OCORRENCIA) FROM "
                            "ORLEX_FIN.OCORRENCIA_TITULO_RECEBER OT")
          << QStringLiteral("         WHERE OT.SEQUENCIAL_CHEQUE_PRE = CHE.SEQUENCIAL_CHEQUE_PRE")
          << QStringLiteral("           AND OT.TIPO_OCORRENCIA = 'D') TIPO_OCORRENCIA_D,");
    // VALOR_ABERTO is rounded here in every case; the unrounded form exists for the titles-only
    // list. The Null instruction holds the place of the title arm's column, so that the positions
    // still match.
    s << QStringList{
        QStringLiteral("       C.CGC_MATRIZ,"),
        QStringLiteral("       C.SEQUENCIAL_SITUACAO_CLIENTE,"),
        QStringLiteral(
            "       ROUND(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CHE.SEQUENCIAL_CHEQUE_PRE, "
            "TRUNC(SYSDATE)), 2) VALOR_ABERTO,"),
        QStringLiteral("       NULL INSTRUCAO_COBRANCA,"),
    };
    // Ends the column list, so no comma follows. As with titles, the latest date is chosen first
    // and formatted afterwards.
    if (leiturasAgrupadas)
        s << QStringLiteral("       TO_CHAR(LD.DATA_PROX_OCORRENCIA, 'DD/MM/YYYY') DATA_AGENDA");
    else
        s << QStringLiteral("       (SELECT TO_CHAR(MAX(CM.DATA_PROX_OCORRENCIA), 'DD/MM/YYYY')")
          << QStringLiteral("          FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM")
          << QStringLiteral("         WHERE CM.SEQUENCIAL_CHEQUE_PRE = CHE.SEQUENCIAL_CHEQUE_PRE) "
                            "DATA_AGENDA");
    // This arm reads from the cheques in both forms: there is no customer-first order here as the
    // grouped title arm has. A cheque without an agent, or of a company without sales parameters,
    // is left out by the inner joins.
    s << QStringList{
        QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE CHE"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CHE.CODIGO_CLIENTE"),
        QStringLiteral("  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                       "CHE.CODIGO_REPRESENTANTE"),
        QStringLiteral("  JOIN ORLEX_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = CHE.CODIGO_EMPRESA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO ET"),
        QStringLiteral("    ON ET.SEQUENCIAL_ESPECIE_TITULO = CHE.SEQUENCIAL_ESPECIE_TITULO"),
    };
    // The last argument is false because INSTRUCAO_COBRANCA is a constant Null for cheques, so LD
    // needs no instruction column.
    if (leiturasAgrupadas)
        s << JuncaoAgrupada("SEQUENCIAL_CHEQUE_PRE", "CHE.SEQUENCIAL_CHEQUE_PRE", false);
    // Needed with or without LD, since the block and occurrence columns above read HB and OC.
    s << JuncoesCliente("C");
    // The first line is spelled exactly as in the title arm, because the search looks for it in
    // both. A cheque counts as unsettled by its DATA_BAIXA; the arm puts no condition on its open
    // balance, and the detailed report adds one outside.
    s << QStringList{
        QStringLiteral(" WHERE :CRITERIO >= 0"),
        QStringLiteral("   AND CHE.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND CHE.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                       "ORLEX.EMPRESAS_PERMITIDAS EP)"),
    };
    // With the default argument a cheque follows the customer's region, as in the full list; the
    // detailed report passes the agent's region instead.
    s << CondicaoVisibilidade("CHE", regiao);
    // The blocks bear the same names as those of the titles, so opening one by name can reach both
    // arms of a union. Here they test VENCIMENTO and read the chosen cheques under key 2.
    s << QStringList{
        QStringLiteral("   /*EMPRESA(R) AND CHE.CODIGO_EMPRESA IN (SELECT CI.NUMERO FROM "
                       "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 10) EMPRESA(R)*/"),
        QStringLiteral("   /*DIAS_VENCIMENTO(R) AND CHE.VENCIMENTO BETWEEN ::DATA - ::DIAS2 AND "
                       "::DATA - ::DIAS DIAS_VENCIMENTO(R)*/"),
        QStringLiteral("   /*PERIODO_VENCIMENTO(R) AND CHE.VENCIMENTO BETWEEN ::INI_VENCIMENTO AND "
                       "::FIM_VENCIMENTO PERIODO_VENCIMENTO(R)*/"),
        QStringLiteral(
            "   /*REGUA_COBRANCA(R) AND CHE.VENCIMENTO < TRUNC(SYSDATE) REGUA_COBRANCA(R)*/"),
        QStringLiteral("   /*SELECIONADO(R) AND CHE.SEQUENCIAL_CHEQUE_PRE IN (SELECT CI.NUMERO "
                       "FROM ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 2) SELECIONADO(R)*/"),
    };
    // No balance condition closes this arm, unlike that of the titles.
    return s;
}

// The columns every list adds over its rows, and the list order.
QStringList Externo(const QStringList &interno)
{
    // The totals are window functions, so they repeat on the rows without folding them. SALDO adds
    // up SALDO_DEVEDOR within a customer, agent by agent and then by due date: 100 and 50 under
    // one agent and 25 under the next give 100, 150 and 175, so the sum carries on when the same
    // customer returns under another agent. STATUS falls back to "0" when the customer has no
    // situation. SELECIONADO is a constant 0.
    QStringList s{
        QStringLiteral("SELECT X.*,"),
        QStringLiteral("       MIN(X.DATA_VENCIMENTO) OVER () MENOR_DATA_VENCIMENTO,"),
        QStringLiteral("       MAX(X.DATA_VENCIMENTO) OVER () MAIOR_DATA_VENCIMENTO,"),
        QStringLiteral("       NVL((SELECT S.DESCRICAO FROM ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("             WHERE S.SEQUENCIAL_SITUACAO_CLIENTE = "
                       "X.SEQUENCIAL_SITUACAO_CLIENTE), '0') STATUS,"),
        QStringLiteral("       SUM(X.SALDO_DEVEDOR) OVER (PARTITION BY X.RAZAO_SOCIAL_CLIENTE"),
        QStringLiteral("             ORDER BY X.RAZAO_SOCIAL_REPRESENTANTE, X.DATA_VENCIMENTO,"),
        QStringLiteral(
            "                      X.SEQUENCIAL_TITULO_RECEBER, X.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("             ROWS UNBOUNDED PRECEDING) SALDO,"),
        QStringLiteral("       0 SELECIONADO,"),
        QStringLiteral("       USER USUARIO"),
        QStringLiteral("  FROM ("),
    };
    // The inner text goes into brackets as a subquery, so it may be one arm or a union and should
    // bring no order of its own.
    s << interno;
    // The two keys at the end settle ties between documents of one customer and due date, so the
    // order is the same from run to run and agrees with the order in which SALDO was added up.
    s << QStringLiteral("       ) X")
      << QStringLiteral(
             " ORDER BY X.RAZAO_SOCIAL_REPRESENTANTE, X.RAZAO_SOCIAL_CLIENTE, X.DATA_VENCIMENTO,")
      << QStringLiteral("          X.SEQUENCIAL_TITULO_RECEBER, X.SEQUENCIAL_CHEQUE_PRE");
    return s;
}

} // namespace

// The full list of the desk: open titles and unsettled cheques, with the grouped reads in both
// arms. Titles follow the region of their agent and cheques the region of the customer.
QStringList SqlListaAcompanhamento()
{
    // The default Ramo keeps NOME_FANTAZIA, which the union below needs because the cheque arm has
    // that column.
    QStringList interno = RamoTitulos(Ramo());
    interno << QStringLiteral(" UNION ALL ");
    // The argument must go with the Ramo above only for speed: the columns are the same either
    // way.
    interno << RamoCheques(true);
    return Externo(interno);
}

// The detailed report: one row for each document and comment, with at most two comments for a
// document. It goes without Externo, choosing its own columns and order over the same arms.
QStringList SqlRelatorioAcompanhamento(bool cheques)
{
    // The documents as the list selects them (the cheques also under the region of their
    // agent), each with its collection comments outer-joined; a document keeps its two latest
    // comments, one row with empty comment columns when it has none.
    QStringList interno = RamoTitulos(Ramo());
    // Without cheques the statement has the title arm alone, and CHAVE below becomes simply the
    // title key.
    if (cheques)
        interno << QStringLiteral(" UNION ALL ")
                << RamoCheques(true, Visibilidade::RegiaoDoAgente);
    // SALDO is the updated value, while SALDO_DEVEDOR is recomputed as the value less what was
    // received, which is not what the arms mean by that name. BLOQUEIO_CLIENTE is likewise the
    // description of the customer's situation here, not the motive of a block. CONTADOR numbers a
    // document's comments from the latest: comments of 1, 4 and 9 May get 3, 2 and 1, and the
    // first of them is dropped by the outer filter.
    QStringList s{
        QStringLiteral("/*PRG# 3791*/"),
        QStringLiteral("SELECT Y.*"),
        QStringLiteral("  FROM (SELECT X.SEQUENCIAL_CHEQUE_PRE, X.ESPECIE, X.DATA_DE_EMISSAO,"),
        QStringLiteral("               X.ID_ESPECIE_COBRANCA, X.CODIGO_ESPECIE, X.CODIGO_EMPRESA,"),
        QStringLiteral("               X.DOCUMENTO, X.CODIGO_CLIENTE, X.RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("               X.CODIGO_REPRESENTANTE, X.RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("               X.SEQUENCIAL_TITULO_RECEBER, X.VALOR, X.DATA_VENCIMENTO,"),
        QStringLiteral("               X.ATRASO, X.VALOR_RECEBIDO, X.VALOR_ABERTO,"),
        // The branches' SALDO_DEVEDOR is the updated value, rounded to 2.
        QStringLiteral("               X.SALDO_DEVEDOR SALDO,"),
        QStringLiteral("               (SELECT S.DESCRICAO FROM ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("                 WHERE S.SEQUENCIAL_SITUACAO_CLIENTE ="),
        QStringLiteral("                       X.SEQUENCIAL_SITUACAO_CLIENTE) BLOQUEIO_CLIENTE,"),
        QStringLiteral("               CM.ID_COMENTARIO_TITULO_RECEBER, CM.DATA_OCORRENCIA,"),
        QStringLiteral("               CM.COMENTARIO,"),
        QStringLiteral("               X.VALOR - X.VALOR_RECEBIDO SALDO_DEVEDOR,"),
        QStringLiteral("               USER USUARIO,"),
        cheques ? QStringLiteral("               DECODE(X.SEQUENCIAL_CHEQUE_PRE, 0, "
                                 "X.SEQUENCIAL_TITULO_RECEBER, X.SEQUENCIAL_CHEQUE_PRE) CHAVE,")
                : QStringLiteral("               X.SEQUENCIAL_TITULO_RECEBER CHAVE,"),
        // Counted per document (title and cheque key together): a cheque and a title of the
        // same key number are two documents.
        QStringLiteral("               ROW_NUMBER() OVER (PARTITION BY X.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("                                               X.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("                 ORDER BY CM.DATA_OCORRENCIA DESC,"),
        QStringLiteral("                          CM.ID_COMENTARIO_TITULO_RECEBER DESC) CONTADOR"),
        QStringLiteral("          FROM ("),
    };
    // The arms bring columns that the report does not select, such as NOME_FANTAZIA, so the list
    // and the report can share them unchanged.
    s << interno;
    // The cheque key decides which key of the comment is compared, so a title does not pick up the
    // comments of a cheque with the same number. VALOR_ABERTO is already rounded at this point, so
    // a balance of 0.004 counts as 0 and the document goes. CONTADOR is tested one level further
    // out because a window function cannot stand in the WHERE of its own query. A document without
    // comments has a single row, numbered 1.
    s << QStringList{
        QStringLiteral("               ) X"),
        QStringLiteral("          LEFT JOIN ORLEX_FIN.COMENTARIO_TITULO_RECEBER CM"),
        QStringLiteral("            ON (X.SEQUENCIAL_CHEQUE_PRE = 0"),
        QStringLiteral("                AND CM.SEQUENCIAL_TITULO_RECEBER = X.SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("            OR (X.SEQUENCIAL_CHEQUE_PRE <> 0"),
        QStringLiteral("                AND CM.SEQUENCIAL_CHEQUE_PRE = X.SEQUENCIAL_CHEQUE_PRE)"),
        QStringLiteral("         WHERE X.VALOR_ABERTO <> 0) Y"),
        QStringLiteral(" WHERE Y.CONTADOR <= 2"),
        QStringLiteral(" ORDER BY Y.RAZAO_SOCIAL_REPRESENTANTE, Y.RAZAO_SOCIAL_CLIENTE, "
                       "Y.DATA_VENCIMENTO,"),
        QStringLiteral("          Y.SEQUENCIAL_TITULO_RECEBER, Y.SEQUENCIAL_CHEQUE_PRE, "
                       "Y.CONTADOR"),
    };
    return s;
}

namespace {

// The documents of one kind as the reports restrict them: unsettled, of a permitted company
// with sales parameters, visible to the user (the agent's region under "R"), of the agent asked
// and inside the active blocks; D is the document's alias and vencimento its due date.
QStringList DocumentosDoRelatorio(bool titulos)
{
    // The returned text starts at FROM and ends inside the WHERE: the caller writes the column
    // list before it and a GROUP BY or a closing bracket after it. The aliases T and CHE are
    // therefore part of the agreement with the callers.
    const QString d = titulos ? QStringLiteral("T") : QStringLiteral("CHE");
    // The due date has a different column name in each table, so the blocks below take it as an
    // argument.
    const QString venc = titulos ? QStringLiteral("T.DATA_VENCIMENTO") : QStringLiteral("CHE.VENCIMENTO");
    // PV and C are joined although the callers take no column from them: the visibility condition
    // reads both.
    QStringList s{
        titulos ? QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T")
                : QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE CHE"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = %1.CODIGO_CLIENTE").arg(d),
        QStringLiteral("  JOIN ORLEX_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = %1.CODIGO_EMPRESA").arg(d),
        QStringLiteral(" WHERE :CRITERIO >= 0"),
        QStringLiteral("   AND %1.DATA_BAIXA IS NULL").arg(d),
        QStringLiteral("   AND %1.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                       "ORLEX.EMPRESAS_PERMITIDAS EP)").arg(d),
    };
    // Both kinds use the agent's region here, as in the detailed report, so the two reports cover
    // cheques by the same rule.
    s << CondicaoVisibilidade(titulos ? "T" : "CHE", Visibilidade::RegiaoDoAgente);
    // The blocks have the names and bounds of those in the lists, except that there is no
    // SELECIONADO, so a selection made by key does not narrow this report.
    s << QStringList{
        QStringLiteral("   /*EMPRESA(R) AND %1.CODIGO_EMPRESA IN (SELECT CI.NUMERO FROM "
                       "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 10) EMPRESA(R)*/").arg(d),
        QStringLiteral("   /*DIAS_VENCIMENTO(R) AND %1 BETWEEN ::DATA - ::DIAS2 AND "
                       "::DATA - ::DIAS DIAS_VENCIMENTO(R)*/").arg(venc),
        QStringLiteral("   /*PERIODO_VENCIMENTO(R) AND %1 BETWEEN ::INI_VENCIMENTO "
                       "AND ::FIM_VENCIMENTO PERIODO_VENCIMENTO(R)*/").arg(venc),
        QStringLiteral("   /*REGUA_COBRANCA(R) AND %1 < TRUNC(SYSDATE) REGUA_COBRANCA(R)*/").arg(venc),
    };
    return s;
}

} // namespace

// The summary report: one row for each customer and agent. Delay lines and pending lines are
// stacked with zeros in the columns they do not fill, added up by customer and agent, and joined
// to the customer's global position. The flag brings cheques into the pending lines and also
// changes how that position is computed.
QStringList SqlRelatorioSintetico(bool cheques)
{
    // The four value expressions are kept as text so that the pending lines and the global
    // position compute them alike. As in the arms of the list, titles are valued at SYSDATE and
    // cheques at TRUNC(SYSDATE).
    const QString abertoT = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    const QString atualizadoT = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    const QString abertoC = QStringLiteral(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CHE.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))");
    const QString atualizadoC = QStringLiteral(
        "ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO(CHE.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE))");
    // A pending line: the documents whose open and updated values are both non-zero, one line
    // per customer, agent, number, value and open value.
    const auto pendencia = [&](bool titulos) {
        // The count and the updated value are taken over the whole group, while the value and the
        // open value are part of the grouping key and appear once. Two documents with the same
        // number, value 100, open 40 and updated 45 give one line with count 2, value 100, open 40
        // and updated 90. ATRASO is 0 so that the MAX of the outer query takes the delay from the
        // delay lines.
        QStringList p{
            QStringLiteral("SELECT P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE, 0 ATRASO,"),
            QStringLiteral("       COUNT(*) ATRASO_PENDENCIA, P.VALOR VALOR_PENDENCIA,"),
            QStringLiteral("       ROUND(P.ABERTO, 2) TOTAL_ABERTO,"),
            QStringLiteral("       ROUND(SUM(P.ATUALIZADO), 2) TOTAL_ATUALIZADO"),
            titulos ? QStringLiteral("  FROM (SELECT T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE, "
                                     "T.NUMERO_TITULO NUMERO, T.VALOR,")
                    : QStringLiteral("  FROM (SELECT CHE.CODIGO_CLIENTE, CHE.CODIGO_REPRESENTANTE, "
                                     "CHE.NUMERO_CHEQUE NUMERO, CHE.VALOR,"),
            QStringLiteral("               %1 ABERTO, %2 ATUALIZADO")
                .arg(titulos ? abertoT : abertoC, titulos ? atualizadoT : atualizadoC),
        };
        // Supplies the FROM and WHERE of the inner query, whose column list ends just above.
        p << DocumentosDoRelatorio(titulos);
        // The values are tested out here because the inner WHERE cannot use the names ABERTO and
        // ATUALIZADO, and repeating the expressions there would compute them again. The test sees
        // unrounded values: 0.004 passes and is then shown as 0.00.
        p << QStringLiteral("       ) P")
          << QStringLiteral(" WHERE P.ABERTO <> 0 AND P.ATUALIZADO <> 0")
          << QStringLiteral(" GROUP BY P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE, P.NUMERO, P.VALOR, "
                            "P.ABERTO");
        // The columns are seven and follow the order of the delay line below, which comes first in
        // the union and gives it the names.
        return p;
    };
    // With reference date 11 March a title due on 1 March gives 10 and one due on 20 March gives
    // 0. The zeros in the other columns leave the sums of the pending lines untouched. No balance
    // is tested here, so an unsettled title brings its customer and agent into the report even
    // when it has no pending line.
    QStringList linhas{
        // The delay line: the greatest delay of a title from the reference date, 0 when not due.
        QStringLiteral("SELECT T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE,"),
        QStringLiteral("       MAX(CASE WHEN TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - "
                       "TRUNC(T.DATA_VENCIMENTO) > 0"),
        QStringLiteral("                THEN TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - "
                       "TRUNC(T.DATA_VENCIMENTO) ELSE 0 END) ATRASO,"),
        QStringLiteral("       0 ATRASO_PENDENCIA, 0 VALOR_PENDENCIA, 0 TOTAL_ABERTO, "
                       "0 TOTAL_ATUALIZADO"),
    };
    // Titles alone feed the delay: with cheques included, a late cheque adds to the pending
    // amounts and not to ATRASO.
    linhas << DocumentosDoRelatorio(true);
    // The grouping is finer than the report needs; the outer query takes the greatest of these
    // maxima, and the maximum of maxima is the same.
    linhas << QStringLiteral(" GROUP BY T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE, T.NUMERO_TITULO, "
                             "T.VALOR");
    // UNION ALL matters here: two equal pending lines are separate amounts, and a plain UNION
    // would merge them and lose one from the sums.
    linhas << QStringLiteral(" UNION ALL") << pendencia(true);
    if (cheques)
        linhas << QStringLiteral(" UNION ALL") << pendencia(false);

    // The customer's global open position.
    QStringList global;
    // Neither form applies the visibility, the permitted companies or the blocks: this is the
    // customer's position as a whole. With cheques, each kind enters only when its own rounded sum
    // is above 0: titles at -20 and cheques at 50 give 50, not 30. Without cheques the titles are
    // tested one by one, and the criterion's window is written out with live parameters; under
    // criterion 0 with DATA 31 March, DIAS 5 and DIAS2 10 it takes due dates from 21 to 26 March.
    if (cheques)
        global = QStringList{
            QStringLiteral("SELECT GX.CODIGO_CLIENTE, SUM(GX.ABERTO) VALOR_ABERTO,"),
            QStringLiteral("       SUM(GX.ATUALIZADO) VALOR_ATUALIZADO, SUM(GX.QTDE) QUANTIDADE"),
            QStringLiteral("  FROM (SELECT T.CODIGO_CLIENTE, SUM(ROUND(%1, 2)) ABERTO,").arg(abertoT),
            QStringLiteral("               SUM(ROUND(%1, 2)) ATUALIZADO, COUNT(*) QTDE").arg(atualizadoT),
            QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T"),
            QStringLiteral("         WHERE T.DATA_BAIXA IS NULL"),
            QStringLiteral("         GROUP BY T.CODIGO_CLIENTE"),
            QStringLiteral("        HAVING SUM(ROUND(%1, 2)) > 0").arg(abertoT),
            QStringLiteral("        UNION ALL"),
            QStringLiteral("        SELECT CHE.CODIGO_CLIENTE, SUM(ROUND(%1, 2)),").arg(abertoC),
            QStringLiteral("               SUM(ROUND(%1, 2)), COUNT(*)").arg(atualizadoC),
            QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CHE"),
            QStringLiteral("         WHERE CHE.DATA_BAIXA IS NULL"),
            QStringLiteral("         GROUP BY CHE.CODIGO_CLIENTE"),
            QStringLiteral("        HAVING SUM(ROUND(%1, 2)) > 0) GX").arg(abertoC),
            QStringLiteral(" GROUP BY GX.CODIGO_CLIENTE"),
        };
    else
        // Only the titles with open and updated values above 0 inside the criterion's window
        // (under the ruler, the titles due before today).
        global = QStringList{
            QStringLiteral("SELECT GW.CODIGO_CLIENTE, SUM(ROUND(GW.ABERTO, 2)) VALOR_ABERTO,"),
            QStringLiteral("       SUM(ROUND(GW.ATUALIZADO, 2)) VALOR_ATUALIZADO, COUNT(*) QUANTIDADE"),
            QStringLiteral("  FROM (SELECT T.CODIGO_CLIENTE, %1 ABERTO, %2 ATUALIZADO")
                .arg(abertoT, atualizadoT),
            QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER T"),
            QStringLiteral("         WHERE T.DATA_BAIXA IS NULL"),
            QStringLiteral("           AND ((:CRITERIO = 0 AND TRUNC(:DATA) - TRUNC(T.DATA_VENCIMENTO)"),
            QStringLiteral("                                   BETWEEN :DIAS AND :DIAS2)"),
            QStringLiteral("                OR (:CRITERIO = 1 AND T.DATA_VENCIMENTO"),
            QStringLiteral("                                   BETWEEN :INI_VENCIMENTO AND :FIM_VENCIMENTO)"),
            QStringLiteral("                OR (:CRITERIO = 2 AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)))) GW"),
            QStringLiteral(" WHERE GW.ABERTO > 0 AND GW.ATUALIZADO > 0"),
            QStringLiteral(" GROUP BY GW.CODIGO_CLIENTE"),
        };

    // The amounts ending in REPRESENTANTE are window sums over the finished rows, so each row of
    // an agent carries that agent's total and a reader must not add them up again. ATRASO is
    // combined with MAX and the amounts with SUM: a delay line with 12 and a pending line of 100
    // become one row with both.
    QStringList s{
        cheques ? QStringLiteral("/*PRG# 3498*/") : QStringLiteral("/* */"),
        QStringLiteral("SELECT G.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral("       G.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("       G.ATRASO_PENDENCIA, G.VALOR_PENDENCIA, G.TOTAL_ABERTO, G.TOTAL_ATUALIZADO,"),
        QStringLiteral("       G.ATRASO,"),
        QStringLiteral("       SUM(G.VALOR_PENDENCIA) OVER (PARTITION BY G.CODIGO_REPRESENTANTE) "
                       "VALOR_PENDENCIA_REPRESENTANTE,"),
        QStringLiteral("       SUM(G.TOTAL_ABERTO) OVER (PARTITION BY G.CODIGO_REPRESENTANTE) "
                       "TOTAL_ABERTO_REPRESENTANTE,"),
        QStringLiteral("       SUM(G.TOTAL_ATUALIZADO) OVER (PARTITION BY G.CODIGO_REPRESENTANTE) "
                       "TOTAL_ATUALIZADO_REPRESENTANTE,"),
        QStringLiteral("       SUM(G.ATRASO_PENDENCIA) OVER (PARTITION BY G.CODIGO_REPRESENTANTE) "
                       "ATRASO_PENDENCIA_REPRESENTANTE,"),
        QStringLiteral("       GP.VALOR_ABERTO, GP.VALOR_ATUALIZADO, GP.QUANTIDADE,"),
        QStringLiteral("       NVL(S.DESCRICAO, '0') BLOQUEIO_CLIENTE,"),
        QStringLiteral("       USER USUARIO"),
        QStringLiteral("  FROM (SELECT L.CODIGO_CLIENTE, L.CODIGO_REPRESENTANTE,"),
        QStringLiteral("               SUM(L.ATRASO_PENDENCIA) ATRASO_PENDENCIA,"),
        QStringLiteral("               SUM(L.VALOR_PENDENCIA) VALOR_PENDENCIA,"),
        QStringLiteral("               SUM(L.TOTAL_ABERTO) TOTAL_ABERTO,"),
        QStringLiteral("               SUM(L.TOTAL_ATUALIZADO) TOTAL_ATUALIZADO,"),
        QStringLiteral("               MAX(L.ATRASO) ATRASO"),
        QStringLiteral("          FROM ("),
    };
    s << linhas;
    // This grouping must come before the window sums above, which run over G. The joins to
    // customer and agent are inner, so a line without an agent does not reach the report.
    s << QStringLiteral("               ) L")
      << QStringLiteral("         GROUP BY L.CODIGO_CLIENTE, L.CODIGO_REPRESENTANTE) G")
      << QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = G.CODIGO_CLIENTE")
      << QStringLiteral("  JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                        "G.CODIGO_REPRESENTANTE")
      << QStringLiteral("  JOIN (");
    // Either form of the position gives one row for a customer, so the join does not repeat the
    // rows of G.
    s << global;
    // GP is an inner join too: a customer without a positive position, or in the form without
    // cheques with nothing inside the window, is missing from the report altogether. The situation
    // is optional and reads "0" when there is none.
    s << QStringLiteral("       ) GP ON GP.CODIGO_CLIENTE = G.CODIGO_CLIENTE")
      << QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S")
      << QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE")
      << QStringLiteral(" ORDER BY R.RAZAO_SOCIAL, C.RAZAO_SOCIAL");
    return s;
}

// The titles-only list: the title arm by itself inside the same outer query, so the totals, the
// running balance and the order are those of the full list.
QStringList SqlListaTitulos()
{
    // Starts from the defaults, so the grouped, customer-first reading stays on.
    Ramo r;
    r.NomeFantasia = false;
    // Rounding is left to the reader of this list, which may meet balances with more than two
    // decimals; SALDO_DEVEDOR is still rounded to 2.
    r.ArredondaAberto = false;
    // The full list uses the agent's region for titles, so under "R" this list can show titles
    // whose agent does not work in the customer's region.
    r.Regiao = Visibilidade::RegiaoDoCliente;
    return Externo(RamoTitulos(r));
}

// The text keeps the column list and joins of the arms but swaps most of the WHERE. The parameters
// of the visibility condition (:REGIAO, :REPRESENTANTE, :CODIGO_EQUIPE_VENDA) therefore vanish,
// while :CRITERIO and :DATA remain, as the delay and the first condition read them.
QStringList SqlPesquisaTitulos()
{
    // The title search: overdue documents of the document number, customer and company
    // asked; with a chosen company (EMPRESA = 1) the region rights do not apply.
    auto ramo = [](bool titulos) {
        Ramo r;
        // With few documents expected, the grouped subqueries over whole tables would cost more
        // than they save, so the arm starts from the titles and looks up the rest for each one.
        r.LeiturasAgrupadas = false;
        QStringList s = titulos ? RamoTitulos(r) : RamoCheques(false);
        const QString t = titulos ? QStringLiteral("T") : QStringLiteral("CHE");
        const QString vencimento =
            titulos ? QStringLiteral("T.DATA_VENCIMENTO") : QStringLiteral("CHE.VENCIMENTO");
        // The cheque number is compared as text, in the same form in which the list shows it as
        // DOCUMENTO.
        const QString documento = titulos ? QStringLiteral("T.NUMERO_TITULO")
                                          : QStringLiteral("TO_CHAR(CHE.NUMERO_CHEQUE)");
        // Everything from the visibility on is replaced by the search's conditions, and the
        // document's own conditions come first, so that a search for one document computes
        // nothing for the others.
        const int corte =
            int(s.indexOf(QStringLiteral("   AND ((PV.FILTRO_DIGITACAO_PEDIDO = 'E'")));
        // This is the position just behind the WHERE line. Both searches compare whole list
        // entries, so the marks must stay separate entries, spelled as the arms write them. With
        // the WHERE at entry 60 and the visibility at 63, onde is 61 and the two entries kept
        // between the marks are the settled date and the permitted companies.
        const int onde = int(s.indexOf(QStringLiteral(" WHERE :CRITERIO >= 0"))) + 1;
        // The pieces are the arm up to and including WHERE, the search's conditions, and the two
        // kept ones. A Null document, or a customer or company of 0, switches its condition off.
        // Balance and blocks lay behind the cut and are gone from s.
        s = s.mid(0, onde) +
            QStringList{
                QStringLiteral("   AND (:DOCUMENTO IS NULL OR %1 = :DOCUMENTO)").arg(documento),
                QStringLiteral(
                    "   AND (:CODIGO_CLIENTE = 0 OR %1.CODIGO_CLIENTE = :CODIGO_CLIENTE)")
                    .arg(t),
                QStringLiteral(
                    "   AND (:CODIGO_EMPRESA = 0 OR %1.CODIGO_EMPRESA = :CODIGO_EMPRESA)")
                    .arg(t),
            } +
            s.mid(onde, corte - onde);
        // A document due today is included, and those due later are not; TRUNC on both sides
        // leaves the time of day out of it.
        s << QStringLiteral("   AND TRUNC(%1) <= TRUNC(SYSDATE)").arg(vencimento);
        // The cut removed the arm's own balance condition, so it is put back here, behind the
        // cheaper tests on the title. Cheques had none and get none.
        if (titulos)
            s << CondicaoTituloAberto();
        // Repeats the agent's region rule without asking for the company's
        // FILTRO_DIGITACAO_PEDIDO, so it applies to companies under "E" as well. The user's
        // VISUALIZAR_REGIOES opens the regions of other users in the same way. Note that :EMPRESA
        // is a switch, while :CODIGO_EMPRESA is the company's number.
        s << QStringLiteral("   AND (:EMPRESA = 1")
          << QStringLiteral("        OR EXISTS (SELECT 1 FROM ORLEX_FIN.REGIAO_USUARIO RU")
          << QStringLiteral("                     JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR")
          << QStringLiteral("                       ON RR.SEQUENCIAL_REGIAO_VENDA = "
                            "RU.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral(
                 "                    WHERE RU.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral(
                 "                      AND RR.CODIGO_REPRESENTANTE = %1.CODIGO_REPRESENTANTE")
                 .arg(t)
          << QStringLiteral("                      AND (RU.USERNAME = USER")
          << QStringLiteral(
                 "                           OR (SELECT NVL(MAX(F.VISUALIZAR_REGIOES), 0)")
          << QStringLiteral("                                 FROM ORLEX_RH.FUNCIONARIO F")
          << QStringLiteral("                                WHERE F.USERNAME = USER) = 1)))");
        return s;
    };
    // Titles come first as in the full list; both arms carry NOME_FANTAZIA, so their columns
    // agree.
    QStringList interno = ramo(true);
    interno << QStringLiteral(" UNION ALL ");
    interno << ramo(false);
    return Externo(interno);
}

// The active bands of the collection ruler, in order of their first day.
QStringList SqlFaixasRegua()
{
    // INDICE numbers the bands from 1 without gaps, because inactive ones are filtered before the
    // numbering, and MAIOR_INDICE repeats the number of the last one on each row. A band from 1 to
    // 30 reads "1 - 30" in DESCRICAO_DIAS and "1 .. 30" in INTERVALO_DIAS. The first form has the
    // same shape as the text that SqlAcaoRealizar compares with :FAIXA. QTDE_TITULO is a constant
    // 0.
    return {
        QStringLiteral("SELECT P.ID_PARAMETRO_REGUA_COBRANCA, P.DESCRICAO, P.DIAS_ATRASO_INICIAL,"),
        QStringLiteral("       P.DIAS_ATRASO_FINAL, P.ATIVA,"),
        QStringLiteral(
            "       P.DIAS_ATRASO_INICIAL || ' - ' || P.DIAS_ATRASO_FINAL DESCRICAO_DIAS,"),
        QStringLiteral(
            "       P.DIAS_ATRASO_INICIAL || ' .. ' || P.DIAS_ATRASO_FINAL INTERVALO_DIAS,"),
        QStringLiteral("       ROW_NUMBER() OVER (ORDER BY P.DIAS_ATRASO_INICIAL, "
                       "P.ID_PARAMETRO_REGUA_COBRANCA) INDICE,"),
        QStringLiteral("       COUNT(*) OVER () MAIOR_INDICE,"),
        QStringLiteral("       0 QTDE_TITULO"),
        QStringLiteral("  FROM ORLEX_FIN.PARAMETRO_REGUA_COBRANCA P"),
        QStringLiteral(" WHERE P.ATIVA = 1"),
        QStringLiteral(" ORDER BY P.DIAS_ATRASO_INICIAL, P.ID_PARAMETRO_REGUA_COBRANCA"),
    };
}

// The routines set for one band of the ruler, with a mark on those already carried out for the
// given title or cheque.
QStringList SqlAcaoRealizar()
{
    // The band is found by its text, so :FAIXA must be written as here, "1 - 30" with single
    // spaces; active bands with the same days all match. ACAO_REALIZADA is 1 when a comment of the
    // document names the routine of this band. The document is given by one key above 0; with both
    // at 0 nothing counts as done. EXISTS keeps a routine on one row however many comments it has.
    return {
        QStringLiteral("SELECT P.DIAS_ATRASO_INICIAL || ' - ' || P.DIAS_ATRASO_FINAL FAIXA,"),
        QStringLiteral("       R.ID_ROTINA_COBRANCA, R.ACAO_REALIZAR, R.COMENTARIO_REALIZADO,"),
        QStringLiteral("       R.DIAS_PROXIMO_CONTATO, PR.ID_PARAM_REGUA_COBRANCA_ROTINA,"),
        QStringLiteral(
            "       CASE WHEN EXISTS (SELECT 1 FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER C"),
        QStringLiteral("                          WHERE C.ID_PARAM_REGUA_COBRANCA_ROTINA = "
                       "PR.ID_PARAM_REGUA_COBRANCA_ROTINA"),
        QStringLiteral("                            AND ((:SEQUENCIAL_TITULO_RECEBER > 0"),
        QStringLiteral("                                  AND C.SEQUENCIAL_TITULO_RECEBER = "
                       ":SEQUENCIAL_TITULO_RECEBER)"),
        QStringLiteral("                                 OR (:SEQUENCIAL_CHEQUE_PRE > 0"),
        QStringLiteral("                                  AND C.SEQUENCIAL_CHEQUE_PRE = "
                       ":SEQUENCIAL_CHEQUE_PRE)))"),
        QStringLiteral("            THEN 1 ELSE 0 END ACAO_REALIZADA,"),
        QStringLiteral("       0 REGISTRAR_ACAO"),
        QStringLiteral("  FROM ORLEX_FIN.PARAM_REGUA_COBRANCA_ROTINA PR"),
        QStringLiteral("  JOIN ORLEX_FIN.PARAMETRO_REGUA_COBRANCA P"),
        QStringLiteral("    ON P.ID_PARAMETRO_REGUA_COBRANCA = PR.ID_PARAMETRO_REGUA_COBRANCA"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.ROTINA_COBRANCA R ON R.ID_ROTINA_COBRANCA = PR.ID_ROTINA_COBRANCA"),
        QStringLiteral(" WHERE P.ATIVA = 1"),
        QStringLiteral("   AND P.DIAS_ATRASO_INICIAL || ' - ' || P.DIAS_ATRASO_FINAL = :FAIXA"),
        QStringLiteral(" ORDER BY P.DIAS_ATRASO_INICIAL, R.ID_ROTINA_COBRANCA"),
    };
}

// The comments of one title or cheque. The list shows the first 200 characters, and the whole
// text is read for the record form, so that a change never cuts a longer comment.
QStringList SqlComentarios()
{
    // The WHERE has only a mark behind it, so the text is not valid SQL until FILTRATITULOCHEQUE
    // is replaced by a condition. The second mark may stay, and what replaces it has to begin with
    // AND. The key in the order puts the newer of two comments of the same date first.
    return {
        QStringLiteral("SELECT C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA,"),
        QStringLiteral("       SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO_RESUMO, C.COMENTARIO,"),
        QStringLiteral(
            "       C.USUARIO, C.ID_COMENTARIO_TITULO_RECEBER, C.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("       C.ID_PARAM_REGUA_COBRANCA_ROTINA"),
        QStringLiteral("  FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER C"),
        QStringLiteral(" WHERE /*FILTRATITULOCHEQUE*/"),
        QStringLiteral("   /*FILTRAPORREPRESENTANTE*/"),
        QStringLiteral(" ORDER BY C.DATA_OCORRENCIA DESC, C.ID_COMENTARIO_TITULO_RECEBER DESC"),
    };
}

// Writes one comment. The parameters bear the names of the columns that SqlComentarios reads, so
// the fields of its rows can be bound by name.
QStringList SqlComentarioInsert()
{
    // The key is bound like the other values, so it must be known before the insert. A comment
    // carries both a title key and a cheque key, and the lists look it up by either.
    return {
        QStringLiteral("INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER"),
        QStringLiteral("  (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO,"),
        QStringLiteral(
            "   DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, USUARIO, ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("   SEQUENCIAL_CHEQUE_PRE, ID_PARAM_REGUA_COBRANCA_ROTINA)"),
        QStringLiteral("VALUES"),
        QStringLiteral(
            "  (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :COMENTARIO,"),
        QStringLiteral(
            "   :DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA, :USUARIO, :ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("   :SEQUENCIAL_CHEQUE_PRE, :ID_PARAM_REGUA_COBRANCA_ROTINA)"),
    };
}

// Rewrites one comment, found by the key it had when it was read.
QStringList SqlComentarioModify()
{
    // The key is among the columns set, so the WHERE needs the old value to find the row if it
    // changed. The band's routine is not set, so the stored link survives an edit. The WHERE entry
    // has no leading space: the lines must be joined with a line break or a space, or it would run
    // into the parameter before it.
    return {
        QStringLiteral("UPDATE ORLEX_FIN.COMENTARIO_TITULO_RECEBER SET"),
        QStringLiteral("  ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_TITULO_RECEBER,"),
        QStringLiteral("  SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("  COMENTARIO = :COMENTARIO,"),
        QStringLiteral("  DATA_OCORRENCIA = :DATA_OCORRENCIA,"),
        QStringLiteral("  DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA,"),
        QStringLiteral("  USUARIO = :USUARIO,"),
        QStringLiteral("  ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("  SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
    };
}

// Removes one comment by the key it was read with; an edit of that field not yet saved does not
// redirect the deletion.
QStringList SqlComentarioDelete()
{
    return {
        QStringLiteral("DELETE FROM ORLEX_FIN.COMENTARIO_TITULO_RECEBER"),
        QStringLiteral(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
    };
}

// The credit summary of one customer: a single row of amounts, each found by its own subquery over
// DUAL, so there is a row even for a customer without documents.
QStringList SqlResumoCliente()
{
    // Kept apart because three sums use the same balance expression; the alias T in it must match
    // the subqueries below.
    const QString aberto = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    // SUM over no rows is Null and would make the whole difference Null, so each part goes through
    // NVL. The balance takes in titles and cheques, while the two overdue amounts are of titles
    // alone. The outer level exists because DISPONIVEL_COMPRA uses names defined inside X: a limit
    // of 1000, a balance of 600 and pending orders of 150 leave 250, and the result may be
    // negative. VALOR_ATRASO_DIAS is the part of the overdue amount inside the chosen days or
    // period.
    return {
        QStringLiteral(
            "SELECT X.VALOR_SALDO, X.VALOR_ATRASO, X.VALOR_ATRASO_DIAS, X.LIMITE_CREDITO,"),
        QStringLiteral(
            "       X.LIMITE_CREDITO - X.VALOR_SALDO - X.PEDIDOS_PENDENTES DISPONIVEL_COMPRA"),
        QStringLiteral("  FROM (SELECT"),
        QStringLiteral("         NVL((SELECT SUM(%1) FROM ORLEX_FIN.TITULO_RECEBER T").arg(aberto),
        QStringLiteral("               WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.DATA_BAIXA "
                       "IS NULL), 0)"),
        QStringLiteral(
            "         + NVL((SELECT "
            "SUM(ORLEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(CH.SEQUENCIAL_CHEQUE_PRE, TRUNC(SYSDATE)))"),
        QStringLiteral("                  FROM ORLEX_FIN.CHEQUE_PRE CH"),
        QStringLiteral("                 WHERE CH.CODIGO_CLIENTE = :CODIGO_CLIENTE AND "
                       "CH.DATA_BAIXA IS NULL), 0) VALOR_SALDO,"),
        QStringLiteral("         NVL((SELECT SUM(%1) FROM ORLEX_FIN.TITULO_RECEBER T").arg(aberto),
        QStringLiteral(
            "               WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("                 AND T.DATA_VENCIMENTO < DECODE(:CRITERIO, 0, :DATA, "
                       "SYSDATE)), 0) VALOR_ATRASO,"),
        QStringLiteral("         NVL((SELECT SUM(%1) FROM ORLEX_FIN.TITULO_RECEBER T").arg(aberto),
        QStringLiteral(
            "               WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("                 AND ((:CRITERIO = 0 AND :DATA - T.DATA_VENCIMENTO BETWEEN "
                       ":DIAS AND :DIAS2"),
        QStringLiteral("                       AND T.DATA_VENCIMENTO < :DATA)"),
        QStringLiteral("                      OR (:CRITERIO <> 0"),
        QStringLiteral("                       AND T.DATA_VENCIMENTO BETWEEN :INI_VENCIMENTO AND "
                       ":FIM_VENCIMENTO"),
        QStringLiteral(
            "                       AND T.DATA_VENCIMENTO < SYSDATE))), 0) VALOR_ATRASO_DIAS,"),
        QStringLiteral("         NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) "
                       "LIMITE_CREDITO,"),
        QStringLiteral("         NVL(ORLEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:CODIGO_CLIENTE, 0, "
                       "0), 0) PEDIDOS_PENDENTES"),
        QStringLiteral("         FROM DUAL) X"),
    };
}

// The same summary for the customer's network; it returns the same five columns as
// SqlResumoCliente, so one reader can show either.
QStringList SqlResumoRede()
{
    const QString aberto = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    // The network is made of the customers with the same CGC_MATRIZ as the given one, itself
    // included. A Null CGC_MATRIZ equals nothing, not even itself, so the overdue amounts are then
    // 0.
    const QString rede = QStringLiteral(
        "T.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE R, ORLEX_FIN.CLIENTE M"
        " WHERE M.CODIGO_CLIENTE = :CODIGO_CLIENTE AND R.CGC_MATRIZ = M.CGC_MATRIZ)");
    // The balance comes from PKG_CLIENTE.VALOR_DEBITO instead of a sum written here, and only the
    // two overdue amounts use the network condition. In place of pending orders it subtracts the
    // LIMITE_PEDIDO of the customer whose CGC is the CGC_MATRIZ; MAX keeps that to one value
    // should several match. The period compares TRUNC of the due date, so a time of day on its
    // last date does not push a title out.
    return {
        QStringLiteral(
            "SELECT X.VALOR_SALDO, X.VALOR_ATRASO, X.VALOR_ATRASO_DIAS, X.LIMITE_CREDITO,"),
        QStringLiteral(
            "       X.LIMITE_CREDITO - X.VALOR_SALDO - X.LIMITE_PEDIDO DISPONIVEL_COMPRA"),
        QStringLiteral("  FROM (SELECT"),
        QStringLiteral(
            "         NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(:CODIGO_CLIENTE), 0) VALOR_SALDO,"),
        QStringLiteral("         NVL((SELECT SUM(%1) FROM ORLEX_FIN.TITULO_RECEBER T").arg(aberto),
        QStringLiteral("               WHERE %1 AND T.DATA_BAIXA IS NULL").arg(rede),
        QStringLiteral("                 AND T.DATA_VENCIMENTO < DECODE(:CRITERIO, 0, :DATA, "
                       "SYSDATE)), 0) VALOR_ATRASO,"),
        QStringLiteral("         NVL((SELECT SUM(%1) FROM ORLEX_FIN.TITULO_RECEBER T").arg(aberto),
        QStringLiteral("               WHERE %1 AND T.DATA_BAIXA IS NULL").arg(rede),
        QStringLiteral(
            "                 AND T.DATA_VENCIMENTO < DECODE(:CRITERIO, 0, :DATA, SYSDATE)"),
        QStringLiteral("                 AND ((:CRITERIO = 0 AND :DATA - T.DATA_VENCIMENTO BETWEEN "
                       ":DIAS AND :DIAS2)"),
        QStringLiteral("                      OR (:CRITERIO <> 0"),
        QStringLiteral("                       AND TRUNC(T.DATA_VENCIMENTO) BETWEEN "
                       ":INI_VENCIMENTO AND :FIM_VENCIMENTO))), 0)"),
        QStringLiteral("           VALOR_ATRASO_DIAS,"),
        QStringLiteral("         NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(:CODIGO_CLIENTE), 0) "
                       "LIMITE_CREDITO,"),
        QStringLiteral("         NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ORLEX_FIN.CLIENTE M, "
                       "ORLEX_FIN.CLIENTE F"),
        QStringLiteral("               WHERE F.CODIGO_CLIENTE = :CODIGO_CLIENTE AND M.CGC = "
                       "F.CGC_MATRIZ), 0) LIMITE_PEDIDO"),
        QStringLiteral("         FROM DUAL) X"),
    };
}

namespace {

// The customer's open titles, in the companies the user may use and the region and agent of
// the filters, with their days overdue; the earlier-due-dates list and its count share it.
QStringList TitulosDoCliente(bool servidoPeloAgente)
{
    // Begins at FROM and ends inside the WHERE, for the callers to complete on both sides. The
    // region rule is stricter than in the lists: it accepts the user's own regions alone, without
    // VISUALIZAR_REGIOES and whatever the company's sales parameters say. The agent is joined with
    // LEFT, so a title without one is kept unless the agent filter or the test below asks for it.
    QStringList s{
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                       "T.CODIGO_REPRESENTANTE"),
        QStringLiteral(" WHERE T.CODIGO_CLIENTE = :CLIENTE"),
        QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND ORLEX.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1"),
        QStringLiteral("   AND (:REGIAO = 0 OR C.SEQUENCIAL_REGIAO_VENDA = :REGIAO)"),
        QStringLiteral("   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("                                       FROM ORLEX_FIN.REGIAO_USUARIO RU"),
        QStringLiteral("                                      WHERE RU.USERNAME = USER)"),
        QStringLiteral("   AND (:REPRESENTANTE = 0 OR T.CODIGO_REPRESENTANTE = :REPRESENTANTE)"),
    };
    // The agent must be assigned to this customer and also work in the customer's region. The list
    // asks for this and the count does not. EXISTS avoids repeating the title when the assignment
    // has several rows.
    if (servidoPeloAgente)
        s << QStringLiteral("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR")
          << QStringLiteral("                 JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR")
          << QStringLiteral(
                 "                   ON RR.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE")
          << QStringLiteral("                WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE")
          << QStringLiteral(
                 "                  AND CR.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE")
          << QStringLiteral(
                 "                  AND RR.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA)");
    return s;
}

} // namespace

// Tells whether the customer has open titles due before the filtered range; despite its name it
// returns the key of one title or no row at all, not a number of titles.
QStringList SqlContaVencimentosAnteriores()
{
    QStringList s{QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER")};
    s << TitulosDoCliente(false);
    // The limits here are blocks, so with none opened an open title of the customer is enough.
    // DIAS_VENCIMENTO keeps delays above 0 and below DIAS: with DATA 31 March and DIAS 5, due
    // dates from 27 to 30 March. The ROWNUM line stands outside the marks and lets the reading
    // stop at the first match.
    s << QStringLiteral("   /*EMPRESA(R) AND T.CODIGO_EMPRESA IN (SELECT CI.NUMERO FROM "
                        "ORLEX.CLAUSULA_IN CI WHERE CI.CHAVE = 10) EMPRESA(R)*/")
      << QStringLiteral("   /*DIAS_VENCIMENTO(R) AND TRUNC(::DATA) - TRUNC(T.DATA_VENCIMENTO) > 0")
      << QStringLiteral(
             "       AND TRUNC(::DATA) - TRUNC(T.DATA_VENCIMENTO) < ::DIAS DIAS_VENCIMENTO(R)*/")
      << QStringLiteral("   /*PERIODO_VENCIMENTO(R) AND T.DATA_VENCIMENTO < ::INI_VENCIMENTO")
      << QStringLiteral("       AND T.DATA_VENCIMENTO < TRUNC(SYSDATE) PERIODO_VENCIMENTO(R)*/")
      << QStringLiteral("   AND ROWNUM <= 1");
    return s;
}

// Lists the open titles of one customer that fall due before the range chosen in the filters, with
// their total repeated on each row.
QStringList SqlVencimentosAnteriores()
{
    // SALDO_DEVEDOR is the open value here, unrounded, whereas the lists use that name for the
    // updated value. TIPO_MOTIVO comes from the block row with the highest key, without looking at
    // its date first as JuncoesCliente does. The outer level lets SALDO_DEVEDOR_TOTAL add up the
    // computed column by name.
    QStringList s{
        QStringLiteral("SELECT X.*, SUM(X.SALDO_DEVEDOR) OVER () SALDO_DEVEDOR_TOTAL"),
        QStringLiteral("  FROM (SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,"),
        QStringLiteral(
            "               R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,"),
        QStringLiteral("               T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.DATA_VENCIMENTO,"),
        QStringLiteral("               TRUNC(DECODE(:CRITERIO, 0, :DATA, SYSDATE)) - "
                       "TRUNC(T.DATA_VENCIMENTO) ATRASO,"),
        QStringLiteral("               T.VALOR_RECEBIDO,"),
        QStringLiteral(
            "               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
            "SYSDATE) SALDO_DEVEDOR,"),
        QStringLiteral(
            "               (SELECT HB.TIPO_MOTIVO FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE HB"),
        QStringLiteral("                 WHERE HB.ID_HISTORICO_BLOQUEIO = (SELECT "
                       "MAX(H.ID_HISTORICO_BLOQUEIO)"),
        QStringLiteral("                          FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral(
            "                         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE)) TIPO_MOTIVO"),
    };
    // Passes true, so the titles must also be served by an agent assigned to the customer.
    s << TitulosDoCliente(true);
    // The limits are live conditions here, driven by :CRITERIO, with the same bounds as the blocks
    // of SqlContaVencimentosAnteriores. Criterion 0 takes delays from 1 to DIAS - 1 days, and
    // criterion 1 the titles due before the period and before today. Another criterion matches
    // neither side and gives an empty list.
    s << QStringLiteral("   AND ((:CRITERIO = 0 AND TRUNC(:DATA) - TRUNC(T.DATA_VENCIMENTO) > 0")
      << QStringLiteral("         AND TRUNC(:DATA) - TRUNC(T.DATA_VENCIMENTO) < :DIAS)")
      << QStringLiteral("        OR (:CRITERIO = 1 AND T.DATA_VENCIMENTO < :INI_VENCIMENTO")
      << QStringLiteral("            AND TRUNC(T.DATA_VENCIMENTO) < TRUNC(SYSDATE)))")
      << QStringLiteral("       ) X")
      << QStringLiteral(" ORDER BY X.RAZAO_SOCIAL_CLIENTE, X.DATA_VENCIMENTO");
    return s;
}

// Describes the columns of an occurrence without reading one.
QStringList SqlOcorrencias()
{
    // The condition 1 = 0 is false for each row, so the result is empty but has its full set of
    // columns. They are the ten that the insert and update below bind by the same names, so a
    // column added here belongs in those two as well.
    return {
        QStringLiteral("SELECT O.ID_OCORRENCIA_TITULO_RECEBER, O.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       O.SEQUENCIAL_CHEQUE_PRE, O.CODIGO_FORNECEDOR, O.TIPO_OCORRENCIA,"),
        QStringLiteral(
            "       O.OCORRENCIA, O.DATA_OCORRENCIA, O.USUARIO, O.STATUS, O.USUARIO_CONFIRMACAO"),
        QStringLiteral("  FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER O"),
        QStringLiteral(" WHERE 1 = 0"),
    };
}

// Writes one occurrence of a title or a cheque.
QStringList SqlOcorrenciaInsert()
{
    // Type "D" written here is what the lists look for when they fill TIPO_OCORRENCIA_D, by the
    // title key or the cheque key of this row; without the matching key the document does not show
    // it. Names and values are paired by position, so a change goes in both lists.
    return {
        QStringLiteral("INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER"),
        QStringLiteral(
            "  (ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral(
            "   CODIGO_FORNECEDOR, TIPO_OCORRENCIA, OCORRENCIA, DATA_OCORRENCIA, USUARIO, STATUS,"),
        QStringLiteral("   USUARIO_CONFIRMACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, "
                       ":SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("   :CODIGO_FORNECEDOR, :TIPO_OCORRENCIA, :OCORRENCIA, :DATA_OCORRENCIA, "
                       ":USUARIO, :STATUS,"),
        QStringLiteral("   :USUARIO_CONFIRMACAO)"),
    };
}

// Rewrites one occurrence, found by the key it had when it was read.
QStringList SqlOcorrenciaModify()
{
    // All ten columns are set, so each parameter must be bound to its present value, even when
    // only STATUS and USUARIO_CONFIRMACAO have changed, or the rest would be overwritten. As in
    // the comment's update, the WHERE entry relies on the lines being joined with a separator.
    return {
        QStringLiteral("UPDATE ORLEX_FIN.OCORRENCIA_TITULO_RECEBER SET"),
        QStringLiteral("  ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("  SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("  SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("  CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,"),
        QStringLiteral("  TIPO_OCORRENCIA = :TIPO_OCORRENCIA,"),
        QStringLiteral("  OCORRENCIA = :OCORRENCIA,"),
        QStringLiteral("  DATA_OCORRENCIA = :DATA_OCORRENCIA,"),
        QStringLiteral("  USUARIO = :USUARIO,"),
        QStringLiteral("  STATUS = :STATUS,"),
        QStringLiteral("  USUARIO_CONFIRMACAO = :USUARIO_CONFIRMACAO"),
        QStringLiteral("WHERE ID_OCORRENCIA_TITULO_RECEBER = :OLD_ID_OCORRENCIA_TITULO_RECEBER"),
    };
}

// Removes one occurrence by its old key; the text touches no comment that refers to it through
// ID_OCORRENCIA_TITULO_RECEBER.
QStringList SqlOcorrenciaDelete()
{
    return {
        QStringLiteral("DELETE FROM ORLEX_FIN.OCORRENCIA_TITULO_RECEBER"),
        QStringLiteral(" WHERE ID_OCORRENCIA_TITULO_RECEBER = :OLD_ID_OCORRENCIA_TITULO_RECEBER"),
    };
}

} // namespace orlex::collection
