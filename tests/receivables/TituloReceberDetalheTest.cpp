// The receivable title detail on the demo database, as the list and other screens open it: a
// new title and an existing one from the list's buttons, a title opened read-only by another
// screen, the instalment button's refusal of an empty value, the correspondent panel, and the
// current row read again from the database without writing it.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "receivables/TituloReceberInterface.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class DetalheTitulo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        conexao = orlex::test::OpenDemoCopy();
        conexao->Context().User = orlex::test::DemoUsers().Users.first().Name;
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = pesquisa.get();
        pesquisa5.reset(TF_PesquisaGlobal5::Create(nullptr));
        F_PesquisaGlobal5 = pesquisa5.get();
        lista.reset(TF_Titulo_Receber_Novo::Create(nullptr));
        orlex::test::ShowActive(lista.get());
    }
    void TearDown() override
    {
        lista.reset();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
        QApplication::processEvents();
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    // The first open title of the demo (lowest key).
    double PrimeiroTitulo()
    {
        return Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE DATA_BAIXA IS NULL"))
            .toDouble();
    }

    std::shared_ptr<orlex::engine::Connection> conexao;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
};

TEST_F(DetalheTitulo, TheListOpensANewTitleWithTheInstalmentButtonAndAnOldOneWithout)
{
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(F_Titulo_Receber_Novo_Detalhe, tela);
    EXPECT_EQ(tela->Caption(), QStringLiteral("Detalhes do Título a Receber"));
    bool abriu = false;
    script.OnModal([&](TForm *f) {
        abriu = true;
        EXPECT_EQ(f, tela);
        EXPECT_EQ(tela->MainTable, lista->Q_Titulo_Receber);
        EXPECT_EQ(tela->MainTable->State(), dsInsert);
        EXPECT_TRUE(tela->b_parcela->Enabled());
        EXPECT_EQ(tela->PageControl1->ActivePage(), tela->TabSheet1);
        EXPECT_EQ(tela->lblSituacaoCobranca->Caption(), QStringLiteral("Nenhuma Ação"));
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-detalhe-novo"));
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_NovoClick(lista->B_Novo);
    EXPECT_TRUE(abriu);

    lista->AbreTitulo(PrimeiroTitulo(), 0);
    ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
    abriu = false;
    script.OnModal([&](TForm *) {
        abriu = true;
        EXPECT_EQ(tela->MainTable->State(), dsEdit);
        EXPECT_FALSE(tela->b_parcela->Enabled());
        // No correspondent account on the demo's titles: the panel stays hidden.
        EXPECT_FALSE(tela->Panel_Correspondente->Visible());
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_AlteraClick(lista->B_Altera);
    EXPECT_TRUE(abriu);
}

TEST_F(DetalheTitulo, AnotherScreenOpensTheTitleReadOnlyWithOnlySairEnabled)
{
    const double chave = PrimeiroTitulo();
    IConsultaTituloReceber *consulta = orlex::receivables::ConsultaTituloReceberRegistrada();
    ASSERT_NE(consulta, nullptr) << "registered with the receivables' screens";
    bool abriu = false;
    script.OnModal([&](TForm *f) {
        abriu = true;
        auto *tela = static_cast<TF_Titulo_Receber_Novo_Detalhe *>(f);
        EXPECT_EQ(tela->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat(),
                  chave);
        EXPECT_TRUE(tela->B_Sair->Enabled());
        EXPECT_FALSE(tela->B_Grava->Enabled());
        EXPECT_FALSE(tela->b_parcela->Enabled());
        EXPECT_FALSE(tela->Grava1->Visible());
        EXPECT_EQ(tela->Grava1->ShortCut(), 0);
        EXPECT_FALSE(tela->Novo1->Visible());
        // The data layer refuses an edit too, whatever a control would allow.
        EXPECT_ANY_THROW(tela->MainTable->Edit());
        tela->B_SairClick(tela->B_Sair); // closing asks nothing
    });
    consulta->ConsultaTituloReceber(nullptr, chave);
    EXPECT_TRUE(abriu);
    EXPECT_EQ(script.ModalForms(), std::vector<QString>{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe")});

    // A key that names no title shows no detail.
    script.Answer(mrOk);
    EXPECT_FALSE(orlex::receivables::ConsultaTituloReceber(nullptr, -5));
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Título a receber não encontrado."));
}

TEST_F(DetalheTitulo, InstalmentsRefuseAnEmptyValueWithoutTheGenerator)
{
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    bool gerou = false;
    tela->GeradorParcelas = [&](TF_Titulo_Receber_Novo_Detalhe &) {
        gerou = true;
        return 0.0;
    };
    script.OnModal([&](TForm *) {
        tela->MainTable->FieldByName(QStringLiteral("VALOR"))->Clear();
        script.Answer(mrOk);
        tela->b_parcelaClick(tela->b_parcela);
        EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Valor deve ser digitado !"));
        EXPECT_FALSE(gerou);
        EXPECT_FALSE(tela->gerou_parcela);
        tela->MainTable->Cancel();
        tela->B_SairClick(tela->B_Sair);
    });
    lista->B_NovoClick(lista->B_Novo);
}

TEST_F(DetalheTitulo, ReloadingTheTitleTakesTheStoredRowWithoutWritingIt)
{
    const double chave = PrimeiroTitulo();
    lista->AbreTitulo(chave, 0);
    TF_Titulo_Receber_Novo_Detalhe *tela = lista->Detalhe;
    tela->MainTable = lista->Q_Titulo_Receber;
    conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DESCONTO = 12.34"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                     QString::number(chave, 'f', 0));
    tela->AtualizaTituloReceber();
    TQuery *q = lista->Q_Titulo_Receber;
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DESCONTO"))->AsFloat(), 12.34);
    EXPECT_FALSE(q->UpdatesPending());
    q->Cancel();
}

} // namespace
