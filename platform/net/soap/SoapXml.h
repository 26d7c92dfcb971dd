// XML for SOAP answers, read with QXmlStreamReader into a compact read-only document: its
// elements in document order, their texts in one buffer of UTF-8, their names shared, so that
// an answer dense in elements takes memory of the order of its own size. Documents with a DTD
// are refused, so no entity (external or internal) is ever expanded; the document's size, its
// nesting and the memory of the document are capped. A tree of plain nodes (TXmlNode) holds an
// element that a value keeps whole, and serves the tests.
#pragma once

#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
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
    // The SOAP encoding's arrayType attribute, its prefix resolved: the namespace of the item
    // type, and the rest of the value (the item type's name and the dimensions, "int[3]").
    QString ArrayTypeNamespace;
    QString ArrayTypeName;

    bool IsNil() const;
    QString Attribute(const QString &nameSpace, const QString &name) const;
    const TXmlNode *FirstChild() const { return Children.isEmpty() ? nullptr : &Children.first(); }
    const TXmlNode *Child(const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

// What a document may cost to read. The document's memory is counted as it grows, so a small
// document of very many elements is refused before it takes the memory.
struct ORLEX_PLATFORM_API TXmlLimits {
    qint64 MaxBytes = 64 * 1024 * 1024;      // the document's size
    qint64 MaxTreeBytes = 256 * 1024 * 1024; // the memory of the document read
    int MaxDepth = 200;
};

class TXmlDocument;

// One element of a TXmlDocument, or none (IsNull); valid while its document lives.
class ORLEX_PLATFORM_API TXmlElement {
public:
    TXmlElement() = default;

    bool IsNull() const { return FDocument == nullptr; }
    const QString &Namespace() const;
    const QString &Name() const; // local name
    // The element's character data, its children's text excluded (a null text when it has
    // none), and the same as UTF-8 bytes.
    QString Text() const;
    QByteArrayView TextUtf8() const;
    QString Attribute(const QString &nameSpace, const QString &name) const;
    bool HasAttributes() const;
    bool IsNil() const;
    // The xsi:type and the SOAP encoding's arrayType attributes, their prefixes resolved.
    const QString &XsiTypeNamespace() const;
    const QString &XsiTypeName() const;
    const QString &ArrayTypeNamespace() const;
    const QString &ArrayTypeName() const;

    TXmlElement FirstChild() const;
    TXmlElement NextSibling() const;
    TXmlElement Child(const QString &name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool HasChildren() const;

    // The element and its subtree as plain nodes; without its children when shallow.
    TXmlNode ToNode(bool shallow = false) const;

    // The element's place in its document (its number in document order).
    quint32 Index() const { return FIndex; }
    const TXmlDocument *Document() const { return FDocument; }
    bool operator==(const TXmlElement &other) const
    {
        return FDocument == other.FDocument && FIndex == other.FIndex;
    }

private:
    friend class TXmlDocument;
    TXmlElement(const TXmlDocument *document, quint32 index, quint32 limit)
        : FDocument(document), FIndex(index), FLimit(limit)
    {
    }

    const TXmlDocument *FDocument = nullptr;
    quint32 FIndex = 0;
    quint32 FLimit = 0; // the end of the parent's subtree: where the siblings stop
};

// A document read whole. Each element costs 16 bytes, its text its UTF-8 bytes, each attribute
// 16 bytes and its value; names and namespaces are stored once.
class ORLEX_PLATFORM_API TXmlDocument {
public:
    // Raises ESOAPError with the reader's message for a document that is not well-formed, has
    // a DTD, or passes one of the limits. A document that names no charset of its own (no
    // byte-order mark, no encoding in its declaration) is read in headerCharset, the charset
    // its HTTP answer's Content-Type names, when one is given; else in UTF-8. The document is
    // fed to the reader in pieces, so the reader never holds more than a piece of its text.
    static TXmlDocument Parse(const QByteArray &xml, const TXmlLimits &limits = TXmlLimits(),
                              const QByteArray &headerCharset = QByteArray());
    // A document holding a copy of node.
    static TXmlDocument FromNode(const TXmlNode &node);

    TXmlElement Root() const;
    qsizetype ElementCount() const { return FNodes.size(); }
    // The memory the document takes, in bytes.
    qint64 Bytes() const;
    // The elements of within's subtree (within included) that carry the attribute, by its
    // value; of several with one value, the last in document order.
    QHash<QString, TXmlElement> ElementsByAttribute(const TXmlElement &within,
                                                    const QString &nameSpace,
                                                    const QString &name) const;

private:
    friend class TXmlElement;
    friend class TXmlBuilder;

    // Name: the element's qualified name (an index of FNames), its top bit set when the
    // element has attributes; End: the index after its subtree.
    struct TNode {
        quint32 Name;
        quint32 End;
        quint32 TextStart;
        quint32 TextSize;
    };
    // Attributes in the order of their elements; two names stand for the resolved xsi:type
    // and arrayType (ValueStart then names the qualified name of the type).
    struct TAttribute {
        quint32 Node;
        quint32 Name;
        quint32 ValueStart;
        quint32 ValueSize;
    };
    struct TName {
        quint32 Namespace; // indexes of FStrings
        quint32 Local;
    };
    static constexpr quint32 HasAttributesBit = 0x80000000u;
    static constexpr quint32 XsiTypeName = 0xFFFFFFFFu;
    static constexpr quint32 ArrayTypeName = 0xFFFFFFFEu;

    QString Utf8Text(quint32 start, quint32 size) const;
    // The attributes of an element: [first, last).
    std::pair<qsizetype, qsizetype> AttributesOf(quint32 node) const;
    // Calls visit(namespace, local name, attribute) for each attribute of the element as it
    // was written, until visit returns true.
    template <class TVisit> void VisitAttributes(quint32 node, TVisit visit) const
    {
        const auto [first, last] = AttributesOf(node);
        for (qsizetype i = first; i < last; ++i) {
            const TAttribute &attribute = FAttributes[i];
            if (attribute.Name >= ArrayTypeName)
                continue;
            const TName &name = FNames[attribute.Name];
            if (visit(FStrings[name.Namespace], FStrings[name.Local], attribute))
                return;
        }
    }
    // The namespace or the local name of a resolved type attribute (empty without one).
    const QString &ResolvedPart(quint32 node, quint32 which, bool nameSpace) const;

    QList<TNode> FNodes;
    QList<TAttribute> FAttributes;
    QByteArray FTexts;
    QList<QString> FStrings;
    QList<TName> FNames;
    qint64 FStringBytes = 0;
};

// The tree of plain nodes of a document (TXmlDocument::Parse, then the root as nodes).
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
