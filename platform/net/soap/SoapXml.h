// A small read-only XML tree for SOAP answers, built with QXmlStreamReader. Documents with a
// DTD are refused, so no entity (external or internal) is ever expanded; the document's size,
// its nesting and the memory of the tree are capped.
#pragma once

#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QXmlStreamWriter;

namespace orlex::soap {

extern ORLEX_PLATFORM_API const char *const SoapEnvelopeNs;
extern ORLEX_PLATFORM_API const char *const Soap12EnvelopeNs;
extern ORLEX_PLATFORM_API const char *const XsiNs;
extern ORLEX_PLATFORM_API const char *const XsdNs;
extern ORLEX_PLATFORM_API const char *const SoapEncodingNs;

struct ORLEX_PLATFORM_API TXmlAttribute {
    QString Namespace;
    QString Name;
    QString Value;
};

struct ORLEX_PLATFORM_API TXmlNode {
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

// What a document may cost to read. The tree's memory is estimated as it grows (names and
// namespaces are shared between nodes), so a small document of very many elements is refused
// before it takes the memory.
struct ORLEX_PLATFORM_API TXmlLimits {
    qint64 MaxBytes = 64 * 1024 * 1024;      // the document's size
    qint64 MaxTreeBytes = 256 * 1024 * 1024; // the tree's memory
    int MaxDepth = 200;
};

// Raises ESOAPError with the reader's message for a document that is not well-formed, has a
// DTD, or passes one of the limits. A document that names no charset of its own (no byte-order
// mark, no encoding in its declaration) is read in headerCharset, the charset its HTTP answer's
// Content-Type names, when one is given; else in UTF-8.
ORLEX_PLATFORM_API TXmlNode ParseXmlTree(const QByteArray &xml,
                                         const TXmlLimits &limits = TXmlLimits(),
                                         const QByteArray &headerCharset = QByteArray());

// The charset parameter of a Content-Type value ("text/xml; charset=ISO-8859-1"), or empty.
ORLEX_PLATFORM_API QByteArray CharsetOfContentType(const QByteArray &contentType);
// The charset a document names for itself: by its byte-order mark, by the first characters of
// UTF-16 text, or by the encoding of its XML declaration; empty when it names none.
ORLEX_PLATFORM_API QByteArray DeclaredCharset(const QByteArray &xml);
// The bytes as text, in the charset the document names, else headerCharset, else UTF-8; a
// charset the runtime does not know is read byte for byte as ISO-8859-1.
ORLEX_PLATFORM_API QString DocumentText(const QByteArray &xml,
                                        const QByteArray &headerCharset = QByteArray());
// Whether the document element is a SOAP 1.1 or 1.2 envelope (a document with a DTD never is).
// Reads no further than the start of that element.
ORLEX_PLATFORM_API bool IsSoapEnvelope(const QByteArray &xml,
                                       const QByteArray &headerCharset = QByteArray());
// The node written back as XML text (for messages).
ORLEX_PLATFORM_API QString NodeToXml(const TXmlNode &node);
// The node written as an element of writer's document, its namespaces declared as needed.
ORLEX_PLATFORM_API void WriteXmlNode(QXmlStreamWriter &writer, const TXmlNode &node);

} // namespace orlex::soap
