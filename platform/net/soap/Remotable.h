// The data side of the SOAP runtime: the type descriptions that generated bindings carry
// (each class with its fields, read when a value is written or read), the remotable base class of
// every data contract, the date-time and decimal value objects, and the value that carries one
// field.
#pragma once

#include "platform/rtl/Export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class TRemotable;

namespace orlex::soap {

struct TXmlNode;

enum class TTypeKind {
    String,
    Int,
    Short,
    UnsignedByte,
    Long,
    Double,
    Boolean,
    DateTime, // an owned TXSDateTime
    Decimal,  // an owned TXSDecimal
    AnyType,  // a variant
    Document, // an XML element held whole, shared (a reference-counted XML document)
    Bytes,    // a byte stream, base64 text on the wire (an empty one travels as nil)
    Enum,
    Array,
    Class,
};

struct TTypeInfo;

// Serialization flags of a field, a parameter or a result.
enum TSerialFlag : int {
    sfOptional = 1,
    sfUnbounded = 2,
    sfNillable = 4,
    sfUnqualified = 8,
    sfAttribute = 16,
    sfText = 32,
    sfReference = 128,
    sfQualified = 256,
};

struct ORLEX_PLATFORM_API TFieldInfo {
    const char *Name;
    const TTypeInfo *Type;
    int Flags;
};

// One type as the generated code declares it. Built-in wire types have Kind and XsdName only.
struct ORLEX_PLATFORM_API TTypeInfo {
    TTypeKind Kind;
    const char *Name;    // class or type name in C++ (the registry's name)
    const char *XsdName; // the XML Schema name of a built-in wire type
    // Enum: the wire names in ordinal order.
    const char *const *Values = nullptr;
    int ValueCount = 0;
    // Array: the item type.
    const TTypeInfo *ItemType = nullptr;
    // Class: base contract, own fields in declaration order, a factory.
    const TTypeInfo *Base = nullptr;
    const TFieldInfo *Fields = nullptr;
    int FieldCount = 0;
    TRemotable *(*Create)() = nullptr;
};

// Fields of a class, the base's first, as they stand on the wire.
ORLEX_PLATFORM_API QList<const TFieldInfo *> AllFields(const TTypeInfo &type);
// The class that declares field number index of AllFields(type).
ORLEX_PLATFORM_API const TTypeInfo *DeclaringClass(const TTypeInfo &type, int index);
ORLEX_PLATFORM_API bool InheritsFrom(const TTypeInfo *type, const TTypeInfo *base);
ORLEX_PLATFORM_API bool IsObjectKind(TTypeKind kind);

extern ORLEX_PLATFORM_API const TTypeInfo TypeString;
extern ORLEX_PLATFORM_API const TTypeInfo TypeInt;
extern ORLEX_PLATFORM_API const TTypeInfo TypeShort;
extern ORLEX_PLATFORM_API const TTypeInfo TypeUnsignedByte;
extern ORLEX_PLATFORM_API const TTypeInfo TypeLong;
extern ORLEX_PLATFORM_API const TTypeInfo TypeDouble;
extern ORLEX_PLATFORM_API const TTypeInfo TypeBoolean;
extern ORLEX_PLATFORM_API const TTypeInfo TypeDateTime;
extern ORLEX_PLATFORM_API const TTypeInfo TypeDecimal;
extern ORLEX_PLATFORM_API const TTypeInfo TypeAnyType;
extern ORLEX_PLATFORM_API const TTypeInfo TypeDocument;
extern ORLEX_PLATFORM_API const TTypeInfo TypeBase64Binary;

// A field's, parameter's or result's value in transit between a typed binding and the
// envelope code. Object and list items passed to SetFieldValue or returned by a call are owned
// by whoever holds the value; values read with GetFieldValue only borrow.
struct ORLEX_PLATFORM_API TSoapValue {
    enum class TKind {
        Empty,
        Text,
        Integer,
        Float,
        Boolean,
        Enum,
        Variant,
        Object,
        List,
        Document,
        Bytes
    };
    TKind Kind = TKind::Empty;
    QString Text;
    qint64 Integer = 0;
    double Float = 0;
    bool Boolean = false;
    int Ordinal = 0;
    QVariant Variant;
    TRemotable *Object = nullptr;
    QList<TSoapValue> Items;
    std::shared_ptr<const TXmlNode> Document;
    QByteArray Bytes;

    static TSoapValue FromText(const QString &text);
    static TSoapValue FromInteger(qint64 value);
    static TSoapValue FromFloat(double value);
    static TSoapValue FromBoolean(bool value);
    static TSoapValue FromEnum(int ordinal);
    static TSoapValue FromVariant(const QVariant &value);
    static TSoapValue FromObject(TRemotable *object);
    static TSoapValue FromList(QList<TSoapValue> items);
    static TSoapValue FromDocument(std::shared_ptr<const TXmlNode> document);
    static TSoapValue FromBytes(const QByteArray &bytes);
};

// Destroys the objects an owning value holds and leaves it empty.
ORLEX_PLATFORM_API void FreeValue(TSoapValue &value);

// The interface side of a generated binding: operations in declaration order.
enum TParamDirection {
    pdIn,    // sent in the request
    pdInOut, // sent in the request and read back from the response
    pdOut,   // read from the response only
};

struct ORLEX_PLATFORM_API TParamMeta {
    const char *Name;
    const TTypeInfo *Type;
    bool Secret; // a credential: the caller's log masks its value
    TParamDirection Direction = pdIn;
};

struct ORLEX_PLATFORM_API TMethodMeta {
    const char *Name;
    const TParamMeta *Params;
    int ParamCount;
    const TTypeInfo *Result; // nullptr: no result
};

// How an interface's calls travel: SOAP envelopes, or the plain HTTP GET and POST bindings
// (form-encoded parameters appended to the address's path with the operation's name; the
// answer is the result element alone).
enum TIntfBinding {
    ibSoap,
    ibHttpGet,
    ibHttpPost,
};

struct ORLEX_PLATFORM_API TIntfInfo {
    const char *Name;
    const char *UnitName;
    const TMethodMeta *Methods;
    int MethodCount;
    TIntfBinding Binding = ibSoap;
};

ORLEX_PLATFORM_API const TMethodMeta *FindMethod(const TIntfInfo &intf, const QString &name);

// Takes the object out of an owning value as a T; an object of another class is destroyed
// and nullptr returned.
template <class T> T *TakeObject(TSoapValue &value);

} // namespace orlex::soap

// Base of every invokable service interface.
class ORLEX_PLATFORM_API IInvokable {
public:
    virtual ~IInvokable();
};

// Base of every data contract. The generated classes give the runtime field access by the
// index of the field in orlex::soap::AllFields(ClassTypeInfo()).
class ORLEX_PLATFORM_API TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable &) = delete;
    TRemotable &operator=(const TRemotable &) = delete;
    virtual ~TRemotable();

    virtual const orlex::soap::TTypeInfo &ClassTypeInfo() const = 0;
    QString ClassName() const { return QString::fromUtf8(ClassTypeInfo().Name); }

    virtual orlex::soap::TSoapValue GetFieldValue(int index) const;
    // The field's assignment operation: takes over the objects in value.
    virtual void SetFieldValue(int index, orlex::soap::TSoapValue &&value);
    // Appends the items of a list value to an array field: an answer hands a large array over
    // in pieces, the first through SetFieldValue, each further one through this.
    virtual void AppendFieldItems(int index, orlex::soap::TSoapValue &&items);
    // The stored test: false for an optional field whose specified flag is clear.
    virtual bool IsFieldStored(int index) const;
};

// An xsd:dateTime value. Keeps the text as received so a value read and sent again is the same.
class ORLEX_PLATFORM_API TXSDateTime : public TRemotable {
public:
    const orlex::soap::TTypeInfo &ClassTypeInfo() const override;

    QString NativeToXS() const { return FText; }
    // Raises EConvertError for a text that is no xsd:dateTime.
    void XSToNative(const QString &text);
    // As the suite's TDateTime, in the time of the text (its offset dropped).
    double AsDateTime() const;
    void SetAsDateTime(double value);

private:
    QString FText = QStringLiteral("1899-12-30T00:00:00");
};

// An xsd:decimal value, held as its canonical text so no digit is lost.
class ORLEX_PLATFORM_API TXSDecimal : public TRemotable {
public:
    const orlex::soap::TTypeInfo &ClassTypeInfo() const override;

    QString DecimalString() const { return FText; }
    // Raises EConvertError for a text that is no xsd:decimal.
    void SetDecimalString(const QString &text);
    double AsDouble() const;

private:
    QString FText = QStringLiteral("0");
};

template <class T> T *orlex::soap::TakeObject(TSoapValue &value)
{
    TRemotable *object = value.Object;
    value.Object = nullptr;
    T *typed = dynamic_cast<T *>(object);
    if (!typed)
        delete object;
    return typed;
}
