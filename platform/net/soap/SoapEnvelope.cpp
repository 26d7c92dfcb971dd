#include "platform/net/soap/SoapEnvelope.h"

#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/TypeRegistry.h"
#include "platform/rtl/ScopeGuard.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QStringList>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>

namespace orlex::soap {

const char *const MaskedValue = "********";

bool IsLatin1(const QString &encoding)
{
    return encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
}

namespace {

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

TRemRegEntry RegisteredEntry(const TTypeInfo &type)
{
    TRemRegEntry entry;
    if (!RemTypeRegistry().Find(type, entry))
        throw ESOAPError(QStringLiteral("O tipo %1 não está registrado").arg(Utf8(type.Name)));
    return entry;
}

// The XML name of a type as the default item element name of an array of it.
QString XmlNameOf(const TTypeInfo &type)
{
    switch (type.Kind) {
    case TTypeKind::Enum:
    case TTypeKind::Array:
    case TTypeKind::Class:
        return RegisteredEntry(type).XmlName();
    default:
        return Utf8(type.XsdName);
    }
}

QString FormatDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString EnumName(const TTypeInfo &type, int ordinal)
{
    if (ordinal < 0 || ordinal >= type.ValueCount)
        throw ESOAPError(QStringLiteral("O valor %1 está fora da enumeração %2")
                             .arg(ordinal)
                             .arg(Utf8(type.Name)));
    return Utf8(type.Values[ordinal]);
}

// A text of an ISO-8859-1 message: a character outside that charset fails the call naming the
// field, so that nothing is replaced silently.
void RequireLatin1(const QString &name, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            throw ESOAPError(QStringLiteral("O campo %1 tem o caractere \"%2\" (U+%3), que a "
                                            "codificação ISO-8859-1 não representa")
                                 .arg(name, QString(c),
                                      QString::number(c.unicode(), 16)
                                          .toUpper()
                                          .rightJustified(4, QLatin1Char('0'))));
    }
}

void CheckArgumentCount(const TMethodMeta &method, const QList<TSoapValue> &args)
{
    if (args.size() != method.ParamCount)
        throw ESOAPError(QStringLiteral("A operação %1 recebe %2 parâmetros, %3 dados")
                             .arg(Utf8(method.Name))
                             .arg(method.ParamCount)
                             .arg(args.size()));
}

class TValueWriter {
public:
    TValueWriter(QXmlStreamWriter &writer, bool encoded, bool latin1 = false)
        : FWriter(writer), FEncoded(encoded), FLatin1(latin1)
    {
    }

    // One field, parameter or item: its element named name in nameSpace.
    void Write(const QString &nameSpace, const QString &name, const TTypeInfo &type,
               const TSoapValue &value, int flags, const QString &itemName,
               const QString &itemNamespace, bool mask = false);

private:
    void StartElement(const QString &nameSpace, const QString &name);
    void WriteNil(const QString &nameSpace, const QString &name);
    void WriteXsiType(const QString &typeName);
    // The qualified name of a type for xsi:type and arrayType, its namespace declared on the
    // element being written when it is not the XML Schema's.
    QString TypeQName(const TTypeInfo &type);
    void WriteObject(const QString &nameSpace, const QString &name, const TTypeInfo &declared,
                     const TRemotable &object);
    void WriteVariant(const QString &name, const QVariant &variant);
    // A text of the message; in an ISO-8859-1 message a character outside that charset fails
    // the call naming the element, so that nothing is replaced silently.
    void WriteText(const QString &name, const QString &text);

    QXmlStreamWriter &FWriter;
    bool FEncoded;
    bool FLatin1;
    QStringList FDeclared; // namespaces declared by the contracts being written
};

void TValueWriter::StartElement(const QString &nameSpace, const QString &name)
{
    if (FEncoded || nameSpace.isEmpty())
        FWriter.writeStartElement(name);
    else
        FWriter.writeStartElement(nameSpace, name);
}

void TValueWriter::WriteNil(const QString &nameSpace, const QString &name)
{
    StartElement(nameSpace, name);
    FWriter.writeAttribute(Utf8(XsiNs), QStringLiteral("nil"), QStringLiteral("true"));
    FWriter.writeEndElement();
}

QString TValueWriter::TypeQName(const TTypeInfo &type)
{
    if (type.Kind != TTypeKind::Enum && type.Kind != TTypeKind::Array &&
        type.Kind != TTypeKind::Class)
        return QStringLiteral("xsd:") + Utf8(type.XsdName);
    const TRemRegEntry entry = RegisteredEntry(type);
    FWriter.writeNamespace(entry.Namespace, QStringLiteral("ns1"));
    return QStringLiteral("ns1:") + entry.XmlName();
}

void TValueWriter::WriteXsiType(const QString &typeName)
{
    FWriter.writeAttribute(Utf8(XsiNs), QStringLiteral("type"), typeName);
}

void TValueWriter::WriteText(const QString &name, const QString &text)
{
    if (FLatin1)
        RequireLatin1(name, text);
    FWriter.writeCharacters(text);
}

void TValueWriter::WriteVariant(const QString &name, const QVariant &variant)
{
    switch (variant.typeId()) {
    case QMetaType::Bool:
        WriteXsiType(QStringLiteral("xsd:boolean"));
        FWriter.writeCharacters(variant.toBool() ? QStringLiteral("true")
                                                 : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::Short:
        WriteXsiType(QStringLiteral("xsd:int"));
        FWriter.writeCharacters(QString::number(variant.toInt()));
        break;
    case QMetaType::LongLong:
    case QMetaType::UInt:
        WriteXsiType(QStringLiteral("xsd:long"));
        FWriter.writeCharacters(QString::number(variant.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        WriteXsiType(QStringLiteral("xsd:double"));
        FWriter.writeCharacters(FormatDouble(variant.toDouble()));
        break;
    case QMetaType::QDateTime:
        WriteXsiType(QStringLiteral("xsd:dateTime"));
        FWriter.writeCharacters(variant.toDateTime().toString(Qt::ISODateWithMs));
        break;
    default:
        WriteXsiType(QStringLiteral("xsd:string"));
        WriteText(name, variant.toString());
        break;
    }
}

void TValueWriter::Write(const QString &nameSpace, const QString &name, const TTypeInfo &type,
                         const TSoapValue &value, int flags, const QString &itemName,
                         const QString &itemNamespace, bool mask)
{
    using K = TSoapValue::TKind;
    const bool nillable = flags & sfNillable;
    if (IsObjectKind(type.Kind)) {
        if (!value.Object) {
            WriteNil(nameSpace, name); // an object field without object travels as nil
            return;
        }
        if (type.Kind == TTypeKind::Class) {
            WriteObject(nameSpace, name, type, *value.Object);
            return;
        }
    }
    if (type.Kind == TTypeKind::String && nillable && value.Kind == K::Text &&
        value.Text.isNull()) {
        WriteNil(nameSpace, name);
        return;
    }
    if (type.Kind == TTypeKind::AnyType && (value.Kind != K::Variant || !value.Variant.isValid())) {
        WriteNil(nameSpace, name);
        return;
    }
    if (type.Kind == TTypeKind::Bytes && value.Bytes.isEmpty()) {
        WriteNil(nameSpace, name); // an empty byte stream travels as nil
        return;
    }
    if (type.Kind == TTypeKind::Document) {
        // An element reference: the document's element stands in the field's place as it is.
        if (value.Document)
            WriteXmlNode(FWriter, *value.Document);
        else
            WriteNil(nameSpace, name);
        return;
    }

    StartElement(nameSpace, name);
    switch (type.Kind) {
    case TTypeKind::String:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:string"));
        WriteText(name, mask ? Utf8(MaskedValue) : value.Text);
        break;
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
    case TTypeKind::Long:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:") + Utf8(type.XsdName));
        FWriter.writeCharacters(mask ? Utf8(MaskedValue) : QString::number(value.Integer));
        break;
    case TTypeKind::Double:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:double"));
        FWriter.writeCharacters(FormatDouble(value.Float));
        break;
    case TTypeKind::Boolean:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:boolean"));
        FWriter.writeCharacters(value.Boolean ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case TTypeKind::DateTime:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:dateTime"));
        FWriter.writeCharacters(static_cast<const TXSDateTime *>(value.Object)->NativeToXS());
        break;
    case TTypeKind::Decimal:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:decimal"));
        FWriter.writeCharacters(static_cast<const TXSDecimal *>(value.Object)->DecimalString());
        break;
    case TTypeKind::AnyType:
        WriteVariant(name, value.Variant);
        break;
    case TTypeKind::Bytes:
        if (FEncoded)
            WriteXsiType(QStringLiteral("xsd:base64Binary"));
        FWriter.writeCharacters(QString::fromLatin1(value.Bytes.toBase64()));
        break;
    case TTypeKind::Enum:
        if (FEncoded)
            WriteXsiType(TypeQName(type));
        WriteText(name, EnumName(type, value.Ordinal));
        break;
    case TTypeKind::Array: {
        const TTypeInfo &item = *type.ItemType;
        QString itemNs = itemNamespace;
        if (itemNs.isEmpty()) {
            TRemRegEntry entry;
            itemNs = RemTypeRegistry().Find(type, entry) ? entry.Namespace : nameSpace;
        }
        const QString itemElement =
            !itemName.isEmpty() ? itemName : (FEncoded ? QStringLiteral("item") : XmlNameOf(item));
        if (FEncoded) {
            // A SOAP-encoded array names its item type and count.
            WriteXsiType(QStringLiteral("SOAP-ENC:Array"));
            FWriter.writeAttribute(
                Utf8(SoapEncodingNs), QStringLiteral("arrayType"),
                QStringLiteral("%1[%2]").arg(TypeQName(item)).arg(value.Items.size()));
        }
        for (const TSoapValue &element : value.Items)
            Write(itemNs, itemElement, item, element, sfNillable, QString(), QString());
        break;
    }
    case TTypeKind::Class:
    case TTypeKind::Document:
        break; // written above
    }
    FWriter.writeEndElement();
}

void TValueWriter::WriteObject(const QString &nameSpace, const QString &name,
                               const TTypeInfo &declared, const TRemotable &object)
{
    const TTypeInfo &actual = object.ClassTypeInfo();
    if (actual.Kind != TTypeKind::Class || !InheritsFrom(&actual, &declared))
        throw ESOAPError(QStringLiteral("A classe %1 não pode ser enviada como %2: não é uma "
                                        "classe remota desse tipo")
                             .arg(object.ClassName(), Utf8(declared.Name)));
    const TRemRegEntry actualEntry = RegisteredEntry(actual);
    StartElement(nameSpace, name);
    if (FEncoded) {
        WriteXsiType(TypeQName(actual));
    } else if (&actual != &declared) {
        // A derived contract in place of its base names its own type.
        FWriter.writeNamespace(actualEntry.Namespace, QStringLiteral("xt"));
        WriteXsiType(QStringLiteral("xt:") + actualEntry.XmlName());
    }
    const QList<const TFieldInfo *> fields = AllFields(actual);
    // The fields' namespaces are declared once here rather than on every field.
    QStringList fieldNamespaces;
    const TTypeInfo *declaring = nullptr;
    QString declaringNs;
    for (int i = 0; i < int(fields.size()); ++i) {
        const TTypeInfo *type = DeclaringClass(actual, i);
        if (type != declaring) {
            declaring = type;
            declaringNs = RemTypeRegistry().NamespaceOf(*type);
            if (declaringNs.isNull())
                RegisteredEntry(*type); // raises: not registered
        }
        fieldNamespaces << declaringNs;
    }
    QStringList added;
    if (!FEncoded) {
        for (const QString &ns : fieldNamespaces) {
            if (!FDeclared.contains(ns) && !added.contains(ns)) {
                FWriter.writeNamespace(ns);
                added << ns;
            }
        }
    }
    FDeclared += added;
    for (int i = 0; i < int(fields.size()); ++i) {
        if (!object.IsFieldStored(i))
            continue;
        const TFieldInfo &field = *fields[i];
        const QString &fieldNs = fieldNamespaces[i];
        const QString fieldName = Utf8(field.Name);
        QString itemName;
        if (field.Type->Kind == TTypeKind::Array)
            itemName = ParseOptionText(RemTypeRegistry().FieldOption(actual, fieldName))
                           .value(QStringLiteral("ArrayItemName"));
        TSoapValue value = object.GetFieldValue(i);
        Write(fieldNs, fieldName, *field.Type, value, field.Flags, itemName, QString());
    }
    for (const QString &ns : added)
        FDeclared.removeOne(ns);
    FWriter.writeEndElement();
}

// Reading

[[noreturn]] void BadValue(const TXmlNode &node, const QString &what)
{
    throw ESOAPError(QStringLiteral("O elemento %1 traz '%2', que não é %3")
                         .arg(node.Name, node.Text.left(200), what));
}

qint64 ReadInteger(const TXmlNode &node, qint64 low, qint64 high, const QString &what)
{
    bool ok = false;
    const qint64 value = node.Text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        BadValue(node, what);
    return value;
}

double ReadDouble(const TXmlNode &node)
{
    const QString text = node.Text.trimmed();
    if (text == QLatin1String("INF"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        BadValue(node, QStringLiteral("um double"));
    return value;
}

bool ReadBoolean(const TXmlNode &node)
{
    const QString text = node.Text.trimmed();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    BadValue(node, QStringLiteral("um boolean"));
}

QVariant ReadVariant(const TXmlNode &node)
{
    const QString type =
        node.XsiTypeNamespace == QLatin1String(XsdNs) ? node.XsiTypeName : QString();
    if (type == QLatin1String("int") || type == QLatin1String("short") ||
        type == QLatin1String("byte") || type == QLatin1String("unsignedByte"))
        return int(ReadInteger(node, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(), QStringLiteral("um int")));
    if (type == QLatin1String("long"))
        return ReadInteger(node, std::numeric_limits<qint64>::min(),
                           std::numeric_limits<qint64>::max(), QStringLiteral("um long"));
    if (type == QLatin1String("double") || type == QLatin1String("float") ||
        type == QLatin1String("decimal"))
        return ReadDouble(node);
    if (type == QLatin1String("boolean"))
        return ReadBoolean(node);
    return node.Text;
}

const TTypeInfo &ActualClass(const TXmlNode &node, const TTypeInfo &declared)
{
    if (node.XsiTypeName.isEmpty())
        return declared;
    TRemRegEntry entry;
    if (RemTypeRegistry().FindByXmlName(node.XsiTypeNamespace, node.XsiTypeName, entry) &&
        entry.Type->Kind == TTypeKind::Class && InheritsFrom(entry.Type, &declared))
        return *entry.Type;
    return declared;
}

bool IsScalarKind(TTypeKind kind)
{
    switch (kind) {
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
    case TTypeKind::Long:
    case TTypeKind::Double:
    case TTypeKind::Boolean:
    case TTypeKind::Enum:
        return true;
    default:
        return false;
    }
}

TRemotable *ReadObject(const TXmlNode &node, const TTypeInfo &declared, const TReadOptions *options)
{
    const TTypeInfo &type = ActualClass(node, declared);
    if (!type.Create)
        throw ESOAPError(QStringLiteral("A classe %1 não pode ser criada").arg(Utf8(type.Name)));
    std::unique_ptr<TRemotable> object(type.Create());
    const QList<const TFieldInfo *> fields = AllFields(type);
    QList<bool> received(fields.size(), false);
    int next = 0; // fields come in declaration order: the one after the last found first
    for (const TXmlNode &child : node.Children) {
        int index = -1;
        if (next < int(fields.size()) && child.Name == QLatin1String(fields[next]->Name))
            index = next;
        for (int i = 0; i < int(fields.size()) && index < 0; ++i) {
            if (child.Name == QLatin1String(fields[i]->Name))
                index = i;
        }
        for (int i = 0; i < int(fields.size()) && index < 0; ++i) {
            if (child.Name.compare(QLatin1String(fields[i]->Name), Qt::CaseInsensitive) == 0)
                index = i;
        }
        if (index < 0)
            continue; // an element the contract does not know
        if (child.IsNil() && IsScalarKind(fields[index]->Type->Kind))
            continue; // a number, truth value or enumeration has no nil: it stays unassigned
        received[index] = true;
        next = index + 1;
        object->SetFieldValue(index, ReadValue(child, *fields[index]->Type, options));
    }
    // A required member that did not come keeps its empty value; the caller is told.
    if (options && options->OnMemberNotReceived) {
        for (int i = 0; i < int(fields.size()); ++i) {
            if (!received[i] && !(fields[i]->Flags & sfOptional))
                options->OnMemberNotReceived(Utf8(type.Name), Utf8(fields[i]->Name));
        }
    }
    return object.release();
}

} // namespace

TSoapValue ReadValue(const TXmlNode &node, const TTypeInfo &type, const TReadOptions *options)
{
    using L = std::numeric_limits<qint64>;
    if (node.IsNil())
        return {};
    switch (type.Kind) {
    case TTypeKind::String:
        return TSoapValue::FromText(node.Text);
    case TTypeKind::Int:
        return TSoapValue::FromInteger(ReadInteger(node, std::numeric_limits<qint32>::min(),
                                                   std::numeric_limits<qint32>::max(),
                                                   QStringLiteral("um int")));
    case TTypeKind::Short:
        return TSoapValue::FromInteger(
            ReadInteger(node, -32768, 32767, QStringLiteral("um short")));
    case TTypeKind::UnsignedByte:
        return TSoapValue::FromInteger(
            ReadInteger(node, 0, 255, QStringLiteral("um unsignedByte")));
    case TTypeKind::Long:
        return TSoapValue::FromInteger(
            ReadInteger(node, L::min(), L::max(), QStringLiteral("um long")));
    case TTypeKind::Double:
        return TSoapValue::FromFloat(ReadDouble(node));
    case TTypeKind::Boolean:
        return TSoapValue::FromBoolean(ReadBoolean(node));
    case TTypeKind::DateTime: {
        auto value = std::make_unique<TXSDateTime>();
        try {
            value->XSToNative(node.Text);
        } catch (const EConvertError &) {
            BadValue(node, QStringLiteral("um dateTime"));
        }
        return TSoapValue::FromObject(value.release());
    }
    case TTypeKind::Decimal: {
        auto value = std::make_unique<TXSDecimal>();
        try {
            value->SetDecimalString(node.Text);
        } catch (const EConvertError &) {
            BadValue(node, QStringLiteral("um decimal"));
        }
        return TSoapValue::FromObject(value.release());
    }
    case TTypeKind::AnyType:
        return TSoapValue::FromVariant(ReadVariant(node));
    case TTypeKind::Document:
        return TSoapValue::FromDocument(std::make_shared<const TXmlNode>(node));
    case TTypeKind::Bytes: {
        // Base64 text in groups of four, padded; the blanks and line breaks a writer may put
        // between groups are allowed.
        QByteArray text = node.Text.toLatin1();
        text.replace(' ', QByteArray()).replace('\n', QByteArray());
        text.replace('\r', QByteArray()).replace('\t', QByteArray());
        const auto decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || text.size() % 4 != 0)
            BadValue(node, QStringLiteral("um base64Binary"));
        return TSoapValue::FromBytes(*decoded);
    }
    case TTypeKind::Enum: {
        const QString text = node.Text.trimmed();
        for (int i = 0; i < type.ValueCount; ++i) {
            if (text == Utf8(type.Values[i]))
                return TSoapValue::FromEnum(i);
        }
        BadValue(node, QStringLiteral("um valor da enumeração ") + Utf8(type.Name));
    }
    case TTypeKind::Array: {
        TSoapValue list = TSoapValue::FromList({});
        TScopeExit freeItems([&list] { FreeValue(list); });
        for (const TXmlNode &child : node.Children)
            list.Items.append(ReadValue(child, *type.ItemType, options));
        freeItems.Dismiss();
        return list;
    }
    case TTypeKind::Class:
        return TSoapValue::FromObject(ReadObject(node, type, options));
    }
    return {};
}

QByteArray WriteValueDocument(const QString &nameSpace, const QString &name, const TTypeInfo &type,
                              const TSoapValue &value, const QString &itemName)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeNamespace(Utf8(XsiNs), QStringLiteral("xsi"));
    writer.writeNamespace(Utf8(XsdNs), QStringLiteral("xsd"));
    TValueWriter(writer, false)
        .Write(nameSpace, name, type, value, sfNillable, itemName, QString());
    writer.writeEndDocument();
    return xml;
}

QByteArray WriteRequest(const TIntfRegEntry &intf, const TMethodMeta &method,
                        const QList<TSoapValue> &args, bool maskSecrets)
{
    CheckArgumentCount(method, args);
    const bool document = intf.IsDocument();
    const TMethodRegEntry *methodEntry = intf.Method(Utf8(method.Name));
    const QString operation =
        methodEntry && !methodEntry->ExtName.isEmpty() ? methodEntry->ExtName : Utf8(method.Name);

    // Qt writes XML bytes in UTF-8 only: an ISO-8859-1 message is written as text and encoded
    // here, its declaration naming the charset its bytes are in.
    const bool latin1 = IsLatin1(intf.Encoding);
    QByteArray xml;
    QString text;
    std::unique_ptr<QXmlStreamWriter> writerOwner = latin1
                                                        ? std::make_unique<QXmlStreamWriter>(&text)
                                                        : std::make_unique<QXmlStreamWriter>(&xml);
    QXmlStreamWriter &writer = *writerOwner;
    if (!latin1)
        writer.writeStartDocument();
    writer.writeNamespace(Utf8(SoapEnvelopeNs), QStringLiteral("SOAP-ENV"));
    writer.writeNamespace(Utf8(XsdNs), QStringLiteral("xsd"));
    writer.writeNamespace(Utf8(XsiNs), QStringLiteral("xsi"));
    if (!document)
        writer.writeNamespace(Utf8(SoapEncodingNs), QStringLiteral("SOAP-ENC"));
    writer.writeStartElement(Utf8(SoapEnvelopeNs), QStringLiteral("Envelope"));
    writer.writeStartElement(Utf8(SoapEnvelopeNs), QStringLiteral("Body"));
    if (!document)
        writer.writeAttribute(Utf8(SoapEnvelopeNs), QStringLiteral("encodingStyle"),
                              Utf8(SoapEncodingNs));
    writer.writeStartElement(intf.Namespace, operation);

    TValueWriter values(writer, !document, latin1);
    for (int i = 0; i < method.ParamCount; ++i) {
        const TParamMeta &param = method.Params[i];
        if (param.Direction == pdOut)
            continue; // comes back in the response only
        const TParamRegEntry *reg = nullptr;
        if (methodEntry) {
            for (const TParamRegEntry &p : methodEntry->Params) {
                if (p.Name.compare(QLatin1String(param.Name), Qt::CaseInsensitive) == 0)
                    reg = &p;
            }
        }
        const QHash<QString, QString> options =
            reg ? ParseOptionText(reg->OptionText) : QHash<QString, QString>();
        const QString name = reg && !reg->ExtName.isEmpty() ? reg->ExtName : Utf8(param.Name);
        values.Write(intf.Namespace, name, *param.Type, args[i], reg ? reg->Flags : 0,
                     options.value(QStringLiteral("ArrayItemName")),
                     options.value(QStringLiteral("Namespace")), maskSecrets && param.Secret);
    }
    writer.writeEndElement(); // operation
    writer.writeEndElement(); // Body
    writer.writeEndElement(); // Envelope
    writer.writeEndDocument();
    if (latin1) {
        xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + text.toLatin1();
        // Names and namespaces are checked too: a character that has no byte fails the call.
        if (QString::fromLatin1(xml.constData() + 43, xml.size() - 43) != text)
            throw ESOAPError(QStringLiteral("A mensagem da operação %1 tem caracteres que a "
                                            "codificação ISO-8859-1 não representa")
                                 .arg(Utf8(method.Name)));
    }
    return xml;
}

namespace {

void CollectIds(const TXmlNode &node, QHash<QString, const TXmlNode *> &ids)
{
    const QString id = node.Attribute(QString(), QStringLiteral("id"));
    if (!id.isEmpty())
        ids.insert(id, &node);
    for (const TXmlNode &child : node.Children)
        CollectIds(child, ids);
}

// The node with every reference replaced by the element it names (its name kept); a chain
// deeper than the nesting limit, as a loop of references makes, fails the call, and so does an
// answer whose references would multiply its tree past the budget of nodes.
TXmlNode ResolveReferences(const TXmlNode &node, const QHash<QString, const TXmlNode *> &ids,
                           int depth, qint64 &budget)
{
    if (depth > 200)
        throw ESOAPError(QStringLiteral("Referências da resposta SOAP em laço ou aninhadas "
                                        "demais"));
    if (--budget < 0)
        throw ESOAPError(QStringLiteral("As referências da resposta SOAP a fazem passar do "
                                        "limite de memória"));
    TXmlNode resolved = node;
    const QString href = node.Attribute(QString(), QStringLiteral("href"));
    if (href.startsWith(QLatin1Char('#'))) {
        const TXmlNode *target = ids.value(href.mid(1));
        if (!target)
            throw ESOAPError(
                QStringLiteral("A resposta SOAP refere %1, que não está nela").arg(href));
        resolved = *target;
        resolved.Namespace = node.Namespace;
        resolved.Name = node.Name;
    }
    for (TXmlNode &child : resolved.Children)
        child = ResolveReferences(child, ids, depth + 1, budget);
    return resolved;
}

[[noreturn]] void RaiseFault(const TXmlNode &fault)
{
    auto childText = [&](const char *name) {
        const TXmlNode *child = fault.Child(QLatin1String(name));
        return child ? child->Text.trimmed() : QString();
    };
    QString code = childText("faultcode");
    QString text = childText("faultstring");
    QString actor = childText("faultactor");
    QString detail;
    if (const TXmlNode *d = fault.Child(QStringLiteral("detail"))) {
        for (const TXmlNode &child : d->Children)
            detail += NodeToXml(child);
        if (detail.isEmpty())
            detail = d->Text.trimmed();
    }
    // SOAP 1.2 faults: Code/Value, Reason/Text, Role, Detail.
    if (const TXmlNode *c = fault.Child(QStringLiteral("Code")))
        if (const TXmlNode *v = c->Child(QStringLiteral("Value")))
            code = v->Text.trimmed();
    if (const TXmlNode *r = fault.Child(QStringLiteral("Reason")))
        if (const TXmlNode *t = r->Child(QStringLiteral("Text")))
            text = t->Text.trimmed();
    if (const TXmlNode *d = fault.Child(QStringLiteral("Detail")))
        for (const TXmlNode &child : d->Children)
            detail += NodeToXml(child);
    throw ERemotableException(text, code, actor, detail);
}

} // namespace

TSoapValue ReadResponse(const TIntfRegEntry &intf, const TMethodMeta &method,
                        const QByteArray &response, const TReadOptions &options,
                        QList<TSoapValue> *outParams)
{
    if (outParams) {
        for (TSoapValue &value : *outParams)
            FreeValue(value);
        outParams->clear();
    }
    const TXmlNode envelope = ParseXmlTree(response, options.Limits, options.Charset);
    const bool soapNs = envelope.Namespace == QLatin1String(SoapEnvelopeNs) ||
                        envelope.Namespace == QLatin1String(Soap12EnvelopeNs);
    if (!soapNs || envelope.Name != QLatin1String("Envelope"))
        throw ESOAPError(
            QStringLiteral("A resposta não é um envelope SOAP (elemento do documento: %1)")
                .arg(envelope.Name));
    const TXmlNode *body = nullptr;
    for (const TXmlNode &child : envelope.Children) {
        if (child.Namespace == envelope.Namespace && child.Name == QLatin1String("Body"))
            body = &child;
    }
    if (!body || body->Children.isEmpty())
        throw ESOAPError(QStringLiteral("A resposta SOAP não tem corpo"));
    const TXmlNode &wrapper = body->Children.first();
    if (wrapper.Name == QLatin1String("Fault") && wrapper.Namespace == envelope.Namespace)
        RaiseFault(wrapper);

    // Multi-reference answers (rpc with SOAP encoding): an element with href="#x" stands for the
    // element of the body whose id is x.
    QHash<QString, const TXmlNode *> ids;
    CollectIds(*body, ids);
    qint64 budget = options.Limits.MaxTreeBytes / qint64(2 * sizeof(TXmlNode));
    auto read = [&](const TXmlNode &node, const TTypeInfo &type) {
        if (ids.isEmpty())
            return ReadValue(node, type, &options);
        return ReadValue(ResolveReferences(node, ids, 0, budget), type, &options);
    };

    // The in/out and out parameters the answer carries back, by name; one it lacks, or a
    // number it sends as nil, stays empty (the caller keeps its value).
    auto isOutParam = [&](const TXmlNode &node) {
        for (int i = 0; i < method.ParamCount; ++i) {
            if (method.Params[i].Direction != pdIn &&
                node.Name.compare(QLatin1String(method.Params[i].Name), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QList<TSoapValue> outs;
    auto freeOuts = qScopeGuard([&] {
        for (TSoapValue &value : outs)
            FreeValue(value);
    });
    for (int i = 0; i < method.ParamCount && outParams; ++i) {
        const TParamMeta &param = method.Params[i];
        outs.append(TSoapValue());
        if (param.Direction == pdIn)
            continue;
        const TXmlNode *node = wrapper.Child(Utf8(param.Name), Qt::CaseInsensitive);
        if (!node)
            continue;
        TSoapValue value = read(*node, *param.Type);
        if (value.Kind == TSoapValue::TKind::Empty && param.Type->Kind == TTypeKind::AnyType)
            value = TSoapValue::FromVariant(QVariant()); // a nil variant is a value of its own
        outs[i] = std::move(value);
    }
    auto giveOuts = [&] {
        if (outParams)
            outParams->swap(outs);
    };
    if (!method.Result) {
        giveOuts();
        return {};
    }

    // The result element: the registered return name, else the only child, else the first
    // child named Result or Return, whichever of the two comes first.
    const TMethodRegEntry *methodEntry = intf.Method(Utf8(method.Name));
    const QString returnName =
        methodEntry ? ParseOptionText(methodEntry->OptionText).value(QStringLiteral("ReturnName"))
                    : QString();
    const TXmlNode *result = nullptr;
    if (!returnName.isEmpty())
        result = wrapper.Child(returnName, Qt::CaseInsensitive);
    // The only child, the parameters the answer carries back left aside.
    QList<const TXmlNode *> candidates;
    for (const TXmlNode &child : wrapper.Children) {
        if (!isOutParam(child))
            candidates.append(&child);
    }
    if (!result && candidates.size() == 1)
        result = candidates.first();
    for (qsizetype i = 0; !result && i < candidates.size(); ++i) {
        const QString &name = candidates[i]->Name;
        if (name.compare(QLatin1String("Result"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0)
            result = candidates[i];
    }
    if (!result) {
        if (method.Result->Kind == TTypeKind::Class || method.Result->Kind == TTypeKind::AnyType) {
            giveOuts();
            return {};
        }
        throw ESOAPError(QStringLiteral("SOAP Response Packet: element matching function "
                                        "return not found, received \"%1\"")
                             .arg(NodeToXml(wrapper)));
    }
    TSoapValue value = read(*result, *method.Result);
    giveOuts();
    return value;
}

namespace {

// A parameter's value as the text a form carries.
QString FormText(const TParamMeta &param, const TSoapValue &value)
{
    using K = TSoapValue::TKind;
    switch (param.Type->Kind) {
    case TTypeKind::String:
        return value.Text;
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
    case TTypeKind::Long:
        return QString::number(value.Integer);
    case TTypeKind::Double:
        return FormatDouble(value.Float);
    case TTypeKind::Boolean:
        return value.Boolean ? QStringLiteral("true") : QStringLiteral("false");
    case TTypeKind::Enum:
        return EnumName(*param.Type, value.Ordinal);
    case TTypeKind::AnyType:
        return value.Kind == K::Variant ? value.Variant.toString() : QString();
    case TTypeKind::DateTime:
        return value.Object ? static_cast<const TXSDateTime *>(value.Object)->NativeToXS()
                            : QString();
    case TTypeKind::Decimal:
        return value.Object ? static_cast<const TXSDecimal *>(value.Object)->DecimalString()
                            : QString();
    default:
        throw ESOAPError(
            QStringLiteral("O parâmetro %1 não cabe num formulário HTTP").arg(Utf8(param.Name)));
    }
}

} // namespace

QByteArray WriteFormRequest(const TIntfRegEntry &intf, const TMethodMeta &method,
                            const QList<TSoapValue> &args, bool maskSecrets)
{
    CheckArgumentCount(method, args);
    const bool latin1 = IsLatin1(intf.Encoding);
    QByteArray form;
    for (int i = 0; i < method.ParamCount; ++i) {
        const TParamMeta &param = method.Params[i];
        if (param.Direction == pdOut)
            continue;
        const QString text =
            maskSecrets && param.Secret ? Utf8(MaskedValue) : FormText(param, args[i]);
        QByteArray bytes;
        if (latin1) {
            RequireLatin1(Utf8(param.Name), text);
            bytes = text.toLatin1();
        } else {
            bytes = text.toUtf8();
        }
        if (!form.isEmpty())
            form += '&';
        // The mask stands as it is, so the log shows it plainly.
        form += QByteArray(param.Name).toPercentEncoding() + '=' +
                (maskSecrets && param.Secret ? QByteArray(MaskedValue) : bytes.toPercentEncoding());
    }
    return form;
}

TSoapValue ReadPlainResponse(const TMethodMeta &method, const QByteArray &response,
                             const TReadOptions &options)
{
    if (!method.Result)
        return {};
    const TXmlNode root = ParseXmlTree(response, options.Limits, options.Charset);
    return ReadValue(root, *method.Result, &options);
}

} // namespace orlex::soap
