// The process-wide invokable-interface registry: for each service interface its target
// namespace, SOAPAction template, invoke options and encoding, and for its operations and
// parameters the external names, option texts and serialization flags the bindings register.
// The table stands behind a lock that every registration and every lookup takes, so threads may
// register and look up at once; lookups answer with copies.
#pragma once

#include "platform/net/soap/Remotable.h"
#include "platform/rtl/Export.h"

#include <QHash>
#include <QList>
#include <QString>

#include <shared_mutex>

// A registration option; RegisterInvokeOptions takes any int and ignores one beyond bit 15.
enum TIntfInvokeOption : int {
    ioDefault,
    ioDocument,
    ioLiteral,
    ioHasDefaultSOAPAction,
    ioHasReturnParamNames,
    ioHasNamespace,
    ioIsAppServerSOAP,
    ioHasAllSOAPActions,
    ioHasUDDIInfo,
    ioIsEncoded,
    ioSOAP12,
};

struct ORLEX_PLATFORM_API TParamRegEntry {
    QString Name;
    QString ExtName;
    QString OptionText;
    int Flags = 0;
};

struct ORLEX_PLATFORM_API TMethodRegEntry {
    QString Name;
    QString ExtName;
    QString OptionText;
    int Flags = 0;
    QList<TParamRegEntry> Params; // registered parameters, the result pseudo-parameter included
};

struct ORLEX_PLATFORM_API TIntfRegEntry {
    const orlex::soap::TIntfInfo *Info = nullptr;
    QString Namespace;
    QString Encoding;
    QString Documentation;
    QString ExtName;
    bool HasDefaultSOAPAction = false;
    QString SOAPActionTemplate;
    unsigned Options = 0; // bit per TIntfInvokeOption
    QList<TMethodRegEntry> Methods;

    bool IsDocument() const { return Options & (1u << ioDocument); }
    QString SOAPAction(const QString &operation) const;
    const TMethodRegEntry *Method(const QString &name) const;
};

class ORLEX_PLATFORM_API TInvokableClassRegistry {
public:
    void RegisterInterface(const orlex::soap::TIntfInfo &intf, const QString &nameSpace,
                           const QString &encoding, const QString &documentation = QString(),
                           const QString &extName = QString());
    void RegisterDefaultSOAPAction(const orlex::soap::TIntfInfo &intf,
                                   const QString &actionTemplate);
    void RegisterInvokeOptions(const orlex::soap::TIntfInfo &intf, TIntfInvokeOption option);
    void RegisterMethodInfo(const orlex::soap::TIntfInfo &intf, const QString &method,
                            const QString &extName, const QString &optionText, int flags = 0);
    void RegisterParamInfo(const orlex::soap::TIntfInfo &intf, const QString &method,
                           const QString &param, const QString &extName, const QString &optionText,
                           int flags = 0);

    bool Find(const orlex::soap::TIntfInfo &intf, TIntfRegEntry &entry) const;
    QList<TIntfRegEntry> Entries() const;

private:
    TIntfRegEntry *Lookup(const orlex::soap::TIntfInfo &intf);
    static TMethodRegEntry &MethodOf(TIntfRegEntry &entry, const QString &method);

    mutable std::shared_mutex FLock; // shared by lookups, exclusive to registrations
    QList<TIntfRegEntry> FEntries;
};

ORLEX_PLATFORM_API TInvokableClassRegistry &InvRegistry();

// Reads an option text such as [ReturnName="xResult", Namespace="urn:x"] into its pairs.
// Keys keep their case; a text that does not follow the form yields what was read up to there.
ORLEX_PLATFORM_API QHash<QString, QString> ParseOptionText(const QString &text);
