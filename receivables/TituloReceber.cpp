/*
 * Turns the stored codes, amounts and index rates of a receivable title into what screens show or
 * save. The functions keep no state between calls and touch no database. The code-to-text ones
 * answer from one fixed list of origins or from plain comparisons, and the interest and fine are
 * worked out only from the arguments. ColunasDerivadasTitulo runs no query either: it assembles
 * SQL fragments that the caller places in its own select, so its results depend on the T and CFG
 * rows of that select.
 */
#include "receivables/TituloReceber.h"

#include <QVector>

namespace orlex::receivables {

// "M" is placed before "O", so the position of "O" moves with the flag: index 5 without the
// academic origin, 6 with it. Code that maps a position back to a code must use a list built with
// the same flag.
QVector<OrigemTitulo> OrigensTitulo(bool utilizaAcademico)
{
    QVector<OrigemTitulo> origens = {{"D", "Diversos"},
                                     {"P", "Previsões"},
                                     {"F", "Faturamento"},
                                     {"T", "Contrato"},
                                     {"A", "Adiantamento"}};
    if (utilizaAcademico)
        origens.append(OrigemTitulo{"M", "Mensalidades"});
    origens.append(OrigemTitulo{"O", "Conversão"});
    return origens;
}

QString CaptionOrigem(const QString &codigo)
{
    // Searches the list with the academic origin included, so a title stored with "M" keeps its
    // caption even where the configuration no longer offers that origin.
    for (const OrigemTitulo &origem : OrigensTitulo(true))
        if (codigo == QLatin1String(origem.Codigo))
            return QString::fromUtf8(origem.Caption);
    return QString();
}

int ManualDaOrigem(const QString &origem)
{
    return origem == u"D" ? 1 : 0;
}

Aprovacao AprovacaoDoTitulo(const QString &situacao, const QVariant &dataCriacao,
                            const QVariant &usuarioCriacao, const QVariant &dataAprovacao,
                            const QVariant &usuarioAprovacao)
{
    Aprovacao a;
    if (situacao == u"P")
        a.Descricao = QStringLiteral("Pendente");
    else if (situacao == u"N")
        a.Descricao = QStringLiteral("Aguardando Aprovação");
    else if (situacao == u"R")
        a.Descricao = QStringLiteral("Reprovado");
    else
        a.Descricao = QStringLiteral("Aprovado");
    // An empty situation counts as approved at creation: it answers "A" with the creation date and
    // user. "P" leaves Data and Usuario as null variants, since nobody has decided yet. Other
    // codes take the approval date and user.
    a.Situacao = situacao.isEmpty() ? QStringLiteral("A") : situacao;
    if (situacao.isEmpty()) {
        a.Data = dataCriacao;
        a.Usuario = usuarioCriacao;
    } else if (situacao != u"P") {
        a.Data = dataAprovacao;
        a.Usuario = usuarioAprovacao;
    }
    return a;
}

bool SemNossoNumero(const QString &numeroTituloBanco)
{
    // Trimmed first, so a mark padded with blanks, such as " . ", also counts as no number.
    const QString numero = numeroTituloBanco.trimmed();
    return numero.isEmpty() || numero == u".";
}

MoraMulta MoraMultaDaEspecie(double valor, double percentualMoraDiaria, double percentualMulta,
                             const QString &calculoMora, const QString &calculoMulta)
{
    MoraMulta m;
    // The same setting value works in opposite directions in the two lines. For a title of 1000
    // with 0.1 daily interest and a 2 percent fine, "METODO_C" gives 0.1 and 20, while any other
    // value gives 1 and 2.
    m.MoraDiaria =
        calculoMora == u"METODO_C" ? percentualMoraDiaria : valor * percentualMoraDiaria / 100.0;
    m.Multa = calculoMulta == u"METODO_C" ? valor * percentualMulta / 100.0 : percentualMulta;
    return m;
}

QStringList ColunasDerivadasTitulo()
{
    // The rate of the title's index at the issue date (for billed titles the billing's rate
    // first), today's rate (yesterday's when today has none), and which indexes count as the
    // national and the two foreign currencies.
    const QString cambio =
        QStringLiteral("DECODE(T.ORIGEM, 'F', NVL(T.VALOR_CAMBIO_FATURAMENTO,"
                       " ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(T.DATA_EMISSAO))),"
                       " ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(T.DATA_EMISSAO)))");
    // (VALOR_INDICE answers a number, 0 without a rate: each rate is asked once, the fallback
    // only when it is 0.)
    const QString hoje =
        QStringLiteral("COALESCE(NULLIF(ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(SYSDATE)), 0),"
                       " ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(SYSDATE) - 1))");
    // Holds an AND without parentheses, so it is fit only as a whole CASE condition; joining it to
    // an OR or a NOT would need them added.
    const QString lucroPerda = QStringLiteral("T.CODIGO_INDICE_LUCRO_PERDA IS NOT NULL AND "
                                              "T.CODIGO_INDICE_LUCRO_PERDA <> T.CODIGO_INDICE");
    // The NVL calls matter: in SQL a single NULL inside NOT IN keeps the condition from ever being
    // true, and an unset currency would then send every title to the ELSE branch.
    const QString outroIndice = QStringLiteral(
        "T.CODIGO_INDICE NOT IN (NVL(CFG.MOEDA_NACIONAL, -1), NVL(CFG.MOEDA_ESTRANGEIRA1, -1),"
        " NVL(CFG.MOEDA_ESTRANGEIRA2, -1))");
    // What remains in the title's own index: 1000 with 400 settled gives 600. The local columns
    // multiply it by today's rate, so a rate of 5 shows 3000, while the dollar columns show 600 as
    // it is.
    const QString diferenca = QStringLiteral(
        "ROUND(T.VALOR - ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER,"
        " SYSDATE, T.CODIGO_INDICE), 2)");
    // Used as a divisor. The inner NULLIF lets today's rate replace a missing issue rate; the
    // outer one turns a final 0 into NULL, so the column comes out empty instead of the query
    // failing on a division by zero.
    const QString taxaEmissao = QStringLiteral(
        "NULLIF(COALESCE(NULLIF(ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(T.DATA_EMISSAO)), 0),"
        " ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(SYSDATE))), 0)");
    const QString atualizado = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    const QString aberto = QStringLiteral(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)");
    // A settled title is converted at its settlement date and so stays fixed; an open one follows
    // the current date.
    const QString convertidoLucroPerda =
        QStringLiteral("ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA(T.SEQUENCIAL_TITULO_RECEBER,"
                       " NVL(T.DATA_BAIXA, SYSDATE))");
    // Each item but the last ends with its own comma, so the lines can be joined as they stand. A
    // new item belongs before CIFRA_MOEDA_NACIONAL, and whatever the caller selects after the list
    // needs a comma first.
    return {
        QStringLiteral("CASE WHEN %1 THEN %2 WHEN T.CODIGO_INDICE <> NVL(CFG.MOEDA_NACIONAL, -1)"
                       " THEN T.VALOR * %3 ELSE T.VALOR END VALOR_CONVERTIDO,")
            .arg(lucroPerda, convertidoLucroPerda, cambio),
        QStringLiteral("CASE WHEN %1 THEN %2 * ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE,"
                       " TRUNC(SYSDATE)) ELSE %3 END VALOR_ATUALIZADO,")
            .arg(outroIndice, diferenca, atualizado),
        QStringLiteral("CASE WHEN %1 THEN %2 * ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE,"
                       " TRUNC(SYSDATE)) ELSE %3 END VALOR_ABERTO,")
            .arg(outroIndice, diferenca, aberto),
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 / %4 END VALOR_ATUALIZADO_DOLAR,")
            .arg(outroIndice, diferenca, atualizado, taxaEmissao),
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 / %4 END VALOR_ABERTO_DOLAR,")
            .arg(outroIndice, diferenca, aberto, taxaEmissao),
        QStringLiteral("%1 VALOR_CAMBIO,").arg(cambio),
        QStringLiteral("%1 COTACAO_HOJE,").arg(hoje),
        QStringLiteral("TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || TO_CHAR(%1,"
                       " 'FM9990D00000') COTACAO_DIA,")
            .arg(hoje),
        QStringLiteral("TO_CHAR(TRUNC(T.DATA_EMISSAO), 'DD/MM/YYYY') || ' - ' ||"
                       " TO_CHAR(ORLEX_FIN.VALOR_INDICE(T.CODIGO_INDICE, TRUNC(T.DATA_EMISSAO)),"
                       " 'FM9990D00000') COTACAO_EMISSAO,"),
        QStringLiteral("CASE WHEN %1 THEN %2 ELSE T.VALOR END VALOR_TOTAL_CONVERTIDO,")
            .arg(lucroPerda, convertidoLucroPerda),
        QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_RECEBER,"
                       " SYSDATE, T.CODIGO_INDICE) VALOR_RECEBIDO_GRID,"),
        QStringLiteral("(SELECT I.CIFRA FROM ORLEX_FIN.INDICE I"
                       "  WHERE I.CODIGO_INDICE = CFG.MOEDA_NACIONAL) CIFRA_MOEDA_NACIONAL"),
    };
}

} // namespace orlex::receivables
