#include "platform/net/soap/TypeRegistry.h"

#include <QMutexLocker>

using namespace orlex::soap;

void TRemotableTypeRegistry::Enter(const TTypeInfo &type, const QString &nameSpace,
                                   const QString &name, const QString &extName, bool isScalar,
                                   TObjMultiOptions multiRefOpt)
{
    QMutexLocker lock(&FLock);
    const QString entryName = name.isEmpty() ? QString::fromUtf8(type.Name) : name;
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
    QMutexLocker lock(&FLock);
    for (TRemRegEntry &entry : FEntries) {
        if (entry.Type == &type) {
            entry.FieldOptions.append({fieldName, optionText});
            return;
        }
    }
    // A type not registered yet: the pair is dropped, as the registration order rules out.
}

bool TRemotableTypeRegistry::Find(const TTypeInfo &type, TRemRegEntry &entry) const
{
    QMutexLocker lock(&FLock);
    for (const TRemRegEntry &candidate : FEntries) {
        if (candidate.Type == &type) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

bool TRemotableTypeRegistry::FindByXmlName(const QString &nameSpace, const QString &xmlName,
                                           TRemRegEntry &entry) const
{
    QMutexLocker lock(&FLock);
    for (const TRemRegEntry &candidate : FEntries) {
        if (candidate.Namespace == nameSpace && candidate.XmlName() == xmlName) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

QString TRemotableTypeRegistry::FieldOption(const TTypeInfo &type, const QString &fieldName) const
{
    QMutexLocker lock(&FLock);
    for (const TTypeInfo *t = &type; t; t = t->Base) {
        for (const TRemRegEntry &entry : FEntries) {
            if (entry.Type != t)
                continue;
            for (const auto &pair : entry.FieldOptions) {
                if (pair.first == fieldName)
                    return pair.second;
            }
        }
    }
    return {};
}

QList<TRemRegEntry> TRemotableTypeRegistry::Entries() const
{
    QMutexLocker lock(&FLock);
    return FEntries;
}

TRemotableTypeRegistry &RemTypeRegistry()
{
    static TRemotableTypeRegistry registry;
    return registry;
}
