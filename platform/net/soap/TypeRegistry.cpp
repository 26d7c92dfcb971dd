/*
 * Keeps an append-only list of type registrations and two hash indexes into it, one by type
 * address and one by namespace plus XML name. Class and info registrations both end in Enter,
 * which adds the entry and updates the indexes under one exclusive lock. Lookups take the shared
 * lock, turn their key into a list position and copy the result out. Field options are stored on a
 * type's first entry, so a type has to be registered before its options.
 */
#include "platform/net/soap/TypeRegistry.h"

#include <mutex>

using namespace orlex::soap;

// Types are told apart by the address of their TTypeInfo and the pointer is kept, so that object
// has to outlive the registry's use of it.
void TRemotableTypeRegistry::Enter(const TTypeInfo &type, const QString &nameSpace,
                                   const QString &name, const QString &extName, bool isScalar,
                                   TObjMultiOptions multiRefOpt)
{
    const std::unique_lock lock(FLock);
    const QString entryName = name.isEmpty() ? QString::fromUtf8(type.Name) : name;
    // Only the same type under the same name counts as a repeat. Under a second name the type gets
    // a further entry, while lookups by type still answer with the first.
    for (const TRemRegEntry &entry : FEntries) {
        if (entry.Type == &type && entry.Name == entryName)
            return; // the first registration wins
    }
    TRemRegEntry entry;
    entry.Type = &type;
    entry.Name = entryName;
    entry.ExtName = extName;
    entry.Namespace = nameSpace;
    entry.IsScalar = isScalar;
    entry.MultiRefOpt = multiRefOpt;
    FEntries.append(entry);
    // Lookups answer with the first entry of a type or of a qualified name.
    if (!FFirstOfType.contains(&type))
        FFirstOfType.insert(&type, FEntries.size() - 1);
    // The newline keeps the two parts apart, so "ab" with "c" and "a" with "bc" give different
    // keys. The indexes hold positions, not pointers, because appending may move the entries in
    // memory.
    const QString key = nameSpace + QLatin1Char('\n') + entry.XmlName();
    if (!FFirstOfName.contains(key))
        FFirstOfName.insert(key, FEntries.size() - 1);
}

void TRemotableTypeRegistry::RegisterXSClass(const TTypeInfo &type, const QString &nameSpace,
                                             const QString &name, const QString &extName,
                                             bool isScalar, TObjMultiOptions multiRefOpt)
{
    Enter(type, nameSpace, name, extName, isScalar, multiRefOpt);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TTypeInfo &type, const QString &nameSpace,
                                            const QString &name, const QString &extName)
{
    Enter(type, nameSpace, name, extName, false, ocDefault);
}

void TRemotableTypeRegistry::RegisterExternalPropName(const TTypeInfo &type,
                                                      const QString &fieldName,
                                                      const QString &optionText)
{
    const std::unique_lock lock(FLock);
    const auto it = FFirstOfType.constFind(&type);
    if (it != FFirstOfType.constEnd())
        FEntries[*it].FieldOptions.append({fieldName, optionText});
    // A type not registered yet: the pair is dropped, as the registration order rules out.
}

bool TRemotableTypeRegistry::Find(const TTypeInfo &type, TRemRegEntry &entry) const
{
    const std::shared_lock lock(FLock);
    const auto it = FFirstOfType.constFind(&type);
    if (it == FFirstOfType.constEnd())
        return false;
    entry = FEntries[*it];
    return true;
}

QString TRemotableTypeRegistry::NamespaceOf(const TTypeInfo &type) const
{
    const std::shared_lock lock(FLock);
    const auto it = FFirstOfType.constFind(&type);
    return it == FFirstOfType.constEnd() ? QString() : FEntries[*it].Namespace;
}

bool TRemotableTypeRegistry::FindByXmlName(const QString &nameSpace, const QString &xmlName,
                                           TRemRegEntry &entry) const
{
    const std::shared_lock lock(FLock);
    const auto it = FFirstOfName.constFind(nameSpace + QLatin1Char('\n') + xmlName);
    if (it == FFirstOfName.constEnd())
        return false;
    entry = FEntries[*it];
    return true;
}

QString TRemotableTypeRegistry::FieldOption(const TTypeInfo &type, const QString &fieldName) const
{
    const std::shared_lock lock(FLock);
    // A class without an entry is stepped over rather than ending the search, so its registered
    // bases still count. The nearest class that has the field wins.
    for (const TTypeInfo *t = &type; t; t = t->Base) {
        const auto it = FFirstOfType.constFind(t);
        if (it == FFirstOfType.constEnd())
            continue;
        for (const auto &pair : FEntries[*it].FieldOptions) {
            if (pair.first == fieldName)
                return pair.second;
        }
    }
    return {};
}

QList<TRemRegEntry> TRemotableTypeRegistry::Entries() const
{
    const std::shared_lock lock(FLock);
    return FEntries;
}

TRemotableTypeRegistry &RemTypeRegistry()
{
    // Built on the first call, so registrations made during static initialisation find it ready.
    static TRemotableTypeRegistry registry;
    return registry;
}
