// The payable title list "Título a Pagar" on the demo database, on either engine, driven as the
// user does: the window opens on the open titles not yet due, the companies' combo, the status
// boxes and a field's search reopen it, the rows are coloured by state, a picture of it is
// kept, "Altera" opens the detail window, and the buttons of the pieces not installed say so
// instead of failing.
#include "frame/Consultas.h"
#include "payables/TituloPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>
#include <set>

using namespace orlex::payables;

namespace {

const TDateTime Hoje = EncodeDate(2026, 3, 18);

void FillDemoPagar(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    options.Today = Hoje;
    orlex::suite::FillDemoDatabase(c, options);
}

class TelaTituloPagar : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            // a kind of its own: the kind "demo" of other tests is filled on another day
            Servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demopagar"),
                                                                     FillDemoPagar);
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::NewSuiteDatabase();
            FillDemoPagar(*Conexao);
        }
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        const QString usuario = usuarios->ValueText(0); // the manager: every company
        usuarios.reset();
        Conexao->Context().User = usuario;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        SetNowForTests(Hoje + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        RegisterPayablesFormClasses();
    }
    void TearDown() override
    {
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
        SetNowForTests(std::nullopt);
    }
    // The keys the database has under the condition, over every company.
    std::set<qint64> Esperadas(const QString &condicao)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral(
                 "SELECT T.SEQUENCIAL_TITULO_PAGAR FROM ORLEX_FIN.TITULO_PAGAR T WHERE ") +
             condicao});
        if (TParam *hoje = q->Params()->FindParam(QStringLiteral("HOJE")))
            hoje->SetAsDateTime(Hoje);
        q->Open();
        std::set<qint64> chaves;
        for (; !q->Eof(); q->Next())
            chaves.insert(qint64(q->Fields(0)->AsFloat()));
        return chaves;
    }
    static std::set<qint64> Listadas(TQuery *q)
    {
        std::set<qint64> chaves;
        for (q->First(); !q->Eof(); q->Next())
            chaves.insert(
                qint64(q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat()));
        return chaves;
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
};

TEST_F(TelaTituloPagar, OpensSearchesColoursAndSaysWhatIsNotInstalled)
{
    orlex::test::TUiScript script;
    std::unique_ptr<TF_Titulo_Pagar> f(TF_Titulo_Pagar::Create(nullptr));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1366, 768);
    orlex::test::ShowActive(f.get());
    EXPECT_TRUE(script.Shown().empty());
    TQuery *q = f->Q_TituloPagar;
    ASSERT_TRUE(q->Active());
    const auto abertosNaoVencidos =
        Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= :HOJE"));
    ASSERT_FALSE(abertosNaoVencidos.empty());
    EXPECT_EQ(Listadas(q), abertosNaoVencidos);
    // the companies by their texts, "<Todas>" chosen
    EXPECT_EQ(f->Combo_Empresa->Text(), QStringLiteral("<Todas>"));
    EXPECT_TRUE(f->Combo_Empresa->Items().contains(QStringLiteral("<Todas>")));
    EXPECT_EQ(f->EmpresaEscolhida(), 0.0);
    EXPECT_EQ(f->ComboBox1->Text(), CamposPesquisaPagar().at(PesquisaNumeroTitulo));

    // every status box: every title, the overdue ones in red, the others in blue
    f->CheckBox2->SetChecked(true);
    f->CheckBox3->SetChecked(true);
    orlex::test::Click(f->B_Pesquisa);
    EXPECT_EQ(Listadas(q), Esperadas(QStringLiteral("1 = 1")));
    q->First();
    const QString foto = orlex::test::SavePicture(
        f.get(), orlex::test::OnServer() ? QStringLiteral("titulos-pagar-servidor")
                                         : QStringLiteral("titulos-pagar-embutido"));
    EXPECT_GT(QFileInfo(foto).size(), 0);

    // a field and its operator: the value above 1,000
    f->ComboBox1->SetItemIndex(PesquisaValor);
    f->ComboBox1Change(f->ComboBox1);
    f->ComboBox2->SetItemIndex(f->ComboBox2->Items().indexOf(QStringLiteral(">")));
    f->Word_Search->SetText(QStringLiteral("1000"));
    orlex::test::Click(f->B_Pesquisa);
    const auto caros = Esperadas(QStringLiteral("T.VALOR > 1000"));
    ASSERT_FALSE(caros.empty());
    EXPECT_EQ(Listadas(q), caros);

    // a company chosen reopens the same criterion with it
    const int segunda =
        int(f->Combo_Empresa->Items().indexOf(QStringLiteral("<Todas>"))) == 0 ? 1 : 0;
    f->Combo_Empresa->SetItemIndex(segunda);
    f->Combo_EmpresaCloseUp(f->Combo_Empresa);
    EXPECT_NE(f->EmpresaEscolhida(), 0.0);
    EXPECT_EQ(
        Listadas(q),
        Esperadas(
            QStringLiteral("T.VALOR > 1000 AND T.CODIGO_EMPRESA = %1").arg(f->EmpresaEscolhida())));
    EXPECT_TRUE(script.Shown().empty());

    // "Altera" opens the detail window; the list's actions not registered say so
    orlex::payables::RegistraAcoesTituloPagar({});
    f->Combo_Empresa->SetItemIndex(
        int(f->Combo_Empresa->Items().indexOf(QStringLiteral("<Todas>"))));
    f->Combo_EmpresaCloseUp(f->Combo_Empresa);
    QString detalhe;
    script.OnModal([&](TForm *janela) {
        detalhe = janela->ClassName();
        janela->SetModalResult(mrCancel);
    });
    orlex::test::Click(f->B_Altera);
    EXPECT_EQ(detalhe, QStringLiteral("TF_Titulo_Pagar_Detalhe"));
    EXPECT_TRUE(script.Shown().empty());
    script.Answer(mrOk);
    f->b_solicitacaoClick(f->b_solicitacao);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Last().Request.Text,
              QStringLiteral("Esta ação ainda não está disponível nesta instalação."));
    f->Close();
}

} // namespace
