/*
 * Parses addresses with QUrl and touches no network: one function turns a Location value into the
 * next address, the others compare two addresses by scheme, host or port.
 */
#include "platform/net/HttpRedirect.h"

#include <QUrl>

namespace {

int PortOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
}

} // namespace

QString ResolveRedirectTarget(const QString &currentUrl, const QByteArray &location)
{
    QByteArray target = location;
    if (const qsizetype semicolon = target.indexOf(';'); semicolon >= 0)
        target.truncate(semicolon);
    const QString text = QString::fromUtf8(target.trimmed());
    if (text.isEmpty())
        return {};
    const QUrl current(currentUrl);
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return current.scheme() + QStringLiteral("://") + text;
    return current.resolved(QUrl(text)).toString(QUrl::FullyEncoded);
}

bool SameOrigin(const QString &a, const QString &b)
{
    const QUrl x(a);
    const QUrl y(b);
    return x.scheme().compare(y.scheme(), Qt::CaseInsensitive) == 0 &&
           x.host().compare(y.host(), Qt::CaseInsensitive) == 0 && PortOf(x) == PortOf(y);
}

bool IsSchemeDowngrade(const QString &from, const QString &to)
{
    return QUrl(from).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           QUrl(to).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
}
