/*
 * Turns the bytes of an XML answer into a flat document, a set of tables filled in one pass and
 * refused when it passes the limits on size, depth or memory. The bytes go piecewise through a
 * feed that settles the charset into Qt's stream reader, whose events drive a builder that appends
 * to the tables in document order. That order is what later reading rests on: element handles walk
 * by index, and attributes are found by binary search. Handles point into the document and own
 * nothing, while a node tree is an independent copy that can be written out as XML or replayed
 * into a document. The charset, envelope and text helpers work on raw bytes without building a
 * document.
 */
#include "platform/net/soap/SoapXml.h"

#include "platform/net/soap/SoapErrors.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace orlex::soap {

// Namespaces are matched character for character, so the endings matter: the SOAP 1.1 envelope
// name closes with a slash and the 1.2 name does not.
const char *const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const Soap12EnvelopeNs = "http://www.w3.org/2003/05/soap-envelope";
const char *const XsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char *const XsdNs = "http://www.w3.org/2001/XMLSchema";
const char *const SoapEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

namespace {

// Follows the XML Schema spelling of a boolean, which is case-sensitive: " true " and "1" count as
// nil, "TRUE" does not. The empty text of an absent attribute gives false.
bool IsNilText(const QString &value)
{
    const QString nil = value.trimmed();
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

} // namespace

bool TXmlNode::IsNil() const
{
    return IsNilText(Attribute(QString::fromLatin1(XsiNs), QStringLiteral("nil")));
}

QString TXmlNode::Attribute(const QString &nameSpace, const QString &name) const
{
    for (const TXmlAttribute &attribute : Attributes) {
        if (attribute.Namespace == nameSpace && attribute.Name == name)
            return attribute.Value;
    }
    return {};
}

// Matches by local name alone, whatever the namespace, and takes the first match. The pointer
// leads into Children, so it stops being valid once that list changes or the node goes away; null
// means no such child.
const TXmlNode *TXmlNode::Child(const QString &name, Qt::CaseSensitivity cs) const
{
    for (const TXmlNode &child : Children) {
        if (child.Name.compare(name, cs) == 0)
            return &child;
    }
    return nullptr;
}

// Builds a TXmlDocument element by element, in document order: names and namespaces stored
// once (found again by their hash without copying the reader's text), each element's text
// gathered while it is open and stored when it ends.
class TXmlBuilder {
public:
    explicit TXmlBuilder(TXmlDocument &document) : FDocument(document) {}

    // Calls must follow document order: Start, then the element's attributes, then its text and
    // children, then End. An attribute added after a child has begun would break the ordering of
    // FAttributes by node that the binary searches need.
    void Start(QStringView nameSpace, QStringView name)
    {
        const quint32 node = quint32(FDocument.FNodes.size());
        FDocument.FNodes.append({QualifiedName(nameSpace, name), 0, 0, 0});
        // A level is created the first time a depth is reached and reused by later elements there,
        // so Pending is emptied here rather than freed.
        if (FDepth == qsizetype(FOpen.size()))
            FOpen.emplace_back();
        FOpen[FDepth].Node = node;
        FOpen[FDepth].Pending.resize(0);
        ++FDepth;
    }
    void Attribute(QStringView nameSpace, QStringView name, QStringView value)
    {
        TXmlDocument::TNode &node = FDocument.FNodes[FOpen[FDepth - 1].Node];
        node.Name |= TXmlDocument::HasAttributesBit;
        // The value can go straight to FTexts because the element's own text waits in Pending; the
        // entry keeps its offset and its size in UTF-8 bytes.
        const qsizetype start = FDocument.FTexts.size();
        AppendUtf8(FDocument.FTexts, value);
        FDocument.FAttributes.append({FOpen[FDepth - 1].Node, QualifiedName(nameSpace, name),
                                      quint32(start), quint32(FDocument.FTexts.size() - start)});
        CheckTexts();
    }
    // The resolved value of an attribute that names a type (which: XsiTypeName or
    // ArrayTypeName of the document).
    void ResolvedType(quint32 which, QStringView nameSpace, QStringView name)
    {
        TXmlDocument::TNode &node = FDocument.FNodes[FOpen[FDepth - 1].Node];
        node.Name |= TXmlDocument::HasAttributesBit;
        // Here the value's start holds an index into FNames instead of an offset into FTexts, and
        // the name is the reserved number in which. Code that reads attribute values as text must
        // skip these entries.
        FDocument.FAttributes.append(
            {FOpen[FDepth - 1].Node, which, QualifiedName(nameSpace, name), 0});
    }
    void Characters(QStringView text)
    {
        // Text can arrive in several runs with child elements between them. Gathering it per level
        // keeps each element's text in one piece, where direct appends to FTexts would mix it with
        // the texts of its children.
        QByteArray &pending = FOpen[FDepth - 1].Pending;
        const qsizetype before = pending.size();
        AppendUtf8(pending, text);
        FPendingBytes += pending.size() - before;
    }
    void End()
    {
        TLevel &level = FOpen[--FDepth];
        TXmlDocument::TNode &node = FDocument.FNodes[level.Node];
        // End is the index just past the last descendant. For a root a with the children b and c,
        // the indexes are 0, 1 and 2; b ends at 2, c at 3 and a at 3.
        node.End = quint32(FDocument.FNodes.size());
        if (!level.Pending.isEmpty()) {
            node.TextStart = quint32(FDocument.FTexts.size());
            node.TextSize = quint32(level.Pending.size());
            FDocument.FTexts.append(level.Pending);
            // The bytes now count as part of FTexts, so they leave the pending total; otherwise
            // Bytes would count them twice.
            FPendingBytes -= level.Pending.size();
            level.Pending.resize(0);
            CheckTexts();
        }
    }

    qsizetype Depth() const { return FDepth; }
    // The document's memory with the texts of the open elements.
    qint64 Bytes() const { return FDocument.Bytes() + FPendingBytes; }
    // Whether the texts passed what the document's offsets can name.
    bool Overflowed() const { return FOverflowed; }

private:
    struct TLevel {
        quint32 Node = 0;
        QByteArray Pending;
    };

    static void AppendUtf8(QByteArray &target, QStringView text)
    {
        QStringEncoder encoder(QStringEncoder::Utf8);
        const qsizetype before = target.size();
        // Makes room for the worst case the encoder may need, writes in place, then cuts the array
        // back to what was really written.
        target.resize(before + encoder.requiredSpace(text.size()));
        char *end = encoder.appendToBuffer(target.data() + before, text);
        target.resize(end - target.constData());
    }
    void CheckTexts()
    {
        // Offsets and sizes are stored in 32 bits, so the texts may total at most 4294967295
        // bytes. Passing that sets a flag here; Parse turns it into an error through its spend
        // check.
        if (FDocument.FTexts.size() > qsizetype(std::numeric_limits<quint32>::max()))
            FOverflowed = true;
    }
    // Returns the index of text in FStrings, adding it on first sight. Collisions step on to the
    // next slot, and the search ends because at least half of the slots stay free.
    quint32 String(QStringView text)
    {
        const size_t hash = qHash(text);
        // Growth comes before the slot is computed, since a new size moves every entry. The size
        // starts at 64 and doubles, staying a power of two so that the mask works as a modulo:
        // with 32 strings stored, 64 is less than 66 and the table grows to 128.
        if (FSlots.size() < 2 * size_t(FDocument.FStrings.size() + 1))
            Rehash(std::max<size_t>(64, FSlots.size() * 2));
        size_t slot = hash & (FSlots.size() - 1);
        while (FSlots[slot] != 0) {
            const quint32 index = FSlots[slot] - 1;
            if (FDocument.FStrings[index] == text)
                return index;
            slot = (slot + 1) & (FSlots.size() - 1);
        }
        const quint32 index = quint32(FDocument.FStrings.size());
        FDocument.FStrings.append(text.toString());
        // Keeps a running estimate, two bytes per UTF-16 unit plus a flat 32, so that Bytes need
        // not walk the strings. A name of 10 letters adds 52, once, however often it occurs.
        FDocument.FStringBytes += text.size() * 2 + 32;
        FSlots[slot] = index + 1;
        return index;
    }
    void Rehash(size_t size)
    {
        FSlots.assign(size, 0);
        for (qsizetype i = 0; i < FDocument.FStrings.size(); ++i) {
            // Hashes through QStringView as String does, so that a stored string is looked for
            // where it was put.
            size_t slot = qHash(QStringView(FDocument.FStrings[i])) & (size - 1);
            while (FSlots[slot] != 0)
                slot = (slot + 1) & (size - 1);
            FSlots[slot] = quint32(i) + 1;
        }
    }
    quint32 QualifiedName(QStringView nameSpace, QStringView name)
    {
        const quint32 ns = String(nameSpace);
        const quint32 local = String(name);
        // Packs both string indexes into one key, the namespace in the upper 32 bits, so the same
        // local name in two namespaces gets two entries.
        const quint64 key = (quint64(ns) << 32) | local;
        auto it = FNames.constFind(key);
        if (it != FNames.constEnd())
            return *it;
        const quint32 index = quint32(FDocument.FNames.size());
        FDocument.FNames.append({ns, local});
        FNames.insert(key, index);
        return index;
    }

    TXmlDocument &FDocument;
    std::vector<TLevel> FOpen; // the open elements, outermost first; kept for reuse
    qsizetype FDepth = 0;
    qint64 FPendingBytes = 0;
    bool FOverflowed = false;
    std::vector<quint32> FSlots; // FStrings by hash: index + 1, 0 for a free slot
    QHash<quint64, quint32> FNames;
};

namespace {

// Gives the reader's current position with the reason. It must not return: several cases of the
// switch in Parse end with this call and would otherwise run into the next case.
[[noreturn]] void Fail(const QXmlStreamReader &reader, const QString &what)
{
    throw ESOAPError(QStringLiteral("XML inválido na resposta SOAP (linha %1, coluna %2): %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(what));
}

bool IsUtf8(const QByteArray &charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           charset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The document in pieces as the reader takes them: as it came when it names its charset itself
// (the reader follows the document), else recoded to UTF-8 from the charset of the HTTP header.
class TReaderFeed {
public:
    TReaderFeed(const QByteArray &xml, const QByteArray &headerCharset) : FXml(xml)
    {
        // Recoding is limited to documents that name no charset, because the UTF-8 it produces
        // would contradict a declaration naming another. A header charset unknown to Qt leaves the
        // decoder invalid, and the bytes then pass unchanged.
        if (!headerCharset.isEmpty() && !IsUtf8(headerCharset) && DeclaredCharset(xml).isEmpty())
            FDecoder = QStringDecoder(headerCharset.constData());
        FRecode = FDecoder.isValid();
        FCharset = FRecode ? QByteArray("UTF-8") : DeclaredCharset(xml);
    }
    bool More() const { return FFed < FXml.size(); }
    QByteArray Next()
    {
        // A document of 150000 bytes comes in pieces of 65536, 65536 and 18928. A cut may fall
        // inside a character; when recoding, the decoder member carries the unfinished bytes over
        // to the next piece.
        const QByteArrayView piece =
            QByteArrayView(FXml).sliced(FFed, std::min<qsizetype>(PieceBytes, FXml.size() - FFed));
        FFed += piece.size();
        if (FRecode)
            return QString(FDecoder(piece)).toUtf8();
        return piece.toByteArray();
    }
    // What was not fed yet, as text.
    QString Rest()
    {
        const QByteArrayView rest = QByteArrayView(FXml).sliced(FFed);
        FFed = FXml.size();
        // Continues with the decoder that Next used. Without recoding, a new one is made for the
        // declared charset, UTF-8 if none is declared, and a charset Qt does not know is read as
        // Latin-1.
        if (FRecode)
            return FDecoder(rest);
        QStringDecoder decoder(FCharset.isEmpty() ? "UTF-8" : FCharset.constData());
        return decoder.isValid() ? QString(decoder(rest)) : QString::fromLatin1(rest);
    }

private:
    static constexpr qsizetype PieceBytes = 65536;
    // Held by reference, so the bytes must outlive the feed.
    const QByteArray &FXml;
    QStringDecoder FDecoder;
    bool FRecode = false;
    QByteArray FCharset;
    qsizetype FFed = 0;
};

// An upper bound of the elements of a document: its '<' characters.
qsizetype CountOpenings(const QByteArray &xml)
{
    // End tags count too, so an element a holding an empty b gives 3 for two elements. The result
    // serves to size a reservation, where too many does no harm.
    qsizetype count = 0;
    const char *at = xml.constData();
    const char *end = at + xml.size();
    while ((at = static_cast<const char *>(std::memchr(at, '<', size_t(end - at)))) != nullptr) {
        ++count;
        ++at;
    }
    return count;
}

// A prefix declared on an open element, for the attributes whose values name types.
struct TPrefix {
    qsizetype Depth;
    QString Prefix;
    QString Namespace;
};

QString ResolvePrefix(const std::vector<TPrefix> &scopes, QStringView prefix)
{
    // Searches from the innermost declaration outwards, so a prefix declared again on a nested
    // element hides the outer one. An empty prefix finds the default namespace, and an undeclared
    // prefix gives an empty namespace.
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        if (it->Prefix == prefix)
            return it->Namespace;
    }
    return {};
}

} // namespace

TXmlDocument TXmlDocument::Parse(const QByteArray &xml, const TXmlLimits &limits,
                                 const QByteArray &headerCharset)
{
    if (xml.size() > limits.MaxBytes)
        throw ESOAPError(QStringLiteral("A resposta SOAP tem %1 bytes, mais que o limite de %2 "
                                        "bytes")
                             .arg(xml.size())
                             .arg(limits.MaxBytes));
    TXmlDocument document;
    // Room for every element and text at once (a reservation takes memory only as it fills),
    // so that the lists never move while a large answer is read.
    const qint64 maxNodes = limits.MaxTreeBytes / qint64(sizeof(TNode)) + 1;
    // Both reservations are capped by the tree limit, so input made mostly of '<' characters
    // cannot ask for more room than the tree may use.
    document.FNodes.reserve(qsizetype(std::min<qint64>(CountOpenings(xml), maxNodes)));
    document.FTexts.reserve(qsizetype(std::min<qint64>(xml.size(), limits.MaxTreeBytes)));
    TXmlBuilder builder(document);
    TReaderFeed feed(xml, headerCharset);
    QXmlStreamReader reader;
    std::vector<TPrefix> scopes;
    // Runs after each start tag, end tag and run of text, so a document that outgrows the limit is
    // stopped at that event and not after it has been read whole.
    auto spend = [&] {
        if (builder.Bytes() > limits.MaxTreeBytes || builder.Overflowed())
            Fail(reader, QStringLiteral("a árvore do documento passa do limite de %1 bytes de "
                                        "memória")
                             .arg(limits.MaxTreeBytes));
    };
    bool haveRoot = false;
    for (bool done = false; !done;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Invalid:
            // The reader starts without data, so even the first piece is requested through this
            // error. It is a real failure once the feed has nothing left, as with empty input.
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed.More()) {
                reader.addData(feed.Next());
                break;
            }
            Fail(reader, reader.errorString());
        case QXmlStreamReader::EndDocument: {
            done = true;
            if (!feed.More())
                break;
            // The reader ends a document whose root ended where its data ran out; what follows
            // may hold only what may follow a root (blanks, comments, processing instructions).
            QXmlStreamReader tail(QStringLiteral("<r/>") + feed.Rest());
            // With r as a root that is already closed, a second element or stray text in the rest
            // makes tail report an error. The position in the message is still that of the main
            // reader.
            while (!tail.atEnd()) {
                if (tail.readNext() == QXmlStreamReader::DTD)
                    Fail(reader, QStringLiteral("declarações de tipo de documento não são "
                                                "aceitas"));
            }
            if (tail.hasError())
                Fail(reader, tail.errorString());
            break;
        }
        case QXmlStreamReader::DTD:
            Fail(reader, QStringLiteral("declarações de tipo de documento não são aceitas"));
        // Character references and predefined entities such as amp arrive as ordinary characters
        // and are not affected.
        case QXmlStreamReader::EntityReference:
            Fail(reader, QStringLiteral("referências a entidades não são aceitas"));
        case QXmlStreamReader::StartElement: {
            // The root starts at depth 0, so a MaxDepth of 3 admits three nested levels and
            // refuses the fourth. The limit also bounds the recursion of ToNode and WriteXmlNode
            // on a parsed document.
            if (builder.Depth() >= limits.MaxDepth)
                Fail(reader, QStringLiteral("elementos aninhados em profundidade demais"));
            // Recorded before Start, so that Depth is the element's own level, and before the
            // attributes, because an element may use a prefix in its xsi:type that it declares
            // itself.
            for (const auto &declaration : reader.namespaceDeclarations())
                scopes.push_back({builder.Depth(), declaration.prefix().toString(),
                                  declaration.namespaceUri().toString()});
            builder.Start(reader.namespaceUri(), reader.name());
            for (const auto &attribute : reader.attributes()) {
                builder.Attribute(attribute.namespaceUri(), attribute.name(), attribute.value());
                const bool xsiType = attribute.namespaceUri() == QLatin1String(XsiNs) &&
                                     attribute.name() == QLatin1String("type");
                const bool arrayType = attribute.namespaceUri() == QLatin1String(SoapEncodingNs) &&
                                       attribute.name() == QLatin1String("arrayType");
                if (!xsiType && !arrayType)
                    continue;
                // The prefix has to be resolved now, while its declarations are in scope. For
                // "xsd:string" the colon is at 3, giving the prefix "xsd" and the name "string"; a
                // value without a colon takes the default namespace. An arrayType keeps its
                // brackets, as in "int[5]".
                const QStringView value = attribute.value().trimmed();
                const qsizetype colon = value.indexOf(QLatin1Char(':'));
                builder.ResolvedType(
                    xsiType ? XsiTypeName : ArrayTypeName,
                    ResolvePrefix(scopes, colon < 0 ? QStringView() : value.left(colon)),
                    colon < 0 ? value : value.mid(colon + 1));
            }
            spend();
            break;
        }
        case QXmlStreamReader::EndElement:
            builder.End();
            // End has brought Depth back to the closed element's own level, so its declarations go
            // and those of its ancestors, recorded at lower depths, stay.
            while (!scopes.empty() && scopes.back().Depth >= builder.Depth())
                scopes.pop_back();
            if (builder.Depth() == 0)
                haveRoot = true;
            spend();
            break;
        case QXmlStreamReader::Characters:
            // Blanks outside the root have no open element to belong to, and Characters would
            // index FOpen at -1.
            if (builder.Depth() > 0) {
                builder.Characters(reader.text());
                spend();
            }
            break;
        default:
            break;
        }
    }
    if (!haveRoot)
        Fail(reader, QStringLiteral("o documento não tem elemento"));
    return document;
}

TXmlDocument TXmlDocument::FromNode(const TXmlNode &node)
{
    TXmlDocument document;
    TXmlBuilder builder(document);
    // The lambda receives itself as self because it cannot name itself to recurse. Resolved type
    // names are copied from the node, since the prefix scopes they came from are no longer known.
    auto add = [&builder](const TXmlNode &n, auto &self) -> void {
        builder.Start(n.Namespace, n.Name);
        for (const TXmlAttribute &attribute : n.Attributes)
            builder.Attribute(attribute.Namespace, attribute.Name, attribute.Value);
        if (!n.XsiTypeName.isEmpty())
            builder.ResolvedType(XsiTypeName, n.XsiTypeNamespace, n.XsiTypeName);
        if (!n.ArrayTypeName.isEmpty())
            builder.ResolvedType(ArrayTypeName, n.ArrayTypeNamespace, n.ArrayTypeName);
        if (!n.Text.isEmpty())
            builder.Characters(n.Text);
        for (const TXmlNode &child : n.Children)
            self(child, self);
        builder.End();
    };
    add(node, add);
    return document;
}

// The handle points to this document, which must outlive it and stay in place. An empty document
// gives a null handle; the other accessors use FDocument unchecked, so test IsNull before calling
// them.
TXmlElement TXmlDocument::Root() const
{
    if (FNodes.isEmpty())
        return {};
    return TXmlElement(this, 0, quint32(FNodes.size()));
}

qint64 TXmlDocument::Bytes() const
{
    // Counts entries in use, not reserved capacity. Each term is a stored size, which keeps the
    // call cheap enough for Parse to make after nearly every event.
    return qint64(FNodes.size()) * qint64(sizeof(TNode)) +
           qint64(FAttributes.size()) * qint64(sizeof(TAttribute)) + FTexts.size() + FStringBytes +
           qint64(FNames.size()) * qint64(sizeof(TName));
}

QString TXmlDocument::Utf8Text(quint32 start, quint32 size) const
{
    if (size == 0)
        return {};
    return QString::fromUtf8(FTexts.constData() + start, qsizetype(size));
}

std::pair<qsizetype, qsizetype> TXmlDocument::AttributesOf(quint32 node) const
{
    // Elements without attributes are answered from the bit alone. For the others the result is a
    // half-open index range, found by binary search because FAttributes is ordered by node.
    if (!(FNodes[node].Name & HasAttributesBit))
        return {0, 0};
    auto first = std::lower_bound(FAttributes.cbegin(), FAttributes.cend(), node,
                                  [](const TAttribute &a, quint32 n) { return a.Node < n; });
    auto last = first;
    while (last != FAttributes.cend() && last->Node == node)
        ++last;
    return {first - FAttributes.cbegin(), last - FAttributes.cbegin()};
}

// Returns a reference into FStrings, valid as long as the document, or to a shared empty string
// when the element has no such entry.
const QString &TXmlDocument::ResolvedPart(quint32 node, quint32 which, bool nameSpace) const
{
    static const QString none;
    const auto [first, last] = AttributesOf(node);
    for (qsizetype i = first; i < last; ++i) {
        if (FAttributes[i].Name == which) {
            const TName &name = FNames[FAttributes[i].ValueStart];
            return FStrings[nameSpace ? name.Namespace : name.Local];
        }
    }
    return none;
}

QHash<QString, TXmlElement> TXmlDocument::ElementsByAttribute(const TXmlElement &within,
                                                              const QString &nameSpace,
                                                              const QString &name) const
{
    QHash<QString, TXmlElement> found;
    if (within.IsNull() || within.FDocument != this)
        return found;
    // The descendants of within follow it directly in FNodes, so one index range, within itself
    // included, covers the subtree. Where two elements carry the same value, the later one
    // replaces the earlier.
    const quint32 end = FNodes[within.FIndex].End;
    auto it = std::lower_bound(FAttributes.cbegin(), FAttributes.cend(), within.FIndex,
                               [](const TAttribute &a, quint32 n) { return a.Node < n; });
    for (; it != FAttributes.cend() && it->Node < end; ++it) {
        // Resolved type entries hold a name index where others hold a text offset. The test relies
        // on ordinary name indexes staying below ArrayTypeName.
        if (it->Name >= ArrayTypeName)
            continue;
        const TName &n = FNames[it->Name];
        if (FStrings[n.Local] == name && FStrings[n.Namespace] == nameSpace)
            // Reached by value alone: its siblings are not walked from it.
            found.insert(Utf8Text(it->ValueStart, it->ValueSize),
                         TXmlElement(this, it->Node, FNodes[it->Node].End));
    }
    return found;
}

const QString &TXmlElement::Namespace() const
{
    const TXmlDocument &d = *FDocument;
    // The attribute bit shares the field with the name index and must be masked off before the
    // lookup.
    return d.FStrings[d.FNames[d.FNodes[FIndex].Name & ~TXmlDocument::HasAttributesBit].Namespace];
}

const QString &TXmlElement::Name() const
{
    const TXmlDocument &d = *FDocument;
    return d.FStrings[d.FNames[d.FNodes[FIndex].Name & ~TXmlDocument::HasAttributesBit].Local];
}

QString TXmlElement::Text() const
{
    const TXmlDocument::TNode &node = FDocument->FNodes[FIndex];
    return FDocument->Utf8Text(node.TextStart, node.TextSize);
}

QByteArrayView TXmlElement::TextUtf8() const
{
    const TXmlDocument::TNode &node = FDocument->FNodes[FIndex];
    // A view into FTexts without a copy or conversion; it must not be kept beyond the document.
    return QByteArrayView(FDocument->FTexts.constData() + node.TextStart, qsizetype(node.TextSize));
}

QString TXmlElement::Attribute(const QString &nameSpace, const QString &name) const
{
    // Stays empty when nothing matches, so an absent attribute and one with an empty value look
    // the same to the caller.
    QString value;
    FDocument->VisitAttributes(FIndex, [&](const QString &ns, const QString &local,
                                           const TXmlDocument::TAttribute &attribute) {
        if (local != name || ns != nameSpace)
            return false;
        value = FDocument->Utf8Text(attribute.ValueStart, attribute.ValueSize);
        return true;
    });
    return value;
}

bool TXmlElement::HasAttributes() const
{
    return FDocument->FNodes[FIndex].Name & TXmlDocument::HasAttributesBit;
}

bool TXmlElement::IsNil() const
{
    return HasAttributes() &&
           IsNilText(Attribute(QString::fromLatin1(XsiNs), QStringLiteral("nil")));
}

const QString &TXmlElement::XsiTypeNamespace() const
{
    return FDocument->ResolvedPart(FIndex, TXmlDocument::XsiTypeName, true);
}

const QString &TXmlElement::XsiTypeName() const
{
    return FDocument->ResolvedPart(FIndex, TXmlDocument::XsiTypeName, false);
}

const QString &TXmlElement::ArrayTypeNamespace() const
{
    return FDocument->ResolvedPart(FIndex, TXmlDocument::ArrayTypeName, true);
}

const QString &TXmlElement::ArrayTypeName() const
{
    return FDocument->ResolvedPart(FIndex, TXmlDocument::ArrayTypeName, false);
}

TXmlElement TXmlElement::FirstChild() const
{
    // A first child directly follows its parent in FNodes. The parent's End becomes the child's
    // limit, so that walking the siblings stops inside the parent.
    const quint32 end = FDocument->FNodes[FIndex].End;
    if (FIndex + 1 >= end)
        return {};
    return TXmlElement(FDocument, FIndex + 1, end);
}

TXmlElement TXmlElement::NextSibling() const
{
    // Jumps over the whole subtree in one step. In the example of a with b and c, b ends at 2,
    // below the limit 3, so c follows; c ends at 3 and the walk is over.
    const quint32 next = FDocument->FNodes[FIndex].End;
    if (next >= FLimit)
        return {};
    return TXmlElement(FDocument, next, FLimit);
}

TXmlElement TXmlElement::Child(const QString &name, Qt::CaseSensitivity cs) const
{
    for (TXmlElement child = FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.Name().compare(name, cs) == 0)
            return child;
    }
    return {};
}

bool TXmlElement::HasChildren() const
{
    return FIndex + 1 < FDocument->FNodes[FIndex].End;
}

// Copies everything into a tree that no longer depends on the document. With shallow, Children
// stays empty; otherwise the copy recurses one call per level.
TXmlNode TXmlElement::ToNode(bool shallow) const
{
    const TXmlDocument &d = *FDocument;
    TXmlNode node;
    node.Namespace = Namespace();
    node.Name = Name();
    node.Text = Text();
    d.VisitAttributes(FIndex, [&](const QString &ns, const QString &local,
                                  const TXmlDocument::TAttribute &attribute) {
        node.Attributes.append({ns, local, d.Utf8Text(attribute.ValueStart, attribute.ValueSize)});
        return false;
    });
    node.XsiTypeNamespace = XsiTypeNamespace();
    node.XsiTypeName = XsiTypeName();
    node.ArrayTypeNamespace = ArrayTypeNamespace();
    node.ArrayTypeName = ArrayTypeName();
    if (!shallow) {
        for (TXmlElement child = FirstChild(); !child.IsNull(); child = child.NextSibling())
            node.Children.append(child.ToNode());
    }
    return node;
}

TXmlNode ParseXmlTree(const QByteArray &xml, const TXmlLimits &limits,
                      const QByteArray &headerCharset)
{
    const TXmlDocument document = TXmlDocument::Parse(xml, limits, headerCharset);
    // The document ends with this function, so the result has to be a full copy. Root is not null
    // here, as Parse throws when there is no element.
    return document.Root().ToNode();
}

QByteArray CharsetOfContentType(const QByteArray &contentType)
{
    // For text/xml; charset="utf-8" the second part matches and the quotes are removed, giving
    // utf-8. The first charset parameter decides, even if its value is empty.
    for (const QByteArray &part : contentType.split(';')) {
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().compare("charset", Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return {};
}
QByteArray DeclaredCharset(const QByteArray &xml)
{
    // A byte order mark is decisive and comes first. UTF-16 without a mark is recognised by its
    // opening "<?", whose zero bytes need the explicit length 4, as the literal would otherwise
    // end at the first zero.
    if (xml.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (xml.startsWith("\xFF\xFE") || xml.startsWith(QByteArray("<\0?\0", 4)))
        return "UTF-16LE";
    if (xml.startsWith("\xFE\xFF") || xml.startsWith(QByteArray("\0<\0?", 4)))
        return "UTF-16BE";
    // <?xml version="1.0" encoding="..."?>, the pseudo-attributes in single or double quotes.
    if (!xml.startsWith("<?xml") || xml.size() < 6 || !QChar::isSpace(uchar(xml[5])))
        return {};
    const qsizetype end = xml.indexOf("?>");
    // An unterminated declaration becomes empty text, so no encoding is found in it.
    const QByteArray declaration = xml.left(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Skips the 8 letters of "encoding", then blanks on either side of the equals sign.
    qsizetype i = at + 8;
    while (i < declaration.size() && QChar::isSpace(uchar(declaration[i])))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && QChar::isSpace(uchar(declaration[i])))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    // The value must close with the same quote that opened it; without that quote the result is
    // empty.
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

QString DocumentText(const QByteArray &xml, const QByteArray &headerCharset)
{
    // The document's own word goes before the header, and UTF-8 is the default. A charset unknown
    // to Qt falls back to Latin-1, which has a character for every byte, so some text always comes
    // back.
    QByteArray charset = DeclaredCharset(xml);
    if (charset.isEmpty())
        charset = headerCharset.isEmpty() ? QByteArray("UTF-8") : headerCharset;
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(xml);
    return decoder(xml);
}

bool IsSoapEnvelope(const QByteArray &xml, const QByteArray &headerCharset)
{
    // Fed in pieces, so that the reader decodes no more than the prolog and the first element.
    TReaderFeed feed(xml, headerCharset);
    QXmlStreamReader reader;
    for (;;) {
        // Comments, blanks and the XML declaration are passed over until the first element
        // decides. Malformed or exhausted input gives false instead of an exception.
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::StartElement)
            return reader.name() == QLatin1String("Envelope") &&
                   (reader.namespaceUri() == QLatin1String(SoapEnvelopeNs) ||
                    reader.namespaceUri() == QLatin1String(Soap12EnvelopeNs));
        if (token != QXmlStreamReader::Invalid)
            continue;
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed.More())
            return false;
        reader.addData(feed.Next());
    }
}

void WriteXmlNode(QXmlStreamWriter &writer, const TXmlNode &node)
{
    writer.writeStartElement(node.Namespace, node.Name);
    for (const TXmlAttribute &attribute : node.Attributes) {
        // The writer declares the namespaces it needs itself, so copying xmlns attributes would
        // declare them a second time.
        if (attribute.Namespace == QLatin1String("http://www.w3.org/2000/xmlns/"))
            continue;
        writer.writeAttribute(attribute.Namespace, attribute.Name, attribute.Value);
    }
    // Blank text beside children is taken as indentation and dropped, while a leaf keeps its text
    // even when blank. Text of mixed content is written in one run before the children.
    if (!node.Text.trimmed().isEmpty() || node.Children.isEmpty())
        writer.writeCharacters(node.Text);
    for (const TXmlNode &child : node.Children)
        WriteXmlNode(writer, child);
    writer.writeEndElement();
}

QString NodeToXml(const TXmlNode &node)
{
    // No document start is written, so the result is a bare element without an XML declaration.
    QString text;
    QXmlStreamWriter writer(&text);
    WriteXmlNode(writer, node);
    return text;
}

} // namespace orlex::soap
