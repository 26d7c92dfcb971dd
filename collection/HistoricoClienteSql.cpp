/*
 * Builds the Oracle query texts behind the customer history list and the title and cheque totals
 * of one customer; it runs nothing and returns strings whose named parameters the caller binds.
 * The four list statements come from one assembler steered by two enums, one choosing the list or
 * the follow-up desk, the other the user's regions or all of them, so a change to a shared column
 * or join reaches all four. The two totals are fixed texts with the same six figures, but they
 * draw the line between overdue and upcoming differently.
 */
#include "collection/HistoricoClienteSql.h"

#include <QStringList>

namespace orlex::collection {

namespace {

// Lista alone has the constant NOTIFICAR column; Acompanhamento adds the RULE hint and makes the
// representative condition mandatory.
enum class TTextoHistorico { Lista, Acompanhamento };
// DoUsuario adds the REGIAO_USUARIO filter and also makes the representative condition mandatory,
// even for Lista. Todas adds neither, though :REGIAO_VENDA still applies.
enum class TRegioes { DoUsuario, Todas };

// The customer columns the history detail reads, by either road; the list's own texts begin
// with the mark.
QStringList ColunasCliente(TTextoHistorico texto)
{
    // Each fragment ends in a comma, the last one included, because TextoHistorico appends the
    // region name right after this block. Through X.* the columns reach the final result under
    // their own name or alias, so a column added here needs both its comma and a name not used
    // elsewhere in the inner select.
    QStringList colunas;
    // NOTIFICAR is the constant 0 on each row, not stored data. The desk's texts lack it, so code
    // that handles both kinds of result cannot count on the field.
    if (texto == TTextoHistorico::Lista)
        colunas << QStringLiteral("       0 NOTIFICAR,");
    // ENDERECO and ENDERECO_COBRANCA are not the bare columns: street and number are joined with a
    // blank, so 'RUA A' and 12 give 'RUA A 12'. Oracle treats a null number as empty text, which
    // leaves the street with a trailing blank.
    return colunas +
           QStringList{
               QStringLiteral(
                   "       C.CODIGO_CLIENTE, C.CODIGO_CONTA_CONTABIL, C.SEQUENCIAL_MODELO_ROTULO,"),
               QStringLiteral("       C.SEQUENCIAL_REGIAO_VENDA, C.RAZAO_SOCIAL, C.NOME_FANTAZIA "
                              "NOME_FANTASIA,"),
               QStringLiteral("       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.BAIRRO, C.CGC,"),
               QStringLiteral("       C.INSCRICAO_ESTADUAL, C.E_MAIL, C.FONE, C.FAX, "
                              "C.CEP_COBRANCA, C.CIDADE,"),
               QStringLiteral("       C.CIDADE_COBRANCA, C.CAIXA_POSTAL,"),
               QStringLiteral(
                   "       C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA ENDERECO_COBRANCA,"),
               QStringLiteral("       C.BAIRRO_COBRANCA, C.UF_COBRANCA, C.CEP, C.E_MAIL_COBRANCA,"),
               QStringLiteral("       C.FONE_COBRANCA, C.FAX_COBRANCA, C.CAIXA_POSTAL_COBRANCA, "
                              "C.TIPO_PESSOA,"),
               QStringLiteral(
                   "       C.UF, C.CGC_MATRIZ, C.SUFRAMA, C.LIMITE_CREDITO, C.DATA_CADASTRO,"),
               QStringLiteral("       C.OBSERVACAO, C.ENVIAR_BANCO, C.CODIGO_BANDEIRA, C.SITUACAO, "
                              "C.ESPECIAL,"),
               QStringLiteral("       C.EXPORTADOR, C.CODIGO_CIDADE, C.CODIGO_CIDADE_COBRANCA, "
                              "C.MOTIVO_INATIVO,"),
               QStringLiteral(
                   "       C.CONTATO, C.SEQUENCIAL_TIPO_CLIENTE, C.SEQUENCIAL_SITUACAO_CLIENTE,"),
               QStringLiteral("       C.SEQUENCIAL_TABELA_PRECO, C.PONTO_REFERENCIA_COBRANCA, "
                              "C.CARGO_CONTATO,"),
               QStringLiteral(
                   "       C.ESPECIE_PAGAMENTO, C.TIPO_TROCA, C.PONTO_REFERENCIA, C.ID_ENTIDADE,"),
               QStringLiteral(
                   "       C.ALTERADO, C.CONTA_PROLABORE, C.DATA_ALTERACAO, C.CODIGO_ERRO,"),
               QStringLiteral(
                   "       C.CODIGO_TEMPORARIO, C.QUEBRA_NOTA_ITENS, C.QUEBRA_NOTA_LINHA,"),
               QStringLiteral("       C.ID_TIPO_TABELA, C.LIMITE_PEDIDO, C.ID_SETOR_ENTREGA,"),
               QStringLiteral(
                   "       TC.CODIGO_TIPO_CLIENTE, TC.DESCRICAO DESCRICAO_TIPO_CLIENTE,"),
               QStringLiteral("       SC.CODIGO_SITUACAO, SC.DESCRICAO DESCRICAO_SITUACAO,"),
               QStringLiteral("       TT.DESCRICAO DESCRICAO_TIPO_TABELA, SE.DESCRICAO "
                              "DESCRICAO_SETOR_ENTREGA,"),
           };
}

// The customer history statement. The inner select X holds the customer, its region, its
// latest block row (latest DATA, then greatest key) and its latest replicated credit row
// (latest DATA_ATUALIZACAO, then greatest key); the outer one the per-row figures.
QString TextoHistorico(TTextoHistorico texto, TRegioes regioes)
{
    const bool acompanhamento = texto == TTextoHistorico::Acompanhamento;
    // Neutral parameter values stand in for separate texts. :CHAVE and :REGIAO_VENDA filter
    // nothing at 0; :TIPO_BLOQUEIO takes 'T' for all customers or 'B' for blocked ones, and
    // another value returns no row. :TIPO_MOTIVO counts only with 'B', where 0 means any reason. A
    // null in :CHAVE, :REGIAO_VENDA or :TIPO_BLOQUEIO drops every row, because a comparison with
    // null is not true.
    QStringList l;
    // SALDO_LIMITE sits in the outer select because Oracle cannot use an alias in the select list
    // that defines it, and both amounts are aliases made inside X. A credit of 5000 and a debit of
    // 3200 give 1800; a larger debit gives a negative balance. The delay figures are null unless
    // :DIAS_ATRASO is 1. The RULE hint must directly follow SELECT to be taken as a hint.
    l << (acompanhamento ? QStringLiteral("SELECT /*+RULE*/ /*PRG# 3498*/ X.*,")
                         : QStringLiteral("SELECT /*PRG# 3498*/ X.*,"))
      << QStringLiteral("       X.VALOR_CREDITO_TOTAL - X.VALOR_DEBITO_FINANCEIRO SALDO_LIMITE,")
      << QStringLiteral(
             "       ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_VENCIDOS_CLIENTE(X.CODIGO_CLIENTE)"
             " QTDE_VENCIDOS,")
      << QStringLiteral(
             "       ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_VENCIDOS_CLIENTE(X.CODIGO_CLIENTE)"
             " VALOR_VENCIDOS,")
      << QStringLiteral("       CASE WHEN :DIAS_ATRASO = 1")
      << QStringLiteral("            THEN ORLEX_FIN.PKG_CLIENTE.QTDE_TITULOS_ATRASOS_CLIENTE("
                        "X.CODIGO_CLIENTE, :DIA_INICIAL, :DIA_FINAL)")
      << QStringLiteral("       END QTDE_ATRASOS,")
      << QStringLiteral("       CASE WHEN :DIAS_ATRASO = 1")
      << QStringLiteral("            THEN ORLEX_FIN.PKG_CLIENTE.VALOR_TITULOS_ATRASOS_CLIENTE("
                        "X.CODIGO_CLIENTE, :DIA_INICIAL, :DIA_FINAL)")
      << QStringLiteral("       END VALOR_ATRASOS") << QStringLiteral("  FROM (SELECT");
    // The joins below decide who can appear: a customer without a matching region or situation row
    // is left out, while a missing customer type, table type or delivery sector only leaves null
    // descriptions. CONFIG_ORLEX is cross joined and so needs exactly one row: none would empty
    // the list, two would show each customer twice.
    l << ColunasCliente(texto);
    // The block row and the replicated credit row are picked by key, so a long history still gives
    // one line per customer: of two block rows on the same latest DATA with keys 41 and 42, 42
    // wins. Without a block row TIPO_BLOQUEIO is 'X' and the reason 'Nada Consta', as it is for an
    // unlisted code such as 8. Credit and debit each use the replicated value when replication is
    // on and that value is not null, else the package's figure or 0, so one line may mix both
    // sources.
    l << QStringLiteral("       RV.NOME DESCRICAO_REGIAO,")
      << QStringLiteral("       NVL(HB.TIPO, 'X') TIPO_BLOQUEIO, HB.TIPO_MOTIVO,")
      << QStringLiteral("       CASE HB.TIPO_MOTIVO WHEN 0 THEN 'Liberado'")
      << QStringLiteral("                           WHEN 1 THEN 'Aguardando Aprovação'")
      << QStringLiteral("                           WHEN 2 THEN 'Inadimplente'")
      << QStringLiteral("                           WHEN 3 THEN 'Cadastro Vencido'")
      << QStringLiteral("                           WHEN 4 THEN 'Sem Movimentação'")
      << QStringLiteral("                           WHEN 5 THEN 'Cliente Cancelado'")
      << QStringLiteral("                           WHEN 6 THEN 'Falta de Documentação'")
      << QStringLiteral("                           WHEN 7 THEN 'Negativado'")
      << QStringLiteral("                           WHEN 10 THEN 'Perca Mercantil'")
      << QStringLiteral("                           WHEN 11 THEN 'Com Restrição'")
      << QStringLiteral("                           WHEN 12 THEN 'Restrição Boa Vista'")
      << QStringLiteral("                           ELSE 'Nada Consta' END MOTIVO_BLOQUEIO,")
      << QStringLiteral("       CASE WHEN CFG.UTILIZA_REPLICACAO_DADOS = 1"
                        " AND RPL.VALOR_CREDITO_TOTAL IS NOT NULL")
      << QStringLiteral("            THEN RPL.VALOR_CREDITO_TOTAL")
      << QStringLiteral(
             "            ELSE NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)")
      << QStringLiteral("       END VALOR_CREDITO_TOTAL,")
      << QStringLiteral("       CASE WHEN CFG.UTILIZA_REPLICACAO_DADOS = 1"
                        " AND RPL.VALOR_DEBITO_TOTAL IS NOT NULL")
      << QStringLiteral("            THEN RPL.VALOR_DEBITO_TOTAL")
      << QStringLiteral(
             "            ELSE NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0)")
      << QStringLiteral("       END VALOR_DEBITO_FINANCEIRO")
      << QStringLiteral("          FROM ORLEX_FIN.CLIENTE C")
      << QStringLiteral("          JOIN ORLEX_FIN.REGIAO_VENDA RV")
      << QStringLiteral("            ON RV.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA")
      << QStringLiteral("          JOIN ORLEX_FIN.SITUACAO_CLIENTE SC")
      << QStringLiteral(
             "            ON SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE")
      << QStringLiteral("          LEFT JOIN ORLEX_FIN.TIPO_CLIENTE TC")
      << QStringLiteral("            ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE")
      << QStringLiteral(
             "          LEFT JOIN ORLEX_VEN.TIPO_TABELA TT ON TT.ID_TIPO_TABELA = C.ID_TIPO_TABELA")
      << QStringLiteral("          LEFT JOIN ORLEX_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = "
                        "C.ID_SETOR_ENTREGA")
      << QStringLiteral("         CROSS JOIN ORLEX.CONFIG_ORLEX CFG")
      << QStringLiteral("          LEFT JOIN ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE HB")
      << QStringLiteral("            ON HB.ID_HISTORICO_BLOQUEIO =")
      << QStringLiteral("               (SELECT MAX(H1.ID_HISTORICO_BLOQUEIO)")
      << QStringLiteral("                  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H1")
      << QStringLiteral("                 WHERE H1.CODIGO_CLIENTE = C.CODIGO_CLIENTE")
      << QStringLiteral("                   AND H1.DATA = (SELECT MAX(H2.DATA)")
      << QStringLiteral(
             "                                    FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H2")
      << QStringLiteral(
             "                                   WHERE H2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))")
      << QStringLiteral("          LEFT JOIN ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL RPL")
      << QStringLiteral("            ON RPL.ID_HISTORICO_LIMITE_CREDITO =")
      << QStringLiteral("               (SELECT MAX(R1.ID_HISTORICO_LIMITE_CREDITO)")
      << QStringLiteral("                  FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL R1")
      << QStringLiteral("                 WHERE R1.CODIGO_CLIENTE = C.CODIGO_CLIENTE")
      << QStringLiteral("                   AND R1.DATA_ATUALIZACAO =")
      << QStringLiteral("                       (SELECT MAX(R2.DATA_ATUALIZACAO)")
      << QStringLiteral("                          FROM ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL R2")
      << QStringLiteral("                         WHERE R2.CODIGO_CLIENTE = C.CODIGO_CLIENTE))")
      << QStringLiteral("         WHERE C.CODIGO_CLIENTE > 0")
      << QStringLiteral("           AND (:CHAVE = 0 OR C.CODIGO_CLIENTE = :CHAVE)")
      << QStringLiteral(
             "           AND (:REGIAO_VENDA = 0 OR C.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA)")
      << QStringLiteral("           AND (:TIPO_BLOQUEIO = 'T'")
      << QStringLiteral("                OR (:TIPO_BLOQUEIO = 'B' AND HB.TIPO = 'B'")
      << QStringLiteral(
             "                    AND (:TIPO_MOTIVO = 0 OR HB.TIPO_MOTIVO = :TIPO_MOTIVO)))")
      << QStringLiteral("           AND (:DIAS_ATRASO <> 1")
      << QStringLiteral("                OR (SELECT MAX(TRUNC(SYSDATE) - T.DATA_VENCIMENTO)")
      << QStringLiteral("                      FROM ORLEX_FIN.TITULO_RECEBER T")
      << QStringLiteral("                     WHERE T.CODIGO_CLIENTE = C.CODIGO_CLIENTE")
      << QStringLiteral("                       AND T.DATA_BAIXA IS NULL)")
      << QStringLiteral("                   BETWEEN :DIA_INICIAL AND :DIA_FINAL)");
    // USER is the login of the Oracle session, so the result depends on who is connected and not
    // on a parameter. The delay filter just above looks at the oldest open title: with
    // :DIAS_ATRASO at 1 and bounds 30 and 60, a customer whose oldest one is 45 days late stays,
    // one at 90 days goes even if another title is 40 days late, and one without open titles goes
    // too.
    if (regioes == TRegioes::DoUsuario)
        l << QStringLiteral("           AND EXISTS (SELECT 1 FROM ORLEX_FIN.REGIAO_USUARIO RU")
          << QStringLiteral("                        WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                            "C.SEQUENCIAL_REGIAO_VENDA")
          << QStringLiteral("                          AND RU.USERNAME = USER)");
    // A representative of the customer who serves the customer's own region.
    const QStringList representante{
        QStringLiteral("EXISTS (SELECT 1 FROM ORLEX_FIN.CLIENTE_REPRESENTANTE CR"),
        QStringLiteral("                  JOIN ORLEX_FIN.REGIAO_REPRESENTANTE RR"),
        QStringLiteral("                    ON RR.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"),
        QStringLiteral(
            "                   AND RR.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("                 WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE"),
        QStringLiteral("                   AND (:REPRESENTANTE = 0"),
        QStringLiteral("                        OR CR.CODIGO_REPRESENTANTE = :REPRESENTANTE))"),
    };
    // True for three of the four texts. In them the EXISTS also applies at :REPRESENTANTE = 0,
    // when any representative serving the region will do, so a customer without one does not
    // appear.
    const bool sempre = acompanhamento || regioes == TRegioes::DoUsuario;
    // The prefix opens a parenthesis that the suffix closes under the same flag, so the two must
    // change together. In that form 0 keeps a customer who has no representative at all, and only
    // a chosen code, say 15, makes the EXISTS decide.
    l << (sempre ? QStringLiteral("           AND ")
                 : QStringLiteral("           AND (:REPRESENTANTE = 0 OR ")) +
             representante.join(QStringLiteral("\n                 ")) +
             (sempre ? QString() : QStringLiteral(")"));
    // The text before the marker is a complete statement, which lets a search wrap it and keep the
    // ordering last. The marker is an ordinary SQL comment, so the text also runs as it stands.
    l << QStringLiteral("       ) X") << MarcaOrdemHistorico
      << QStringLiteral(" ORDER BY X.RAZAO_SOCIAL");
    return l.join(u'\n');
}

} // namespace

// The delay parameters are in the text even when the delay filter is off, so :DIA_INICIAL and
// :DIA_FINAL have to be bound as well.
QString SqlClientePermissao()
{
    return TextoHistorico(TTextoHistorico::Lista, TRegioes::DoUsuario);
}

// Takes the same parameters and gives the same columns as SqlClientePermissao, so a caller can
// swap the two without changing its binding.
QString SqlClienteSemPermissao()
{
    return TextoHistorico(TTextoHistorico::Lista, TRegioes::Todas);
}

// Takes the list's parameters too, but its result has no NOTIFICAR column.
QString SqlHistoricoClientePermissao()
{
    return TextoHistorico(TTextoHistorico::Acompanhamento, TRegioes::DoUsuario);
}

// Unlike the list over all regions, this hides a customer without a representative for the region
// even when none is chosen.
QString SqlHistoricoClienteTodos()
{
    return TextoHistorico(TTextoHistorico::Acompanhamento, TRegioes::Todas);
}

// One row per title of the customer in the companies that count for credit: its open value
// now and its due day. A title is counted once, whatever receipts it has.
QString SqlTituloEstat()
{
    // The inner select gives each title one open value and one due day, and the outer one sums
    // them in several ways. A title due today is neither overdue nor upcoming but still counts in
    // the total: 100 overdue, 50 due today and 200 upcoming make 350. With no GROUP BY there is
    // one row even for a customer without titles, and NVL turns its null sums into 0.
    return QStringList{
        QStringLiteral("SELECT /*PRG# 3498*/"),
        QStringLiteral("       NVL(SUM(CASE WHEN T.DATA_BAIXA IS NULL AND T.VENCIMENTO < T.HOJE"
                       " THEN 1 ELSE 0 END), 0) QUANTIDADE_VENCIDOS,"),
        QStringLiteral("       NVL(SUM(CASE WHEN T.DATA_BAIXA IS NULL AND T.VENCIMENTO < T.HOJE"
                       " THEN T.VALOR_ABERTO ELSE 0 END), 0) VALOR_VENCIDOS,"),
        QStringLiteral("       NVL(SUM(CASE WHEN T.VENCIMENTO > T.HOJE AND T.VALOR_ABERTO <> 0"
                       " THEN 1 ELSE 0 END), 0) QUANTIDADE_A_VENCER,"),
        QStringLiteral("       NVL(SUM(CASE WHEN T.VENCIMENTO > T.HOJE"
                       " THEN T.VALOR_ABERTO ELSE 0 END), 0) VALOR_A_VENCER,"),
        QStringLiteral("       NVL(SUM(CASE WHEN T.VALOR_ABERTO <> 0 THEN 1 ELSE 0 END), 0)"
                       " QUANTIDADE_TOTAL_ABERTO,"),
        QStringLiteral("       NVL(SUM(T.VALOR_ABERTO), 0) VALOR_TOTAL_ABERTO"),
        QStringLiteral("  FROM (SELECT TR.DATA_BAIXA, TRUNC(TR.DATA_VENCIMENTO) VENCIMENTO,"),
        QStringLiteral("               TRUNC(SYSDATE) HOJE,"),
        QStringLiteral("               ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                       "TR.SEQUENCIAL_TITULO_RECEBER, SYSDATE) VALOR_ABERTO"),
        QStringLiteral("          FROM ORLEX_FIN.TITULO_RECEBER TR"),
        QStringLiteral(
            "          JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA"),
        QStringLiteral("         WHERE TR.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral("           AND E.PARTICIPA_CREDITO_COBRANCA = 1"),
        QStringLiteral("           AND TR.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA"
                       " FROM ORLEX.EMPRESAS_PERMITIDAS P)"),
        QStringLiteral(
            "           AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CREDITO_EMPRESAS_EXCLUIDAS X"),
        QStringLiteral("                            WHERE X.CODIGO_EMPRESA = TR.CODIGO_EMPRESA)"),
        QStringLiteral(
            "           AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.CREDITO_EMPENHOS_EXCLUIDOS X"),
        QStringLiteral(
            "                            WHERE X.CODIGO_EMPENHO = TR.CODIGO_EMPENHO)) T"),
    }
        .join(u'\n');
}

QString SqlChequeEstat()
{
    // Unlike a title, a cheque due today already counts as overdue (<=), so the two parts leave no
    // day out and the outer select can simply add them: 2 overdue and 3 upcoming give 5. Only
    // unsettled cheques are read, at their face value VALOR.
    return QStringList{
        QStringLiteral("SELECT /*PRG# 3498*/ Q.*,"),
        QStringLiteral(
            "       Q.QUANTIDADE_VENCIDOS + Q.QUANTIDADE_A_VENCER QUANTIDADE_TOTAL_ABERTO,"),
        QStringLiteral("       Q.VALOR_VENCIDOS + Q.VALOR_A_VENCER VALOR_TOTAL_ABERTO"),
        QStringLiteral("  FROM (SELECT"),
        QStringLiteral(
            "       NVL(SUM(CASE WHEN TRUNC(CP.VENCIMENTO) <= TRUNC(SYSDATE) THEN 1 ELSE 0 END), 0)"
            " QUANTIDADE_VENCIDOS,"),
        QStringLiteral("       NVL(SUM(CASE WHEN TRUNC(CP.VENCIMENTO) <= TRUNC(SYSDATE) THEN "
                       "CP.VALOR ELSE 0 END),"
                       " 0) VALOR_VENCIDOS,"),
        QStringLiteral(
            "       NVL(SUM(CASE WHEN TRUNC(CP.VENCIMENTO) > TRUNC(SYSDATE) THEN 1 ELSE 0 END), 0)"
            " QUANTIDADE_A_VENCER,"),
        QStringLiteral("       NVL(SUM(CASE WHEN TRUNC(CP.VENCIMENTO) > TRUNC(SYSDATE) THEN "
                       "CP.VALOR ELSE 0 END),"
                       " 0) VALOR_A_VENCER"),
        QStringLiteral("          FROM ORLEX_FIN.CHEQUE_PRE CP"),
        QStringLiteral(
            "          JOIN ORLEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = CP.CODIGO_EMPRESA"),
        QStringLiteral("         WHERE CP.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral("           AND CP.DATA_BAIXA IS NULL"),
        QStringLiteral("           AND E.PARTICIPA_CREDITO_COBRANCA = 1"),
        QStringLiteral("           AND ORLEX.PERMISSAO_EMPRESA(CP.CODIGO_EMPRESA) = 1) Q"),
    }
        .join(u'\n');
}

} // namespace orlex::collection
