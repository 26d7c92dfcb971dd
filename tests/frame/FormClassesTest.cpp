// Every registered form class of the library, made offscreen on a copy of the demo database:
// its layouts read, every handler and component name of them bound, its OnCreate run. A
// mistyped name in any layout fails here, whatever later test would have opened the form.
#include "platform/ui/FormClasses.h"
#include "banking/engine/EngineForms.h"
#include "collection/AcompanhamentoForms.h"
#include "collection/ChequeForms.h"
#include "frame/FrameForms.h"
#include "partners/PartnersForms.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QDirIterator>
#include <QHash>
#include <gtest/gtest.h>

#include <memory>

namespace {

void RegisterEveryFormClass()
{
    orlex::frame::RegisterFrameFormClasses();
    orlex::collection::RegisterChequeFormClasses();
    orlex::collection::RegisterAcompanhamentoFormClasses();
    orlex::partners::RegisterPartnersFormClasses();
    orlex::banking::RegisterEngineFormClasses();
}

class FormClasses : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        orlex::test::EnsureApplication();
        RegisterEveryFormClass();
    }
    void SetUp() override
    {
        Session = orlex::test::OpenDemoCopy(&Arquivo);
        Database = std::make_unique<TDatabase>();
        Database->SetDatabaseName(QStringLiteral("Data_Base"));
        Database->SetHandle(Session);
        Database->Params()->SetText(QStringLiteral("PATH=") + Arquivo);
        Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
    }
    void TearDown() override
    {
        QApplication::processEvents();
        Database.reset();
    }
    std::shared_ptr<orlex::engine::Connection> Session;
    QString Arquivo;
    std::unique_ptr<TDatabase> Database;
};

// A companion window's layout names the data sources of the window that opens it
// ("F_CepCadastro.DS_Cep"): that window is open while the companion is made, as it is in use.
const QHash<QString, QString> &AbertaAntes()
{
    static const QHash<QString, QString> janelas = {
        {QStringLiteral("TF_Consulta_Acompanhamento_Operacional_Comentarios"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_AcompanhamentoCobranca"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_Titulo_Receber_Novo_Ocorrencia"),
         QStringLiteral("TF_Consulta_Acompanhamento_Operacional")},
        {QStringLiteral("TF_CepCadastroDetalhe"), QStringLiteral("TF_CepCadastro")},
        {QStringLiteral("TF_Unidade_Medida_Detalhe"), QStringLiteral("TF_Unidade_Medida")},
    };
    return janelas;
}

TEST_F(FormClasses, EveryRegisteredClassIsMadeFromItsLayouts)
{
    const QStringList classes = orlex::ui::RegisteredFormClasses();
    ASSERT_FALSE(classes.isEmpty());
    for (const QString &classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        orlex::test::TUiScript script; // a dialog shown while a form is made fails the test
        std::unique_ptr<TForm> dona, form;
        try {
            if (AbertaAntes().contains(classe))
                dona.reset(orlex::ui::CreateRegisteredForm(AbertaAntes().value(classe), nullptr));
            form.reset(orlex::ui::CreateRegisteredForm(classe, nullptr));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ClassName(), classe);
        form.reset();
        dona.reset();
        QApplication::processEvents();
    }
}

TEST_F(FormClasses, ACompanionWithoutItsWindowNamesWhatIsMissing)
{
    // The check above is only worth its table while a layout that names a missing component
    // fails at creation.
    try {
        delete orlex::ui::CreateRegisteredForm(QStringLiteral("TF_CepCadastroDetalhe"), nullptr);
        FAIL() << "made without the list it belongs to";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("F_CepCadastro.DS_Cep")))
            << e.Message().toStdString();
    }
}

TEST_F(FormClasses, EveryLayoutOfTheLibraryBelongsToARegisteredClass)
{
    int layouts = 0;
    for (QDirIterator it(QStringLiteral(":/forms"), {QStringLiteral("*.ui")}); it.hasNext();) {
        const QString classe = it.nextFileInfo().completeBaseName();
        ++layouts;
        EXPECT_TRUE(orlex::ui::IsFormClassRegistered(classe)) << classe.toStdString();
    }
    EXPECT_GT(layouts, 0);
}

TEST_F(FormClasses, AnUnknownNameIsRefusedByName)
{
    try {
        delete orlex::ui::CreateRegisteredForm(QStringLiteral("TF_NaoExiste"), nullptr);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Form class TF_NaoExiste is not registered"));
    }
}

TEST_F(FormClasses, ARegistrationRunAgainKeepsOneEntryPerClass)
{
    const QStringList antes = orlex::ui::RegisteredFormClasses();
    RegisterEveryFormClass();
    EXPECT_EQ(orlex::ui::RegisteredFormClasses(), antes);
    QStringList unicas = antes;
    EXPECT_EQ(unicas.removeDuplicates(), 0);
}

} // namespace
