/*
 * Keeps one entry per interface in a list, identified by the address of its TIntfInfo.
 * RegisterInterface has to come first, since the other registrations do nothing for an unknown
 * interface. Registrations change entries under the exclusive lock, and readers copy them out
 * under the shared one. ParseOptionText stands apart and uses no registry state.
 */
#include "platform/net/soap/InvokeRegistry.h"

#include "platform/rtl/SysUtils.h"

#include <mutex>

using namespace orlex::soap;

// Without a registered template, namespace "urn:x" and operation "Get" give "urn:x#Get". With the
// template "urn:x/%operationName%" the result is "urn:x/Get"; a template without the placeholder
// comes back unchanged for every operation.
QString TIntfRegEntry::SOAPAction(const QString &operation) const
{
    if (!HasDefaultSOAPAction)
        return Namespace + QLatin1Char('#') + operation;
    QString action = SOAPActionTemplate;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

// The pointer leads into this entry's own list, so it holds only while the entry lives and Methods
// is unchanged. Null means no such method.
const TMethodRegEntry *TIntfRegEntry::Method(const QString &name) const
{
    for (const TMethodRegEntry &method : Methods) {
        if (method.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &method;
    }
    return nullptr;
}

// Takes no lock itself: the caller must already hold FLock, which is not recursive. The pointer
// must not be used after the lock is released or FEntries grows.
TIntfRegEntry *TInvokableClassRegistry::Lookup(const TIntfInfo &intf)
{
    for (TIntfRegEntry &entry : FEntries) {
        if (entry.Info == &intf)
            return &entry;
    }
    return nullptr;
}

// Adds the method on first mention, so parameters may be registered before their method. The first
// spelling of the name stays. The caller holds the exclusive lock, and a later append to Methods
// can invalidate the reference.
TMethodRegEntry &TInvokableClassRegistry::MethodOf(TIntfRegEntry &entry, const QString &method)
{
    for (TMethodRegEntry &candidate : entry.Methods) {
        if (candidate.Name.compare(method, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    entry.Methods.append(TMethodRegEntry{method, {}, {}, 0, {}});
    return entry.Methods.last();
}

void TInvokableClassRegistry::RegisterInterface(const TIntfInfo &intf, const QString &nameSpace,
                                                const QString &encoding,
                                                const QString &documentation,
                                                const QString &extName)
{
    const std::unique_lock lock(FLock);
    // The first registration wins; a repeat changes nothing, so options and methods already
    // gathered survive.
    if (Lookup(intf))
        return;
    TIntfRegEntry entry;
    // Only the address is kept, so the descriptor must outlive its use through the registry.
    entry.Info = &intf;
    // Unit "Svc" and interface "IFoo" give "urn:Svc-IFoo".
    entry.Namespace = nameSpace.isEmpty()
                          ? QStringLiteral("urn:%1-%2")
                                .arg(QString::fromUtf8(intf.UnitName), QString::fromUtf8(intf.Name))
                          : nameSpace;
    entry.Encoding = encoding;
    entry.Documentation = documentation;
    entry.ExtName = extName;
    FEntries.append(entry);
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const TIntfInfo &intf,
                                                        const QString &actionTemplate)
{
    const std::unique_lock lock(FLock);
    if (TIntfRegEntry *entry = Lookup(intf)) {
        entry->SOAPActionTemplate = actionTemplate;
        entry->HasDefaultSOAPAction = true;
        // SOAPAction tests the bool, not this bit, so both are set together.
        entry->Options |= 1u << ioHasDefaultSOAPAction;
    }
}

void TInvokableClassRegistry::RegisterInvokeOptions(const TIntfInfo &intf, TIntfInvokeOption option)
{
    const std::unique_lock lock(FLock);
    TIntfRegEntry *entry = Lookup(intf);
    // Options add up and are not cleared here: ioDocument (1) and ioLiteral (2) set 2 | 4 = 6.
    if (entry && int(option) <= 15)
        entry->Options |= 1u << unsigned(option);
}

void TInvokableClassRegistry::RegisterMethodInfo(const TIntfInfo &intf, const QString &method,
                                                 const QString &extName, const QString &optionText,
                                                 int flags)
{
    const std::unique_lock lock(FLock);
    if (TIntfRegEntry *entry = Lookup(intf)) {
        TMethodRegEntry &m = MethodOf(*entry, method);
        m.ExtName = extName;
        m.OptionText = optionText;
        // A repeated call replaces the flags, unlike RegisterParamInfo, and leaves Params alone.
        m.Flags = flags;
    }
}

void TInvokableClassRegistry::RegisterParamInfo(const TIntfInfo &intf, const QString &method,
                                                const QString &param, const QString &extName,
                                                const QString &optionText, int flags)
{
    const std::unique_lock lock(FLock);
    TIntfRegEntry *entry = Lookup(intf);
    if (!entry)
        return;
    TMethodRegEntry &m = MethodOf(*entry, method);
    for (TParamRegEntry &p : m.Params) {
        if (p.Name.compare(param, Qt::CaseInsensitive) == 0) {
            p.ExtName = extName;
            p.OptionText = optionText;
            // Flags from repeated calls accumulate, 1 then 4 giving 5, while the texts above take
            // the latest values.
            p.Flags |= flags;
            return;
        }
    }
    m.Params.append(TParamRegEntry{param, extName, optionText, flags});
}

// On failure `entry` keeps its old content. The copy lets the caller read on after the lock is
// gone.
bool TInvokableClassRegistry::Find(const TIntfInfo &intf, TIntfRegEntry &entry) const
{
    const std::shared_lock lock(FLock);
    for (const TIntfRegEntry &candidate : FEntries) {
        if (candidate.Info == &intf) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

QList<TIntfRegEntry> TInvokableClassRegistry::Entries() const
{
    const std::shared_lock lock(FLock);
    return FEntries;
}

TInvokableClassRegistry &InvRegistry()
{
    // Built on the first call, so registrations during static initialization work whatever the
    // order of translation units.
    static TInvokableClassRegistry registry;
    return registry;
}

// For [A="x", B="y"], the first round stores A as x and leaves `i` on the comma; the second skips
// to B and stores y. A lone "[" passes the bracket test but leaves `end` at 0, so the loop does
// not run.
QHash<QString, QString> ParseOptionText(const QString &text)
{
    QHash<QString, QString> pairs;
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return pairs;
    qsizetype i = 1;
    const qsizetype end = t.size() - 1;
    while (i < end) {
        while (i < end && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char(',')))
            ++i;
        const qsizetype eq = t.indexOf(QLatin1Char('='), i);
        if (eq < 0 || eq + 1 >= end || t[eq + 1] != QLatin1Char('"'))
            break;
        // The value runs to the next quote with no escapes, so it may hold commas or "=" but no
        // quote.
        const qsizetype close = t.indexOf(QLatin1Char('"'), eq + 2);
        if (close < 0 || close > end)
            break;
        // A repeated key keeps its last value.
        pairs.insert(t.mid(i, eq - i).trimmed(), t.mid(eq + 2, close - eq - 2));
        i = close + 1;
    }
    return pairs;
}
