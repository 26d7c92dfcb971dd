// The follow-up desk on the demo's data, on the engine of the test run: the embedded engine in
// memory, or (ORLEX_TEST_ENGINE=postgresql) a database of its own on the server, copied from a
// template filled once per cluster. The same seed and day give the same data on both, so the
// same collector's search lists the same titles and cheques with the same balances.
#include "collection/U_Consulta_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional.h"
#include "collection/U_Relatorio_Acompanhamento_Operacional_Sintetico.h"
#include "collection/U_Notify.h"
#include "platform/db/Fields.h"
#include "tests/support/QueryValue.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/StdCtrls.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

const TDateTime Hoje = EncodeDate(2026, 3, 16);

void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    options.Today = Hoje;
    orlex::suite::FillDemoDatabase(c, options);
}

class AcompanhamentoNoMotor : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            Servidor =
                std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demo"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::NewSuiteDatabase();
            FillDemo(*Conexao);
        }
        // the demo's first collector (its users: the manager, the collectors, the auditor)
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        ASSERT_TRUE(usuarios->Step());
        Cobrador = usuarios->ValueText(0);
        usuarios.reset();
        Conexao->Context().User = Cobrador;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        F.reset(TF_Consulta_Acompanhamento_Operacional::Create(nullptr));
        orlex::test::ShowActive(F.get());
    }
    void TearDown() override
    {
        F.reset();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Cobrador;
    TDatabase Base;
    orlex::test::TUiScript Script;
    std::unique_ptr<TF_Consulta_Acompanhamento_Operacional> F;
};

// The collector searches every due date: the desk lists the titles and cheques of the regions
// the collector follows, each with its open balance, the same on either engine.
TEST_F(AcompanhamentoNoMotor, ListsTheCollectorsTitlesAndCheques)
{
    F->CBCriterio->SetItemIndex(1); // "Período Vencimento"
    F->CBCriterio->OnChange(F->CBCriterio);
    F->cxDateEdit1->SetDate(EncodeDate(2000, 1, 1));
    F->AdrockDateTimeEdit2->SetDate(EncodeDate(2100, 1, 1));
    orlex::test::Click(F->b_Localiza);
    EXPECT_TRUE(Script.Shown().empty()) << Script.Last().Request.Text.toStdString();
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_TRUE(q->Active());
    // the desk as the collector sees it on a laptop's screen, on its first row
    F->SetBounds(0, 0, 1366, 768);
    const QString foto = orlex::test::SavePicture(
        F.get(), orlex::test::OnServer() ? QStringLiteral("acompanhamento-servidor")
                                         : QStringLiteral("acompanhamento-embutido"));
    EXPECT_GT(QFileInfo(foto).size(), 0);
    int titulos = 0, cheques = 0;
    double aberto = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString especie = q->FieldByName(QStringLiteral("ESPECIE"))->AsString();
        (especie == QLatin1String("TIT") ? titulos : cheques) += 1;
        aberto += q->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
        EXPECT_FALSE(q->FieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE"))->AsString().isEmpty());
    }
    // the demo's seed 1 on 16/03/2026
    EXPECT_EQ(titulos, 147);
    EXPECT_EQ(cheques, 16);
    EXPECT_NEAR(aberto, 1133796.87, 0.005);
}

// Both follow-up reports over every due date run on either engine, and the summary's pending
// open value is the detailed report's open value counted once per document.
TEST_F(AcompanhamentoNoMotor, BothReportsHoldTheSameOpenValue)
{
    orlex::collection::TFiltrosAcompanhamento f;
    f.Criterio = 1;
    f.Inicio = EncodeDate(2000, 1, 1);
    f.Fim = EncodeDate(2100, 1, 1);
    f.Data = Hoje;
    std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional> analitico(
        TF_Relatorio_Acompanhamento_Operacional::Create(nullptr));
    analitico->AbreConsulta(f);
    TQuery *a = analitico->Q_Relatorio;
    double aberto = 0;
    int documentos = 0;
    QString anterior;
    for (a->First(); !a->Eof(); a->Next()) {
        const QString chave = a->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString() +
                              u'/' + a->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString();
        if (chave == anterior)
            continue;
        anterior = chave;
        ++documentos;
        aberto += a->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
    }
    EXPECT_GT(documentos, 0);
    std::unique_ptr<TF_Relatorio_Acompanhamento_Operacional_Sintetico> sintetico(
        TF_Relatorio_Acompanhamento_Operacional_Sintetico::Create(nullptr));
    sintetico->AbreConsulta(f, Hoje);
    TQuery *s = sintetico->Q_Relatorio;
    double pendente = 0;
    int pendencias = 0;
    for (s->First(); !s->Eof(); s->Next()) {
        pendente += s->FieldByName(QStringLiteral("TOTAL_ABERTO"))->AsFloat();
        pendencias += s->FieldByName(QStringLiteral("ATRASO_PENDENCIA"))->AsInteger();
    }
    EXPECT_EQ(pendencias, documentos);
    EXPECT_NEAR(pendente, aberto, 0.005);
}

// "&E-mail" over marked titles and cheques of several agents queues, on either engine, one
// notification per agent with its own report attached and the demo's delinquency text.
TEST_F(AcompanhamentoNoMotor, EmailQueuesOneNotificationPerAgentOfTheMarks)
{
    F->CBCriterio->SetItemIndex(1); // "Período Vencimento"
    F->CBCriterio->OnChange(F->CBCriterio);
    F->cxDateEdit1->SetDate(EncodeDate(2000, 1, 1));
    F->AdrockDateTimeEdit2->SetDate(EncodeDate(2100, 1, 1));
    orlex::test::Click(F->b_Localiza);
    TDataSet *q = F->Q_Acompanhamento_Operacional;
    ASSERT_GT(q->RecordCount(), 0);
    QSet<int> agentes;
    int cheques = 0;
    for (int i = 1; i <= q->RecordCount() && (agentes.size() < 3 || cheques == 0); ++i) {
        q->SetRecNo(i);
        const bool cheque = q->FieldByName(QStringLiteral("ESPECIE"))->AsString() != u"TIT";
        if (cheque && cheques > 0)
            continue;
        cheques += cheque ? 1 : 0;
        agentes.insert(q->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->AsInteger());
        q->Edit();
        q->FieldByName(QStringLiteral("SELECIONADO"))->SetAsInteger(1);
        q->Post();
    }
    ASSERT_GT(cheques, 0);
    Script.OnModal([&](TForm *form) {
        auto *n = dynamic_cast<TF_Notify *>(form);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->qryDestinatario->RecordCount(), agentes.size());
        EXPECT_EQ(n->listaAnexos->Count(), agentes.size());
        orlex::test::TUiScript envio;
        envio.Answer(mrYes);
        envio.Answer(mrOk);
        orlex::test::Click(n->btnEnviar);
        EXPECT_EQ(envio.Last().Request.Text, u"Notificações Geradas com Sucesso!");
    });
    orlex::test::Click(F->SpeedButton1);
    const auto conta = [&](const QString &sql) {
        return orlex::test::ValueOf(*Conexao, sql).toInt();
    };
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO WHERE TABELA = 'ORLEX_VEN.ENTIDADE' "
                    "AND ASSUNTO LIKE 'Clientes em atraso - %'"_qs),
              agentes.size());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ORLEX.NOTIFICACAO N WHERE (SELECT COUNT(*) FROM "
                    "ORLEX.NOTIFICACAO_ANEXO A WHERE A.ID_NOTIFICACAO = N.ID_NOTIFICACAO) = 1"_qs),
              agentes.size());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM ORLEX.CLAUSULA_IN WHERE CHAVE = 2"_qs), 1);
}

} // namespace
