#include "platform/net/soap/SoapXml.h"

#include "platform/net/soap/SoapErrors.h"

#include <QHash>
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
    throw ESOAPError(QStringLiteral("Invalid XML in the SOAP answer (line %1, column %2): %3")
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber())
                         .arg(what));
}

} // namespace

TXmlNode ParseXmlTree(const QByteArray &xml, int maxDepth)
{
    QXmlStreamReader reader(xml);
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
            Fail(reader, QStringLiteral("a document type declaration is not allowed"));
        case QXmlStreamReader::EntityReference:
            Fail(reader, QStringLiteral("entity references are not allowed"));
        case QXmlStreamReader::StartElement: {
            if (stack.size() >= maxDepth)
                Fail(reader, QStringLiteral("elements nested too deeply"));
            QHash<QString, QString> scope;
            for (const auto &declaration : reader.namespaceDeclarations())
                scope.insert(declaration.prefix().toString(),
                             declaration.namespaceUri().toString());
            scopes.append(scope);
            TXmlNode node;
            node.Namespace = reader.namespaceUri().toString();
            node.Name = reader.name().toString();
            for (const auto &attribute : reader.attributes()) {
                node.Attributes.append({attribute.namespaceUri().toString(),
                                        attribute.name().toString(), attribute.value().toString()});
                if (attribute.namespaceUri() == QLatin1String(XsiNs) &&
                    attribute.name() == QLatin1String("type")) {
                    const QString value = attribute.value().toString().trimmed();
                    const qsizetype colon = value.indexOf(QLatin1Char(':'));
                    node.XsiTypeName = colon < 0 ? value : value.mid(colon + 1);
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
            if (stack.isEmpty()) {
                root = std::move(node);
                haveRoot = true;
            } else {
                stack.last().Children.append(std::move(node));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty())
                stack.last().Text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        Fail(reader, reader.errorString());
    if (!haveRoot)
        Fail(reader, QStringLiteral("no document element"));
    return root;
}

namespace {

void WriteNode(QXmlStreamWriter &writer, const TXmlNode &node)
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
        WriteNode(writer, child);
    writer.writeEndElement();
}

} // namespace

QString NodeToXml(const TXmlNode &node)
{
    QString text;
    QXmlStreamWriter writer(&text);
    WriteNode(writer, node);
    return text;
}

} // namespace orlex::soap
