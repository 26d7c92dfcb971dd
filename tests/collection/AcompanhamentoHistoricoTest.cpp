// The follow-up desk's road to the customer history on the collection fixture: the history
// list borrowed unseen with the desk's text for the user, its parameters, the detail shown
// whatever the text found (a stand-in registered under the detail's name), the error text of a
// failed opening, and nothing of the list left behind.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Historico_Cliente.h"
#include "platform/rtl/DateUtils.h"
#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/collection/HistoricoClienteSubstituto.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

using orlex::test::TUiScript;

namespace {

class AcompanhamentoHistorico : public TCobrancaTestDatabase {
protected:
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        TF_Historico_Cliente_Detalhe_Substituto::Registra();
        TCobrancaTestDatabase::SetUp();
        F = TF_Consulta_Acompanhamento_Operacional::Create(nullptr);
        orlex::test::ShowActive(F);
    }
    void TearDown() override
    {
        delete F;
        TCobrancaTestDatabase::TearDown();
    }
    // Criterion "Dias Vencimento" 0 to 999 days before today, then the current row on the
    // customer's first document.
    void Pesquisa()
    {
        F->CBCriterio->SetItemIndex(0);
        F->CBCriterioChange(F->CBCriterio);
        F->CurrencyEdit1->SetValue(0);
        F->CurrencyEdit2->SetValue(999);
        F->AdrockDateTimeEdit1->SetDate(EncodeDate(2024, 5, 10));
        orlex::test::Click(F->b_Localiza);
    }
    void VaiPara(int cliente)
    {
        ASSERT_TRUE(
            F->Q_Acompanhamento_Operacional->Locate(QStringLiteral("CODIGO_CLIENTE"), cliente));
    }
    int ListasVivas() const
    {
        int n = 0;
        for (int i = 0; i < F->ComponentCount(); ++i)
            n += dynamic_cast<TF_Historico_Cliente *>(F->Components(i)) != nullptr;
        return n;
    }

    TF_Consulta_Acompanhamento_Operacional *F = nullptr;
};

// The detail shows the row's customer through the user's text (its regions) and every
// parameter of the road; the list and its detail go with the click.
TEST_F(AcompanhamentoHistorico, HistoryOpensTheRowsCustomerAndLeavesNothingBehind)
{
    EXPECT_FALSE(F->btnHistorico->Enabled());
    Pesquisa();
    EXPECT_TRUE(F->btnHistorico->Enabled());
    VaiPara(100);
    const int criados = TF_Historico_Cliente_Detalhe_Substituto::Criados;
    const int destruidos = TF_Historico_Cliente_Detalhe_Substituto::Destruidos;
    QStringList clientes;
    QString sql;
    QStringList parametros;
    TUiScript script;
    script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Substituto *>(f);
        ASSERT_NE(d, nullptr);
        clientes = d->Clientes();
        auto *q = dynamic_cast<TQuery *>(d->MainTable);
        ASSERT_NE(q, nullptr);
        sql = q->SQL()->Text();
        for (const char *p : {"DIA_FINAL", "DIA_INICIAL", "DIAS_ATRASO", "REGIAO_VENDA",
                              "REPRESENTANTE", "TIPO_MOTIVO", "TIPO_BLOQUEIO", "CHAVE"})
            parametros << QLatin1String(p) + u'=' +
                              q->ParamByName(QLatin1String(p))->Value().toString();
        EXPECT_EQ(d->Empresa.toInt(), 1);
        f->SetModalResult(mrOk);
    });
    orlex::test::Click(F->btnHistorico);
    EXPECT_EQ(script.ModalForms().size(), 1u);
    EXPECT_EQ(clientes, QStringList{u"100"_qs});
    EXPECT_TRUE(sql.contains(u"/*+RULE*/"));
    EXPECT_TRUE(sql.contains(u"/*PRG# 3498*/"));
    EXPECT_TRUE(sql.contains(u"REGIAO_USUARIO"));
    EXPECT_EQ(parametros,
              (QStringList{u"DIA_FINAL=0"_qs, u"DIA_INICIAL=0"_qs, u"DIAS_ATRASO=0"_qs,
                           u"REGIAO_VENDA=0"_qs, u"REPRESENTANTE=0"_qs, u"TIPO_MOTIVO=0"_qs,
                           u"TIPO_BLOQUEIO=T"_qs, u"CHAVE=100"_qs}));
    EXPECT_EQ(TF_Historico_Cliente_Detalhe_Substituto::Criados, criados + 1);
    EXPECT_EQ(TF_Historico_Cliente_Detalhe_Substituto::Destruidos, destruidos + 1);
    EXPECT_EQ(ListasVivas(), 0);
}

// A customer outside the user's regions, or without an agent serving its own region, gets the
// detail on an empty query and no message; a user who sees every region gets the other text.
TEST_F(AcompanhamentoHistorico, TheTextFollowsTheUsersRightAndTheDetailOpensEvenEmpty)
{
    // 100's only agent is now 3, who serves region 2 and not 100's region 1.
    Executa(
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 100"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE,"
                           " CODIGO_REPRESENTANTE) VALUES (100, 3)"));
    Pesquisa();
    struct Caso {
        int visualizar;
        int cliente;
        QStringList clientes;
    };
    const Caso casos[] = {
        {0, 100, {}},
        {0, 102, {u"102"_qs}}, // agent 2 serves region 1
        {1, 100, {}},
        {1, 102, {u"102"_qs}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = :V"
                               " WHERE USERNAME = 'MSILVA'"),
                {{QStringLiteral("V"), c.visualizar}});
        VaiPara(c.cliente);
        QStringList clientes{u"?"_qs};
        QString sql;
        TUiScript script;
        script.OnModal([&](TForm *f) {
            auto *d = dynamic_cast<TF_Historico_Cliente_Detalhe_Substituto *>(f);
            clientes = d->Clientes();
            sql = dynamic_cast<TQuery *>(d->MainTable)->SQL()->Text();
            f->SetModalResult(mrOk);
        });
        F->btnHistoricoClick(F->btnHistorico);
        EXPECT_EQ(clientes, c.clientes);
        EXPECT_EQ(sql.contains(u"REGIAO_USUARIO"), c.visualizar != 1);
        EXPECT_TRUE(script.Shown().empty());
    }
}

TEST_F(AcompanhamentoHistorico, AFailedOpeningNamesTheQueryAndReleasesTheList)
{
    Pesquisa();
    VaiPara(100);
    Executa(QStringLiteral("DROP TABLE ORLEX_VEN.HISTORICO_LIMITE_CREDITO_RPL"));
    const int destruidos = TF_Historico_Cliente_Detalhe_Substituto::Destruidos;
    TUiScript script;
    try {
        F->btnHistoricoClick(F->btnHistorico);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().startsWith(u"Erro ao abrir F_Historico_Cliente.Q_Cliente. Erro: "))
            << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), 52);
    }
    EXPECT_TRUE(script.ModalForms().empty());
    EXPECT_EQ(ListasVivas(), 0);
    EXPECT_EQ(TF_Historico_Cliente_Detalhe_Substituto::Destruidos, destruidos + 1);
}

} // namespace
