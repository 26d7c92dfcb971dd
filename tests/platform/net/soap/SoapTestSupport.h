// Helpers of the SOAP tests: a transport that records what a call sent and answers what the
// test scripted, and the names of an element's children.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/soap/SoapXml.h"

#include <QStringList>

class TScriptedTransport : public THttpTransport {
public:
    THttpResponse Post(const QString &url, const THttpHeaders &headers,
                       const QByteArray &body) override
    {
        Method = QStringLiteral("POST");
        Url = url;
        Headers = headers;
        Body = body;
        return Answer;
    }
    THttpResponse Get(const QString &url, const THttpHeaders &headers) override
    {
        Method = QStringLiteral("GET");
        Url = url;
        Headers = headers;
        Body.clear();
        return Answer;
    }

    QByteArray Header(const QByteArray &name) const
    {
        THttpResponse r;
        r.Headers = Headers;
        return r.Header(name);
    }
    // The operation element of the last SOAP request.
    orlex::soap::TXmlNode Sent() const
    {
        return orlex::soap::ParseXmlTree(Body).Child(QStringLiteral("Body"))->Children.first();
    }

    QString Method;
    QString Url;
    THttpHeaders Headers;
    QByteArray Body;
    THttpResponse Answer{200, {}, {}};
};

inline QStringList ChildNames(const orlex::soap::TXmlNode &node)
{
    QStringList names;
    for (const orlex::soap::TXmlNode &child : node.Children)
        names << child.Name;
    return names;
}
