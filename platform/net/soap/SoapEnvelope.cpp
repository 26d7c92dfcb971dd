/*
 * Turns typed values into SOAP request XML or an HTTP form body, and turns answer XML back into
 * typed values, steered in both directions by the type descriptions of the contracts. WriteRequest
 * writes the envelope and passes the parameters one by one to TValueWriter, which recurses through
 * arrays and contract objects. ReadResponse checks the envelope, raises a fault if one came, and
 * has one TAnswerReader read the out parameters and then the result, sharing ids, path and read
 * budget across the answer. Names and namespaces come from RemTypeRegistry, so a class must be
 * registered before it can be sent.
 */
#include "platform/net/soap/SoapEnvelope.h"

#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/TypeRegistry.h"
#include "platform/rtl/ScopeGuard.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <QStringList>
#include <QVarLengthArray>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace orlex::soap {

// Stands in for a secret argument when a masked copy of a request is asked for. WriteFormRequest
// appends it raw, because percent-encoding would turn each asterisk into %2A.
const char *const MaskedValue = "********";

// Only this one name, in upper or lower case, selects the ISO-8859-1 path of WriteRequest and
// WriteFormRequest. With another name both produce UTF-8.
bool IsLatin1(const QString &encoding)
{
    return encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0;
}

namespace {

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A type that is not registered raises ESOAPError, so callers use the entry without testing it.
// WriteObject also calls this just for the exception, once it has found that a class has no
// namespace.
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
    // Enumerations, arrays and classes are named by their registration; the other kinds carry
    // their name in the type description itself. TypeQName splits the kinds the same way, so a new
    // registered kind has to be added to both.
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

// The ordinal is an index into type.Values, so its range is checked before the access: with a
// ValueCount of 3, ordinals 0 to 2 pass and -1 or 3 raise.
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
        // ISO-8859-1 ends at U+00FF: "ç" (U+00E7) passes, while "€" (U+20AC) raises, its code
        // shown in at least four hexadecimal digits.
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
    // Arguments are matched to parameters by position, so args needs an entry for out parameters
    // too, even though the request writers skip them. With equal counts, args[i] stays in range
    // for each i below ParamCount.
    if (args.size() != method.ParamCount)
        throw ESOAPError(QStringLiteral("A operação %1 recebe %2 parâmetros, %3 dados")
                             .arg(Utf8(method.Name))
                             .arg(method.ParamCount)
                             .arg(args.size()));
}

// Two styles share this class. Encoded (rpc): elements carry no namespace and name their type in
// xsi:type. Literal (document): elements are qualified, and a type is named only where the
// contract does not fix it, that is for a derived class or a variant. The prefixes xsd and, for
// encoded arrays, SOAP-ENC go out as plain text inside attribute values, so the caller must have
// declared them on the writer first. The writer is borrowed and must outlive this object.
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
    // SOAP encoding leaves parameters and fields unqualified, so nameSpace is ignored there. The
    // operation element, which WriteRequest writes directly, is still qualified.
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
    // The writer must still be inside the start tag, before any text or child, or the declaration
    // would land on another element. Call this at most once per element: a second call would
    // declare ns1 twice on the same tag, which XML does not allow. Nested elements may declare ns1
    // anew, since a declaration reaches only its own element and what is inside it.
    FWriter.writeNamespace(entry.Namespace, QStringLiteral("ns1"));
    return QStringLiteral("ns1:") + entry.XmlName();
}

void TValueWriter::WriteXsiType(const QString &typeName)
{
    FWriter.writeAttribute(Utf8(XsiNs), QStringLiteral("type"), typeName);
}

void TValueWriter::WriteText(const QString &name, const QString &text)
{
    // The check is made here because the element's name is still known for the message; the final
    // check in WriteRequest can name only the operation.
    if (FLatin1)
        RequireLatin1(name, text);
    FWriter.writeCharacters(text);
}

void TValueWriter::WriteVariant(const QString &name, const QVariant &variant)
{
    // The receiver cannot learn a variant's type from the contract, so xsi:type is written in both
    // styles. Write has already turned invalid variants into nil.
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
    // An unsigned int goes out as xsd:long because its upper half does not fit xsd:int: 4000000000
    // is above 2147483647.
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
    // Types without a case of their own, unsigned 64-bit integers among them, go out as text typed
    // as a string.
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
    // Values without content are settled before StartElement, since WriteNil opens and closes an
    // element of its own. The DateTime and Decimal cases below use value.Object without a test, so
    // a null object has to leave here.
    if (IsObjectKind(type.Kind)) {
        if (!value.Object) {
            WriteNil(nameSpace, name); // an object field without object travels as nil
            return;
        }
        // WriteObject opens the element itself, after checking the object's real class; other
        // object kinds go on to the switch.
        if (type.Kind == TTypeKind::Class) {
            WriteObject(nameSpace, name, type, *value.Object);
            return;
        }
    }
    // Only a null text of a nillable field becomes nil. An empty but non-null text, or a null one
    // where the field is not nillable, gives an empty element.
    if (type.Kind == TTypeKind::String && nillable && value.Kind == K::Text &&
        value.Text.isNull()) {
        WriteNil(nameSpace, name);
        return;
    }
    // A variant without a valid value is nil whether or not the field is declared nillable.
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
        // The items' namespace is the one passed in, else the one the array type is registered in,
        // else that of the array's own element. In encoded style the choice has no effect, as
        // StartElement writes no namespace there.
        if (itemNs.isEmpty()) {
            TRemRegEntry entry;
            itemNs = RemTypeRegistry().Find(type, entry) ? entry.Namespace : nameSpace;
        }
        const QString itemElement =
            !itemName.isEmpty() ? itemName : (FEncoded ? QStringLiteral("item") : XmlNameOf(item));
        if (FEncoded) {
            // A SOAP-encoded array names its item type and count.
            WriteXsiType(QStringLiteral("SOAP-ENC:Array"));
            // Three integers give a value such as "xsd:int[3]". TypeQName runs while the start tag
            // is open, so an ns1 declaration it makes lands on this array element.
            FWriter.writeAttribute(
                Utf8(SoapEncodingNs), QStringLiteral("arrayType"),
                QStringLiteral("%1[%2]").arg(TypeQName(item)).arg(value.Items.size()));
        }
        // Items count as nillable so that a null text keeps its place in the array as a nil
        // element. The item names are left empty, so an array inside an array falls back to the
        // default names.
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
    // The class is the object's own, which may derive from the declared one. An unrelated class is
    // refused, since it cannot stand for the declared type.
    const TTypeInfo &actual = object.ClassTypeInfo();
    if (actual.Kind != TTypeKind::Class || !InheritsFrom(&actual, &declared))
        throw ESOAPError(QStringLiteral("A classe %1 não pode ser enviada como %2: não é uma "
                                        "classe remota desse tipo")
                             .arg(object.ClassName(), Utf8(declared.Name)));
    // Looked up before the element is opened, so an unregistered class raises in both styles, even
    // where the entry is not used afterwards.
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
    // Each field goes in the namespace of the class that declares it, so an inherited field is
    // written in its base's namespace. The registry is asked again only when the declaring class
    // changes from one field to the next.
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
    // Holds the namespaces this object adds; those an enclosing contract declared are already in
    // scope and are not repeated. Given no prefix, the Qt writer makes one up, and the qualified
    // names of the fields then use it. The declarations have to come before the first field, while
    // the start tag is open.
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
        // A field the object reports as not stored is left out altogether, which is different from
        // the nil element written for a stored field with a null object.
        if (!object.IsFieldStored(i))
            continue;
        const TFieldInfo &field = *fields[i];
        const QString &fieldNs = fieldNamespaces[i];
        const QString fieldName = Utf8(field.Name);
        QString itemName;
        // The item name is registered per field of the class being sent. The items' namespace is
        // left empty in the call below, so that Write derives it.
        if (field.Type->Kind == TTypeKind::Array)
            itemName = ParseOptionText(RemTypeRegistry().FieldOption(actual, fieldName))
                           .value(QStringLiteral("ArrayItemName"));
        TSoapValue value = object.GetFieldValue(i);
        Write(fieldNs, fieldName, *field.Type, value, field.Flags, itemName, QString());
    }
    // The declarations end with this element, so a sibling contract must make them again. Only the
    // ones added here are taken out; those of enclosing contracts stay.
    for (const QString &ns : added)
        FDeclared.removeOne(ns);
    FWriter.writeEndElement();
}

// Reading

// An element as the reader takes it: its name from where it stands, its content from the
// element a multi-reference names (the element itself where it names none).
struct TReadNode {
    TXmlElement Named;
    TXmlElement Content;

    const QString &Name() const { return Named.Name(); }
};

// Reads values of an answer's document. With references, an element with href="#x" stands for
// the element of the body whose id is x; a loop of references, or references that repeat the
// document's elements past the budget, fail the call.
class TAnswerReader {
public:
    // With references given, ids are collected from that element and href is followed. Without it
    // FIds stays empty, href is an ordinary attribute, and neither the budget nor the depth is
    // checked.
    TAnswerReader(const TXmlDocument &document, const TReadOptions *options,
                  const TXmlElement &references = TXmlElement());

    TReadNode Resolve(const TXmlElement &element);
    TSoapValue Read(const TReadNode &node, const TTypeInfo &type);

private:
    // The reading of one element, in and out of the path of elements being read.
    class TStep {
    public:
        TStep(TAnswerReader &reader, const TReadNode &node);
        ~TStep() { FReader.FPath.pop_back(); }

    private:
        TAnswerReader &FReader;
    };

    TRemotable *ReadObject(const TReadNode &node, const TTypeInfo &declared);
    // An array field of a contract: its items handed over in pieces, so that a large array
    // never stands as one list of values beside the contract's own.
    void ReadArrayField(TRemotable &object, int index, const TReadNode &node,
                        const TTypeInfo &type);
    QVariant ReadVariant(const TReadNode &node, const QString &defaultTypeNs = QString(),
                         const QString &defaultType = QString());
    QVariant ReadVariantArray(const TReadNode &node);
    // The element with the references in it resolved, as plain nodes.
    TXmlNode Materialize(const TReadNode &node);
    const QList<const TFieldInfo *> &FieldsOf(const TTypeInfo &type);

    // May be null. The options are borrowed and must outlive the reader.
    const TReadOptions *FOptions;
    QHash<QString, TXmlElement> FIds;
    // Counts down by one for each element read. A document of 1000 elements with a MaxTreeBytes of
    // 64 MiB would start at 1000 + 67108864 / 64 = 1049576.
    qint64 FBudget = 0;
    int FMaxDepth;
    std::vector<quint32> FPath; // the contents being read, outermost first
    // Field lists by class, so that AllFields runs once per class and not once per object of a
    // long array.
    QHash<const TTypeInfo *, QList<const TFieldInfo *>> FFields;
};

TAnswerReader::TAnswerReader(const TXmlDocument &document, const TReadOptions *options,
                             const TXmlElement &references)
    : FOptions(options)
{
    const TXmlLimits limits = options ? options->Limits : TXmlLimits();
    // Nesting through references may reach at least 200 levels, even when the document's own limit
    // is lower.
    FMaxDepth = std::max(200, limits.MaxDepth);
    if (!references.IsNull())
        FIds = document.ElementsByAttribute(references, QString(), QStringLiteral("id"));
    // References may repeat elements: as many reads again as the document has elements, and
    // as many more as the memory limit of a document would hold.
    FBudget = document.ElementCount() + limits.MaxTreeBytes / 64;
}

TAnswerReader::TStep::TStep(TAnswerReader &reader, const TReadNode &node) : FReader(reader)
{
    // Without references each element of the tree is reached once, so the checks are needed only
    // with them. A short document can otherwise grow: ten levels that each refer twice to the next
    // would mean 1024 reads of the last one. The budget bounds such growth, and the depth bounds
    // the recursion.
    if (!FReader.FIds.isEmpty()) {
        if (--FReader.FBudget < 0)
            throw ESOAPError(QStringLiteral("As referências da resposta SOAP a fazem passar do "
                                            "limite de memória"));
        if (int(FReader.FPath.size()) >= FReader.FMaxDepth)
            throw ESOAPError(QStringLiteral("Referências da resposta SOAP em laço ou aninhadas "
                                            "demais"));
    }
    // Pushed last: if a check above throws, the destructor does not run, and the path must not
    // keep an entry that nobody pops.
    FReader.FPath.push_back(node.Content.Index());
}

TReadNode TAnswerReader::Resolve(const TXmlElement &element)
{
    if (FIds.isEmpty() || !element.HasAttributes())
        return {element, element};
    const QString href = element.Attribute(QString(), QStringLiteral("href"));
    // An href that does not start with "#" does not name an element of this document, so the
    // element is read as it stands.
    if (!href.startsWith(QLatin1Char('#')))
        return {element, element};
    const auto target = FIds.constFind(href.mid(1));
    if (target == FIds.constEnd())
        throw ESOAPError(QStringLiteral("A resposta SOAP refere %1, que não está nela").arg(href));
    // The path holds the contents of the enclosing elements, so finding the target there means an
    // element that contains itself, which would never end. Callers must therefore keep the
    // parent's TStep alive while they resolve its children. Two siblings may refer to the same
    // target, as the first has left the path by the time the second is resolved.
    if (std::find(FPath.cbegin(), FPath.cend(), target->Index()) != FPath.cend())
        throw ESOAPError(QStringLiteral("Referências da resposta SOAP em laço ou aninhadas "
                                        "demais"));
    return {element, *target};
}

const QList<const TFieldInfo *> &TAnswerReader::FieldsOf(const TTypeInfo &type)
{
    auto it = FFields.find(&type);
    if (it == FFields.end())
        it = FFields.insert(&type, AllFields(type));
    return *it;
}

// Does not return, which is why ReadBoolean and the enumeration case of Read can end with it and
// need no return value after it.
[[noreturn]] void BadValue(const TReadNode &node, const QString &what)
{
    // Cut before converting, so a huge text costs little. A QChar takes at most three bytes of
    // UTF-8, so 800 bytes are enough for the 200 shown, and a character split by the cut falls
    // beyond them.
    const QString text = QString::fromUtf8(
        node.Content.TextUtf8().first(std::min<qsizetype>(node.Content.TextUtf8().size(), 800)));
    throw ESOAPError(QStringLiteral("O elemento %1 traz '%2', que não é %3")
                         .arg(node.Name(), text.left(200), what));
}

// The text of a number, blanks around it left out.
qint64 ReadInteger(const TReadNode &node, qint64 low, qint64 high, const QString &what)
{
    const QByteArrayView bytes = node.Content.TextUtf8();
    bool ascii = true;
    // Pure ASCII text can be parsed straight from the bytes, without building a QString for each
    // number.
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    bool ok = false;
    // Blanks beyond ASCII count as blanks too, as the text's own trimming has them.
    const qint64 value =
        ascii ? bytes.trimmed().toLongLong(&ok) : node.Content.Text().trimmed().toLongLong(&ok);
    // Both bounds are included: for a short, 32767 passes and 32768 raises. Empty or blank text
    // raises as well, since toLongLong reports failure for it.
    if (!ok || value < low || value > high)
        BadValue(node, what);
    return value;
}

double ReadDouble(const TReadNode &node)
{
    // The three special names are matched in the exact spelling FormatDouble writes. For the rest
    // the C locale keeps the point as decimal separator, whatever locale the system runs in.
    const QString text = node.Content.Text().trimmed();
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

bool ReadBoolean(const TReadNode &node)
{
    // Case counts: "True" is refused, and so is an empty element.
    const QString text = node.Content.Text().trimmed();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    BadValue(node, QStringLiteral("um boolean"));
}

// Whether the element is an array of the SOAP encoding: it names the encoding's Array as its
// type, or carries an arrayType.
bool IsEncodedArray(const TXmlElement &element)
{
    return (element.XsiTypeName() == QLatin1String("Array") &&
            element.XsiTypeNamespace() == QLatin1String(SoapEncodingNs)) ||
           !element.ArrayTypeName().isEmpty();
}

QVariant TAnswerReader::ReadVariant(const TReadNode &node, const QString &defaultTypeNs,
                                    const QString &defaultType)
{
    // Tested before the type lookup because an array may carry only an arrayType and no xsi:type.
    // The array itself is already on the path through the caller's TStep; ReadVariantArray takes
    // one for each item.
    if (IsEncodedArray(node.Content))
        return ReadVariantArray(node);
    // The simple types of XML Schema, which the SOAP encoding also declares in its namespace;
    // an element without a type of its own takes the one its array names for its items.
    const TXmlElement &content = node.Content;
    const bool typed = !content.XsiTypeName().isEmpty();
    const QString &typeNs = typed ? content.XsiTypeNamespace() : defaultTypeNs;
    // A type name outside both namespaces leaves this null, and the value then falls through to
    // plain text at the end. So do schema types without a branch here, such as dateTime.
    const QString type = typeNs == QLatin1String(XsdNs) || typeNs == QLatin1String(SoapEncodingNs)
                             ? (typed ? content.XsiTypeName() : defaultType)
                             : QString();
    // The smaller integer types become int and xsd:long becomes qint64, so WriteVariant would send
    // them back as xsd:int and xsd:long.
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
    return content.Text();
}

// A SOAP-encoded array as a list of its items' values, in order; a nil item is a null value.
// An array of several dimensions ("int[2,3]") is a list of lists, the last dimension innermost,
// and its items must fill it.
QVariant TAnswerReader::ReadVariantArray(const TReadNode &node)
{
    // arrayType: the items' type, then the dimensions in the last brackets.
    const QString &arrayType = node.Content.ArrayTypeName();
    // For "int[2,3]" the bracket is at 3: the item type is "int", the inside "2,3" and the
    // dimensions 2 and 3. For "int[][2]" the last pair is taken; what is left, "int[]", still has
    // a bracket, so the item type is cleared.
    const qsizetype open = arrayType.lastIndexOf(QLatin1Char('['));
    QString itemType = open < 0 ? QString() : arrayType.left(open);
    if (itemType.contains(QLatin1Char('[')))
        itemType.clear(); // items that are arrays name their own types
    QList<qsizetype> dimensions;
    if (open >= 0 && arrayType.endsWith(QLatin1Char(']'))) {
        const QString inside = arrayType.mid(open + 1, arrayType.size() - open - 2);
        for (const QString &part : inside.split(QLatin1Char(','))) {
            bool ok = false;
            const qsizetype size = part.trimmed().toLongLong(&ok);
            // A size that is left out or unreadable, as in "int[]", is kept as -1. That is
            // accepted for one dimension and refused below for several.
            dimensions.append(ok && size >= 0 ? size : -1);
        }
    }
    QVariantList items;
    for (TXmlElement child = node.Content.FirstChild(); !child.IsNull();
         child = child.NextSibling()) {
        const TReadNode item = Resolve(child);
        const TStep step(*this, item);
        // A nil item keeps its place as an invalid QVariant, so positions and the count stay
        // right.
        items.append(item.Content.IsNil()
                         ? QVariant()
                         : ReadVariant(item, node.Content.ArrayTypeNamespace(), itemType));
    }
    // With one dimension or none the items are returned as they came, without comparing their
    // number to the declared size.
    if (dimensions.size() <= 1)
        return items;
    qsizetype expected = 1;
    for (const qsizetype size : dimensions) {
        // Gives up before the product can overflow: once it is far beyond the item count, expected
        // becomes -1, which equals no count and stays -1 for the rest of the loop. With 6 items
        // and [2,3], 1 is not above 6 / 2 + 1, then 2 is not above 6 / 3 + 1, and expected ends at
        // 6.
        if (size < 0 || (size > 0 && expected > items.size() / size + 1))
            expected = -1;
        if (expected >= 0)
            expected *= size;
    }
    if (expected != items.size())
        throw ESOAPError(QStringLiteral("O arranjo %1 declara %2 e traz %3 itens")
                             .arg(node.Name(), arrayType)
                             .arg(items.size()));
    // Nested from the innermost dimension out.
    for (qsizetype d = dimensions.size() - 1; d > 0; --d) {
        // Each pass groups the list by one dimension; the outermost needs none, as the final list
        // stands for it. Twelve items of [2,2,3] become 4 lists of 3, then 2 lists of 2. Each
        // sublist is wrapped in a QVariant because append would otherwise add its elements one by
        // one. A size of 0 gets this far only without items, so the inner loop, which would not
        // advance, is not entered.
        QVariantList outer;
        const qsizetype size = dimensions[d];
        for (qsizetype i = 0; i < items.size(); i += size)
            outer.append(QVariant(items.mid(i, size)));
        items = outer;
    }
    return items;
}

// Lets an answer send a derived contract where its base is declared. A type that is unknown, not a
// class, or not derived from the declared one is ignored and the declared class is read instead,
// so the object fits the field.
const TTypeInfo &ActualClass(const TXmlElement &element, const TTypeInfo &declared)
{
    if (element.XsiTypeName().isEmpty())
        return declared;
    TRemRegEntry entry;
    if (RemTypeRegistry().FindByXmlName(element.XsiTypeNamespace(), element.XsiTypeName(), entry) &&
        entry.Type->Kind == TTypeKind::Class && InheritsFrom(entry.Type, &declared))
        return *entry.Type;
    return declared;
}

// Kinds whose value cannot express null. ReadObject skips a nil element of these; for other kinds
// nil goes on to Read and the field is assigned an empty value.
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

TRemotable *TAnswerReader::ReadObject(const TReadNode &node, const TTypeInfo &declared)
{
    const TTypeInfo &type = ActualClass(node.Content, declared);
    if (!type.Create)
        throw ESOAPError(QStringLiteral("A classe %1 não pode ser criada").arg(Utf8(type.Name)));
    // Owned here until the release at the end, so an exception from a nested read deletes the
    // partly filled object.
    std::unique_ptr<TRemotable> object(type.Create());
    const QList<const TFieldInfo *> &fields = FieldsOf(type);
    QVarLengthArray<bool, 64> received(fields.size(), false);
    int next = 0; // fields come in declaration order: the one after the last found first
    for (TXmlElement element = node.Content.FirstChild(); !element.IsNull();
         element = element.NextSibling()) {
        const QString &name = element.Name();
        int index = -1;
        // Trying the expected position first makes an answer in declaration order cost one
        // comparison per element. The exact match over all fields comes before the one that
        // ignores case, so that of two fields named "id" and "ID" each gets its own element.
        if (next < int(fields.size()) && name == QLatin1String(fields[next]->Name))
            index = next;
        for (int i = 0; i < int(fields.size()) && index < 0; ++i) {
            if (name == QLatin1String(fields[i]->Name))
                index = i;
        }
        for (int i = 0; i < int(fields.size()) && index < 0; ++i) {
            if (name.compare(QLatin1String(fields[i]->Name), Qt::CaseInsensitive) == 0)
                index = i;
        }
        if (index < 0)
            continue; // an element the contract does not know
        const TReadNode child = Resolve(element);
        const TTypeInfo &fieldType = *fields[index]->Type;
        if (child.Content.IsNil() && IsScalarKind(fieldType.Kind))
            continue; // a number, truth value or enumeration has no nil: it stays unassigned
        // Set only past the nil test, so a required number that came as nil is reported below as
        // not received.
        received[index] = true;
        next = index + 1;
        // A nil array goes through Read and gives an empty value, whereas an array element that
        // merely has no items gets an empty list from ReadArrayField.
        if (fieldType.Kind == TTypeKind::Array && !child.Content.IsNil())
            ReadArrayField(*object, index, child, fieldType);
        else
            object->SetFieldValue(index, Read(child, fieldType));
    }
    // A required member that did not come keeps its empty value; the caller is told.
    if (FOptions && FOptions->OnMemberNotReceived) {
        for (int i = 0; i < int(fields.size()); ++i) {
            if (!received[i] && !(fields[i]->Flags & sfOptional))
                FOptions->OnMemberNotReceived(Utf8(type.Name), Utf8(fields[i]->Name));
        }
    }
    return object.release();
}

void TAnswerReader::ReadArrayField(TRemotable &object, int index, const TReadNode &node,
                                   const TTypeInfo &type)
{
    constexpr qsizetype Piece = 1024;
    // Needed here because ReadObject calls this method in place of Read, which would otherwise put
    // the array on the path.
    const TStep step(*this, node);
    TSoapValue piece = TSoapValue::FromList({});
    // Frees the items of the unfinished piece if reading one raises. Pieces already handed over
    // are out of its reach, because hand starts a new list each time.
    TScopeExit freeItems([&piece] { FreeValue(piece); });
    bool first = true;
    // The first piece sets the field and later ones extend it. With 2500 items, 1024 go through
    // SetFieldValue, then 1024 and 452 through AppendFieldItems.
    auto hand = [&] {
        if (first)
            object.SetFieldValue(index, std::move(piece));
        else
            object.AppendFieldItems(index, std::move(piece));
        first = false;
        piece = TSoapValue::FromList({});
    };
    for (TXmlElement child = node.Content.FirstChild(); !child.IsNull();
         child = child.NextSibling()) {
        piece.Items.append(Read(Resolve(child), *type.ItemType));
        if (piece.Items.size() == Piece)
            hand();
    }
    // An array without items still makes one call, so the field is set to an empty list and not
    // left alone. With exactly 1024 items the piece is empty and first is false, so nothing more
    // is handed over.
    if (first || !piece.Items.isEmpty())
        hand();
}

TXmlNode TAnswerReader::Materialize(const TReadNode &node)
{
    const TStep step(*this, node);
    // An element keeps the name it has where it stands and takes the content of the one it refers
    // to: an element photo with href="#3" comes out as photo, filled from the element whose id is
    // 3.
    TXmlNode result = node.Content.ToNode(true);
    result.Namespace = node.Named.Namespace();
    result.Name = node.Named.Name();
    for (TXmlElement child = node.Content.FirstChild(); !child.IsNull();
         child = child.NextSibling())
        result.Children.append(Materialize(Resolve(child)));
    return result;
}

TSoapValue TAnswerReader::Read(const TReadNode &node, const TTypeInfo &type)
{
    using L = std::numeric_limits<qint64>;
    const TXmlElement &content = node.Content;
    // Nil gives an Empty value for every kind. Callers that must tell it from a real value look at
    // Kind, as ReadResponse does for variants.
    if (content.IsNil())
        return {};
    // Handled before the TStep below, because Materialize takes its own; with both, the element
    // would be charged twice to the budget.
    if (type.Kind == TTypeKind::Document)
        return TSoapValue::FromDocument(std::make_shared<const TXmlNode>(Materialize(node)));
    const TStep step(*this, node);
    switch (type.Kind) {
    case TTypeKind::String:
        return TSoapValue::FromText(content.Text());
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
        // Held by unique_ptr until the text is converted. BadValue replaces the conversion error
        // with one that names the element and does not return, so release is reached only after a
        // successful conversion.
        auto value = std::make_unique<TXSDateTime>();
        try {
            value->XSToNative(content.Text());
        } catch (const EConvertError &) {
            BadValue(node, QStringLiteral("um dateTime"));
        }
        return TSoapValue::FromObject(value.release());
    }
    case TTypeKind::Decimal: {
        auto value = std::make_unique<TXSDecimal>();
        try {
            value->SetDecimalString(content.Text());
        } catch (const EConvertError &) {
            BadValue(node, QStringLiteral("um decimal"));
        }
        return TSoapValue::FromObject(value.release());
    }
    case TTypeKind::AnyType:
        return TSoapValue::FromVariant(ReadVariant(node));
    case TTypeKind::Document:
        break; // read above
    case TTypeKind::Bytes: {
        // Base64 text in groups of four, padded; the blanks and line breaks a writer may put
        // between groups are allowed.
        QByteArray text = content.TextUtf8().toByteArray();
        text.replace(' ', QByteArray()).replace('\n', QByteArray());
        text.replace('\r', QByteArray()).replace('\t', QByteArray());
        const auto decoded =
            QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        // The length test refuses text whose padding was left off: "QQ==" gives the single byte
        // "A", while "QQ" fails. It has to run on the text with its blanks removed, or they would
        // count towards the groups of four.
        if (!decoded || text.size() % 4 != 0)
            BadValue(node, QStringLiteral("um base64Binary"));
        return TSoapValue::FromBytes(*decoded);
    }
    case TTypeKind::Enum: {
        const QString text = content.Text().trimmed();
        // Names are compared with case, and the index found becomes the ordinal that EnumName
        // turns back into the name.
        for (int i = 0; i < type.ValueCount; ++i) {
            if (text == Utf8(type.Values[i]))
                return TSoapValue::FromEnum(i);
        }
        BadValue(node, QStringLiteral("um valor da enumeração ") + Utf8(type.Name));
    }
    case TTypeKind::Array: {
        TSoapValue list = TSoapValue::FromList({});
        // Frees the items read so far when a later one raises. It is dismissed before the return
        // because the list then belongs to the caller.
        TScopeExit freeItems([&list] { FreeValue(list); });
        for (TXmlElement child = content.FirstChild(); !child.IsNull(); child = child.NextSibling())
            list.Items.append(Read(Resolve(child), *type.ItemType));
        freeItems.Dismiss();
        return list;
    }
    case TTypeKind::Class:
        return TSoapValue::FromObject(ReadObject(node, type));
    }
    return {};
}

} // namespace

// The node is the value itself, and no references are given, so an href in it stays plain data.
// Objects in the returned value belong to the caller, who frees them with FreeValue.
TSoapValue ReadValue(const TXmlNode &node, const TTypeInfo &type, const TReadOptions *options)
{
    const TXmlDocument document = TXmlDocument::FromNode(node);
    TAnswerReader reader(document, options);
    return reader.Read({document.Root(), document.Root()}, type);
}

// Writes a single value as a document of its own in literal style. Both prefixes are declared
// before the first element, which puts them on the root; xsd is needed even in this style, because
// a variant writes type names such as xsd:int. The nillable flag makes a null text come out as nil
// and not as an empty element.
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

// The interface decides both the style, document or rpc, and the charset. A registry entry for the
// method is optional: without one, the operation and parameter names come from the method's own
// description and no options apply.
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
    // The ISO-8859-1 declaration is put in front of the text at the end, so the writer must not
    // add one of its own.
    if (!latin1)
        writer.writeStartDocument();
    // Declared before the first start element, so the writer puts them on the envelope, where they
    // hold for the whole message.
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
        // Without a registered parameter the flags are 0, so a null string goes out as an empty
        // element and not as nil.
        values.Write(intf.Namespace, name, *param.Type, args[i], reg ? reg->Flags : 0,
                     options.value(QStringLiteral("ArrayItemName")),
                     options.value(QStringLiteral("Namespace")), maskSecrets && param.Secret);
    }
    writer.writeEndElement(); // operation
    writer.writeEndElement(); // Body
    writer.writeEndElement(); // Envelope
    writer.writeEndDocument();
    if (latin1) {
        // The declaration is 43 bytes long, and the comparison below skips that many to cover just
        // the message, so the two must change together. toLatin1 does not report a character it
        // cannot represent; converting back shows the loss, as the result then differs from text.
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

// Reads the SOAP 1.1 children first, then the 1.2 ones, which replace code and text only where
// they are present. A missing child leaves its string empty, so an incomplete fault still raises
// the exception.
[[noreturn]] void RaiseFault(const TXmlElement &fault)
{
    auto childText = [&](const char *name) {
        const TXmlElement child = fault.Child(QLatin1String(name));
        return child.IsNull() ? QString() : child.Text().trimmed();
    };
    auto childrenXml = [](const TXmlElement &element) {
        QString xml;
        for (TXmlElement child = element.FirstChild(); !child.IsNull(); child = child.NextSibling())
            xml += NodeToXml(child.ToNode());
        return xml;
    };
    QString code = childText("faultcode");
    QString text = childText("faultstring");
    QString actor = childText("faultactor");
    QString detail;
    // A detail with child elements is kept as XML, so its structure survives; one that is mere
    // text is taken trimmed.
    if (const TXmlElement d = fault.Child(QStringLiteral("detail")); !d.IsNull()) {
        detail = childrenXml(d);
        if (detail.isEmpty())
            detail = d.Text().trimmed();
    }
    // SOAP 1.2 faults: Code/Value, Reason/Text, Role, Detail.
    if (const TXmlElement c = fault.Child(QStringLiteral("Code")); !c.IsNull())
        if (const TXmlElement v = c.Child(QStringLiteral("Value")); !v.IsNull())
            code = v.Text().trimmed();
    if (const TXmlElement r = fault.Child(QStringLiteral("Reason")); !r.IsNull())
        if (const TXmlElement t = r.Child(QStringLiteral("Text")); !t.IsNull())
            text = t.Text().trimmed();
    if (const TXmlElement d = fault.Child(QStringLiteral("Detail")); !d.IsNull())
        detail += childrenXml(d);
    throw ERemotableException(text, code, actor, detail);
}

} // namespace

// The order matters: a fault is raised before any value is read, the out parameters are collected
// aside, and the caller gets them only once the result has been read as well. Objects in the
// result and in outParams then belong to the caller.
TSoapValue ReadResponse(const TIntfRegEntry &intf, const TMethodMeta &method,
                        const QByteArray &response, const TReadOptions &options,
                        QList<TSoapValue> *outParams)
{
    // Frees what the list held before the call, so that after a failure the caller finds it empty
    // and without stale values.
    if (outParams) {
        for (TSoapValue &value : *outParams)
            FreeValue(value);
        outParams->clear();
    }
    const TXmlDocument document = TXmlDocument::Parse(response, options.Limits, options.Charset);
    const TXmlElement envelope = document.Root();
    // SOAP 1.1 and 1.2 envelopes are both accepted. Body and Fault must then be in the same
    // namespace as the envelope.
    const bool soapNs = envelope.Namespace() == QLatin1String(SoapEnvelopeNs) ||
                        envelope.Namespace() == QLatin1String(Soap12EnvelopeNs);
    if (!soapNs || envelope.Name() != QLatin1String("Envelope"))
        throw ESOAPError(
            QStringLiteral("A resposta não é um envelope SOAP (elemento do documento: %1)")
                .arg(envelope.Name()));
    TXmlElement body;
    for (TXmlElement child = envelope.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.Namespace() == envelope.Namespace() && child.Name() == QLatin1String("Body"))
            body = child;
    }
    // An empty Body is refused even for a method without a result, because the first child is
    // needed as the wrapper.
    if (body.IsNull() || !body.HasChildren())
        throw ESOAPError(QStringLiteral("A resposta SOAP não tem corpo"));
    const TXmlElement wrapper = body.FirstChild();
    if (wrapper.Name() == QLatin1String("Fault") && wrapper.Namespace() == envelope.Namespace())
        RaiseFault(wrapper);

    // Multi-reference answers (rpc with SOAP encoding): an element with href="#x" stands for the
    // element of the body whose id is x.
    TAnswerReader reader(document, &options, body);

    // The in/out and out parameters the answer carries back, by name; one it lacks, or a
    // number it sends as nil, stays empty (the caller keeps its value).
    auto isOutParam = [&](const TXmlElement &element) {
        for (int i = 0; i < method.ParamCount; ++i) {
            if (method.Params[i].Direction != pdIn &&
                element.Name().compare(QLatin1String(method.Params[i].Name), Qt::CaseInsensitive) ==
                    0)
                return true;
        }
        return false;
    };
    QList<TSoapValue> outs;
    // Frees the collected values if a later read raises. Once giveOuts has swapped the lists, outs
    // holds the caller's emptied list and there is nothing left to free.
    auto freeOuts = qScopeGuard([&] {
        for (TSoapValue &value : outs)
            FreeValue(value);
    });
    for (int i = 0; i < method.ParamCount && outParams; ++i) {
        const TParamMeta &param = method.Params[i];
        // One entry per parameter, input ones included, so that outs[i] belongs to Params[i].
        // Input parameters and those the answer lacks stay Empty.
        outs.append(TSoapValue());
        if (param.Direction == pdIn)
            continue;
        const TXmlElement element = wrapper.Child(Utf8(param.Name), Qt::CaseInsensitive);
        if (element.IsNull())
            continue;
        TSoapValue value = reader.Read(reader.Resolve(element), *param.Type);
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
    TXmlElement result;
    if (!returnName.isEmpty())
        result = wrapper.Child(returnName, Qt::CaseInsensitive);
    // The only child, the parameters the answer carries back left aside.
    QList<TXmlElement> candidates;
    // Leaving the out parameters aside lets a result with an unexpected name still be found: with
    // an out parameter "total" and the children "total" and "answer", "answer" is the only
    // candidate.
    for (TXmlElement child = wrapper.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (!isOutParam(child))
            candidates.append(child);
    }
    if (result.IsNull() && candidates.size() == 1)
        result = candidates.first();
    for (qsizetype i = 0; result.IsNull() && i < candidates.size(); ++i) {
        const QString &name = candidates[i].Name();
        if (name.compare(QLatin1String("Result"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Return"), Qt::CaseInsensitive) == 0)
            result = candidates[i];
    }
    if (result.IsNull()) {
        // A missing class or variant is returned as an Empty value; for the other kinds a missing
        // result is an error.
        if (method.Result->Kind == TTypeKind::Class || method.Result->Kind == TTypeKind::AnyType) {
            giveOuts();
            return {};
        }
        throw ESOAPError(QStringLiteral("SOAP Response Packet: element matching function "
                                        "return not found, received \"%1\"")
                             .arg(NodeToXml(wrapper.ToNode())));
    }
    TSoapValue value = reader.Read(reader.Resolve(result), *method.Result);
    giveOuts();
    return value;
}

namespace {

// A parameter's value as the text a form carries.
QString FormText(const TParamMeta &param, const TSoapValue &value)
{
    using K = TSoapValue::TKind;
    // Arrays, classes, documents and byte streams have no form text here and raise. A missing
    // date, decimal or variant gives empty text, so its name is sent with nothing after the equals
    // sign.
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

// Builds name=value pairs joined by "&", leaving out parameters aside. The percent-encoding works
// on bytes of the interface's charset: "ã" is %E3 in ISO-8859-1 and %C3%A3 in UTF-8.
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
        // Tests the form and not the index, since the first parameters may be out ones that were
        // skipped.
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
    // A method without a result returns before parsing, so the body that came is not looked at.
    if (!method.Result)
        return {};
    const TXmlDocument document = TXmlDocument::Parse(response, options.Limits, options.Charset);
    // There is no envelope here: the root element is the value itself, and references are not
    // followed.
    TAnswerReader reader(document, &options);
    return reader.Read({document.Root(), document.Root()}, *method.Result);
}

} // namespace orlex::soap
