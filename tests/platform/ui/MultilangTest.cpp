/*
 * Tests how the texts of forms follow the active language. A new dispatcher becomes the default
 * one, and the language component of a form created afterwards attaches to it. Setting the active
 * language then rewrites captions and hints on open forms, and a form created later opens in that
 * language.
 */
#include "platform/ui/Multilang.h"
#include "tests/platform/ui/TestForms.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orlex;

class UiMultilang : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
    test::TUiScript Script;
};

TEST_F(UiMultilang, SwitchingTheLanguageRetextsOpenForms)
{
    TMultiLangDispatcher dispatcher(nullptr);
    EXPECT_EQ(dispatcher.Languages(), (QStringList{"Portuguese", "Spanish", "English"}));
    EXPECT_EQ(TMultiLangDispatcher::Default(), &dispatcher);
    std::unique_ptr<TF_TesteDesc> f(TF_TesteDesc::Create(nullptr));
    test::ShowActive(f.get());
    auto *check = dynamic_cast<TCheckBox *>(f->FindComponent("CheckBox1"));

    // Languages count from 1 in the order of Languages(), so 2 is Spanish and 3 English. Ending on
    // 1 shows that the first texts come back after two switches.
    struct Case {
        int Language;
        const char *Caption, *Sair, *Hint, *Grava, *Check;
    } cases[] = {
        {2, "Registro de Prueba", "&Salir", "Cerrar la pantalla", "&Graba", "Activo"},
        {3, "Test Register", "E&xit", "Close the screen", "&Save",
         "Ativo"}, // no English text: Portuguese
        {1, "Cadastro de Teste", "&Sair", "Fechar a tela", "&Grava", "Ativo"},
    };
    for (const Case &c : cases) {
        dispatcher.SetActiveLanguage(c.Language);
        EXPECT_EQ(f->Caption(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(f->B_Sair->Caption(), QString::fromUtf8(c.Sair));
        EXPECT_EQ(f->B_Sair->Hint(), QString::fromUtf8(c.Hint));
        EXPECT_EQ(f->B_Grava->Caption(), QString::fromUtf8(c.Grava));
        EXPECT_EQ(check->Caption(), QString::fromUtf8(c.Check));
    }

    // A form created while another language is active opens in it.
    dispatcher.SetActiveLanguage(2);
    std::unique_ptr<TF_TesteBase> base(TF_TesteBase::Create(nullptr));
    EXPECT_EQ(base->B_Sair->Caption(), "&Salir");
}

TEST_F(UiMultilang, FormsOutliveTheirDispatcher)
{
    auto dispatcher = std::make_unique<TMultiLangDispatcher>(nullptr);
    std::unique_ptr<TF_TesteBase> f(TF_TesteBase::Create(nullptr));
    auto *lang = dynamic_cast<TMultiLang *>(f->FindComponent("siLang_F_TesteBase"));
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->Dispatcher(), dispatcher.get());
    // The dispatcher goes before the form here. The language component must drop its pointer,
    // report language 1 and still find its own texts, such as the Spanish one under 2.
    dispatcher.reset();
    EXPECT_EQ(lang->Dispatcher(), nullptr);
    EXPECT_EQ(lang->ActiveLanguage(), 1);
    EXPECT_EQ(lang->GetText("B_Sair", "Caption", 2), "&Salir");
}
