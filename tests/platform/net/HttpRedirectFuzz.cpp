// The redirect targets of HTTP answers under the fuzzer. The first byte chooses the current
// address; the rest is the "Location" header's value, resolved from it. An empty target (after
// the part from ";" is dropped and the blanks trimmed) gives an empty address; a "www." target
// takes the current scheme, and a path ("/x", not "//x") stays on the current origin. Of any two
// addresses, the origin is the same both ways and for an address and itself, and two addresses of
// one origin never leave https between them.
#include "platform/net/HttpRedirect.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {

void RequireOriginRules(const QString &a, const QString &b)
{
    if (!SameOrigin(a, a) || SameOrigin(a, b) != SameOrigin(b, a) || IsSchemeDowngrade(a, a))
        __builtin_trap();
    if (SameOrigin(a, b) && (IsSchemeDowngrade(a, b) || IsSchemeDowngrade(b, a)))
        __builtin_trap();
}

} // namespace

int ResolveRedirectForFuzzing(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const addresses[] = {"https://api.banco.test:8443/pix/v2/loc?x=1",
                                            "http://a.test/", "https://a.test",
                                            "http://[::1]:8080/a/b/c;p?q#f"};
    const QString current = QString::fromLatin1(addresses[data[0] & 3]);
    const QByteArray location(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString target = ResolveRedirectTarget(current, location);

    const qsizetype semicolon = location.indexOf(';');
    const QByteArray value = (semicolon < 0 ? location : location.first(semicolon)).trimmed();
    if (value.isEmpty() && !target.isEmpty())
        __builtin_trap();
    const QString text = QString::fromUtf8(value);
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive) &&
        !target.startsWith(QUrl(current).scheme() + QLatin1String("://")))
        __builtin_trap();
    if (text.startsWith(u'/') && !text.startsWith(QLatin1String("//")) &&
        !SameOrigin(current, target))
        __builtin_trap();
    RequireOriginRules(current, target);
    RequireOriginRules(target, QString::fromUtf8(location));
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ResolveRedirectForFuzzing(data, size);
}
#endif
