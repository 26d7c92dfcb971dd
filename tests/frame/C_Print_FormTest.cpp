// The print bases' guards: a descendant's Visualiza and Imprime handlers, bound in its own
// layout, run through the base's guard, which posts the current control first, ignores a click
// while one runs and is ready again after a handler that fails.
#include "frame/C_Print_Form.h"
#include "frame/C_Print_Form5.h"

#include "platform/ui/StdCtrls.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace orlex::test;

namespace {

// What a descendant's handlers record; a handler may click again or fail.
struct TRegistro {
    // Handler runs in the order they happened, the edit's exit included, so one comparison checks
    // both order and count.
    QStringList Eventos;
    // Called inside the button handlers after their event is recorded; while it is empty they only
    // record.
    std::function<void()> Durante;
};

// One body for both print bases, so the typed tests can use the same member names on either.
// Sender is compared with the inherited button, and "?" is recorded if the guard passes on
// anything else. The backslashes join these lines into one, so a // comment inside would swallow
// the rest of the macro.
#define ORLEX_TESTE_IMPRESSAO(Classe, Base)                                                        \
    class Classe : public Base {                                                                   \
        ORLEX_FORM(Classe, Base)                                                                   \
    public:                                                                                        \
        ORLEX_COMPONENT(TEdit, E_Valor);                                                           \
        TRegistro Registro;                                                                        \
        void VisualizaClick(TObject *Sender)                                                       \
        {                                                                                          \
            Registro.Eventos << (Sender == B_Visualiza ? "visualiza" : "?");                       \
            if (Registro.Durante)                                                                  \
                Registro.Durante();                                                                \
        }                                                                                          \
        void ImprimeClick(TObject *Sender)                                                         \
        {                                                                                          \
            Registro.Eventos << (Sender == B_Imprime ? "imprime" : "?");                           \
            if (Registro.Durante)                                                                  \
                Registro.Durante();                                                                \
        }                                                                                          \
        void E_ValorExit(TObject *) { Registro.Eventos << "saida"; }                               \
                                                                                                   \
    protected:                                                                                     \
        using inherited::inherited;                                                                \
    };                                                                                             \
    ORLEX_HANDLERS(Classe, ORLEX_HANDLER(VisualizaClick), ORLEX_HANDLER(ImprimeClick),             \
                   ORLEX_HANDLER(E_ValorExit))

ORLEX_TESTE_IMPRESSAO(TF_TesteImpressao, TF_Print_Form);
ORLEX_TESTE_IMPRESSAO(TF_TesteImpressao5, TF_Print_Form5);

// TypeParam is the descendant under test; each test below runs once per class in Bases, so both
// guards must behave alike.
template <class T> class Guarda : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
};
using Bases = ::testing::Types<TF_TesteImpressao, TF_TesteImpressao5>;
TYPED_TEST_SUITE(Guarda, Bases);

TYPED_TEST(Guarda, RunsTheDescendantsHandlerOnceAfterTheCurrentControlIsLeft)
{
    std::unique_ptr<TypeParam> f(TypeParam::Create(nullptr));
    // The form has to be shown and active for the edit to take the focus, without which leaving it
    // would record nothing.
    ShowActive(f.get());
    EXPECT_TRUE(f->B_Visualiza->Enabled());
    EXPECT_TRUE(f->B_Imprime->Enabled());
    f->E_Valor->SetFocus();
    // A second click while the preview runs is ignored without a message.
    f->Registro.Durante = [&] { Click(f->B_Visualiza); };
    // The click leaves E_Valor ("saida"), then runs the handler ("visualiza"), whose Durante
    // clicks the same button again. That inner click must add nothing; if it got through, the
    // handler would call itself without end.
    Click(f->B_Visualiza);
    EXPECT_EQ(f->Registro.Eventos, QStringList({"saida", "visualiza"}));
    f->Registro.Durante = [&] { Click(f->B_Imprime); };
    Click(f->B_Imprime);
    // mid(2) skips the two events of the preview. There is no second "saida", because the focus
    // had already left the edit, and the recorded "imprime" shows that the guard was freed when
    // the preview ended.
    EXPECT_EQ(f->Registro.Eventos.mid(2), QStringList({"imprime"}));
}

TYPED_TEST(Guarda, IsReadyAgainAfterAHandlerThatFails)
{
    std::unique_ptr<TypeParam> f(TypeParam::Create(nullptr));
    f->Registro.Durante = [] { throw Exception("falhou"); };
    // The button's own Click() is called, not the Click helper used above, so that the handler's
    // exception comes back through the call to EXPECT_THROW. The form is not shown and no edit has
    // the focus, hence no "saida" in this test.
    EXPECT_THROW(f->B_Imprime->Click(), Exception);
    // Without this the next two clicks would fail as well.
    f->Registro.Durante = nullptr;
    f->B_Imprime->Click();
    f->B_Visualiza->Click();
    // The first "imprime" is the failed run, recorded before Durante threw. A guard left busy by
    // the exception would ignore the later clicks, and the list would end there.
    EXPECT_EQ(f->Registro.Eventos, QStringList({"imprime", "imprime", "visualiza"}));
}

} // namespace
