/*
 * Rewrites SQL as plain text, using comment markers to find the parts that may be replaced.
 * Ordering comes in two forms: one edits a list of lines and cuts from the last ordering marker,
 * the other edits a single string and cuts from the first. LiteraisComoParametros scans a typed
 * criterion once from left to right and moves its string literals into bind values. The functions
 * keep no state between calls; what a later title click needs to know is read back from the
 * markers left in the text.
 */
#include "frame/U_ClausulasSQL.h"

#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScopeGuards.h"

namespace orlex::frame {

// Doubling inner quotes keeps the name one identifier: A"B becomes "A""B".
QString CampoEntreAspas(const QString &campo)
{
    QString nome = campo;
    nome.replace(u'"', QStringLiteral("\"\""));
    return u'"' + nome + u'"';
}

qsizetype UltimaLinhaCom(const QStringList &linhas, const QString &texto, qsizetype primeira)
{
    // The index is signed, so the loop can step down to -1 and end when `primeira` is 0 or the
    // list is empty.
    for (qsizetype i = linhas.size() - 1; i >= primeira; --i)
        if (linhas[i].contains(texto))
            return i;
    return -1;
}

void OrdenaSQLPorCampo(QStringList &linhas, const QString &fieldName, TMarcaWhere marca)
{
    OrdenaSQLPorCampo(linhas, fieldName, marca, QString());
}

void OrdenaSQLPorCampo(QStringList &linhas, const QString &fieldName, TMarcaWhere marca,
                       const QString &direcao)
{
    const qsizetype achada = UltimaLinhaCom(linhas, MarcaOrderBy, 1);
    if (achada >= 1)
        linhas.erase(linhas.begin() + achada, linhas.end());
    // Tested after the cut, so a WHERE marker that stood only in the removed lines counts as
    // absent. With SemOrdem, a second click finds the ordering marker left by the first, and the
    // WHERE marker is not added again.
    const bool semWhere = !linhas.join(u'\n').contains(MarcaWhere);
    if ((marca == TMarcaWhere::SemOrdem && achada < 1) ||
        (marca == TMarcaWhere::SemWhere && semWhere))
        linhas.append(MarcaWhere);
    linhas.append(MarcaOrderBy);
    QString ordem = QStringLiteral("ORDER BY ") + CampoEntreAspas(fieldName);
    if (!direcao.isEmpty())
        ordem += u' ' + direcao;
    linhas.append(ordem);
}

void OrdenaGradePorColuna(TColumn *Column, TMarcaWhere marca)
{
    auto *dados = dynamic_cast<TQuery *>(Column->Grid()->DataSet());
    if (!dados)
        return;
    TCursorGuard ampulheta;
    QStringList linhas;
    for (int i = 0; i < dados->SQL()->Count(); ++i)
        linhas.append(dados->SQL()->Get(i));
    OrdenaSQLPorCampo(linhas, Column->FieldName(), marca);
    dados->SQL()->SetText(linhas.join(u'\n'));
    dados->Open();
}

QString OrdenaTextoPorTitulo(const QString &texto, const QString &campo, bool alterna)
{
    const QString f = CampoEntreAspas(campo);
    QString direcao;
    // The match includes the comment in OrdemAsc, so an ordering without a direction does not
    // count as ascending. Repeated clicks on one column give ASC, DESC, ASC; a click on another
    // column starts at ASC.
    if (alterna)
        direcao = texto.contains(QStringLiteral("ORDER BY ") + f + OrdemAsc) ? OrdemDesc : OrdemAsc;
    const qsizetype m = texto.indexOf(MarcaOrderBy);
    // The added marker is what keeps the next click from wrapping the text again.
    QString novo = m >= 0 ? texto.left(m) : QStringLiteral("SELECT * FROM (") + texto + ") X";
    if (!novo.isEmpty() && !novo.endsWith(u'\n'))
        novo += u'\n';
    return novo + MarcaOrderBy + u'\n' + QStringLiteral("ORDER BY ") + f + direcao;
}

namespace {

bool Palavra(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The end of a quoted run that starts at `inicio` (a quote character doubled inside it stands
// for itself); the text's length when it never closes.
qsizetype FimAspas(const QString &texto, qsizetype inicio, QChar aspa)
{
    // In 'a''b' starting at 0, the pair at 2 and 3 is stepped over and the quote at 5 closes the
    // run, so the result is 6, one past the closing quote.
    qsizetype i = inicio + 1;
    while (i < texto.size()) {
        if (texto[i] == aspa) {
            if (i + 1 < texto.size() && texto[i + 1] == aspa) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return texto.size();
}

} // namespace

TCriterioParametrizado LiteraisComoParametros(const QString &criterio, const QString &prefixo,
                                              const QStringList &ocupados)
{
    // The names already in use: the caller's and the binds the criterion itself holds.
    QStringList usados = ocupados;
    // This scan also looks inside literals, so '10:30' reserves the name 30; the only effect is
    // that a number may be skipped.
    for (qsizetype i = 0; i + 1 < criterio.size(); ++i)
        if (criterio[i] == u':' && Palavra(criterio[i + 1])) {
            qsizetype j = i + 1;
            while (j < criterio.size() && Palavra(criterio[j]))
                ++j;
            usados.append(criterio.mid(i + 1, j - i - 1));
        }
    TCriterioParametrizado r;
    int numero = 0;
    // The counter only grows, so a name is not handed out twice. With prefix P and P1 in use, the
    // first name is P2; case is ignored in the comparison.
    auto proximoNome = [&] {
        QString nome;
        do
            nome = prefixo + QString::number(++numero);
        while (usados.contains(nome, Qt::CaseInsensitive));
        return nome;
    };
    QString palavra;     // the last word outside literals and comments
    bool colada = false; // the current character follows that word directly
    qsizetype i = 0;
    const qsizetype n = criterio.size();
    // Each turn copies one piece, from i up to fim, or replaces it. With prefix P, NOME =
    // 'D''Avila' becomes NOME = :P1 with the value D'Avila.
    while (i < n) {
        const QChar c = criterio[i];
        qsizetype fim = i + 1;
        if (c == u'-' && i + 1 < n && criterio[i + 1] == u'-') {
            // The line break is left for the next turn, and an unclosed comment runs to the end of
            // the text. Comments are copied whole, so quotes inside them are not taken for
            // literals.
            fim = criterio.indexOf(u'\n', i);
            fim = fim < 0 ? n : fim;
        } else if (c == u'/' && i + 1 < n && criterio[i + 1] == u'*') {
            fim = criterio.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
        } else if (c == u'"') {
            fim = FimAspas(criterio, i, u'"');
            palavra.clear();
        } else if (c == u'\'') {
            fim = FimAspas(criterio, i, u'\'');
            const QString maiuscula = palavra.toUpper();
            // In DATE '2020-01-31' the keyword needs a literal after it, so a bind there would
            // break the SQL. Blanks may separate DATE or TIMESTAMP from the quote, but the N and Q
            // prefixes count only when they touch it.
            const bool tipado =
                maiuscula == QLatin1String("DATE") || maiuscula == QLatin1String("TIMESTAMP") ||
                (colada && (maiuscula == QLatin1String("N") || maiuscula == QLatin1String("Q")));
            // The length test keeps a lone quote from being taken as its own closing quote.
            const bool fechado = fim - i >= 2 && criterio[fim - 1] == u'\'';
            if (!tipado && fechado) {
                QString valor = criterio.mid(i + 1, fim - i - 2);
                valor.replace(QStringLiteral("''"), QStringLiteral("'"));
                const QString nome = proximoNome();
                r.Nomes.append(nome);
                r.Valores.append(valor);
                r.Texto += u':' + nome;
                palavra.clear();
                colada = false;
                i = fim;
                continue;
            }
            palavra.clear();
        } else if (Palavra(c) && !(i > 0 && criterio[i - 1] == u':')) {
            while (fim < n && Palavra(criterio[fim]))
                ++fim;
            palavra = criterio.mid(i, fim - i);
            r.Texto += palavra;
            colada = true;
            i = fim;
            continue;
        } else if (!c.isSpace())
            palavra.clear();
        colada = false;
        r.Texto += criterio.mid(i, fim - i);
        i = fim;
    }
    return r;
}

// Blocks returned together narrow each other: "Vencidos" alone gives A and C, open and also
// overdue or settled, which leaves the open overdue titles. "Abertos" with "Vencidos" needs only
// A, because overdue titles are open ones too.
QStringList BlocosDeStatusTitulo(bool abertos, bool liquidados, bool vencidos)
{
    const QString a = QStringLiteral("CRITERIO-A"), b = QStringLiteral("CRITERIO-B"),
                  c = QStringLiteral("CRITERIO-C"), d = QStringLiteral("CRITERIO-D"),
                  f = QStringLiteral("CRITERIO-F");
    if (abertos && liquidados && vencidos)
        return {};
    if (abertos && liquidados)
        return {f};
    if (abertos && vencidos)
        return {a};
    if (abertos)
        return {a, b};
    if (liquidados && vencidos)
        return {c};
    if (liquidados)
        return {d};
    if (vencidos)
        return {a, c};
    return {};
}

} // namespace orlex::frame
