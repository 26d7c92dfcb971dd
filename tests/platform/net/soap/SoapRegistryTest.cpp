// The two registries of the SOAP runtime: first registration wins, lookups by qualified name,
// field option maps, SOAPAction rules, option texts, and the run-once registration routine.
#include "platform/net/soap/InvokeRegistry.h"
#include "platform/net/soap/TypeRegistry.h"

#include "tests/platform/net/soap/SoapTestBinding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

using namespace orlex::soap;

namespace {

const TTypeInfo TypeA{TTypeKind::Class, "A", ""};
const TTypeInfo TypeB{TTypeKind::Class, "B", ""};
const TTypeInfo TypeC{TTypeKind::Enum, "C", ""};
// The last initializer links this type to TypeA as its base; the field option lookup below depends
// on that link.
const TTypeInfo TypeDerived{TTypeKind::Class, "Derived", "", nullptr, 0, nullptr, &TypeA};

TEST(TypeRegistryTest, FirstRegistrationWinsAndLookupsFindTheFirstEntry)
{
    // A local registry starts empty, so the entry counts below are exact whatever
    // RemTypeRegistry() already holds.
    TRemotableTypeRegistry registry;
    registry.RegisterXSClass(TypeA, "urn:a", "A2", "Q");
    // The repeat is recognised by class and name alone: its different namespace and external name
    // are dropped along with it, and the entry keeps "urn:a" and "Q".
    registry.RegisterXSClass(TypeA, "urn:other", "A2", "Other"); // same class, same name
    ASSERT_EQ(registry.Entries().size(), 1);
    EXPECT_EQ(registry.Entries()[0].Namespace, "urn:a");

    // No external name is given here, so XmlName() falls back to the registered name, "ASecond".
    registry.RegisterXSClass(TypeA, "urn:a", "ASecond"); // a second name: a second entry
    // TypeB now claims "urn:a" and "Q" as TypeA already does. Both entries are kept, and the
    // lookup below must return the earlier one, TypeA.
    registry.RegisterXSClass(TypeB, "urn:a", "B", "Q");  // same XML name, registered later
    EXPECT_EQ(registry.Entries().size(), 3);

    TRemRegEntry entry;
    ASSERT_TRUE(registry.FindByXmlName("urn:a", "Q", entry));
    EXPECT_EQ(entry.Type, &TypeA);
    EXPECT_EQ(entry.XmlName(), "Q");
    ASSERT_TRUE(registry.FindByXmlName("urn:a", "ASecond", entry));
    EXPECT_EQ(entry.XmlName(), "ASecond");
    // The namespace is part of the key: "Q" was entered under "urn:a" only, so the same name under
    // another namespace is not found.
    EXPECT_FALSE(registry.FindByXmlName("urn:b", "Q", entry));
    registry.RegisterXSInfo(TypeC, "urn:b"); // no name: the type's own
    ASSERT_TRUE(registry.FindByXmlName("urn:b", "C", entry));
    EXPECT_EQ(entry.Type, &TypeC);
}

TEST(TypeRegistryTest, FieldOptionsNeedARegisteredTypeAndAreFoundThroughBases)
{
    TRemotableTypeRegistry registry;
    // TypeA has no entry yet, so this option is dropped, not held back until the class is
    // registered. The empty result checked after the registration proves it.
    registry.RegisterExternalPropName(TypeA, "Itens", "[ArrayItemName=\"lost\"]");
    registry.RegisterXSClass(TypeA, "urn:a");
    registry.RegisterXSClass(TypeDerived, "urn:a");
    EXPECT_EQ(registry.FieldOption(TypeA, "Itens"), QString());
    registry.RegisterExternalPropName(TypeA, "Itens", "[ArrayItemName=\"Item\"]");
    EXPECT_EQ(registry.FieldOption(TypeA, "Itens"), "[ArrayItemName=\"Item\"]");
    // TypeDerived has no option of its own; the lookup goes on to its base and returns the text
    // registered for TypeA.
    EXPECT_EQ(registry.FieldOption(TypeDerived, "Itens"), "[ArrayItemName=\"Item\"]");
    EXPECT_EQ(registry.FieldOption(TypeDerived, "itens"), QString()); // field names keep case
}

// Despite the array's name it holds one method, "Op", with no parameters, which the 1 in IntfX
// counts.
const TMethodMeta NoMethods[] = {{"Op", nullptr, 0, nullptr}};
const TIntfInfo IntfX{"IX", "UnitX", NoMethods, 1};

TEST(InvokeRegistryTest, InterfaceSettingsAndSOAPActions)
{
    TInvokableClassRegistry registry;
    TIntfRegEntry entry;
    // An empty namespace is replaced by one built from the unit and the interface name: "UnitX"
    // and "IX" give "urn:UnitX-IX".
    registry.RegisterInterface(IntfX, "", "utf-8");
    registry.RegisterInterface(IntfX, "urn:later", "ISO-8859-1"); // already entered
    ASSERT_TRUE(registry.Find(IntfX, entry));
    EXPECT_EQ(entry.Namespace, "urn:UnitX-IX");
    EXPECT_EQ(entry.Encoding, "utf-8");
    EXPECT_EQ(entry.SOAPAction("Op"), "urn:UnitX-IX#Op"); // no template

    // The cases share one registry, and each template replaces the one before. The first shows
    // that an empty template differs from none at all: it yields an empty action, not the
    // namespace#operation form checked above. The placeholder is replaced wherever it occurs, and
    // a template without one is used as it stands.
    struct {
        QString Template, Operation, Action;
    } cases[] = {
        {"", "Op", ""},
        {"http://tempuri.org/ICargas/%operationName%", "AdicionarCarga",
         "http://tempuri.org/ICargas/AdicionarCarga"},
        {"%operationName%/%operationName%", "A", "A/A"},
        {"urn:fixa", "Op", "urn:fixa"},
    };
    for (const auto &c : cases) {
        registry.RegisterDefaultSOAPAction(IntfX, c.Template);
        // Find fills the caller's own entry, so it is called again after each registration to see
        // the new template.
        ASSERT_TRUE(registry.Find(IntfX, entry));
        EXPECT_EQ(entry.SOAPAction(c.Operation), c.Action) << c.Template.toStdString();
    }

    EXPECT_FALSE(entry.IsDocument());
    registry.RegisterInvokeOptions(IntfX, ioDocument);
    registry.RegisterInvokeOptions(IntfX, TIntfInvokeOption(16)); // ignored
    ASSERT_TRUE(registry.Find(IntfX, entry));
    EXPECT_TRUE(entry.IsDocument());
    // Options holds one bit for each option, at the position given by the enum value. The default
    // action bit was never passed to RegisterInvokeOptions here; it came with
    // RegisterDefaultSOAPAction. Exact equality also shows that the value 16 left no bit behind.
    EXPECT_EQ(entry.Options, (1u << ioDocument) | (1u << ioHasDefaultSOAPAction));
}

TEST(InvokeRegistryTest, MethodInfoIsReplacedAndParameterFlagsAccumulate)
{
    TInvokableClassRegistry registry;
    registry.RegisterInterface(IntfX, "urn:x", "utf-8");
    registry.RegisterMethodInfo(IntfX, "Op", "", "[ReturnName=\"OpResult\"]", 5);
    // Method names match without regard to case, so "OP" hits the entry of "Op" and replaces all
    // of it. The flags end as 1; had they been combined, 5 | 1 would have left 5.
    registry.RegisterMethodInfo(IntfX, "OP", "Ext", "[ReturnName=\"Outro\"]", 1);
    registry.RegisterParamInfo(IntfX, "op", "valor", "", "", 4);
    // Parameters also match without regard to case, but their flags are combined: 4 | 1 gives the
    // 5 checked below. The option text comes from this later call.
    registry.RegisterParamInfo(IntfX, "Op", "VALOR", "", "[Namespace=\"urn:y\"]", 1);
    TIntfRegEntry entry;
    ASSERT_TRUE(registry.Find(IntfX, entry));
    ASSERT_EQ(entry.Methods.size(), 1);
    const TMethodRegEntry *method = entry.Method("op");
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->ExtName, "Ext");
    EXPECT_EQ(method->OptionText, "[ReturnName=\"Outro\"]");
    EXPECT_EQ(method->Flags, 1);
    ASSERT_EQ(method->Params.size(), 1);
    EXPECT_EQ(method->Params[0].Flags, 5);
    EXPECT_EQ(method->Params[0].OptionText, "[Namespace=\"urn:y\"]");
}

TEST(InvokeRegistryTest, OptionTexts)
{
    using Pairs = QHash<QString, QString>;
    // A text that does not parse raises no error: it yields the pairs read up to that point, or an
    // empty map when the brackets are absent.
    struct {
        QString Text;
        Pairs Expected;
    } cases[] = {
        {"[ReturnName=\"AResult\"]", {{"ReturnName", "AResult"}}},
        {"[Namespace=\"http://x/2004/07/A.B\", ArrayItemName=\"int\"]",
         {{"Namespace", "http://x/2004/07/A.B"}, {"ArrayItemName", "int"}}},
        {"", {}},
        {"ReturnName=\"x\"", {}},                      // no brackets
        {"[A=\"1\", B=2]", {{"A", "1"}}},              // stops at the malformed pair
        {"[returnname=\"x\"]", {{"returnname", "x"}}}, // keys keep their case
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseOptionText(c.Text), c.Expected) << c.Text.toStdString();
}

// Each registry keeps its tables behind a lock that every registration and lookup takes: threads
// that register and look up at once each find all they registered, whole, and nothing is lost.
TEST(RegistryLockTest, ThreadsRegisterAndLookUpAtOnce)
{
    constexpr int threads = 8, perThread = 300;
    // The type and interface records point at the characters held in names, and the type registry
    // hands back the address of the record it was given. push_back on a deque leaves existing
    // elements where they are, so those addresses hold. Being declared before the registries, the
    // three containers are also destroyed after them.
    std::deque<QByteArray> names;
    std::deque<TTypeInfo> types;
    std::deque<TIntfInfo> interfaces;
    for (int i = 0; i < threads * perThread; ++i) {
        names.push_back("T" + QByteArray::number(i));
        types.push_back(TTypeInfo{TTypeKind::Class, names.back().constData(), ""});
        interfaces.push_back(TIntfInfo{names.back().constData(), "Unit", NoMethods, 1});
    }
    TRemotableTypeRegistry typeRegistry;
    TInvokableClassRegistry invokeRegistry;
    std::atomic<int> failures{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while earlier threads run. The rest
        // is captured by reference, which holds because every thread is joined before these locals
        // go away.
        pool.emplace_back([&, t] {
            const QString ns = QStringLiteral("urn:thread%1").arg(t);
            // Each thread has a range of its own, such as 600 to 899 for t = 2, so no two register
            // the same type or interface and the expected totals are exact.
            for (int i = t * perThread; i < (t + 1) * perThread; ++i) {
                const TTypeInfo &type = types[size_t(i)];
                const QString xmlName = QStringLiteral("X%1").arg(i);
                // The class goes in before its field option, since an option for an unregistered
                // type is dropped.
                typeRegistry.RegisterXSClass(type, ns, QString(), xmlName);
                typeRegistry.RegisterExternalPropName(type, "Itens", "[ArrayItemName=\"I\"]");
                TRemRegEntry entry;
                // Each thread looks up its own entry right after entering it, while the others are
                // still adding theirs to the same tables.
                if (!typeRegistry.Find(type, entry) || entry.Namespace != ns ||
                    !typeRegistry.FindByXmlName(ns, xmlName, entry) || entry.Type != &type ||
                    typeRegistry.FieldOption(type, "Itens") != "[ArrayItemName=\"I\"]" ||
                    typeRegistry.NamespaceOf(type) != ns || typeRegistry.Entries().isEmpty())
                    ++failures;

                const TIntfInfo &intf = interfaces[size_t(i)];
                invokeRegistry.RegisterInterface(intf, ns, "utf-8");
                invokeRegistry.RegisterDefaultSOAPAction(intf, "urn:a/%operationName%");
                invokeRegistry.RegisterInvokeOptions(intf, ioDocument);
                invokeRegistry.RegisterMethodInfo(intf, "Op", QString(), "[ReturnName=\"R\"]", 5);
                invokeRegistry.RegisterParamInfo(intf, "Op", "p", QString(), QString(), 4);
                TIntfRegEntry found;
                if (!invokeRegistry.Find(intf, found) || found.Namespace != ns ||
                    !found.IsDocument() || found.SOAPAction("Op") != "urn:a/Op" ||
                    !found.Method("Op") || found.Method("Op")->Params.size() != 1 ||
                    invokeRegistry.Entries().isEmpty())
                    ++failures;
            }
        });
    }
    // The threads only count failures in the atomic; the checks on the totals wait until all of
    // them have finished. Both registries must then hold 8 * 300 = 2400 entries.
    for (std::thread &thread : pool)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(typeRegistry.Entries().size(), threads * perThread);
    EXPECT_EQ(invokeRegistry.Entries().size(), threads * perThread);
}

TEST(GeneratedRegistrationTest, RegistersOnceTypeClassBeforeElementClass)
{
    // These registries are shared by the whole process and other tests may have filled them
    // already, so the test compares sizes before and after instead of expecting fixed numbers.
    RegisterSoapTestBinding();
    const qsizetype types = RemTypeRegistry().Entries().size();
    const qsizetype interfaces = InvRegistry().Entries().size();
    RegisterSoapTestBinding();
    // Two finalize calls balance the two registrations made above.
    FinalizeSoapTestBinding();
    FinalizeSoapTestBinding();
    RegisterSoapTestBinding(); // runs again after the count went back: changes nothing
    EXPECT_EQ(RemTypeRegistry().Entries().size(), types);
    EXPECT_EQ(InvRegistry().Entries().size(), interfaces);

    using namespace SoapTestBinding;
    const QString dc = "http://schemas.datacontract.org/2004/07/Orlex.Teste";
    const QString outro = "http://schemas.datacontract.org/2004/07/Orlex.Teste.Outro";
    TRemRegEntry entry;
    // Two classes share the XML name "Pessoa" in this namespace. The lookup by name must give
    // Pessoa2, which therefore has to be registered first, while Pessoa stays reachable through
    // its own type info.
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName(dc, "Pessoa", entry));
    EXPECT_EQ(entry.Type, &TypeInfo_Pessoa2);
    EXPECT_EQ(entry.Name, "Pessoa2");
    ASSERT_TRUE(RemTypeRegistry().Find(TypeInfo_Pessoa, entry));
    EXPECT_EQ(entry.XmlName(), "Pessoa");
    EXPECT_EQ(entry.Namespace, dc);

    // The same local name in two namespaces must lead to two different classes, so neither
    // registration may hide the other.
    TRemRegEntry first, second;
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName(dc, "Pedido", first));
    ASSERT_TRUE(RemTypeRegistry().FindByXmlName(outro, "Pedido", second));
    EXPECT_NE(first.Type, second.Type);
    EXPECT_EQ(first.Type, &TypeInfo_Pedido2);
    EXPECT_EQ(second.Type, &TypeInfo_Pedido3);

    EXPECT_EQ(RemTypeRegistry().FieldOption(TypeInfo_Pessoa2, "Enderecos"),
              "[ArrayItemName=\"Endereco\"]");
    EXPECT_EQ(RemTypeRegistry().FieldOption(TypeInfo_PessoaJuridica2, "Cores"),
              "[ArrayItemName=\"Cor\"]");
}

} // namespace
