// Every binding of the logistics and e-document services but the one-operation traceability
// service (trip monitoring; cargo integration with its NF-e, CT-e and MDF-e interfaces; the small
// e-document services; risk management, bound twice), in load order, against the providers' own
// contract tables, carried as expectation files: the registered interfaces (namespace,
// SOAPAction, style, encoding, every operation with its result and its parameters in order, what
// of them is registered) and every type the binding registers (class names, bases, fields in
// order with their types, flags and item names, array items, enumeration values). What is
// compared is what the generated code registers, so a slip in a description fails.
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/TypeRegistry.h"
#include "services/edocs/EdocsBindings.h"
#include "services/edocs/InvoiceCareServices1.h"
#include "services/edocs/U_AverbacaoSeguroATM.h"
#include "services/edocs/U_RoterizacaoVisilogWS.h"
#include "services/edocs/WSCTe.h"
#include "services/edocs/WSMDFe.h"
#include "services/edocs/WSNFe.h"
#include "services/edocs/WS_MDE.h"
#include "services/logistics/ApisulLog.h"
#include "services/logistics/ApisulLogProd.h"
#include "services/logistics/WSCargas.h"
#include "services/logistics/WSIntegracaoRavex.h"
#include "tests/support/TestPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace orlex::soap;

namespace {

struct TExpectedLine {
    QString Kind; // interface, operation, param, enum, array, contract, field
    QString Name;
    QHash<QString, QString> Attrs;
    int Line = 0;
};

QList<TExpectedLine> ReadExpected(const QString &path)
{
    QFile file(orlex::test::SourcePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TExpectedLine> lines;
    int number = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++number;
        const QString text = QString::fromUtf8(raw);
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        TExpectedLine line;
        line.Line = number;
        // "kind name key=value ..."; the values of values= run to the end of the line.
        const qsizetype valuesAt = text.indexOf(QStringLiteral(" values="));
        const QString head = valuesAt < 0 ? text : text.left(valuesAt);
        const QStringList tokens = head.split(' ', Qt::SkipEmptyParts);
        line.Kind = tokens.value(0);
        line.Name = tokens.value(1);
        for (qsizetype i = 2; i < tokens.size(); ++i) {
            const qsizetype eq = tokens[i].indexOf('=');
            line.Attrs.insert(tokens[i].left(eq), tokens[i].mid(eq + 1));
        }
        if (valuesAt >= 0)
            line.Attrs.insert(QStringLiteral("values"), text.mid(valuesAt + 8));
        lines.append(line);
    }
    return lines;
}

// A type as the expectation names it: a wire type, or "namespace|XML name".
QString Describe(const TTypeInfo *type)
{
    if (!type)
        return QStringLiteral("(none)");
    // A type of the binding's own (a simple type of a wire type included) by its registered
    // name; a built-in wire type by its schema name.
    TRemRegEntry entry;
    if (RemTypeRegistry().Find(*type, entry))
        return entry.Namespace + '|' + entry.XmlName();
    switch (type->Kind) {
    case TTypeKind::Enum:
    case TTypeKind::Array:
    case TTypeKind::Class:
    case TTypeKind::Bytes:
        return QStringLiteral("(unregistered %1)").arg(QString::fromUtf8(type->Name));
    default:
        return QString::fromUtf8(type->XsdName);
    }
}

// A class name against the expectation: exactly, one of names joined by '|', "~" for the XML
// name followed by a number, or "*" where the tables name no class.
bool ClassMatches(const QString &actual, const QString &expected, const QString &xmlName)
{
    if (expected == QLatin1String("*"))
        return true;
    if (expected == QLatin1String("~")) {
        if (!actual.startsWith(xmlName) || actual.size() == xmlName.size())
            return false;
        for (const QChar c : actual.mid(xmlName.size())) {
            if (!c.isDigit())
                return false;
        }
        return true;
    }
    return expected.split('|').contains(actual);
}

QString Options(const QHash<QString, QString> &attrs)
{
    QStringList pairs;
    if (!attrs.value("ns").isEmpty())
        pairs << QStringLiteral("Namespace=\"%1\"").arg(attrs.value("ns"));
    if (!attrs.value("item").isEmpty())
        pairs << QStringLiteral("ArrayItemName=\"%1\"").arg(attrs.value("item"));
    return pairs.isEmpty() ? QString() : '[' + pairs.join(QStringLiteral(", ")) + ']';
}

// One binding: its interfaces, its expectation file and the counts its tables state (operations
// and parameter entries over its interfaces; contracts, arrays, enumerations and byte streams
// by XML name and class), and the slice of the type registry that its registration made.
struct TCounts {
    int Operations, ParamEntries, Contracts, Arrays, Enums;
};

struct TBindingCase {
    const char *Name;
    void (*Register)();
    QList<const TIntfInfo *> Intfs;
    const char *Expected;
    TCounts Counts;
};

const TBindingCase Bindings[] = {
    // Load order: where two bindings register one XML name, a lookup finds the first.
    {"WSIntegracaoRavex",
     RegisterWSIntegracaoRavex,
     {&WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceSoap,
      &WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceHttpGet,
      &WSIntegracaoRavex::IntfInfo_SiviraFullWebServiceHttpPost},
     "tests/services/logistics/data/WSIntegracaoRavex.expected",
     {49, 0, 31, 16, 0}},
    {"WSCargas",
     RegisterWSCargas,
     {&WSCargas::IntfInfo_ICargas},
     "tests/services/logistics/data/WSCargas.expected",
     {101, 187, 234, 89, 91}},
    {"WSNFe",
     RegisterWSNFe,
     {&WSNFe::IntfInfo_INFe},
     "tests/services/edocs/data/WSNFe.expected",
     {34, 82, 87, 30, 50}},
    {"WSCTe",
     RegisterWSCTe,
     {&WSCTe::IntfInfo_ICTe},
     "tests/services/edocs/data/WSCTe.expected",
     {42, 110, 119, 49, 62}},
    {"WSMDFe",
     RegisterWSMDFe,
     {&WSMDFe::IntfInfo_IMDFe},
     "tests/services/edocs/data/WSMDFe.expected",
     {11, 28, 47, 17, 32}},
    {"InvoiceCareServices1",
     RegisterInvoiceCareServices1,
     {&InvoiceCareServices1::IntfInfo_InvoiceCareServicesSoap},
     "tests/services/edocs/data/InvoiceCareServices1.expected",
     {2, 0, 0, 0, 0}},
    {"WS_MDE",
     RegisterWS_MDE,
     {&WS_MDE::IntfInfo_ISDM},
     "tests/services/edocs/data/WS_MDE.expected",
     {9, 0, 1, 1, 0}},
    {"U_RoterizacaoVisilogWS",
     RegisterU_RoterizacaoVisilogWS,
     {&U_RoterizacaoVisilogWS::IntfInfo_VisiLog_Rotas_PRO_WSSoap},
     "tests/services/edocs/data/U_RoterizacaoVisilogWS.expected",
     {3, 0, 0, 0, 0}},
    // The risk-management trip service, bound twice alike: both against the same tables.
    {"ApisulLogProd",
     RegisterApisulLogProd,
     {&ApisulLogProd::IntfInfo_ISMP},
     "tests/services/logistics/data/ApisulLogProd.expected",
     {12, 23, 44, 19, 0}},
    {"U_AverbacaoSeguroATM",
     RegisterU_AverbacaoSeguroATM,
     {&U_AverbacaoSeguroATM::IntfInfo_ATMWebSvrPortType},
     "tests/services/edocs/data/U_AverbacaoSeguroATM.expected",
     {7, 0, 0, 0, 0}},
    {"ApisulLog",
     RegisterApisulLog,
     {&ApisulLog::IntfInfo_ISMP},
     "tests/services/logistics/data/ApisulLogProd.expected",
     {12, 23, 44, 19, 0}},
};

void PrintTo(const TBindingCase &binding, std::ostream *out)
{
    *out << binding.Name;
}

// The registry's entries made by each binding, registered one after another in load order.
const QHash<QString, QList<TRemRegEntry>> &EntriesByBinding()
{
    static const QHash<QString, QList<TRemRegEntry>> slices = [] {
        QHash<QString, QList<TRemRegEntry>> out;
        for (const TBindingCase &binding : Bindings) {
            const qsizetype before = RemTypeRegistry().Entries().size();
            binding.Register();
            out.insert(binding.Name, RemTypeRegistry().Entries().mid(before));
        }
        return out;
    }();
    return slices;
}

class SoapContractTest : public ::testing::TestWithParam<TBindingCase> {
protected:
    void SetUp() override
    {
        FEntries = EntriesByBinding().value(GetParam().Name);
        FExpected = ReadExpected(QString::fromUtf8(GetParam().Expected));
        ASSERT_FALSE(FExpected.isEmpty()) << "the expectation file is missing";
        // A service namespace the tables leave to the binding ("*", the provider's address)
        // is the one its first interface registers.
        TIntfRegEntry first;
        ASSERT_TRUE(InvRegistry().Find(*GetParam().Intfs.first(), first));
        for (TExpectedLine &line : FExpected) {
            if (line.Name.startsWith(QLatin1String("*|")))
                line.Name.replace(0, 1, first.Namespace);
            for (auto it = line.Attrs.begin(); it != line.Attrs.end(); ++it) {
                if (it.value() == QLatin1String("*") && it.key() == QLatin1String("ns"))
                    it.value() = first.Namespace;
                else if (it.value().startsWith(QLatin1String("*")) &&
                         it.key() != QLatin1String("class") && it.key() != QLatin1String("element"))
                    it.value().replace(0, 1, first.Namespace);
            }
        }
    }

    const TIntfInfo *Interface(const QString &name) const
    {
        for (const TIntfInfo *info : GetParam().Intfs) {
            if (name == QLatin1String(info->Name))
                return info;
        }
        return nullptr;
    }

    QList<TRemRegEntry> FEntries;
    QList<TExpectedLine> FExpected;
};

TEST_P(SoapContractTest, InterfacesMatchTheProviderTables)
{
    const TBindingCase &binding = GetParam();
    const TIntfInfo *info = nullptr;
    TIntfRegEntry intf;
    int op = -1;
    int param = 0;
    int operations = 0;
    int registered = 0;
    QList<const TExpectedLine *> regParams;
    const TMethodRegEntry *entry = nullptr;
    auto closeOperation = [&]() {
        if (op < 0)
            return;
        const TMethodMeta &meta = info->Methods[op];
        EXPECT_EQ(param, meta.ParamCount) << meta.Name;
        if (!entry)
            return;
        // Registered parameters in declaration order, then the result pseudo-parameter.
        ASSERT_EQ(entry->Params.size(), regParams.size() + 1) << meta.Name;
        for (qsizetype i = 0; i < regParams.size(); ++i) {
            const TExpectedLine &p = *regParams[i];
            EXPECT_EQ(entry->Params[i].Name, p.Name) << meta.Name;
            EXPECT_EQ(entry->Params[i].Flags, p.Attrs.value("reg").toInt()) << p.Name.toStdString();
            EXPECT_EQ(entry->Params[i].OptionText, Options(p.Attrs)) << p.Name.toStdString();
            EXPECT_TRUE(entry->Params[i].ExtName.isEmpty());
        }
        registered += int(entry->Params.size());
        regParams.clear();
    };
    auto closeInterface = [&]() {
        closeOperation();
        if (info) {
            EXPECT_EQ(op + 1, info->MethodCount) << info->Name;
        }
        op = -1;
    };
    QString action;
    for (const TExpectedLine &line : FExpected) {
        if (line.Kind == "interface") {
            closeInterface();
            info = Interface(line.Name);
            ASSERT_NE(info, nullptr) << "no interface " << line.Name.toStdString();
            ASSERT_TRUE(InvRegistry().Find(*info, intf));
            const QString style = line.Attrs.value("style");
            EXPECT_EQ(intf.Namespace, line.Attrs.value("ns"));
            EXPECT_EQ(intf.Encoding, line.Attrs.value("encoding"));
            EXPECT_EQ(intf.IsDocument(), style == "document") << info->Name;
            EXPECT_EQ(info->Binding, style == "httpget"    ? ibHttpGet
                                     : style == "httppost" ? ibHttpPost
                                                           : ibSoap)
                << info->Name;
            EXPECT_TRUE(intf.HasDefaultSOAPAction) << info->Name;
            EXPECT_EQ(intf.SOAPActionTemplate, line.Attrs.value("action")) << info->Name;
            action = line.Attrs.value("action");
        } else if (line.Kind == "operation") {
            closeOperation();
            ++op;
            ++operations;
            param = 0;
            ASSERT_LT(op, info->MethodCount) << line.Name.toStdString();
            const TMethodMeta &meta = info->Methods[op];
            EXPECT_EQ(QString::fromUtf8(meta.Name), line.Name) << "operation " << op + 1;
            EXPECT_EQ(Describe(meta.Result), line.Attrs.value("result")) << meta.Name;
            if (line.Attrs.contains("resultclass")) {
                EXPECT_STREQ(meta.Result->Name, qPrintable(line.Attrs.value("resultclass")))
                    << meta.Name;
            }
            if (!action.isEmpty()) {
                EXPECT_EQ(intf.SOAPAction(line.Name),
                          QString(action).replace(QStringLiteral("%operationName%"), line.Name));
            }
            entry = intf.Method(line.Name);
            if (!line.Attrs.contains("return")) {
                // The tables register nothing of this operation.
                EXPECT_EQ(entry, nullptr) << meta.Name;
                entry = nullptr;
                continue;
            }
            ASSERT_NE(entry, nullptr) << meta.Name;
            EXPECT_EQ(entry->OptionText,
                      QStringLiteral("[ReturnName=\"%1\"]").arg(line.Attrs.value("return")));
            EXPECT_EQ(entry->Flags, line.Attrs.value("flags").toInt());
            // The result pseudo-parameter closes the operation's entries.
            ASSERT_FALSE(entry->Params.isEmpty());
            EXPECT_EQ(entry->Params.last().Name, line.Attrs.value("return"));
            EXPECT_EQ(entry->Params.last().Flags, 4);
            EXPECT_EQ(entry->Params.last().OptionText,
                      QStringLiteral("[Namespace=\"%1\"]").arg(line.Attrs.value("resultns")));
        } else if (line.Kind == "param") {
            const TMethodMeta &meta = info->Methods[op];
            ASSERT_LT(param, meta.ParamCount) << meta.Name;
            const TParamMeta &p = meta.Params[param];
            EXPECT_EQ(QString::fromUtf8(p.Name), line.Name) << meta.Name;
            EXPECT_EQ(Describe(p.Type), line.Attrs.value("type")) << meta.Name << " " << p.Name;
            const QString dir = line.Attrs.value("dir", QStringLiteral("in"));
            EXPECT_EQ(p.Direction, dir == "inout" ? pdInOut
                                   : dir == "out" ? pdOut
                                                  : pdIn)
                << meta.Name << " " << p.Name;
            if (line.Attrs.value("reg") != "-")
                regParams.append(&line);
            ++param;
        }
    }
    closeInterface();
    EXPECT_EQ(operations, binding.Counts.Operations);
    EXPECT_EQ(registered, binding.Counts.ParamEntries);
}

TEST_P(SoapContractTest, EveryTypeMatchesTheProviderTables)
{
    const TBindingCase &binding = GetParam();
    // The binding's own entries by qualified name, in registration order.
    QHash<QString, QList<TRemRegEntry>> byName;
    for (const TRemRegEntry &entry : FEntries)
        byName[entry.Namespace + '|' + entry.XmlName()].append(entry);
    QSet<const TTypeInfo *> seen;
    // The entry an expectation line stands for: by its exact class name where the tables give
    // one, else the first of the name (a type class comes before its element class).
    auto find = [&](const TExpectedLine &line) -> const TRemRegEntry * {
        const QList<TRemRegEntry> &entries = byName[line.Name];
        const QString cls = line.Attrs.value("class");
        for (const TRemRegEntry &entry : entries) {
            if (entry.Name == cls)
                return &entry;
        }
        if (!cls.contains('|') && cls != "~" && cls != "*")
            return nullptr;
        return entries.isEmpty() ? nullptr : &entries.first();
    };
    const TTypeInfo *contract = nullptr;
    QList<const TFieldInfo *> fields;
    int field = 0;
    QString contractKey;
    auto closeContract = [&]() {
        if (contract) {
            EXPECT_EQ(field, fields.size()) << contract->Name << ": fields missing from the tables";
        }
        contract = nullptr;
    };
    int counts[3] = {0, 0, 0};
    for (const TExpectedLine &line : FExpected) {
        const std::string where =
            QStringLiteral("line %1 %2").arg(line.Line).arg(line.Name).toStdString();
        const TRemRegEntry *entry = nullptr;
        if (line.Kind == "enum" || line.Kind == "array" || line.Kind == "contract" ||
            line.Kind == "simple") {
            closeContract();
            entry = find(line);
            ASSERT_NE(entry, nullptr) << "not registered: " << where;
            seen.insert(entry->Type);
            const QString xmlName = line.Name.section('|', 1);
            EXPECT_TRUE(ClassMatches(entry->Name, line.Attrs.value("class"), xmlName))
                << where << ": class " << entry->Name.toStdString();
            EXPECT_EQ(QString::fromUtf8(entry->Type->Name), entry->Name) << where;
        }
        if (line.Kind == "simple") {
            // A text or number type of its own under an XML name: it travels as its wire type.
            EXPECT_EQ(QString::fromUtf8(entry->Type->XsdName), line.Attrs.value("type")) << where;
        } else if (line.Kind == "enum") {
            ++counts[2];
            const TTypeInfo &type = *entry->Type;
            ASSERT_EQ(type.Kind, TTypeKind::Enum) << where;
            QStringList values;
            for (int i = 0; i < type.ValueCount; ++i)
                values << QString::fromUtf8(type.Values[i]);
            EXPECT_EQ(values.join(' '), line.Attrs.value("values")) << where;
        } else if (line.Kind == "array") {
            ++counts[1];
            const TTypeInfo &type = *entry->Type;
            if (type.Kind == TTypeKind::Bytes) {
                // A byte stream: an array of bytes that travels as base64 text.
                EXPECT_EQ(line.Attrs.value("item"), "unsignedByte") << where;
                continue;
            }
            ASSERT_EQ(type.Kind, TTypeKind::Array) << where;
            EXPECT_EQ(Describe(type.ItemType), line.Attrs.value("item")) << where;
        } else if (line.Kind == "contract") {
            ++counts[0];
            contract = entry->Type;
            contractKey = line.Name;
            ASSERT_EQ(contract->Kind, TTypeKind::Class) << where;
            // The base a contract extends, by its XML name; its fields are the base's.
            EXPECT_EQ(contract->Base ? Describe(contract->Base) : QString(),
                      line.Attrs.value("base"))
                << where;
            // Its element class: derived from it, nothing of its own, under the same name.
            const TRemRegEntry *element = nullptr;
            for (const TRemRegEntry &other : byName[line.Name]) {
                if (other.Type->Base == contract && other.Type->FieldCount == 0)
                    element = &other;
            }
            const QString expected = line.Attrs.value("element");
            if (expected.isEmpty()) {
                EXPECT_EQ(element, nullptr) << "an element class not in the tables: " << where;
            } else {
                ASSERT_NE(element, nullptr) << "no element class: " << where;
                seen.insert(element->Type);
                EXPECT_TRUE(ClassMatches(element->Name, expected, line.Name.section('|', 1)))
                    << where << ": element class " << element->Name.toStdString();
            }
            fields.clear();
            for (int i = 0; i < contract->FieldCount; ++i)
                fields.append(&contract->Fields[i]);
            field = 0;
        } else if (line.Kind == "field") {
            ASSERT_NE(contract, nullptr) << where;
            ASSERT_LT(field, fields.size()) << contract->Name << ": " << where;
            const TFieldInfo &info = *fields[field++];
            const std::string at = contractKey.toStdString() + " " + where;
            EXPECT_EQ(QString::fromUtf8(info.Name), line.Name) << at;
            if (line.Attrs.value("type") == "document") {
                EXPECT_EQ(info.Type->Kind, TTypeKind::Document) << at; // an XML element whole
            } else {
                // A field's type is the binding's own copy, found under its XML name.
                EXPECT_EQ(Describe(info.Type), line.Attrs.value("type")) << at;
            }
            if (info.Type->Kind == TTypeKind::Class && line.Attrs.contains("class")) {
                EXPECT_STREQ(info.Type->Name, qPrintable(line.Attrs.value("class"))) << at;
            }
            if (info.Type->Kind == TTypeKind::Class) {
                EXPECT_TRUE(std::any_of(FEntries.begin(), FEntries.end(),
                                        [&](const TRemRegEntry &e) { return e.Type == info.Type; }))
                    << at << ": not the binding's own class";
            }
            EXPECT_EQ(info.Flags, line.Attrs.value("flags").toInt()) << at;
            const QString option = RemTypeRegistry().FieldOption(*contract, line.Name);
            const QString item = line.Attrs.value("item");
            EXPECT_EQ(option, item.isEmpty() ? QString()
                                             : QStringLiteral("[ArrayItemName=\"%1\"]").arg(item))
                << at;
        }
    }
    closeContract();
    EXPECT_EQ(counts[0], binding.Counts.Contracts);
    EXPECT_EQ(counts[1], binding.Counts.Arrays);
    EXPECT_EQ(counts[2], binding.Counts.Enums);
    // Nothing the binding registers is missing from the tables.
    for (const TRemRegEntry &entry : FEntries) {
        if (!seen.contains(entry.Type))
            ADD_FAILURE() << "registered but not in the tables: " << entry.Namespace.toStdString()
                          << "|" << entry.XmlName().toStdString() << " "
                          << entry.Name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Family, SoapContractTest, ::testing::ValuesIn(Bindings),
                         [](const ::testing::TestParamInfo<TBindingCase> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace

namespace {

// The service stack's suffix for a generic contract over an argument of that namespace: the
// first six bytes of the MD5 of the namespace behind a blank, in base64 without padding,
// '/' and '+' written as "_S" and "_P".
QString NamespaceDigest(const QString &nameSpace)
{
    const QByteArray md5 =
        QCryptographicHash::hash((' ' + nameSpace).toUtf8(), QCryptographicHash::Md5);
    QString digest = QString::fromLatin1(md5.left(6).toBase64(QByteArray::OmitTrailingEquals));
    digest.replace('/', QStringLiteral("_S"));
    digest.replace('+', QStringLiteral("_P"));
    return digest;
}

TEST(WSCargasGenericNamesTest, SuffixesFollowTheArgumentNamespace)
{
    EntriesByBinding();
    const QString ziv = QStringLiteral("http://schemas.datacontract.org/2004/07/ZIV.WebService");
    // The suffixes the provider's names carry where they are not the digest of the namespace
    // as registered here (the provider's published names are kept as they are).
    const QHash<QString, QString> provider = {
        {"Dominio.ObjetosDeValor.WebService.Carga", "VQbIXuKl"},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "YCIsJlsP"},
        {"Dominio.ObjetosDeValor.Embarcador.Documentos", "oGuvdyq5"},
        {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", "pqvO6z3K"},
        {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", "g6I2ue_Sm"},
        {"Dominio.ObjetosDeValor.Embarcador.Pedido", "knUzgH84"},
        {"Dominio.ObjetosDeValor.WebService.Pedido", "R2jBdO9H"},
        {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TRAZTvlX"},
        {"ZIV.WebService", "51p1vPsU"},
        {"http://schemas.microsoft.com/2003/10/Serialization/Arrays", "uHEDJ7Dj"},
    };
    QHash<QString, QString> used; // namespace -> suffix found in the names
    QStringList mismatches;
    int checked = 0;
    for (const TRemRegEntry &entry : EntriesByBinding().value("WSCargas")) {
        const QString name = entry.XmlName();
        const bool envelope = name.startsWith("RetornoOf");
        if (entry.Namespace != ziv || (!envelope && !name.startsWith("PaginacaoOf")) ||
            entry.Type->FieldCount == 0)
            continue;
        ++checked;
        const QString generic = envelope ? "RetornoOf" : "PaginacaoOf";
        const QString fieldName = envelope ? "Objeto" : "Itens";
        const TTypeInfo *argument = nullptr;
        for (const TFieldInfo *f : AllFields(*entry.Type)) {
            if (QLatin1String(f->Name) == fieldName)
                argument = f->Type;
        }
        ASSERT_NE(argument, nullptr) << name.toStdString();
        if (!envelope) // a page is generic over the items of its list
            argument = argument->ItemType;
        if (!IsObjectKind(argument->Kind) && argument->Kind != TTypeKind::Enum &&
            argument->Kind != TTypeKind::Array) {
            // A built-in XML Schema type: its name and no suffix.
            EXPECT_EQ(name, generic + QString::fromUtf8(argument->XsdName)) << name.toStdString();
            continue;
        }
        TRemRegEntry arg;
        ASSERT_TRUE(RemTypeRegistry().Find(*argument, arg)) << name.toStdString();
        const QString stem = generic + arg.XmlName();
        ASSERT_TRUE(name.startsWith(stem)) << name.toStdString() << " over " << stem.toStdString();
        const QString suffix = name.mid(stem.size());
        // One suffix per namespace, across every envelope and page.
        EXPECT_EQ(used.value(arg.Namespace, suffix), suffix) << name.toStdString();
        used.insert(arg.Namespace, suffix);
        const QString digest = NamespaceDigest(arg.Namespace);
        if (suffix != digest) {
            QString path = arg.Namespace;
            path.remove(QStringLiteral("http://schemas.datacontract.org/2004/07/"));
            EXPECT_EQ(provider.value(path), suffix)
                << name.toStdString() << ": suffix " << suffix.toStdString() << ", digest "
                << digest.toStdString();
            const QString line = QStringLiteral("%1: %2 (digest of %3: %4)")
                                     .arg(name, suffix, arg.Namespace, digest);
            if (!mismatches.contains(line))
                mismatches << line;
        }
    }
    EXPECT_EQ(checked, 38);
    EXPECT_EQ(used.size(), provider.size());
    // The report: names whose suffix is the provider's rather than the digest.
    for (const QString &line : mismatches)
        std::cout << "suffix differs from the digest: " << line.toStdString() << '\n';
}

} // namespace
