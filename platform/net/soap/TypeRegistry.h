// The process-wide remotable-type registry: every contract class, array and enumeration of the
// bindings under its XML name and namespace, in registration order, with the item element
// names of contract fields. Lookups by qualified name answer with the first entry registered.
// The tables stand behind a lock that every registration and every lookup takes, so threads may
// register and look up at once; lookups answer with copies.
#pragma once

#include "platform/net/soap/Remotable.h"
#include "platform/rtl/Export.h"

#include <QHash>
#include <QList>
#include <QString>

#include <shared_mutex>

enum TObjMultiOptions { ocDefault, ocMultiRef, ocNoMultiRef };

struct ORLEX_PLATFORM_API TRemRegEntry {
    const orlex::soap::TTypeInfo *Type = nullptr;
    QString Name;    // registered name (the class or type name unless another is given)
    QString ExtName; // external name; empty: the name is the XML name
    QString Namespace;
    bool IsScalar = false;
    TObjMultiOptions MultiRefOpt = ocDefault;
    QList<QPair<QString, QString>> FieldOptions; // field name, option text

    QString XmlName() const { return ExtName.isEmpty() ? Name : ExtName; }
};

class ORLEX_PLATFORM_API TRemotableTypeRegistry {
public:
    void RegisterXSClass(const orlex::soap::TTypeInfo &type, const QString &nameSpace,
                         const QString &name = QString(), const QString &extName = QString(),
                         bool isScalar = false, TObjMultiOptions multiRefOpt = ocDefault);
    void RegisterXSInfo(const orlex::soap::TTypeInfo &type, const QString &nameSpace,
                        const QString &name = QString(), const QString &extName = QString());
    void RegisterExternalPropName(const orlex::soap::TTypeInfo &type, const QString &fieldName,
                                  const QString &optionText);

    // The first entry of the type (its first registration), if any.
    bool Find(const orlex::soap::TTypeInfo &type, TRemRegEntry &entry) const;
    // The namespace of the type's first entry, or an empty text.
    QString NamespaceOf(const orlex::soap::TTypeInfo &type) const;
    // The first entry whose namespace and XML name are these.
    bool FindByXmlName(const QString &nameSpace, const QString &xmlName, TRemRegEntry &entry) const;
    // The option text registered for a field, searching the class and then its bases.
    QString FieldOption(const orlex::soap::TTypeInfo &type, const QString &fieldName) const;
    QList<TRemRegEntry> Entries() const;

private:
    void Enter(const orlex::soap::TTypeInfo &type, const QString &nameSpace, const QString &name,
               const QString &extName, bool isScalar, TObjMultiOptions multiRefOpt);

    mutable std::shared_mutex FLock; // shared by lookups, exclusive to registrations
    QList<TRemRegEntry> FEntries;
    QHash<const orlex::soap::TTypeInfo *, qsizetype> FFirstOfType;
    QHash<QString, qsizetype> FFirstOfName; // namespace, newline, XML name
};

ORLEX_PLATFORM_API TRemotableTypeRegistry &RemTypeRegistry();
