#include "platform/net/soap/SoapXml.h"

#include "platform/net/soap/SoapErrors.h"

#include <QHash>
#include <QSet>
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

} // namespace

TXmlNode ParseXmlTree(const QByteArray &xml, const TXmlLimits &limits)
{
    if (xml.size() > limits.MaxBytes)
        throw ESOAPError(QStringLiteral("A resposta SOAP tem %1 bytes, mais que o limite de %2 "
                                        "bytes")
                             .arg(xml.size())
                             .arg(limits.MaxBytes));
    QXmlStreamReader reader(xml);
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
