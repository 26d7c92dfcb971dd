// The settlement screen on the demo database, as the host's menu opens it: a customer's open
// titles listed at the base date, two of them marked and settled by a bank type in one press
// (their work rows written, the marks cleared by the list run again), and the refusal of a
// type whose letter is not settled here.
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

class TelaRecebimento : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        conexao = orlex::test::OpenDemoCopy();
        usuario = orlex::test::DemoUsers().Users.first().Name;
        conexao->Context().User = usuario;
        conexao->Context().Empresa = 1;
        base.SetDatabaseName(QStringLiteral("Data_Base"));
        base.SetHandle(conexao);
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                        " DESCRICAO, TIPO) VALUES (901, 'BANCO TESTE', 'B')"));
        conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA,"
                                        " DESCRICAO, TIPO) VALUES (902, 'JURIDICO TESTE', 'J')"));
        for (int t : {901, 902})
            conexao->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO,"
                                            " CODIGO_TIPO_BAIXA) VALUES (:U, :T)"),
                             {{QStringLiteral("U"), usuario.toUpper()}, {QStringLiteral("T"), t}});
        F.reset(TF_Recebimento_Titulo::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    void TearDown() override
    {
        F.reset();
        QApplication::processEvents();
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }

    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_Recebimento_Titulo> F;
};

TEST_F(TelaRecebimento, MarkedTitlesOfACustomerAreSettledInOnePress)
{
    const double local = F->Combo_Local->ItemIndex() >= 0 ? 1 : 0;
    ASSERT_EQ(local, 1);
    // the customer with most open titles of the local company
    const double cliente =
        Le(QStringLiteral("SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(*) N"
                          " FROM ORLEX_FIN.V_TITULO_RECEBER_ABERTO WHERE CODIGO_EMPRESA_LOCAL = 1"
                          " AND CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE"
                          " ORDER BY 2 DESC, 1) WHERE ROWNUM = 1"))
            .toDouble();
    ASSERT_GT(cliente, 0);
    F->Combo_Criterio->SetItemIndex(2); // "Cliente"
    F->Combo_CriterioChange(F->Combo_Criterio);
    EXPECT_TRUE(F->E_Codigo->Visible());
    EXPECT_FALSE(F->E_Chave->Visible());
    F->E_Codigo->SetText(QString::number(cliente, 'f', 0));
    F->E_Mes->SetText(QStringLiteral("0"));
    F->B_ExecutaClick(F->B_Executa);
    TQuery *q = F->Q_Titulo_Aberto;
    ASSERT_TRUE(q->Active());
    ASSERT_GE(q->RecordCount(), 2);

    F->E_Tipo_Baixa->SetText(QStringLiteral("901"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    EXPECT_TRUE(F->b_baixar->Enabled());
    EXPECT_EQ(F->L_Tipo_Baixa->Caption(), u"BANCO TESTE");
    TColumn *marca = F->DBGrid1->ColumnByField(QStringLiteral("check"));
    ASSERT_NE(marca, nullptr);
    QVector<double> esperados;
    for (int linha : {2, 1}) {
        q->SetRecNo(linha);
        F->DBGrid1CellClick(marca);
        EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 1);
    }
    for (int linha : {1, 2}) {
        q->SetRecNo(linha);
        EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 1) << linha;
        esperados << q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    }
    q->SetRecNo(3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("check"))->AsInteger(), 0);
    EXPECT_EQ(F->Marcados(), esperados);
    orlex::test::SavePicture(F.get(), QStringLiteral("TF_Recebimento_Titulo_pendentes"));

    // no bank window in this build: the press stops with the notice, its work rows kept
    F->Banco = nullptr;
    {
        orlex::test::TUiScript aviso;
        aviso.Answer(mrOk);
        F->b_baixarClick(F->b_baixar);
        ASSERT_EQ(aviso.Shown().size(), 1u);
        EXPECT_EQ(aviso.Last().Request.Text,
                  u"A baixa deste tipo ainda não está disponível nesta versão.");
    }
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                " WHERE CODIGO_TIPO_BAIXA = 901"))
                  .toInt(),
              2);
    EXPECT_FALSE(conexao->InTransaction());
    // the list was run again: no marks left
    EXPECT_TRUE(F->Marcados().isEmpty());

    // the work-row list of those titles: the open value and the sums beside each row, and an
    // account number typed in it written as that account's key of the settlement's company
    TQuery *lista = F->Q_Recebimento_Titulo;
    orlex::receivables::AbreListaTrabalho(lista, esperados);
    ASSERT_EQ(lista->RecordCount(), 2);
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const QString k =
            lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
        EXPECT_NEAR(
            lista->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat(),
            Le(QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(") + k + u')')
                .toDouble(),
            0.001);
        EXPECT_NEAR(lista->FieldByName(QStringLiteral("ACRESCIMOS"))->AsFloat(),
                    lista->FieldByName(QStringLiteral("ACRESCIMO1"))->AsFloat() +
                        lista->FieldByName(QStringLiteral("ACRESCIMO2"))->AsFloat(),
                    0.001);
    }
    lista->First();
    const double primeiro =
        lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    lista->Edit();
    lista->FieldByName(QStringLiteral("CONTA_CA1"))->SetAsFloat(311001);
    lista->FieldByName(QStringLiteral("CONTA_CD2"))->SetAsFloat(999999); // no such account
    lista->Post();
    lista->ApplyUpdates();
    lista->CommitUpdates();
    const QString onde = QStringLiteral(" FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(primeiro, 'f', 0);
    EXPECT_EQ(Le(QStringLiteral("SELECT CONTA_ACRESCIMO1") + onde).toInt(), 311001);
    EXPECT_TRUE(Le(QStringLiteral("SELECT CONTA_DESCONTO2") + onde).isNull());
    orlex::receivables::AbreListaTrabalho(lista, {});
    EXPECT_TRUE(lista->IsEmpty());

    // a letter not settled here
    orlex::test::TUiScript script;
    script.Answer(mrOk);
    F->E_Tipo_Baixa->SetText(QStringLiteral("902"));
    F->E_Tipo_BaixaExit(F->E_Tipo_Baixa);
    EXPECT_FALSE(F->b_baixar->Enabled());
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(
        script.Last().Request.Text.startsWith(QStringLiteral("Tipo de baixa inválida !\n")));
}

} // namespace
