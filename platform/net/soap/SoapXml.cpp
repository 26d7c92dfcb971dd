#include "platform/net/soap/SoapXml.h"

#include "platform/net/soap/SoapErrors.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orlex::soap {

const char *const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const Soap12EnvelopeNs = "http://www.w3.org/2003/05/soap-envelope";
const char *const XsiNs = "http://www.w3.org/2001/XMLSchema-instance";
const char *const XsdNs = "http://www.w3.org/2001/XMLSchema";
const char *const SoapEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";

bool TXmlNode::IsNil() const
{
    const QString nil = Attribute(QString::fromLatin1(XsiNs), QStringLiteral("nil")).trimmed();
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

QString TXmlNode::Attribute(const QString &nameSpace, const QString &name) const
{
    for (const TXmlAttribute &attribute : Attributes) {
        if (attribute.Namespace == nameSpace && attribute.Name == name)
            return attribute.Value;
    }
    return {};
}

const TXmlNode *TXmlNode::Child(const QString &name, Qt::CaseSensitivity cs) const
{
    for (const TXmlNode &child : Children) {
        if (child.Name.compare(name, cs) == 0)
            return &child;
    }
    return nullptr;
}

namespace {

[[noreturn]] void Fail(const QXmlStreamReader &reader, const QString &what)
{
    throw ESOAPError(QStringLiteral("XML inválido na resposta SOAP (linha %1, coluna %2): %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(what));
}

// One copy of each name, namespace and attribute value text that repeats, shared by the nodes.
class TStringPool {
public:
    QString Get(QStringView text)
    {
        auto it = FStrings.constFind(text.toString());
        if (it != FStrings.constEnd())
            return *it;
        const QString copy = text.toString();
        FStrings.insert(copy);
        FBytes += copy.size() * 2 + 32;
        return copy;
    }
    qint64 Bytes() const { return FBytes; }

private:
    QSet<QString> FStrings;
    qint64 FBytes = 0;
};

bool IsUtf8(const QByteArray &charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           charset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The document as the reader takes it: as it came when it names its charset itself (the reader
// follows the document), else recoded to UTF-8 from the charset of the HTTP header.
QByteArray InReaderCharset(const QByteArray &xml, const QByteArray &headerCharset)
{
    if (headerCharset.isEmpty() || IsUtf8(headerCharset) || !DeclaredCharset(xml).isEmpty())
        return xml;
    QStringDecoder decoder(headerCharset.constData());
    if (!decoder.isValid())
        return xml;
    return QString(decoder(xml)).toUtf8();
}

} // namespace

QByteArray CharsetOfContentType(const QByteArray &contentType)
{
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
    const QByteArray declaration = xml.left(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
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
    const qsizetype close = declaration.indexOf(declaration[i], i + 1);
    return close < 0 ? QByteArray() : declaration.mid(i + 1, close - i - 1);
}

QString DocumentText(const QByteArray &xml, const QByteArray &headerCharset)
{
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
    const QByteArray bytes = InReaderCharset(xml, headerCharset);
    // Fed in pieces, so that the reader decodes no more than the prolog and the first element.
    constexpr qsizetype piece = 16384;
    QXmlStreamReader reader;
    qsizetype fed = 0;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::StartElement)
            return reader.name() == QLatin1String("Envelope") &&
                   (reader.namespaceUri() == QLatin1String(SoapEnvelopeNs) ||
                    reader.namespaceUri() == QLatin1String(Soap12EnvelopeNs));
        if (token != QXmlStreamReader::Invalid)
            continue;
        if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed >= bytes.size())
            return false;
        reader.addData(bytes.mid(fed, piece));
        fed += piece;
    }
}

TXmlNode ParseXmlTree(const QByteArray &xml, const TXmlLimits &limits,
                      const QByteArray &headerCharset)
{
    if (xml.size() > limits.MaxBytes)
        throw ESOAPError(QStringLiteral("A resposta SOAP tem %1 bytes, mais que o limite de %2 "
                                        "bytes")
                             .arg(xml.size())
                             .arg(limits.MaxBytes));
    QXmlStreamReader reader(InReaderCharset(xml, headerCharset));
    TStringPool pool;
    qint64 treeBytes = 0;
    auto spend = [&](qint64 bytes) {
        treeBytes += bytes;
        if (treeBytes + pool.Bytes() > limits.MaxTreeBytes)
            Fail(reader, QStringLiteral("a árvore do documento passa do limite de %1 bytes de "
                                        "memória")
                             .arg(limits.MaxTreeBytes));
    };
    // Prefix bindings in scope, innermost last, to resolve xsi:type values.
    QList<QHash<QString, QString>> scopes;
    QList<TXmlNode> stack;
    TXmlNode root;
    bool haveRoot = false;

    auto resolvePrefix = [&](const QString &prefix) -> QString {
        for (qsizetype i = scopes.size() - 1; i >= 0; --i) {
            auto it = scopes[i].constFind(prefix);
            if (it != scopes[i].constEnd())
                return *it;
        }
        return {};
    };

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            Fail(reader, QStringLiteral("declarações de tipo de documento não são aceitas"));
        case QXmlStreamReader::EntityReference:
            Fail(reader, QStringLiteral("referências a entidades não são aceitas"));
        case QXmlStreamReader::StartElement: {
            if (stack.size() >= limits.MaxDepth)
                Fail(reader, QStringLiteral("elementos aninhados em profundidade demais"));
            spend(qint64(sizeof(TXmlNode)) * 2); // the node and its slot in the parent's list
            QHash<QString, QString> scope;
            for (const auto &declaration : reader.namespaceDeclarations())
                scope.insert(pool.Get(declaration.prefix()), pool.Get(declaration.namespaceUri()));
            scopes.append(scope);
            TXmlNode node;
            node.Namespace = pool.Get(reader.namespaceUri());
            node.Name = pool.Get(reader.name());
            for (const auto &attribute : reader.attributes()) {
                spend(qint64(sizeof(TXmlAttribute)) * 2 + attribute.value().size() * 2);
                node.Attributes.append({pool.Get(attribute.namespaceUri()),
                                        pool.Get(attribute.name()), attribute.value().toString()});
                if (attribute.namespaceUri() == QLatin1String(XsiNs) &&
                    attribute.name() == QLatin1String("type")) {
                    const QString value = attribute.value().toString().trimmed();
                    const qsizetype colon = value.indexOf(QLatin1Char(':'));
                    node.XsiTypeName = pool.Get(colon < 0 ? value : value.mid(colon + 1));
                    node.XsiTypeNamespace =
                        resolvePrefix(colon < 0 ? QString() : value.left(colon));
                }
            }
            stack.append(std::move(node));
            break;
        }
        case QXmlStreamReader::EndElement: {
            TXmlNode node = std::move(stack.last());
            stack.removeLast();
            scopes.removeLast();
            node.Children.squeeze();
            if (stack.isEmpty()) {
                root = std::move(node);
                haveRoot = true;
            } else {
                stack.last().Children.append(std::move(node));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty()) {
                spend(reader.text().size() * 2);
                stack.last().Text += reader.text();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        Fail(reader, reader.errorString());
    if (!haveRoot)
        Fail(reader, QStringLiteral("o documento não tem elemento"));
    return root;
}

void WriteXmlNode(QXmlStreamWriter &writer, const TXmlNode &node)
{
    writer.writeStartElement(node.Namespace, node.Name);
    for (const TXmlAttribute &attribute : node.Attributes) {
        if (attribute.Namespace == QLatin1String("http://www.w3.org/2000/xmlns/"))
            continue;
        writer.writeAttribute(attribute.Namespace, attribute.Name, attribute.Value);
    }
    if (!node.Text.trimmed().isEmpty() || node.Children.isEmpty())
        writer.writeCharacters(node.Text);
    for (const TXmlNode &child : node.Children)
        WriteXmlNode(writer, child);
    writer.writeEndElement();
}

QString NodeToXml(const TXmlNode &node)
{
    QString text;
    QXmlStreamWriter writer(&text);
    WriteXmlNode(writer, node);
    return text;
}

} // namespace orlex::soap
