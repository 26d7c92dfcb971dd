// A small read-only XML tree for SOAP answers, built with QXmlStreamReader. Documents with a
// DTD are refused, so no entity (external or internal) is ever expanded, and nesting is capped.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace orlex::soap {

extern const char *const SoapEnvelopeNs;
extern const char *const Soap12EnvelopeNs;
extern const char *const XsiNs;
extern const char *const XsdNs;
extern const char *const SoapEncodingNs;

struct TXmlAttribute {
    QString Namespace;
    QString Name;
    QString Value;
};

struct TXmlNode {
    QString Namespace;
    QString Name; // local name
    QList<TXmlAttribute> Attributes;
    QList<TXmlNode> Children;
    QString Text; // the element's character data, children's text excluded
    // The xsi:type attribute, its prefix resolved.
    QString XsiTypeNamespace;
    QString XsiTypeName;

    bool IsNil() const;
    QString Attribute(const QString &nameSpace, const QString &name) const;
    const TXmlNode *FirstChild() const { return Children.isEmpty() ? nullptr : &Children.first(); }
    const TXmlNode *Child(const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

// Raises ESOAPError with the reader's message for a document that is not well-formed, has a
// DTD, or nests deeper than maxDepth.
TXmlNode ParseXmlTree(const QByteArray &xml, int maxDepth = 200);
// The node written back as XML text (for messages).
QString NodeToXml(const TXmlNode &node);

} // namespace orlex::soap
