/*
 * Builds the SQL behind a payable title's settlement, invoice, advance, conversion and approval
 * views, as lists of text lines. Nothing is executed here: the caller binds the named parameters
 * and runs the statement. Helpers in the unnamed namespace return fragments that the public
 * functions splice together, and a fragment relies on the surrounding statement to define the
 * table aliases it uses. Several statements are unions, whose columns match by position and take
 * their names from the first branch, so a column added to one branch or shared fragment must be
 * matched in the others.
 */
#include "payables/ConsultasHistoricoPagar.h"

namespace orlex::payables {

namespace {

// Decodes as UTF-8 because some lines hold accented text, such as 'Criação', which must reach the
// database intact. The fromLatin1 calls elsewhere take plain aliases and column names.
QString L(const char *linha)
{
    return QString::fromUtf8(linha);
}

// The bank, agency and account of the movement M (0 when there is none), and its document as
// "(kind) document".
QStringList BancoMovimento()
{
    // Reads the aliases M, CC and AG that JuncaoMovimento defines, so the two are used together.
    // Kind 3 with document 1234 gives "(3) 1234", and a row without a movement gives "(0) 0".
    // TO_CHAR makes the kind text, so that '0' can stand in for it. The last line ends in a comma:
    // another column has to follow.
    return {
        L("       NVL(AG.CODIGO_BANCO, 0) CODIGO_BANCO, NVL(AG.CODIGO_AGENCIA, 0) CODIGO_AGENCIA,"),
        L("       NVL(CC.NUMERO_CONTA, 0) NUMERO_CONTA,"),
        L("       '(' || NVL(TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO), '0') || ') ' || NVL(M.DOCUMENTO, "
          "'0') DOCUMENTO,")};
}
QStringList JuncaoMovimento(const char *movimento)
{
    // movimento is the SQL expression holding the movement's key, for example
    // "E.ID_MOVIMENTO_GERADO". All three joins are outer: a payment without a bank movement finds
    // no M, therefore no CC and no AG, and still stays in the result. An inner join at any step
    // would drop it.
    return {
        QStringLiteral(
            "  LEFT JOIN ORLEX_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = %1")
            .arg(QString::fromLatin1(movimento)),
        L("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
          "M.SEQUENCIAL_CONTA_CORRENTE"),
        L("  LEFT JOIN ORLEX_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA")};
}
// The amounts of a settlement row S.
QStringList Valores(const char *s, const char *cotacao)
{
    const QString a = QString::fromLatin1(s);
    // s is the alias of the settlement row and cotacao an SQL expression, either a column or a
    // literal such as "0". NVL is needed because adding null gives null: with ACRESCIMO1 of 10 and
    // ACRESCIMO2 null the sum is 10. The five columns come in the order the union in SqlBaixaPagar
    // expects.
    return {
        QStringLiteral("       NVL(%1.ACRESCIMO1, 0) + NVL(%1.ACRESCIMO2, 0) ACRESCIMOS,").arg(a),
        QStringLiteral("       NVL(%1.DESCONTO1, 0) + NVL(%1.DESCONTO2, 0) DESCONTOS,").arg(a),
        QStringLiteral("       %1.VALOR_LIQUIDO, %1.VALOR_BRUTO, %2 VALOR_COTACAO,")
            .arg(a, QString::fromLatin1(cotacao))};
}
// The title's own columns every source carries.
const QString ColunasTitulo =
    QStringLiteral("       T.DESCONTO_DIARIO, T.CODIGO_INDICE, T.VALOR, T.SEQUENCIAL_TITULO_PAGAR");
// An invoice settlement's document, currency sign and return note (F the settlement).
QStringList FaturaDocumento()
{
    // Fills the same four positions as BancoMovimento, with constants where an invoice settlement
    // has no bank account. Kind DP and title 55 give "(DP) 55"; a title without a kind gives "()
    // 55", since Oracle joins null as empty text.
    return {L("       0 CODIGO_BANCO, NULL CODIGO_AGENCIA, 0 NUMERO_CONTA,"),
            L("       '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO DOCUMENTO,")};
}
QStringList FaturaCifra()
{
    // Fills the reconciliation and currency-sign positions of the union. A title in the first
    // foreign currency gets that currency's sign and any other title gets the national one. Uses T
    // and CFG, both defined by JuncaoFatura.
    return {
        L("       NULL CONCILIADO,"), L("       (SELECT I.CIFRA FROM ORLEX_FIN.INDICE I"),
        L("         WHERE I.CODIGO_INDICE = CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1"),
        L("                                      THEN CFG.MOEDA_ESTRANGEIRA1 ELSE "
          "CFG.MOEDA_NACIONAL END) CIFRA,")};
}
QStringList JuncaoFatura()
{
    // The settings table has no key to join on, so ON 1 = 1 attaches its row to each settlement.
    // This counts on a single settings row, as a second one would double the result. The outer
    // join keeps the settlements even if the table is empty.
    return {L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
              "F.SEQUENCIAL_TITULO_PAGAR"),
            L("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
              "T.SEQUENCIAL_ESPECIE_TITULO"),
            L("  LEFT JOIN ORLEX.CONFIG_ORLEX CFG ON 1 = 1")};
}

// The conditions an advance's totals share (T the advance title): an advance not rejected, of
// an existing supplier and company, with a cost line on a commitment, not of a trip. With
// qualquerCusto any cost line will do (its commitment joined outer).
QStringList CondicoesAdiantamento(bool qualquerCusto)
{
    // The lines start with AND, so they must follow an existing WHERE condition. NVL lets a title
    // with no approval state pass, because null <> 'R' would not be true and the title would
    // vanish. Suppliers, companies and cost lines are tested with EXISTS instead of joins, so an
    // advance with three cost lines still counts once in the sums. With the outer join a cost line
    // without a commitment is enough.
    return {
        L("   AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'"),
        L("   AND EXISTS (SELECT 1 FROM ORLEX_MAT.FORNECEDOR FO WHERE FO.CODIGO_FORNECEDOR = "
          "T.CODIGO_FORNECEDOR)"),
        L("   AND EXISTS (SELECT 1 FROM ORLEX_FIS.EMPRESA EM WHERE EM.CODIGO_EMPRESA = "
          "T.CODIGO_EMPRESA)"),
        QStringLiteral(
            "   AND EXISTS (SELECT 1 FROM ORLEX_FIN.CUSTO_TITULO_PAGAR CU %1 ORLEX_GER.EMPENHO EP")
            .arg(qualquerCusto ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN")),
        L("                 ON EP.CODIGO_EMPENHO = CU.CODIGO_EMPENHO"),
        L("                WHERE CU.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"),
        L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_VEN.ADIANTAMENTO_VIAGEM AV"),
        L("                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)")};
}

// The invoice columns of the invoice tab (N the invoice, CAT its category).
const QString ColunasNota = QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, "
                                           "N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,");
// Shows the category as "12 - description"; an invoice without one shows just " - ". The closing
// N.VALOR_TOTAL is followed by the paid amount that each branch supplies itself.
const QString CategoriaNota = QStringLiteral("       N.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || "
                                             "CAT.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL,");
// Has no trailing comma because it ends the column list of the branches that use it. SUBSTR limits
// the joined order numbers to 250 characters.
const QString OrdemCompraNota =
    QStringLiteral("       "
                   "SUBSTR(ORLEX_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(NVL(N."
                   "SEQUENCIAL_NOTA_ENTRADA, 0)), 1, "
                   "250) ORDEM_COMPRA");
// Outer, so an invoice without a category is still listed.
const QString JuncaoCategoria =
    QStringLiteral("  LEFT JOIN ORLEX_MAT.CATEGORIA_NOTA_ENTRADA CAT ON "
                   "CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA");
// Shuts out a title that paid a livestock settlement. SqlNotaEntradaPagar puts it in its first two
// branches because the third lists such titles through the settlement; without it the same invoice
// could appear twice.
const QString SemAcerto =
    QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ORLEX_PEC.ACERTO_FORMA_PAGAMENTO FP"
                   " WHERE FP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)");

// The columns of a conversion grid; valor is the amount shown.
QStringList Conversao(const char *titulo, const char *valor, bool distintos)
{
    // titulo names the column of the item row that leads to the title, which decides whether the
    // grid lists origins or destinations. The company test belongs to the join, so a title of
    // another company than the conversion's is left out. With DISTINCT, Oracle accepts an ORDER BY
    // only on selected columns, so SEQUENCIAL_TITULO_PAGAR must stay in the list.
    return {QStringLiteral(
                "SELECT /*PRG #4044*/ %1T.SEQUENCIAL_TITULO_PAGAR, FO.RAZAO_SOCIAL FORNECEDOR,")
                .arg(distintos ? QStringLiteral("DISTINCT ") : QString()),
            QStringLiteral("       T.DATA_EMISSAO, T.DATA_VENCIMENTO, %1 VALOR, "
                           "T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA,")
                .arg(QString::fromLatin1(valor)),
            L("       T.NUMERO_TITULO, CV.SEQUENCIAL_CONVERSAO, CV.DATA, E.CODIGO_ESPECIE"),
            L("  FROM ORLEX_FIN.ITEM_CONVERSAO_PAGAR I"),
            L("  JOIN ORLEX_FIN.CONVERSAO_TITULO_PAGAR CV ON CV.SEQUENCIAL_CONVERSAO = "
              "I.SEQUENCIAL_CONVERSAO"),
            QStringLiteral("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.%1")
                .arg(QString::fromLatin1(titulo)),
            L("   AND T.CODIGO_EMPRESA = CV.CODIGO_EMPRESA"),
            L("  LEFT JOIN ORLEX_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
            L("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
              "T.SEQUENCIAL_ESPECIE_TITULO"),
            L(" WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO"),
            L(" ORDER BY T.SEQUENCIAL_TITULO_PAGAR")};
}

// The first and second currency other than the national one the title was paid in, by the
// first payment in each (a derived table ORDEM = 1, 2).
QStringList MoedaPagamento(int ordem, const char *apelido)
{
    // "First" means the lowest bank movement number, not the earliest date, and a payment without
    // a movement counts as 0. With currency 2 on movements 500 and 700 and currency 3 on movement
    // 300, the minimums are 500 and 300, so currency 3 gets ORDEM 1 and currency 2 gets ORDEM 2.
    // Sorting also by currency settles ties the same way in both copies of this subquery. If there
    // is no currency of that rank, the outer join returns nulls and the main row survives.
    return {
        L("  LEFT JOIN (SELECT Q.MOEDA_PAGAMENTO,"),
        L("                    ROW_NUMBER() OVER (ORDER BY Q.PRIMEIRO, Q.MOEDA_PAGAMENTO) ORDEM"),
        L("               FROM (SELECT P.MOEDA_PAGAMENTO, MIN(NVL(P.SEQUENCIAL_MOVIMENTO_BANCARIO, "
          "0)) PRIMEIRO"),
        L("                       FROM ORLEX_FIN.PAGAMENTO_TITULO P"),
        L("                      CROSS JOIN ORLEX.CONFIG_ORLEX K"),
        L("                      WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        L("                        AND P.MOEDA_PAGAMENTO <> K.MOEDA_NACIONAL"),
        L("                      GROUP BY P.MOEDA_PAGAMENTO) Q)"),
        QStringLiteral("            %1 ON %1.ORDEM = %2")
            .arg(QString::fromLatin1(apelido))
            .arg(ordem)};
}

} // namespace

// Lists a title's settlements as a union of five sources: payments, invoice settlements, those
// awaiting approval, reversed payments and the reversals themselves. A reversed payment therefore
// gives two lines, one with ESTORNO 0 on the original movement and one with ESTORNO 1 on the
// movement the reversal generated. The caller binds :sequencial, which occurs in all five
// branches, and :HOJE.
QStringList SqlBaixaPagar()
{
    // The outer select works out the open amount. For a title in a foreign currency it takes the
    // value less what was settled, rounded to 2 places, times the rate of :HOJE: 1000 with 400
    // settled at a rate of 5 gives 600 * 5 = 3000. A title in the national currency uses the
    // package function directly. A return note, when there is one, is shown in place of the
    // document.
    QStringList s{
        L("SELECT /*PRG #4044*/ X.ESTORNO, X.SITUACAO, X.DATA, X.CODIGO_TIPO_BAIXA, X.USUARIO, "
          "X.DATA_CRIACAO,"),
        L("       X.CODIGO_BANCO, X.CODIGO_AGENCIA, X.NUMERO_CONTA, NVL(X.NOTA_DEVOLUCAO, "
          "X.DOCUMENTO) DOCUMENTO,"),
        L("       X.ACRESCIMOS, X.DESCONTOS, X.VALOR_LIQUIDO, X.VALOR_BRUTO, X.DESCONTO_DIARIO, "
          "X.CONCILIADO,"),
        L("       CASE WHEN X.CODIGO_INDICE <> (SELECT C.MOEDA_NACIONAL FROM ORLEX.CONFIG_ORLEX "
          "C)"),
        L("            THEN (X.VALOR - "
          "ROUND(ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(X.SEQUENCIAL_TITULO_PAGAR,"),
        L("                                  :HOJE, X.CODIGO_INDICE), 2))"),
        L("                 * ORLEX_FIN.VALOR_INDICE(X.CODIGO_INDICE, :HOJE)"),
        L("            ELSE ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(X.SEQUENCIAL_TITULO_PAGAR) END "
          "VALOR_ABERTO,"),
        L("       X.CIFRA, X.VALOR_COTACAO, X.OBSERVACAO, X.ORIGEM_LANCAMENTO, "
          "X.DESCRICAO_ORIGEM_LANCAMENTO"),
        L("  FROM ("),
        // the title's payments
        L("SELECT 0 ESTORNO, 'Aprovado' SITUACAO, PAGAMENTO_TITULO.DATA, "
          "PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA,"),
        L("       PAGAMENTO_TITULO.USUARIO_CRIACAO USUARIO, PAGAMENTO_TITULO.DATA_CRIACAO,")};
    // Each branch must yield the same 25 columns in the same order, which is why nulls and
    // constants fill the gaps. MarcadorFiltroBaixa stands in the first branch alone, so a
    // condition put there narrows the payments and not the other sources. UNION ALL keeps two
    // identical payments as two lines. In the invoice branch a missing ORIGEM_LANCAMENTO is
    // treated as 'LTP' and shows 'Pagar'; MAX makes the return-note subquery give one value even
    // when several notes match, as a second row would be an error.
    s << BancoMovimento() << Valores("PAGAMENTO_TITULO", "PAGAMENTO_TITULO.VALOR_COTACAO")
      << L("       CASE WHEN M.SITUACAO = 'C' THEN '*' END CONCILIADO, IX.CIFRA, "
           "PAGAMENTO_TITULO.OBSERVACAO,")
      << L("       NULL ORIGEM_LANCAMENTO, 'Pagar' DESCRICAO_ORIGEM_LANCAMENTO, NULL "
           "NOTA_DEVOLUCAO,")
      << ColunasTitulo << L("  FROM ORLEX_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO")
      << L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
           "PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR")
      << JuncaoMovimento("PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO")
      << L("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = PAGAMENTO_TITULO.MOEDA_PAGAMENTO")
      << L(" WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial") << MarcadorFiltroBaixa
      << L("UNION ALL")
      // invoice settlements
      << L("SELECT 0, 'Aprovado', F.DATA, F.CODIGO_TIPO_BAIXA, F.USUARIO_CRIACAO, F.DATA_CRIACAO,")
      << FaturaDocumento() << Valores("F", "0") << FaturaCifra()
      << L("       F.OBSERVACAO, F.ORIGEM_LANCAMENTO,")
      << L("       CASE WHEN NVL(F.ORIGEM_LANCAMENTO, 'LTP') = 'LTR' THEN 'Receber' ELSE 'Pagar' "
           "END,")
      << L("       (SELECT MAX('(DEV-NF: ' || ND.NUMERO_NOTA_SAIDA || ')')")
      << L("          FROM ORLEX_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA")
      << L("          JOIN ORLEX_MAT.NOTA_DEVOLUCAO ND ON ND.ID_NOTA_DEVOLUCAO = "
           "NA.ID_NOTA_DEVOLUCAO")
      << L("         WHERE NA.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA),") << ColunasTitulo
      << L("  FROM ORLEX_FIN.PAGAMENTO_FATURA F") << JuncaoFatura()
      << L(" WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial")
      << L("UNION ALL")
      // invoice settlements awaiting approval
      << L("SELECT 0, 'Aguardando Aprovação', F.DATA, F.CODIGO_TIPO_BAIXA, F.USUARIO_CRIACAO, "
           "F.DATA_CRIACAO,")
      << FaturaDocumento() << Valores("F", "0") << FaturaCifra()
      << L("       F.OBSERVACAO, F.ORIGEM_LANCAMENTO, 'Pagar', NULL,") << ColunasTitulo
      << L("  FROM ORLEX_GER.PAGAMENTO_FATURA_WF F") << JuncaoFatura()
      << L(" WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial") << L("   AND F.SITUACAO = 'P'")
      << L("UNION ALL")
      // reversed payments, on the reversed movement
      << L("SELECT 0, 'Aprovado', M.DATA, P.CODIGO_TIPO_BAIXA, M.USUARIO_CRIACAO, M.DATA_CRIACAO,")
      << BancoMovimento() << Valores("P", "P.VALOR_COTACAO")
      << L("       NULL, IX.CIFRA, NULL, NULL, 'Pagar', NULL,") << ColunasTitulo
      << L("  FROM ORLEX_FIN.ESTORNO_PAGAMENTO E")
      << L("  JOIN ORLEX_FIN.ESTORNO_PAGAMENTO_TITULO P ON P.ID_ESTORNO_PAGAMENTO = "
           "E.ID_ESTORNO_PAGAMENTO")
      << L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
           "P.SEQUENCIAL_TITULO_PAGAR")
      << JuncaoMovimento("E.ID_MOVIMENTO_ESTORNADO")
      << L("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = P.MOEDA_PAGAMENTO")
      << L(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial")
      << L("UNION ALL")
      // the reversals, on the reversing movement
      << L("SELECT 1, 'Aprovado', E.DATA, P.CODIGO_TIPO_BAIXA, E.USUARIO_CRIACAO, E.DATA_CRIACAO,")
      << BancoMovimento() << Valores("P", "P.VALOR_COTACAO")
      << L("       NULL, IX.CIFRA, NULL, NULL, 'Pagar', NULL,") << ColunasTitulo
      << L("  FROM ORLEX_FIN.ESTORNO_PAGAMENTO E")
      << L("  JOIN ORLEX_FIN.ESTORNO_PAGAMENTO_TITULO P ON P.ID_ESTORNO_PAGAMENTO = "
           "E.ID_ESTORNO_PAGAMENTO")
      << L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
           "P.SEQUENCIAL_TITULO_PAGAR")
      << JuncaoMovimento("E.ID_MOVIMENTO_GERADO")
      << L("  LEFT JOIN ORLEX_FIN.INDICE IX ON IX.CODIGO_INDICE = P.MOEDA_PAGAMENTO")
      << L(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial") << L(") X")
      << L(" ORDER BY X.DATA, X.DATA_CRIACAO");
    return s;
}

// Totals what was settled on a title by currency. The inner rows spread each net amount over five
// columns: N for the national currency, E1 and E2 for the two foreign currencies of the settings,
// I1 and I2 for the two passed as parameters. A title without any settlement returns no row at
// all, because grouping an empty set gives no group, so the caller must expect an empty result.
QStringList SqlResumoPagar()
{
    // The configured currency's total is used only when CONTA_MOEDA_INTERNACIONAL is 0 and that
    // total is not zero; otherwise the parameter's total is taken. With the flag at 0 and two
    // payments of 100 in the first foreign currency, E1 sums to 200 and VALOR_LIQUIDADO1_E is 200.
    // UNION ALL matters here: a plain UNION would merge those two equal rows and give 100.
    return {L("SELECT /*PRG #4044*/ C.CONTA_MOEDA_INTERNACIONAL, SUM(X.N) VALOR_LIQUIDADO_N,"),
            L("       CASE WHEN C.CONTA_MOEDA_INTERNACIONAL = 0 AND SUM(X.E1) <> 0 THEN SUM(X.E1) "
              "ELSE SUM(X.I1) END VALOR_LIQUIDADO1_E,"),
            L("       CASE WHEN C.CONTA_MOEDA_INTERNACIONAL = 0 AND SUM(X.E2) <> 0 THEN SUM(X.E2) "
              "ELSE SUM(X.I2) END VALOR_LIQUIDADO2_E"),
            L("  FROM ("),
            // payments, by the currency they were paid in
            L("SELECT CASE WHEN P.MOEDA_PAGAMENTO = K.MOEDA_NACIONAL THEN P.VALOR_LIQUIDO ELSE 0 "
              "END N,"),
            L("       CASE WHEN P.MOEDA_PAGAMENTO = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN "
              "P.VALOR_LIQUIDO ELSE 0 END E1,"),
            L("       CASE WHEN P.MOEDA_PAGAMENTO = NVL(K.MOEDA_ESTRANGEIRA2, 0) THEN "
              "P.VALOR_LIQUIDO ELSE 0 END E2,"),
            L("       CASE WHEN P.MOEDA_PAGAMENTO = NVL(:moeda_internacional1, 0) THEN "
              "P.VALOR_LIQUIDO ELSE 0 END I1,"),
            L("       CASE WHEN P.MOEDA_PAGAMENTO = NVL(:moeda_internacional2, 0) THEN "
              "P.VALOR_LIQUIDO ELSE 0 END I2"),
            L("  FROM ORLEX_FIN.PAGAMENTO_TITULO P"), L("  CROSS JOIN ORLEX.CONFIG_ORLEX K"),
            L(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial"), L("UNION ALL"),
            // invoice settlements, by the title's currency
            L("SELECT CASE WHEN T.CODIGO_INDICE = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN 0 ELSE "
              "F.VALOR_LIQUIDO END,"),
            L("       CASE WHEN T.CODIGO_INDICE = NVL(K.MOEDA_ESTRANGEIRA1, 0) THEN "
              "F.VALOR_LIQUIDO ELSE 0 END,"),
            L("       CASE WHEN T.CODIGO_INDICE = NVL(K.MOEDA_ESTRANGEIRA2, 0) THEN "
              "F.VALOR_LIQUIDO ELSE 0 END,"),
            L("       CASE WHEN T.CODIGO_INDICE = NVL(:moeda_internacional1, 0) THEN "
              "F.VALOR_LIQUIDO ELSE 0 END,"),
            L("       CASE WHEN T.CODIGO_INDICE = NVL(:moeda_internacional2, 0) THEN "
              "F.VALOR_LIQUIDO ELSE 0 END"),
            L("  FROM ORLEX_FIN.PAGAMENTO_FATURA F"),
            L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
              "F.SEQUENCIAL_TITULO_PAGAR"),
            L("  CROSS JOIN ORLEX.CONFIG_ORLEX K"),
            L(" WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial"), L(") X"),
            L("  CROSS JOIN ORLEX.CONFIG_ORLEX C"), L(" GROUP BY C.CONTA_MOEDA_INTERNACIONAL")};
}

// Reads the configured currencies with their signs, plus up to two non-national currencies the
// title was really paid in. MOEDA_INTERNACIONAL1 and MOEDA_INTERNACIONAL2 match the parameters
// :moeda_internacional1 and :moeda_internacional2 of SqlResumoPagar, so this statement has to run
// first if its values are to feed that one.
QStringList SqlConfigOrlexPagar()
{
    QStringList s{
        L("SELECT /*PRG #4044*/ C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1, C.MOEDA_ESTRANGEIRA2, "
          "C.CONTA_MOEDA_INTERNACIONAL,"),
        L("       NA.CIFRA CIFRA_NACIONAL, E1.CIFRA CIFRA_ESTRANGEIRA1,"),
        L("       M1.MOEDA_PAGAMENTO MOEDA_INTERNACIONAL1, I1.CIFRA CIFRA_INTERNACIONAL1,"),
        L("       M2.MOEDA_PAGAMENTO MOEDA_INTERNACIONAL2, I2.CIFRA CIFRA_INTERNACIONAL2"),
        L("  FROM ORLEX.CONFIG_ORLEX C"),
        L("  LEFT JOIN ORLEX_FIN.INDICE NA ON NA.CODIGO_INDICE = C.MOEDA_NACIONAL"),
        L("  LEFT JOIN ORLEX_FIN.INDICE E1 ON E1.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1")};
    // M1 and M2 must be joined before I1 and I2, whose conditions refer to them. For a title paid
    // only in the national currency all four are null, and the settings row is still returned.
    s << MoedaPagamento(1, "M1") << MoedaPagamento(2, "M2")
      << L("  LEFT JOIN ORLEX_FIN.INDICE I1 ON I1.CODIGO_INDICE = M1.MOEDA_PAGAMENTO")
      << L("  LEFT JOIN ORLEX_FIN.INDICE I2 ON I2.CODIGO_INDICE = M2.MOEDA_PAGAMENTO");
    return s;
}

QStringList SqlCotacaoPagar()
{
    // With :ORIGEM 'T' the rate is the :VALOR handed in; with any other origin it is the index's
    // rate on :HOJE. COTACAO_HOJE ignores the origin, so a title with 'T' and 5.10 on a day when
    // the rate is 5.30 returns 5.10 and 5.30. Selecting from DUAL gives one row whatever the
    // parameters hold.
    return {L("SELECT /*PRG #4044*/ CASE WHEN :ORIGEM = 'T' THEN :VALOR"),
            L("            ELSE ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,"),
            L("       ORLEX_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE"),
            L("  FROM DUAL")};
}

// Finds a title's invoices by three routes: the invoice key on the title, the invoice due dates
// tied to the title, and the livestock settlements the title paid. The first route applies only
// when the invoice has no due dates at all, since otherwise the second one describes it. The
// branches share ColunasNota and CategoriaNota and must each add the paid amount, the advance and
// the order text, in that order.
QStringList SqlNotaEntradaPagar()
{
    // ADIANTAMENTO is worked out differently in each branch. The first takes the title's own value
    // if it is an advance without due dates, else 0. The second sums the invoice's due dates that
    // belong to advance titles: with 300 on an advance and 700 on an ordinary title, both lines
    // show 300. The third sums the advances of the settlement. There the order text is the
    // livestock order's number and the settlement date.
    return {
        L("SELECT /*PRG #4044*/ X.* FROM ("),
        // the title's own invoice, when it has no due dates of its own
        ColunasNota, CategoriaNota, L("       N.VALOR_TOTAL VALOR_PAGO,"),
        L("       CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM "
          "ORLEX_MAT.VENCIMENTOS_NOTA V2"),
        L("                                                 WHERE V2.SEQUENCIAL_TITULO_PAGAR = "
          "T.SEQUENCIAL_TITULO_PAGAR)"),
        L("            THEN T.VALOR ELSE 0 END ADIANTAMENTO,"), OrdemCompraNota,
        L("  FROM ORLEX_FIN.TITULO_PAGAR T"),
        L("  JOIN ORLEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
          "T.SEQUENCIAL_NOTA_ENTRADA"),
        JuncaoCategoria, L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.VENCIMENTOS_NOTA V"),
        L("                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"),
        SemAcerto, L("UNION ALL"),
        // the invoices the title is a due date of
        ColunasNota, CategoriaNota, L("       V.VALOR_PAGO,"),
        L("       NVL((SELECT SUM(V3.VALOR_PAGO) FROM ORLEX_MAT.VENCIMENTOS_NOTA V3"),
        L("              JOIN ORLEX_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = "
          "V3.SEQUENCIAL_TITULO_PAGAR"),
        L("             WHERE V3.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND TA.ORIGEM "
          "= 'A'), 0),"),
        OrdemCompraNota, L("  FROM ORLEX_MAT.VENCIMENTOS_NOTA V"),
        L("  JOIN ORLEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
          "V.SEQUENCIAL_NOTA_ENTRADA"),
        JuncaoCategoria, L(" WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        SemAcerto, L("UNION ALL"),
        // the invoices of the livestock settlements the title paid
        ColunasNota, CategoriaNota, L("       N.VALOR_TOTAL,"),
        L("       NVL((SELECT SUM(AA.VALOR_ADIANTAMENTO) FROM ORLEX_PEC.ACERTO_ADIANTAMENTO AA"),
        L("             WHERE AA.ID_ACERTO = A.ID_ACERTO), 0),"),
        L("       A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY')"),
        L("  FROM ORLEX_PEC.ACERTO_FORMA_PAGAMENTO FP"),
        L("  JOIN ORLEX_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO"),
        L("  JOIN ORLEX_PEC.ACERTO_NOTA_FISCAL NF ON NF.ID_ACERTO = A.ID_ACERTO"),
        L("  JOIN ORLEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
          "NF.SEQUENCIAL_NOTA_ENTRADA"),
        JuncaoCategoria, L(" WHERE FP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        L(") X"), L(" ORDER BY X.DATA_ENTRADA, X.SEQUENCIAL_NOTA_ENTRADA")};
}

// Works out how much of an advance is used up and what remains. Each union branch yields the
// advance's value, an amount compensated and an amount refunded, and the outer select adds them
// up. An advance of 1000 with 300 compensated and 200 refunded gives a SALDO of 1000 - (300 + 200)
// = 500. :CHAVE is the advance title's key and occurs in every branch.
QStringList SqlTotalAdiantamentoPagar()
{
    // The refunded amount is what has been settled on the linked receivable: a value of 500 with
    // 300 still open counts as 200. Rows are grouped by the advance's value, so this branch joins
    // the others in one total only when AF.VALOR_ADIANTAMENTO equals the T.VALOR they use.
    QStringList s{
        L("SELECT /*PRG #4044*/ X.VALOR_ADIANTAMENTO, SUM(NVL(X.COMPENSADO, 0)) T_COMPENSADO,"),
        L("       SUM(NVL(X.RESARCIDO, 0)) T_RESARCIDO,"),
        L("       X.VALOR_ADIANTAMENTO - (SUM(NVL(X.COMPENSADO, 0)) + SUM(NVL(X.RESARCIDO, 0))) "
          "SALDO"),
        L("  FROM ("),
        L("/*TITULOS RESARCIDOS*/"),
        L("SELECT AF.VALOR_ADIANTAMENTO, 0 COMPENSADO,"),
        L("       TR.VALOR - "
          "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, SYSDATE) "
          "RESARCIDO"),
        L("  FROM ORLEX_FIN.TITULO_PAGAR T"),
        L("  JOIN ORLEX_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = "
          "T.SEQUENCIAL_TITULO_PAGAR"),
        L("  JOIN ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = "
          "AF.ID_ADIANTAMENTO_FORNECEDOR"),
        L("  JOIN ORLEX_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = "
          "AR.SEQUENCIAL_TITULO_RECEBER"),
        L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
        L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_VEN.ADIANTAMENTO_VIAGEM AV2"),
        L("                    WHERE AV2.ID_ADIANTAMENTO_FORNECEDOR = "
          "AF.ID_ADIANTAMENTO_FORNECEDOR)")};
    // With the configured occurrence the rest of the advance counts as compensated: 1000 with due
    // dates of 300 adds 700 and brings the balance to 0. A single invoice counts up to the
    // advance's value, so against 1000 an invoice of 800 gives 800 and one of 1200 gives 1000; it
    // is skipped when due dates exist, which the earlier branch already counted. The last branch
    // adds nulls, which NVL turns into 0, so an unused advance still returns a line with its full
    // value as the balance.
    s << CondicoesAdiantamento(false) << L("UNION ALL") << L("/*COMPENSADOS*/")
      << L("SELECT T.VALOR, V.VALOR_PAGO, 0") << L("  FROM ORLEX_FIN.TITULO_PAGAR T")
      << L("  JOIN ORLEX_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = "
           "T.SEQUENCIAL_TITULO_PAGAR")
      << L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE") << CondicoesAdiantamento(false)
      << L("UNION ALL") << L("/*COMPENSADO COM OCORRENCIA*/")
      << L("SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM "
           "ORLEX_MAT.VENCIMENTOS_NOTA V")
      << L("                                WHERE V.SEQUENCIAL_TITULO_PAGAR = "
           "T.SEQUENCIAL_TITULO_PAGAR), 0), 0")
      << L("  FROM ORLEX_FIN.TITULO_PAGAR T") << L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")
      << L("   AND EXISTS (SELECT 1 FROM ORLEX_FIN.HISTORICO_OCORRENCIA H")
      << L("                 JOIN ORLEX_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA")
      << L("                  AND PA.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR")
      << L("                WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)")
      << CondicoesAdiantamento(true) << L("UNION ALL") << L("/*COMPENSADOS COM UMA NOTA*/")
      << L("SELECT T.VALOR, CASE WHEN N.VALOR_TOTAL < T.VALOR THEN N.VALOR_TOTAL ELSE T.VALOR END, "
           "0")
      << L("  FROM ORLEX_FIN.TITULO_PAGAR T")
      << L("  JOIN ORLEX_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
           "T.SEQUENCIAL_NOTA_ENTRADA")
      << L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")
      << L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.VENCIMENTOS_NOTA V")
      << L("                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)")
      << CondicoesAdiantamento(false) << L("UNION ALL") << L("/*COMPENSADOS TIPO BAIXA*/")
      << L("SELECT T.VALOR, PA.VALOR_PAGO, 0")
      << L("  FROM ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA")
      << L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
           "PA.SEQUENCIAL_TITULO_ADIANTAMENTO")
      << L(" WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE")
      << L("UNION ALL")
      // the advance itself, without invoice and without refund
      << L("SELECT T.VALOR, NULL, NULL") << L("  FROM ORLEX_FIN.TITULO_PAGAR T")
      << L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE")
      << L("   AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL")
      << L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.ADIANTAMENTO_FORNECEDOR AF")
      << L("                     JOIN ORLEX_FIN.ADIANTAMENTO_RESARCIMENTO AR")
      << L("                       ON AR.ID_ADIANTAMENTO_FORNECEDOR = "
           "AF.ID_ADIANTAMENTO_FORNECEDOR")
      << L("                    WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)")
      << CondicoesAdiantamento(false) << L(") X") << L(" GROUP BY X.VALOR_ADIANTAMENTO");
    return s;
}

QStringList SqlTipoBaixaPagar()
{
    // Seen from the advance: :CHAVE is the advance title, and T is the title paid with it, whose
    // number and settlement date are shown. PA.* passes on whatever columns the table has, so a
    // new column there reaches the result without a change here.
    return {L("SELECT /*PRG #4044*/ PA.*, T.NUMERO_TITULO, T.DATA_BAIXA, FO.RAZAO_SOCIAL"),
            L("  FROM ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA"),
            L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
              "PA.SEQUENCIAL_TITULO_PAGAR"),
            L("  LEFT JOIN ORLEX_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = PA.CODIGO_FORNECEDOR"),
            L(" WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE"),
            L(" ORDER BY PA.ID_PAGAMENTO_TIT_COM_ADIANT")};
}

QStringList SqlTitulosAdiantamentoPagar()
{
    // The reverse of SqlTipoBaixaPagar: the parameter is the paid title, and A is the advance used
    // to pay it. TOTAL_PAGO covers all advances used on that title and repeats on each line, so
    // advances of 100 and 250 both show 350. It must not be summed over the lines.
    return {L("SELECT /*PRG #4044*/ A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, A.VALOR, "
              "A.DATA_BAIXA,"),
            L("       PA.CODIGO_FORNECEDOR, FO.RAZAO_SOCIAL, PA.VALOR_PAGO,"),
            L("       (SELECT SUM(P2.VALOR_PAGO) FROM ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P2"),
            L("         WHERE P2.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR) TOTAL_PAGO"),
            L("  FROM ORLEX_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA"),
            L("  JOIN ORLEX_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = "
              "PA.SEQUENCIAL_TITULO_ADIANTAMENTO"),
            L("  LEFT JOIN ORLEX_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = PA.CODIGO_FORNECEDOR"),
            L(" WHERE PA.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar"),
            L(" ORDER BY PA.ID_PAGAMENTO_TIT_COM_ADIANT")};
}

QStringList SqlConversaoOrigemPagar()
{
    // Shows the item's own amount, the part taken from the origin title. Without DISTINCT, two
    // items of equal amount from the same title stay as two lines.
    return Conversao("SEQUENCIAL_TITULO_ORIGEM", "I.VALOR", false);
}
QStringList SqlConversaoDestinoPagar()
{
    // Shows the full value of the title created. Two origin titles converted into one destination
    // make two item rows that carry the same destination data, and DISTINCT reduces them to one
    // line.
    return Conversao("SEQUENCIAL_TITULO_DESTINO", "T.VALOR", true);
}

QStringList SqlConversaoDoTituloPagar()
{
    // MIN without a GROUP BY returns one row even when nothing matches, and NVL then makes it 0,
    // so 0 means the title took part in no conversion. A title found in several conversions, as
    // origin or destination, gives the lowest number.
    return {L("SELECT /*PRG #4044*/ NVL(MIN(SEQUENCIAL_CONVERSAO), 0) SEQUENCIAL_CONVERSAO"),
            L("  FROM ORLEX_FIN.ITEM_CONVERSAO_PAGAR"),
            L(" WHERE SEQUENCIAL_TITULO_ORIGEM = :SEQUENCIAL_TITULO_PAGAR"),
            L("    OR SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_PAGAR")};
}

QStringList SqlHistoricoCancelamentoPagar()
{
    // The table is shared by document type, so the key alone is not enough and TIPO must be tested
    // with it. The newest entry comes first, and the descending id orders entries created at the
    // same moment.
    return {L("SELECT /*PRG #4044*/ ID_HISTORICO_CANCELAMENTO, DATA_CRIACAO, USUARIO, DATA, VALOR"),
            L("  FROM ORLEX_FIN.HISTORICO_CANCELAMENTO_LIQUIDA"), L(" WHERE TIPO = 'P'"),
            L("   AND ID_DOCUMENTO = :sequencial_titulo"),
            L(" ORDER BY DATA_CRIACAO DESC, ID_HISTORICO_CANCELAMENTO DESC")};
}

QStringList SqlHistoricoAprovacaoPagar()
{
    // The creation of the title is not an approval row, so it is made up here from the title
    // itself, with 1 as its id to bring it to the top of the order. DATA decides when a real
    // approval also has id 1. A title without approvals still shows its creation line. A type that
    // is null or not listed reads 'Pendente'.
    return {L("SELECT /*PRG #4044*/ X.* FROM ("),
            L("SELECT 'C' TIPO, 'Criação' DESCRICAO_TIPO, T.USUARIO_CRIACAO USUARIO, "
              "T.DATA_CRIACAO DATA,"),
            L("       1 ID_TITULO_PAGAR_APROVACAO"),
            L("  FROM ORLEX_FIN.TITULO_PAGAR T"),
            L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar"),
            L("UNION ALL"),
            L("SELECT A.TIPO, CASE A.TIPO WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' WHEN 'R' "
              "THEN 'Redirecionada'"),
            L("                           WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END,"),
            L("       A.USUARIO, A.DATA, A.ID_TITULO_PAGAR_APROVACAO"),
            L("  FROM ORLEX_FIN.TITULO_PAGAR_APROVACAO A"),
            L(" WHERE A.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar"),
            L(") X"),
            L(" ORDER BY X.ID_TITULO_PAGAR_APROVACAO, X.DATA")};
}

QStringList SqlValorAtualizadoPagar()
{
    // TRUNC removes the time of day, so the value is computed for the database server's current
    // date and does not depend on the workstation's clock. An unknown title returns no row.
    return {
        L("SELECT /* PRG #4044 */ "
          "ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE))"),
        L("       VALOR_ATUALIZADO"), L("  FROM ORLEX_FIN.TITULO_PAGAR T"),
        L(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR")};
}

QStringList SqlTituloCompensadoPagar()
{
    // Starts from receivable settlements and follows their transaction to the payable titles
    // settled with them. It accepts only the settlement type 'CD' and requires the customer and
    // the supplier to be the same entity. The joins multiply rows: two receivables settled against
    // one payable give two, which DISTINCT brings back to one. The count always comes as one row,
    // with 0 when the title was not compensated this way.
    return {L("SELECT /*PRG #4044*/ COUNT(*) QUANTIDADE FROM ("),
            L("SELECT DISTINCT TP.SEQUENCIAL_TITULO_PAGAR, TL.ID_TRANSACAO_LIQUIDACAO, "
              "TP.VALOR_LIQUIDO, I.CODIGO_INDICE"),
            L("  FROM ORLEX_FIN.RECEBIMENTO_FATURA RF"),
            L("  JOIN ORLEX_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = "
              "RF.SEQUENCIAL_TITULO_RECEBER"),
            L("  JOIN ORLEX_FIN.TRANSACAO_RECEBER_PAGAR RP ON RP.SEQUENCIAL_RECEBIMENTO_FATURA = "
              "RF.SEQUENCIAL_RECEBIMENTO_FATURA"),
            L("  JOIN ORLEX_FIN.TRANSACAO_TIPO_BAIXA TB ON TB.ID_TRANSACAO_TIPO_BAIXA = "
              "RP.ID_TRANSACAO_TIPO_BAIXA"),
            L("  JOIN ORLEX_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA AND "
              "B.TIPO = 'CD'"),
            L("  JOIN ORLEX_FIN.TRANSACAO_LIQUIDACAO TL ON TL.ID_TRANSACAO_LIQUIDACAO = "
              "TB.ID_TRANSACAO_LIQUIDACAO"),
            L("  JOIN ORLEX_FIN.TRANSACAO_TITULO_PAGAR TP ON TP.ID_TRANSACAO_LIQUIDACAO = "
              "TL.ID_TRANSACAO_LIQUIDACAO"),
            L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
              "TP.SEQUENCIAL_TITULO_PAGAR"),
            L("  JOIN ORLEX_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
            L("  JOIN ORLEX_FIN.CLIENTE CL ON CL.ID_ENTIDADE = FO.ID_ENTIDADE AND "
              "CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE"),
            L("  JOIN ORLEX_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
            L(" WHERE TP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
            L(") X")};
}

QStringList SqlVencimentosNotaEntrada()
{
    // Kept in one list because both branches of the union need the same columns in the same order;
    // a change here reaches both. An origin letter not listed gives a null ORIGEM.
    const QStringList colunas{
        L("SELECT CASE T.ORIGEM WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN 'Contatos' WHEN "
          "'A' THEN 'Adiantamentos'"),
        L("                     WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN 'Previsões' WHEN 'C' "
          "THEN 'Acadêmico'"),
        L("                     WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de Pagamento' END "
          "ORIGEM,"),
        L("       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, "
          "T.DATA_EMISSAO,"),
        L("       T.DATA_VENCIMENTO, T.VALOR,"),
        L("       ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) "
          "VALOR_ABERTO,"),
        L("       ORLEX_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) "
          "VALOR_LIQUIDADO")};
    QStringList s{L("SELECT /* PRG #7927 */ X.* FROM (")};
    // The first branch takes titles that carry the invoice's key themselves, the second those tied
    // to it by due dates. NOT EXISTS leaves out of the first any title that has due dates, so a
    // title linked both ways is not listed twice. :SEQUENCIAL_NOTA_ENTRADA occurs in both branches
    // and must have the same value in each.
    s << colunas << L("  FROM ORLEX_FIN.TITULO_PAGAR T")
      << L("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
           "T.SEQUENCIAL_ESPECIE_TITULO")
      << L(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
      << L("   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.VENCIMENTOS_NOTA V")
      << L("                    WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)")
      << L("UNION ALL") << colunas << L("  FROM ORLEX_MAT.VENCIMENTOS_NOTA V")
      << L("  JOIN ORLEX_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
           "V.SEQUENCIAL_TITULO_PAGAR")
      << L("  LEFT JOIN ORLEX_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
           "T.SEQUENCIAL_ESPECIE_TITULO")
      << L(" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA") << L(") X")
      << L(" ORDER BY X.DATA_EMISSAO, X.DATA_VENCIMENTO");
    return s;
}

} // namespace orlex::payables
