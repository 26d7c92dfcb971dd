/*
 * Answers two questions about a partner's ledger account and creates that account, for whichever
 * role the PapelContaAnalitica describes. The role's table and column names are joined into the
 * SQL text, while keys and values travel as bound parameters. Both the first check and the
 * creation look through the same list of charts, the company's own and its head companies'. What
 * the creation writes to the role's tables is what the two checks later look for.
 */
#include "suite/routines/ContaAnaliticaPapel.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;

namespace conta_analitica_papel {

// The companies whose charts a company uses: its own and its head companies'.
const char *const PlanoDaEmpresa = "(SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA"
                                   " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL ="
                                   " :EMPRESA)";

QString SimNao(bool sim)
{
    return sim ? QStringLiteral("S") : QStringLiteral("N");
}

// The number goes both into the text and into the exception's code, so a caller can read either.
[[noreturn]] void Recusa(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

// Fixed notation without decimals keeps long account numbers whole in messages; the default format
// would show 1234567 as 1.23457e+06.
QString Numero(double n)
{
    return QString::number(n, 'f', 0);
}

} // namespace conta_analitica_papel

using namespace conta_analitica_papel;

// Goes through the role's table of made accounts and joins the chart to learn which company owns
// each one, so an account made for the partner in an unrelated company's chart does not count. The
// partner's own row is not consulted here.
QVariant ExisteContaContabilPapel(const PapelContaAnalitica &papel, const QString &rotina,
                                  Connection &c, QVector<QVariant> &a)
{
    const QString nome = papel.Pacote + rotina;
    // value() gives an empty QVariant when the argument list is shorter, where plain indexing
    // would run past its end.
    const double empresa = NumberArgument(a.value(0), nome);
    const double parceiro = NumberArgument(a.value(1), nome);
    return SimNao(
        !SelectValue(c,
                     (QStringLiteral("SELECT 1 FROM ") + papel.ContasDoPapel +
                      QStringLiteral(" CC"
                                     "  JOIN ORLEX_FIS.CONTA_CONTABIL C"
                                     "    ON C.CODIGO_CONTA_CONTABIL ="
                                     " CC.CODIGO_CONTA_CONTABIL"
                                     " WHERE CC.") +
                      papel.Codigo + QStringLiteral(" = :PARCEIRO AND C.CODIGO_EMPRESA IN ")) +
                         QLatin1String(PlanoDaEmpresa),
                     {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("PARCEIRO"), parceiro}})
             .isNull());
}

// Two lookups joined by "or", the second run only when the first finds nothing. The account on the
// role's row counts whatever the company is; the per-company table is searched for the given
// company alone, without the head companies.
QVariant ExisteContaVinculadaPapel(const PapelContaAnalitica &papel, Connection &c,
                                   QVector<QVariant> &a)
{
    const QString nome = papel.Pacote + QStringLiteral("EXISTE_CONTA_VINCULADA");
    const double empresa = NumberArgument(a.value(0), nome);
    const double parceiro = NumberArgument(a.value(1), nome);
    const RoutineParams p{{QStringLiteral("EMPRESA"), empresa},
                          {QStringLiteral("PARCEIRO"), parceiro}};
    return SimNao(
        !SelectValue(c,
                     QStringLiteral("SELECT 1 FROM ") + papel.Tabela + QStringLiteral(" WHERE ") +
                         papel.Codigo +
                         QStringLiteral(" = :PARCEIRO AND CODIGO_CONTA_CONTABIL IS NOT NULL"),
                     {{QStringLiteral("PARCEIRO"), parceiro}})
             .isNull() ||
        !SelectValue(c,
                     QStringLiteral("SELECT 1 FROM ") + papel.ContaPorEmpresa +
                         QStringLiteral(" WHERE ") + papel.Codigo +
                         QStringLiteral(" = :PARCEIRO AND CODIGO_EMPRESA = :EMPRESA"),
                     p)
             .isNull());
}

// Every refusal comes before the first write, so a refused call has changed no table. The steps
// build on each other: partner's name, synthetic account, its sub-accounts, a free number, then
// the new account and the links to it.
QVariant InsereContaAnaliticaPapel(const PapelContaAnalitica &papel, const QString &rotina,
                                   const QString &nomePapel, Connection &c, QVector<QVariant> &a)
{
    const QString nome = papel.Pacote + rotina;
    const double empresa = NumberArgument(a.value(0), nome);
    const double parceiro = NumberArgument(a.value(1), nome);
    const double sintetica = NumberArgument(a.value(2), nome);
    // The name serves as the existence test as well as the new account's description, so a row
    // whose RAZAO_SOCIAL is NULL is refused like a missing one.
    const QVariant razao =
        SelectValue(c,
                    QStringLiteral("SELECT RAZAO_SOCIAL FROM ") + papel.Tabela +
                        QStringLiteral(" WHERE ") + papel.Codigo + QStringLiteral(" = :PARCEIRO"),
                    {{QStringLiteral("PARCEIRO"), parceiro}});
    if (razao.isNull())
        Recusa(QStringLiteral("%1 %2 não encontrado.").arg(nomePapel, Numero(parceiro)));
    // The synthetic account of that number in the company's chart, its own first.
    auto st =
        c.Prepare(QStringLiteral("SELECT CODIGO_EMPRESA, CONTA, NVL(ATIVA, 0), CLASSIFICACAO,"
                                 " TIPO_CLASSIFICACAO FROM ORLEX_FIS.CONTA_CONTABIL"
                                 " WHERE CONTA = :CONTA AND CODIGO_EMPRESA IN ") +
                  QLatin1String(PlanoDaEmpresa) +
                  QStringLiteral(" ORDER BY CASE WHEN CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END,"
                                 " CODIGO_EMPRESA"));
    st->Bind(QStringLiteral("CONTA"), sintetica);
    st->Bind(QStringLiteral("EMPRESA"), empresa);
    // Only the first row is used, so the ORDER BY decides. If company 5 has heads 2 and 3 and all
    // three have the account, 5's is taken; without its own, that of 2, the lower code.
    if (!st->Step())
        Recusa(QStringLiteral("Conta sintética %1 não cadastrada no plano de contas da empresa %2.")
                   .arg(Numero(sintetica), Numero(empresa)));
    // The company that owns the chart, which may be a head company and not the caller's. Numbering
    // and the new account use plano; the partner's per-company row further down is still found by
    // empresa.
    const double plano = st->Value(0).toDouble();
    const bool ativa = st->Value(2).toInt() == 1;
    const QString classificacao = st->Value(3).toString();
    const QVariant tipo = st->Value(4);
    // The columns have to be copied out before this point, since the statement is gone afterwards.
    // It also ends the query before others run on the same connection.
    st.reset();
    if (!ativa)
        Recusa(QStringLiteral("Conta sintética %1 não está ativa.").arg(Numero(sintetica)));
    const RoutineParams conta{{QStringLiteral("EMPRESA"), plano},
                              {QStringLiteral("CONTA"), sintetica}};
    // Used twice: zero means the account is not synthetic, and otherwise the count gives the new
    // account's position in the classification.
    const int filhas =
        SelectValue(c,
                    QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL"
                                   " WHERE CODIGO_EMPRESA = :EMPRESA AND CONTA_PAI = :CONTA"),
                    conta)
            .toInt();
    // An account counts as synthetic only by already having sub-accounts, so the first one under a
    // parent cannot be made here.
    if (filhas == 0)
        Recusa(QStringLiteral("Conta %1 não é sintética.").arg(Numero(sintetica)));
    // With sub-accounts 1101, 1102 and 1105 the search starts at 1106. MAX finds a value because
    // the count above was not zero.
    double numero = SelectValue(c,
                                QStringLiteral("SELECT MAX(CONTA) FROM ORLEX_FIS.CONTA_CONTABIL"
                                               " WHERE CODIGO_EMPRESA = :EMPRESA"
                                               "   AND CONTA_PAI = :CONTA"),
                                conta)
                        .toDouble() +
                    1;
    // The starting number is free under this parent but may be in use elsewhere in the same chart:
    // if 1106 belongs to another parent, 1107 is tried next.
    while (!SelectValue(c,
                        QStringLiteral("SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL"
                                       " WHERE CODIGO_EMPRESA = :EMPRESA AND CONTA = :CONTA"),
                        {{QStringLiteral("EMPRESA"), plano}, {QStringLiteral("CONTA"), numero}})
                .isNull())
        ++numero;
    const double codigo =
        SelectValue(c, QStringLiteral("SELECT ORLEX_FIS.SQ_CONTA_CONTABIL.NEXTVAL FROM DUAL"))
            .toDouble();
    // Counted, not taken from the account number: three existing sub-accounts give "0004", and
    // under the classification "1.1.02" the new one becomes "1.1.02.0004". Four is a minimum
    // width, so position 10000 keeps its five digits.
    const QString posicao = QStringLiteral("%1").arg(filhas + 1, 4, 10, QLatin1Char('0'));
    // The sequence value fills both SEQUENCIAL_CONTA_CONTABIL and CODIGO_CONTA_CONTABIL. The name
    // is cut to 100 characters, and a parent without a classification leaves the position standing
    // alone, with no leading dot.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL,"
                             " CODIGO_EMPRESA, CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL,"
                             " ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (:CODIGO,"
                             " :EMPRESA, :NUMERO, :PAI, :DESCRICAO, :CODIGO, 1, :CLASSIFICACAO,"
                             " :TIPO)"),
              {{QStringLiteral("CODIGO"), codigo},
               {QStringLiteral("EMPRESA"), plano},
               {QStringLiteral("NUMERO"), numero},
               {QStringLiteral("PAI"), sintetica},
               {QStringLiteral("DESCRICAO"), razao.toString().left(100)},
               {QStringLiteral("CLASSIFICACAO"),
                classificacao.isEmpty() ? posicao : classificacao + u'.' + posicao},
               {QStringLiteral("TIPO"), tipo}});
    const RoutineParams novo{{QStringLiteral("CODIGO"), codigo},
                             {QStringLiteral("PARCEIRO"), parceiro},
                             {QStringLiteral("EMPRESA"), empresa}};
    // This row is what ExisteContaContabilPapel looks for. It follows the account's own INSERT
    // because it refers to that key.
    c.Execute(QStringLiteral("INSERT INTO ") + papel.ContasDoPapel +
                  QStringLiteral(" (CODIGO_CONTA_CONTABIL, ") + papel.Codigo +
                  QStringLiteral(") VALUES (:CODIGO, :PARCEIRO)"),
              novo);
    // Replaces whatever account the role's row named before. From here on
    // ExisteContaVinculadaPapel answers 'S' for the partner with any company.
    c.Execute(QStringLiteral("UPDATE ") + papel.Tabela +
                  QStringLiteral(" SET CODIGO_CONTA_CONTABIL = :CODIGO WHERE ") + papel.Codigo +
                  QStringLiteral(" = :PARCEIRO"),
              novo);
    // Only an existing row is changed: when the partner has none for this company, the UPDATE
    // touches nothing and no row is added.
    c.Execute(QStringLiteral("UPDATE ") + papel.ContaPorEmpresa +
                  QStringLiteral(" SET CODIGO_CONTA_CONTABIL = :CODIGO WHERE ") + papel.Codigo +
                  QStringLiteral(" = :PARCEIRO AND CODIGO_EMPRESA = :EMPRESA"),
              novo);
    return {};
}

} // namespace orlex::suite
