// The bind values of a statement: TParam and its list TParams.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Export.h"

#include <memory>
#include <vector>

// A bind value of a statement. Any setter (Clear included, which binds Null) binds it; a
// statement refuses to run with a parameter left unbound.
class ORLEX_PLATFORM_API TParam {
public:
    TParam() = default;
    TParam(const QString &name, TFieldType type, TParamType paramType)
        : FName(name), FDataType(type), FParamType(paramType)
    {
    }

    QString Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }
    bool Bound() const { return FBound; }
    void SetBound(bool bound) { FBound = bound; }
    bool IsNull() const { return FValue.isNull(); }

    QVariant Value() const { return FValue; }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    ::Currency AsCurrency() const { return ::Currency::FromDouble(AsFloat()); }

    void SetValue(const QVariant &value); // the type follows the value when none was set
    void SetAsVariant(const QVariant &value) { SetValue(value); }
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(::Currency value);
    void SetAsDateTime(TDateTime value);
    void SetAsDate(TDateTime value);
    void SetAsBoolean(bool value);
    void SetAsBlob(const QByteArray &value);
    void SetAsMemo(const QString &value);
    void Clear();
    // Type and value of a field (the field's current value).
    void AssignField(const TField *field);
    void AssignFieldValue(const TField *field, const QVariant &value);
    void Assign(const TParam &other);

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptUnknown;
    QVariant FValue;
    bool FBound = false;
};

class ORLEX_PLATFORM_API TParams : public TObject {
public:
    TParams() = default;
    TParams(const TParams &) = delete;
    TParams &operator=(const TParams &) = delete;

    int Count() const { return int(FItems.size()); }
    TParam *Items(int index) const { return FItems.at(size_t(index)).get(); }
    TParam *operator[](int index) const { return Items(index); }
    // Case-insensitive; ParamByName raises EDatabaseError "Parameter 'X' not found".
    TParam *FindParam(const QString &name) const;
    TParam *ParamByName(const QString &name) const;
    TParam *CreateParam(TFieldType type, const QString &name, TParamType paramType);
    void Clear() { FItems.clear(); }
    // Values of the parameters of the same name in the other list.
    void AssignValues(const TParams &other);
    void Assign(const TParams &other);

private:
    std::vector<std::unique_ptr<TParam>> FItems;
};
