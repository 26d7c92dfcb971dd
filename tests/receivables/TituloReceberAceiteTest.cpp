// A receivable title saved end to end on the demo database, as a user drives it: "Novo" on the
// title list, the header and "Documento" typed into their code fields (each left with Tab, so
// its leave check runs), "&Grava", and the row in the database with the new title's defaults and
// the columns the save rules derive; then a save the database refuses at its last step (the
// title's write), which leaves the database as it was and the row in edit with what was typed,
// and goes through once the refused number is corrected.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/SqliteAccess.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/DemoDatabase.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Tela = TF_Titulo_Receber_Novo_Detalhe;

void FillDemo(orlex::engine::Connection &c)
{
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

class AceiteTitulo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        if (orlex::test::OnServer()) {
            servidor = std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("demoaceite"),
                                                                     FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            conexao = servidor->Open();
            orlex::suite::CreateSuiteSchema(*conexao);
            usuario = orlex::test::ValueOf(*conexao, QStringLiteral("SELECT MIN(USERNAME) FROM"
                                                                    " ORLEX_RH.FUNCIONARIO WHERE"
                                                                    " USERNAME = 'PGOMES'"))
                          .toString();
        } else {
            conexao = orlex::test::OpenDemoCopy();
            usuario = orlex::test::DemoUsers().Users.first().Name;
        }
        conexao->Context().User = usuario;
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
        base.SetHandle(nullptr);
        conexao.reset();
        servidor.reset();
    }
    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*conexao, sql); }
    void Executa(const QString &sql) { conexao->Execute(sql); }
    // The database refuses a title numbered "RECUSADO" (a trigger on the embedded database, a
    // check on the server).
    void PlantaRecusa()
    {
        if (orlex::test::OnServer()) {
            Executa(QStringLiteral("ALTER TABLE ORLEX_FIN.TITULO_RECEBER ADD CONSTRAINT"
                                   " CK_TESTE_RECUSA CHECK (NUMERO_TITULO <> 'RECUSADO')"));
            return;
        }
        ASSERT_EQ(sqlite3_exec(orlex::engine::SqliteHandleOf(*conexao),
                               "CREATE TEMP TRIGGER recusa_titulo BEFORE INSERT ON"
                               " \"ORLEX_FIN.TITULO_RECEBER\" WHEN NEW.NUMERO_TITULO = 'RECUSADO'"
                               " BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // Whatever the action left, the detail is closed without saving (a failure must not leave
    // its modal loop running).
    struct Fecha {
        Tela *T;
        ~Fecha()
        {
            if (T->ModalResult() != mrNone)
                return;
            if (T->MainTable->State() != dsBrowse)
                T->MainTable->Cancel();
            T->MainTable->CancelUpdates();
            T->SetModalResult(mrCancel);
        }
    };
    // Types into the emptied edit and leaves it with Tab, as the user does.
    static void Digita(Tela *tela, TWinControl *edit, const QString &texto)
    {
        if (auto *db = dynamic_cast<TCustomDBEdit *>(edit);
            db && db->Field() && !db->Field()->IsNull())
            db->Field()->Clear();
        tela->Widget()->activateWindow();
        edit->SetFocus();
        QApplication::processEvents();
        orlex::test::Type(edit, texto);
        orlex::test::Press(tela, Qt::Key_Tab);
    }
    // What a user types for a new title: customer, revenue item, collection species, number,
    // due date and value, each code left with Tab.
    void PreencheNovo(Tela *t, const QString &numero)
    {
        Digita(t, t->E_NumeroTitulo, numero);
        Digita(t, t->DBEdit2, QString::number(cliente));
        Digita(t, t->DBEdit3, QString::number(empenho));
        Digita(t, t->E_Vencimento, vencimentoTexto);
        Digita(t, t->E_Valor, QStringLiteral("1234,56"));
    }
    int Titulos()
    {
        return Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER")).toInt();
    }
    // The demo's customer of an active partner, a revenue item of a revenue group and a
    // business day ahead as the due date.
    void EscolheDados()
    {
        cliente =
            Le(QStringLiteral(
                   "SELECT MIN(C.CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE C JOIN"
                   " ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE E.ATIVA = 1"))
                .toInt();
        empenho = Le(QStringLiteral(
                         "SELECT MIN(E.CODIGO_EMPENHO) FROM ORLEX_GER.EMPENHO E"
                         " JOIN ORLEX_GER.GRUPO_EMPENHO G"
                         " ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"
                         " WHERE G.TIPO = 'R' AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"))
                      .toInt();
        ASSERT_GT(cliente, 0);
        ASSERT_GT(empenho, 0);
        // the unified chart is off here: the revenue item needs no ledger account
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET PLANO_CONTAS_UNIFICADO = 0"));
        Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 0"));
        Executa(QStringLiteral("DELETE FROM ORLEX_FIS.PARAMETRO_CONTABIL"
                               " WHERE NOME = 'p$dias_emissao_titulo_avulso'"));
        // a Wednesday a year ahead of the workstation's date is a business day
        TDateTime dia = std::floor(Date()) + 365;
        while (DayOfWeek(dia) != 4)
            dia += 1;
        vencimento = dia;
        vencimentoTexto = FormatDateTime(QStringLiteral("ddmmyyyy"), dia);
    }

    std::unique_ptr<orlex::test::ServerDatabase> servidor;
    std::shared_ptr<orlex::engine::Connection> conexao;
    QString usuario;
    TDatabase base;
    std::unique_ptr<TF_PesquisaGlobal> pesquisa;
    std::unique_ptr<TF_PesquisaGlobal5> pesquisa5;
    std::unique_ptr<TF_Titulo_Receber_Novo> lista;
    orlex::test::TUiScript script;
    int cliente = 0, empenho = 0;
    TDateTime vencimento = 0;
    QString vencimentoTexto;
};

TEST_F(AceiteTitulo, ANewTitleTypedInTheDetailIsSavedWithItsDefaultsAndDerivedColumns)
{
    EscolheDados();
    const int antes = Titulos();
    Tela *tela = lista->Detalhe;
    bool abriu = false;
    double chave = 0;
    script.OnModal([&](TForm *) {
        Fecha fecha{tela};
        abriu = true;
        ASSERT_EQ(tela->MainTable->State(), dsInsert);
        chave = tela->MainTable->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
        PreencheNovo(tela, QStringLiteral("ACEITE-1"));
        EXPECT_TRUE(script.Shown().empty()) << script.Last().Request.Text.toStdString();
        orlex::test::SavePicture(tela, QStringLiteral("titulo-receber-aceite-digitado"));
        tela->B_GravaClick(tela->B_Grava);
    });
    lista->B_NovoClick(lista->B_Novo);
    ASSERT_TRUE(abriu);
    EXPECT_FALSE(tela->Visible()) << "a save closes the detail";
    EXPECT_EQ(Titulos(), antes + 1);
    const QString onde =
        QStringLiteral(" FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ") +
        QString::number(chave, 'f', 0);
    auto coluna = [&](const char *nome) {
        return Le(QStringLiteral("SELECT ") + QLatin1String(nome) + onde);
    };
    EXPECT_EQ(coluna("NUMERO_TITULO").toString(), QStringLiteral("ACEITE-1"));
    EXPECT_EQ(coluna("CODIGO_CLIENTE").toInt(), cliente);
    EXPECT_EQ(coluna("CODIGO_EMPENHO").toInt(), empenho);
    EXPECT_DOUBLE_EQ(coluna("VALOR").toDouble(), 1234.56);
    EXPECT_EQ(coluna("CODIGO_EMPRESA").toInt(), 1);
    EXPECT_EQ(coluna("CODIGO_EMPRESA_LOCAL").toInt(), 1);
    EXPECT_EQ(coluna("ORIGEM").toString(), QStringLiteral("D"));
    EXPECT_EQ(coluna("MANUAL").toInt(), 1);
    EXPECT_EQ(coluna("SITUACAO_APROVACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(coluna("NUMERO_TITULO_BANCO").toString(), QStringLiteral("."));
    EXPECT_DOUBLE_EQ(coluna("VALOR_FECHAMENTO_CAMBIO").toDouble(), 0);
    EXPECT_EQ(coluna("CODIGO_INDICE").toInt(),
              Le(QStringLiteral("SELECT CODIGO_INDICE FROM ORLEX_FIS.EMPRESA WHERE"
                                " CODIGO_EMPRESA = 1"))
                  .toInt());
    EXPECT_EQ(coluna("SEQUENCIAL_ESPECIE_TITULO").toInt(),
              Le(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_TITULO FROM ORLEX_FIN.ESPECIE_TITULO"
                                " WHERE CODIGO_ESPECIE = (SELECT MAX(CODIGO_ESPECIE) FROM"
                                " ORLEX_FIN.ESPECIE_TITULO)"))
                  .toInt());
    EXPECT_EQ(std::floor(orlex::db::VariantToDateTime(coluna("DATA_EMISSAO"))), std::floor(Date()));
    EXPECT_EQ(std::floor(orlex::db::VariantToDateTime(coluna("DATA_VENCIMENTO"))), vencimento);
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("DESCRICAO_TITULO"))->AsString(),
              Le(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE"
                                " = ") +
                 QString::number(cliente))
                  .toString());
    EXPECT_FALSE(base.InTransaction());
}

TEST_F(AceiteTitulo, ATitleTheDatabaseRefusesLeavesItAsItWasAndTheRowInEdit)
{
    EscolheDados();
    PlantaRecusa();
    const int antes = Titulos();
    Tela *tela = lista->Detalhe;
    bool abriu = false;
    script.OnModal([&](TForm *) {
        Fecha fecha{tela};
        abriu = true;
        PreencheNovo(tela, QStringLiteral("RECUSADO"));
        EXPECT_ANY_THROW(tela->B_GravaClick(tela->B_Grava));
        EXPECT_EQ(Titulos(), antes);
        EXPECT_FALSE(base.InTransaction());
        EXPECT_TRUE(tela->Visible());
        TDataSet *d = tela->MainTable;
        EXPECT_EQ(d->State(), dsEdit);
        EXPECT_EQ(d->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(),
                  QStringLiteral("RECUSADO"));
        EXPECT_EQ(d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), cliente);
        EXPECT_DOUBLE_EQ(d->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 1234.56);
        // the number corrected, the same row is saved, once
        Digita(tela, tela->E_NumeroTitulo, QStringLiteral("ACEITE-2"));
        tela->B_GravaClick(tela->B_Grava);
    });
    lista->B_NovoClick(lista->B_Novo);
    ASSERT_TRUE(abriu);
    EXPECT_FALSE(tela->Visible()) << "a save closes the detail";
    EXPECT_EQ(Titulos(), antes + 1);
    EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER WHERE"
                                " NUMERO_TITULO = 'ACEITE-2' AND VALOR = 1234.56"))
                  .toInt(),
              1);
}

// The issue date: typed only on a new "Diversos" title while the window of days is set, and
// read-only (button face) once a save found it inside the window, also when the save then fails;
// an existing title's never, and a new one's neither without the window.
TEST_F(AceiteTitulo, TheIssueDateOpensOnlyForANewManualTitleWithItsWindow)
{
    EscolheDados();
    PlantaRecusa();
    Tela *tela = lista->Detalhe;
    auto editavel = [tela] {
        return tela->AdrockDBDateTimeEdit1->Enabled() && !tela->AdrockDBDateTimeEdit1->ReadOnly();
    };
    bool abriu = false;
    script.OnModal([&](TForm *) {
        Fecha fecha{tela};
        abriu = true;
        EXPECT_FALSE(editavel()) << "no window";
    });
    lista->B_NovoClick(lista->B_Novo);
    ASSERT_TRUE(abriu);

    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N)"
                           " VALUES ('p$dias_emissao_titulo_avulso', 5)"));
    abriu = false;
    script.OnModal([&](TForm *) {
        Fecha fecha{tela};
        abriu = true;
        ASSERT_TRUE(editavel());
        EXPECT_EQ(tela->AdrockDBDateTimeEdit1->Color(), clWindow);
        PreencheNovo(tela, QStringLiteral("RECUSADO"));
        EXPECT_ANY_THROW(tela->B_GravaClick(tela->B_Grava));
        EXPECT_TRUE(tela->AdrockDBDateTimeEdit1->ReadOnly());
        EXPECT_EQ(tela->AdrockDBDateTimeEdit1->Color(), clBtnFace);
    });
    lista->B_NovoClick(lista->B_Novo);
    ASSERT_TRUE(abriu);

    const double chave =
        Le(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
                          " WHERE DATA_BAIXA IS NULL"))
            .toDouble();
    ASSERT_GT(chave, 0);
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', MANUAL = 0"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
            QString::number(chave, 'f', 0));
    lista->AbreTitulo(chave, 0);
    ASSERT_FALSE(lista->Q_Titulo_Receber->IsEmpty());
    abriu = false;
    script.OnModal([&](TForm *) {
        Fecha fecha{tela};
        abriu = true;
        EXPECT_FALSE(editavel()) << "an existing title";
    });
    lista->B_AlteraClick(lista->B_Altera);
    EXPECT_TRUE(abriu);
}

} // namespace
