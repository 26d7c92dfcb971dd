// The received cheques' list and record screen on a small fixture (cheque-base.sql): the
// search criteria with the status filter, the status boxes, the reader's packet in the search,
// the insert defaults and the checks before a post, and the record screen's rules.
#include "collection/U_Cheque.h"
#include "collection/U_Cheque_Detalhe.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/TestPaths.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

QString LeTexto(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return QString::fromUtf8(f.readAll());
}

class ChequeTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Conexao = orlex::suite::OpenSuiteDatabase(QStringLiteral(":memory:"));
        Conexao->ExecuteScript(
            LeTexto(orlex::test::TestData(QStringLiteral("collection/cheque-base.sql"))));
        for (int i = 0; i < 4; ++i) // the fixture's cheques took the first keys
            Conexao->Execute(QStringLiteral("SELECT ORLEX_FIN.SQ_CHEQUE_PRE.NEXTVAL FROM DUAL"));
        Conexao->Context().Clock = EncodeDateTime(2027, 1, 10, 9, 0, 0, 0);
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        Lista.reset(TF_Cheque::Create(nullptr));
        orlex::test::ShowActive(Lista.get());
    }
    void TearDown() override
    {
        Lista.reset();
        QApplication::processEvents();
    }
    // The keys the list shows, in order.
    QStringList Chaves()
    {
        QStringList chaves;
        TQuery *q = Lista->Q_Grid;
        for (q->First(); !q->Eof(); q->Next())
            chaves << q->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString();
        return chaves;
    }

    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    orlex::test::TUiScript Script;
    std::unique_ptr<TF_Cheque> Lista;
};

TEST_F(ChequeTela, SearchesByTheCriterionWithinTheStatusFilter)
{
    // On show: "Número Cheque", open cheques not yet due; the one without revenue item is not
    // listed (inner join).
    EXPECT_EQ(Lista->ComboBox1->ItemIndex(), 1);
    EXPECT_EQ(Chaves(), QStringList({"1"}));
    Lista->CheckBox3->SetChecked(true);
    Lista->CheckBox2->SetChecked(true);
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"2", "3", "1"})); // by due date
    Lista->edBanco->SetText(QStringLiteral("237"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"3", "1"}));
    Lista->edCheque->SetText(QStringLiteral("000012"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"1"}));

    // The key 0 lists every cheque of the filter; a key lists its cheque.
    Lista->ComboBox1->SetItemIndex(0);
    Lista->ComboBox1Change(Lista->ComboBox1);
    Lista->Edit1->SetText(QStringLiteral("0"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves().size(), 3);
    Lista->Edit1->SetText(QStringLiteral("2"));
    Lista->Pesquisa();
    EXPECT_EQ(Chaves(), QStringList({"2"}));

    // A CMC-7 line typed with its separators is cleaned and found.
    Lista->ComboBox1->SetItemIndex(2);
    Lista->ComboBox1Change(Lista->ComboBox1);
    Lista->Edit8->SetText(QStringLiteral("<23712345<0180000125>000123456789:"));
    Lista->Pesquisa();
    EXPECT_EQ(Lista->Edit8->Text(), QStringLiteral("237123450180000125000123456789"));
    EXPECT_EQ(Chaves(), QStringList({"1"}));

    // The record query is opened with the same criterion.
    Lista->AbreCheque(2, 1);
    EXPECT_TRUE(Lista->Q_Cheque->IsEmpty());
    Lista->AbreCheque(1, 1);
    EXPECT_EQ(Lista->Q_Cheque->FieldByName(QStringLiteral("BANCO"))->AsString(),
              QStringLiteral("Bradesco"));
}

TEST_F(ChequeTela, ABankCodeThatIsNotANumberFailsTheSearch)
{
    Lista->edBanco->SetText(QStringLiteral("ABC"));
    EXPECT_THROW(Lista->Pesquisa(), EConvertError);
}

TEST_F(ChequeTela, OneStatusBoxStaysMarked)
{
    struct {
        TCheckBox *Limpa;
        TCheckBox *Marcada;
    } casos[] = {{Lista->CheckBox1, Lista->CheckBox2},
                 {Lista->CheckBox2, Lista->CheckBox1},
                 {Lista->CheckBox3, Lista->CheckBox1}};
    for (const auto &c : casos) {
        for (TCheckBox *b : {Lista->CheckBox1, Lista->CheckBox2, Lista->CheckBox3})
            b->SetChecked(b == c.Limpa);
        orlex::test::Click(c.Limpa); // the user clears the only marked box
        EXPECT_FALSE(c.Limpa->Checked());
        EXPECT_TRUE(c.Marcada->Checked());
    }
}

TEST_F(ChequeTela, AReaderPacketFillsTheCriterionAndSearches)
{
    Lista->CheckBox3->SetChecked(true);
    Lista->RecebeLeitura(QStringLiteral("23712345<0180000125>000123456789"));
    EXPECT_EQ(Lista->edBanco->Text(), QStringLiteral("237"));
    EXPECT_EQ(Lista->edAgencia->Text(), QStringLiteral("1234"));
    EXPECT_EQ(Lista->edCheque->Text(), QStringLiteral("000012"));
    EXPECT_EQ(Lista->edConta->Text(), QStringLiteral("345678"));
    EXPECT_EQ(Chaves(), QStringList({"1"}));
    // A bad packet fills nothing.
    Script.Answer(mrOk);
    Lista->RecebeLeitura(QStringLiteral("99912345<0180000125>0001234567"));
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro na leitura do cheque!"));
    EXPECT_EQ(Lista->edBanco->Text(), QStringLiteral("237"));
}

TEST_F(ChequeTela, ANewChequeTakesItsDefaultsAndIsCheckedBeforeItIsPosted)
{
    TQuery *q = Lista->Q_Cheque;
    Lista->AbreCheque(0, 1);
    q->Insert();
    auto campo = [q](const char *nome) { return q->FieldByName(QLatin1String(nome)); };
    EXPECT_EQ(campo("SEQUENCIAL_CHEQUE_PRE")->AsInteger(), 5);
    EXPECT_EQ(campo("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(campo("CODIGO_ESPECIE")->AsString(), QStringLiteral("CHQ"));
    EXPECT_EQ(campo("RAZAO_SOCIAL_LOCAL")->AsString(),
              QStringLiteral("Agropecuária Boa Vista Ltda"));
    EXPECT_DOUBLE_EQ(campo("DATA")->AsFloat(), EncodeDate(2027, 1, 10));
    EXPECT_EQ(campo("CODIGO_INDICE")->AsInteger(), 1);
    EXPECT_EQ(campo("VALOR")->AsFloat(), 0);
    campo("CODIGO_CLIENTE")->SetAsInteger(500);
    campo("VENCIMENTO")->SetAsDateTime(EncodeDate(2027, 2, 1));

    // An expense item, then a currency that is not configured, are refused in that order.
    campo("CODIGO_EMPENHO")->SetAsInteger(20);
    Script.Answer(mrOk);
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' "
                             "ou 'Não Operacionais' !"));
    campo("CODIGO_EMPENHO")->SetAsInteger(10);
    campo("CODIGO_INDICE")->SetAsInteger(9);
    Script.Answer(mrOk);
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Moeda inválida!"));
    EXPECT_EQ(q->State(), dsInsert);

    campo("CODIGO_INDICE")->SetAsInteger(1);
    q->Post();
    EXPECT_EQ(campo("SEQUENCIAL_ESPECIE_TITULO")->AsInteger(), 7);
    EXPECT_EQ(campo("DESCRICAO_INDICE")->AsString(), QStringLiteral("Real"));
    q->ApplyUpdates();
    q->CommitUpdates();
    auto lido = Conexao->Prepare(
        QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, VALOR, CUSTODIA"
                       " FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 5"));
    lido->Reset();
    ASSERT_TRUE(lido->Step());
    EXPECT_EQ(lido->ValueInt64(0), 1);
    EXPECT_EQ(lido->ValueInt64(1), 7);
    EXPECT_EQ(lido->Value(2).toDouble(), 0);
    EXPECT_EQ(lido->ValueInt64(3), 0);
    lido->Reset();
}

TEST_F(ChequeTela, TheRecordScreenChangesTheDueDateAndRefusesABlockedCustomer)
{
    TF_Cheque_Detalhe *tela = Lista->F_Cheque_Detalhe;
    Script.OnModal([&](TForm *) {
        // Being changed: value and customer are read-only, the current due date is not.
        EXPECT_TRUE(tela->E_Valor->ReadOnly());
        EXPECT_FALSE(tela->E_Cliente->Enabled());
        EXPECT_FALSE(tela->E_Vencimento->ReadOnly());
        EXPECT_FALSE(tela->E_Cotacao->Visible()); // national currency
        EXPECT_EQ(tela->L_Empenho->Caption(), QStringLiteral("Empenho"));
        tela->MainTable->FieldByName(QStringLiteral("VENCIMENTO"))
            ->SetAsDateTime(EncodeDate(2027, 2, 20));
        // A blocked customer is refused on leaving the field.
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(502);
        Script.Answer(mrOk);
        EXPECT_THROW(tela->E_ClienteExit(tela->E_Cliente), EAbort);
        EXPECT_EQ(
            Script.Last().Request.Text,
            QStringLiteral("Não é possível realizar esta operação com um cliente bloqueado !"));
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(500);
        // Changing the agent clears the customer; saving without one is refused first.
        tela->E_AgenteExit(tela->E_Agente);
        EXPECT_TRUE(tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->IsNull());
        Script.Answer(mrOk);
        EXPECT_THROW(tela->B_GravaClick(tela->B_Grava), EAbort);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("É necessário selecionar um cliente!"));
        tela->MainTable->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(500);
        tela->B_GravaClick(tela->B_Grava);
    });
    Lista->DBGrid1->SetFocus();
    Lista->B_AlteraClick(Lista->B_Altera);
    auto lido = Conexao->Prepare(QStringLiteral(
        "SELECT VENCIMENTO FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = 1"));
    lido->Reset();
    ASSERT_TRUE(lido->Step());
    EXPECT_DOUBLE_EQ(lido->Value(0).toDouble(), EncodeDate(2027, 2, 20));
    lido->Reset();
}

} // namespace
