// A helper of the outside checks of the bindings: builds the requests of a table of cases
// (JSON) through the runtime and writes each envelope to a folder, and reads response fixtures
// through the runtime and prints what the binding made of them as JSON, so that independent
// SOAP stacks can be compared with it.
//
//   orlex_soap_cases requests CASES.json OUTDIR
//   orlex_soap_cases responses CASES.json FIXTUREDIR
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/SoapEnvelope.h"
#include "platform/net/soap/SoapErrors.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/edocs/EdocsBindings.h"
#include "services/edocs/U_AverbacaoSeguroATM.h"
#include "services/edocs/WSCTe.h"
#include "services/edocs/WSMDFe.h"
#include "services/edocs/WSNFe.h"
#include "services/edocs/WS_MDE.h"
#include "services/logistics/ApisulLogProd.h"
#include "services/logistics/LogisticsBindings.h"
#include "services/logistics/WSCargas.h"
#include "services/logistics/WSIntegracaoRavex.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace orlex::soap;

namespace {

// Compares the exact name, case included, and returns the first match. Null means unknown, which
// Run turns into an error.
const TIntfInfo *InterfaceNamed(const QString &name)
{
    // An interface can be used in a case file only if it is listed here and its binding is
    // registered in main.
    const TIntfInfo *known[] = {
        &WSCargas::IntfInfo_ICargas,
        &WSNFe::IntfInfo_INFe,
        &WSCTe::IntfInfo_ICTe,
        &WSMDFe::IntfInfo_IMDFe,
        &ApisulLogProd::IntfInfo_ISMP,
        &WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceSoap,
        &WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceHttpGet,
        &WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceHttpPost,
        &WS_MDE::IntfInfo_ISDM,
        &U_AverbacaoSeguroATM::IntfInfo_ATMWebSvrPortType,
    };
    for (const TIntfInfo *info : known) {
        if (name == QLatin1String(info->Name))
            return info;
    }
    return nullptr;
}

// Returns the position in AllFields, the same numbering that SetFieldValue and GetFieldValue are
// called with. A misspelt member in a case file throws here and is not dropped silently.
int FieldIndex(const TTypeInfo &type, const QString &name)
{
    const QList<const TFieldInfo *> fields = AllFields(type);
    for (int i = 0; i < int(fields.size()); ++i) {
        if (QLatin1String(fields[i]->Name) == name)
            return i;
    }
    throw ESOAPError(QStringLiteral("%1 has no field %2").arg(QString::fromUtf8(type.Name), name));
}

// A value of type from its JSON form: objects for contracts (field by field), lists for arrays,
// names for enumerations, texts for decimals and date-times, base64 for byte streams, null for
// nil.
TSoapValue FromJson(const TTypeInfo &type, const QJsonValue &json)
{
    switch (type.Kind) {
    case TTypeKind::String:
        // JSON null becomes a null text, which ToJson turns back into null.
        return TSoapValue::FromText(json.isNull() ? QString() : json.toString());
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
    case TTypeKind::Long:
        // The four integer kinds share one 64-bit value and no range is checked here. Null or a
        // missing argument reads as 0, so a number cannot be nil.
        return TSoapValue::FromInteger(json.toInteger());
    case TTypeKind::Double:
        return TSoapValue::FromFloat(json.toDouble());
    case TTypeKind::Boolean:
        return TSoapValue::FromBoolean(json.toBool());
    case TTypeKind::DateTime: {
        if (json.isNull())
            return TSoapValue::FromObject(nullptr);
        // The object travels inside the returned value; Run releases the arguments with FreeValue
        // once the request is written.
        auto *value = new TXSDateTime;
        value->XSToNative(json.toString());
        return TSoapValue::FromObject(value);
    }
    case TTypeKind::Decimal: {
        if (json.isNull())
            return TSoapValue::FromObject(nullptr);
        auto *value = new TXSDecimal;
        // The decimal is read from a JSON text, so its digits do not pass through a double and 0.1
        // is not rounded on the way.
        value->SetDecimalString(json.toString());
        return TSoapValue::FromObject(value);
    }
    case TTypeKind::AnyType:
        return TSoapValue::FromVariant(json.toVariant());
    case TTypeKind::Enum:
        // The ordinal is the position in the type's value table: with values A, B, C the text "C"
        // gives 2. Null reads as an empty text and throws unless the table lists one, so it does
        // not stand for nil here.
        for (int i = 0; i < type.ValueCount; ++i) {
            if (json.toString() == QString::fromUtf8(type.Values[i]))
                return TSoapValue::FromEnum(i);
        }
        throw ESOAPError(QStringLiteral("%1 is no value of %2")
                             .arg(json.toString(), QString::fromUtf8(type.Name)));
    case TTypeKind::Array: {
        QList<TSoapValue> items;
        // Items are converted recursively by the item type. Null reads as an empty array, so both
        // give an empty list.
        for (const QJsonValue &item : json.toArray())
            items.append(FromJson(*type.ItemType, item));
        return TSoapValue::FromList(items);
    }
    case TTypeKind::Bytes:
        return TSoapValue::FromBytes(QByteArray::fromBase64(json.toString().toLatin1()));
    case TTypeKind::Document:
        if (json.isNull())
            return {};
        return TSoapValue::FromDocument(
            std::make_shared<const TXmlNode>(ParseXmlTree(json.toString().toUtf8())));
    case TTypeKind::Class: {
        // Nil has to be written as null. An argument left out arrives as undefined, which isNull
        // does not match, so an object with no field set is built instead.
        if (json.isNull())
            return TSoapValue::FromObject(nullptr);
        TRemotable *object = type.Create();
        const QList<const TFieldInfo *> fields = AllFields(type);
        const QJsonObject members = json.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            // Members are matched by name, so their order in the JSON has no effect. Fields that
            // the case does not mention stay as Create left them.
            const int index = FieldIndex(type, it.key());
            object->SetFieldValue(index, FromJson(*fields[index]->Type, it.value()));
        }
        return TSoapValue::FromObject(object);
    }
    }
    // Each case above returns or throws, so only a kind the switch does not list gets here.
    return {};
}

// The reverse of FromJson, driven by the declared type. It only reads the value; freeing it stays
// with the caller.
QJsonValue ToJson(const TTypeInfo &type, const TSoapValue &value)
{
    switch (type.Kind) {
    case TTypeKind::String:
        return value.Text.isNull() ? QJsonValue() : QJsonValue(value.Text);
    case TTypeKind::Int:
    case TTypeKind::Short:
    case TTypeKind::UnsignedByte:
    case TTypeKind::Long:
        return QJsonValue(value.Integer);
    case TTypeKind::Double:
        return value.Float;
    case TTypeKind::Boolean:
        return value.Boolean;
    case TTypeKind::DateTime:
        // The cast is unchecked and relies on the declared kind matching the class of the object
        // held.
        return value.Object ? QJsonValue(static_cast<TXSDateTime *>(value.Object)->NativeToXS())
                            : QJsonValue();
    case TTypeKind::Decimal:
        return value.Object ? QJsonValue(static_cast<TXSDecimal *>(value.Object)->DecimalString())
                            : QJsonValue();
    case TTypeKind::AnyType:
        return QJsonValue::fromVariant(value.Variant);
    case TTypeKind::Enum:
        // The kind is checked first because the ordinal is meaningful only in a value that holds
        // an enumeration; otherwise the result is null.
        return value.Kind == TSoapValue::TKind::Enum
                   ? QJsonValue(QString::fromUtf8(type.Values[value.Ordinal]))
                   : QJsonValue();
    case TTypeKind::Array: {
        QJsonArray items;
        for (const TSoapValue &item : value.Items)
            items.append(ToJson(*type.ItemType, item));
        return items;
    }
    case TTypeKind::Bytes:
        // Nil and a stream of zero bytes both print as null.
        return value.Bytes.isEmpty() ? QJsonValue()
                                     : QJsonValue(QString::fromLatin1(value.Bytes.toBase64()));
    case TTypeKind::Document:
        return value.Document ? QJsonValue(NodeToXml(*value.Document)) : QJsonValue();
    case TTypeKind::Class: {
        if (!value.Object)
            return QJsonValue();
        QJsonObject members;
        // Takes the fields from the object's own class, not from the declared type, so an object
        // of a derived class is printed with that class's fields.
        const QList<const TFieldInfo *> fields = AllFields(value.Object->ClassTypeInfo());
        for (int i = 0; i < int(fields.size()); ++i) {
            // A field that is not stored is left out altogether, while a stored one without a
            // value prints as null, so the two can be told apart in the output.
            if (value.Object->IsFieldStored(i))
                members.insert(QString::fromUtf8(fields[i]->Name),
                               ToJson(*fields[i]->Type, value.Object->GetFieldValue(i)));
        }
        return members;
    }
    }
    return {};
}

// Works through the cases of one interface in file order and stops at the first error by throwing,
// which main turns into exit code 1. Request files written before the error stay in the folder.
int Run(const QString &mode, const QString &casesFile, const QString &folder)
{
    QFile file(casesFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ESOAPError(QStringLiteral("cannot read ") + casesFile);
    // Text that is not valid JSON gives an empty object, which then fails below as an unknown
    // interface with no name.
    const QJsonObject cases = QJsonDocument::fromJson(file.readAll()).object();
    const TIntfInfo *info = InterfaceNamed(cases["interface"].toString());
    if (!info)
        throw ESOAPError(QStringLiteral("unknown interface ") + cases["interface"].toString());
    TIntfRegEntry intf;
    // Needs the registrations made in main; the entry filled here is what the envelope writers and
    // readers work from.
    InvRegistry().Find(*info, intf);
    if (mode == QLatin1String("requests")) {
        for (const QJsonValue &c : cases["requests"].toArray()) {
            const QJsonObject request = c.toObject();
            const TMethodMeta *method = FindMethod(*info, request["operation"].toString());
            if (!method)
                throw ESOAPError(QStringLiteral("no operation ") + request["operation"].toString());
            QList<TSoapValue> args;
            const QJsonObject given = request["args"].toObject();
            // Arguments are built by position for each declared parameter, whatever its direction,
            // and looked up by name. A name in the case that matches no parameter is ignored,
            // unlike an unknown field of a contract.
            for (int i = 0; i < method->ParamCount; ++i)
                args.append(FromJson(*method->Params[i].Type,
                                     given.value(QString::fromUtf8(method->Params[i].Name))));
            // The plain HTTP bindings write a form, the others an envelope.
            const bool form = info->Binding != ibSoap;
            const QByteArray xml =
                form ? WriteFormRequest(intf, *method, args) : WriteRequest(intf, *method, args);
            // The request is already in its own byte array, so the arguments can go before the
            // file is written.
            for (TSoapValue &arg : args)
                FreeValue(arg);
            // A case named "a" becomes a.xml, or a.form for a plain HTTP binding. The folder must
            // exist, and a second case of the same name overwrites the first.
            QFile out(
                QDir(folder).filePath(request["name"].toString() + (form ? ".form" : ".xml")));
            if (!out.open(QIODevice::WriteOnly))
                throw ESOAPError(QStringLiteral("cannot write ") + out.fileName());
            out.write(xml);
        }
        return 0;
    }
    // Reached for a mode other than requests.
    QJsonObject results;
    for (const QJsonValue &c : cases["responses"].toArray()) {
        const QJsonObject response = c.toObject();
        const TMethodMeta *method = FindMethod(*info, response["operation"].toString());
        QFile in(QDir(folder).filePath(response["file"].toString()));
        if (!method || !in.open(QIODevice::ReadOnly))
            throw ESOAPError(QStringLiteral("bad response case ") + response["name"].toString());
        const QByteArray body = in.readAll();
        QList<TSoapValue> outs;
        // Only the SOAP reader fills outs; for a plain HTTP response the list stays empty.
        TSoapValue value = info->Binding != ibSoap ? ReadPlainResponse(*method, body)
                                                   : ReadResponse(intf, *method, body, {}, &outs);
        QJsonValue result = method->Result ? ToJson(*method->Result, value) : QJsonValue();
        // With parameters that come back, the result and each of them by name.
        bool outParams = false;
        for (int i = 0; i < method->ParamCount; ++i)
            outParams |= method->Params[i].Direction != pdIn;
        // Without such parameters the case prints the bare result. With one named P it prints an
        // object holding "return" and "P", and "return" is missing if the operation has no result.
        if (outParams) {
            QJsonObject all;
            if (method->Result)
                all.insert(QStringLiteral("return"), result);
            for (int i = 0; i < method->ParamCount; ++i) {
                // outs is indexed by the parameter's position in the declaration, not by a count
                // of the returned ones. The size check covers a list that is shorter than the
                // parameters.
                if (method->Params[i].Direction != pdIn && i < outs.size())
                    all.insert(QString::fromUtf8(method->Params[i].Name),
                               ToJson(*method->Params[i].Type, outs[i]));
            }
            result = all;
        }
        // Safe to release only now, after ToJson has copied what it needs into the JSON.
        for (TSoapValue &out : outs)
            FreeValue(out);
        // Results are keyed by case name, so a repeated name replaces the earlier entry, and Qt
        // keeps the keys sorted rather than in case order.
        results.insert(response["name"].toString(), result);
        FreeValue(value);
    }
    // Everything is printed in one go at the end, so a failing case leaves standard output empty
    // instead of holding half a document.
    std::fputs(QJsonDocument(results).toJson().constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The program name and three arguments. Exit code 2 marks wrong usage, 1 a failed run.
    if (argc != 4) {
        std::fputs("usage: orlex_soap_cases requests|responses CASES.json FOLDER\n", stderr);
        return 2;
    }
    // Both families are registered before Run looks an interface up, whichever one the case file
    // names.
    RegisterLogisticsBindings();
    RegisterEdocsBindings();
    try {
        return Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                   QString::fromLocal8Bit(argv[3]));
    } catch (const Exception &error) {
        // Messages go to standard error, so standard output carries nothing but the JSON.
        std::fprintf(stderr, "orlex_soap_cases: %s\n", error.Message().toUtf8().constData());
        return 1;
    }
}
