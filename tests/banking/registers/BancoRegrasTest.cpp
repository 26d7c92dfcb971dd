// The bank register's statements on the demo's data and the engine of the test run (with
// ORLEX_TEST_ENGINE=postgresql a database of its own on the server): the windows' lists opened,
// a bank, a layout and a field row saved through their update objects, the lock, the default
// layout, the column check, the next order, the copy and the delete of a layout with its fields,
// the history kinds and the searches' texts.
#include "banking/registers/BancoRegras.h"
#include "banking/registers/U_Banco.h"
#include "banking/registers/U_Banco_Detalhe.h"
#include "banking/registers/U_Copia_Config_Boleto.h"
#include "banking/registers/U_TipoCodBar.h"
#include "frame/Consultas.h"
#include "frame/U_Registro.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The server's template of its own ("bancos"): the demo of the other kinds is made for another
// day.
void FillDemo(orlex::engine::Connection &c)
{
    // The routines are registered before the schema is created, and the schema before the demo
    // rows that go into its tables.
    orlex::suite::RegisterSuiteRoutines();
    orlex::suite::CreateSuiteSchema(c);
    orlex::suite::DemoOptions options;
    options.RolePassword = QStringLiteral("teste");
    // The user's name is ignored, so each demo user gets the same password.
    options.UserPassword = [](const QString &) { return QStringLiteral("teste"); };
    orlex::suite::FillDemoDatabase(c, options);
}

// Gives each test a database of its own, a session with a user and a company, and the bank list
// opened on it. The tests then call the register's functions and the windows' queries directly,
// without showing a window. Detalhe belongs to Lista and is not freed here.
class RegrasBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        if (orlex::test::OnServer()) {
            // FillDemo is handed over here, not called. This branch registers the routines and
            // creates the schema itself on the connection it opens, while the other branch gets
            // both from calling FillDemo.
            Servidor =
                std::make_unique<orlex::test::ServerDatabase>(QStringLiteral("bancos"), FillDemo);
            orlex::suite::RegisterSuiteRoutines();
            Conexao = Servidor->Open();
            orlex::suite::CreateSuiteSchema(*Conexao);
        } else {
            Conexao = orlex::test::NewSuiteDatabase();
            FillDemo(*Conexao);
        }
        // Takes the user of type 'U' with the lowest positive id, so the session runs under a name
        // that exists in the demo data.
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Conexao->Context().User = usuarios->ValueText(0);
        // The statement is released once the name is read, before the connection is handed to the
        // windows.
        usuarios.reset();
        Conexao->Context().Empresa = 1;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        // The connection has to be in place before the windows are created, since Q_Banco is
        // opened a few lines below.
        Base.SetHandle(Conexao);
        Lista.reset(TF_Banco::Create(nullptr));
        Lista->Q_Banco->Open();
        Detalhe = Lista->F_Banco_Detalhe;
    }
    void TearDown() override
    {
        // The windows go first, while their queries still have a connection, and pending events
        // are run after them. Then an open transaction is undone, the connection is let go, and
        // the server's database is dropped last, when nothing here holds it open.
        Lista.reset();
        QApplication::processEvents();
        if (Base.InTransaction())
            Base.Rollback();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
    }
    // Returns the first column of the first row, or a null QVariant when there is no row. Conta
    // therefore gives 0 both for a count of zero and for an empty result.
    QVariant Valor(const QString &sql)
    {
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
    }
    int Conta(const QString &sql) { return Valor(sql).toInt(); }
    // The query is closed before its parameter is set, so that opening it runs the statement again
    // with the new value.
    static void Abre(TQuery *q, const char *parametro, const QVariant &valor)
    {
        q->Close();
        q->ParamByName(QLatin1String(parametro))->SetValue(valor);
        q->Open();
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    TDatabase Base;
    std::unique_ptr<TF_Banco> Lista;
    TF_Banco_Detalhe *Detalhe = nullptr;
};

// The list, a new bank with its defaults (the remittance number stored as 1), and a change of
// it through the update object.
TEST_F(RegrasBanco, BankSavedThroughTheList)
{
    EXPECT_EQ(Lista->Q_Banco->RecordCount(), 7);
    TQuery *b = Lista->Q_Banco;
    b->Insert();
    b->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(905);
    b->FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Banco de teste"));
    // Clearing removes the default the new row came with. The save has to turn the empty number
    // into 1, as the query below checks.
    b->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->Clear();
    orlex::frame::GravaRegistro(b, nullptr);
    // Joining the columns with '|' checks three of them in one comparison. The blank after "BOM
    // PARA" is part of the stored default.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_INICIAL_REMESSA_PAGFOR || '|' ||"
                                   " DESCRICAO_VENCIMENTO || '|' || LEIAUTE_PAGFOR FROM"
                                   " ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 905"))
                  .toString(),
              QStringLiteral("1|BOM PARA |CNAB 240"));
    b->Edit();
    // The same rule on a change: a 0 typed over the stored 1 is saved as 1 again, so the update
    // follows the insert.
    b->FieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"))->SetAsInteger(0);
    b->FieldByName(QStringLiteral("CODIGO_ISPB"))->SetAsString(QStringLiteral("12345678"));
    orlex::frame::GravaRegistro(b, nullptr);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_INICIAL_REMESSA_PAGFOR || '|' || CODIGO_ISPB"
                                   " FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = 905"))
                  .toString(),
              QStringLiteral("1|12345678"));
}

// The record window's lists of a bank, and the lock.
TEST_F(RegrasBanco, ListsOfABankAndItsLock)
{
    Abre(Detalhe->Q_TipoCodBar, "CODIGO_BANCO", 237);
    EXPECT_EQ(Detalhe->Q_TipoCodBar->RecordCount(), 2);
    Abre(Detalhe->Q_HistConcBanco, "CODIGO_BANCO", 237);
    EXPECT_EQ(Detalhe->Q_HistConcBanco->RecordCount(), 3);
    // The descriptions below are read from the current row, so the test stops here if the history
    // is not found.
    ASSERT_TRUE(Detalhe->Q_HistConcBanco->Locate(QStringLiteral("HISTORICO_CORRESPONDENTE"),
                                                 QStringLiteral("TARIFA")));
    EXPECT_EQ(Detalhe->Q_HistConcBanco->FieldByName(QStringLiteral("DESC_HIST_DEB"))->AsString(),
              QStringLiteral("Tarifa bancária"));
    EXPECT_EQ(Detalhe->Q_HistConcBanco->FieldByName(QStringLiteral("DESC_FORMA_BUSCA"))->AsString(),
              QStringLiteral("Texto Iniciado Por"));
    Abre(Detalhe->Q_ProdutoFinanceiro, "CODIGO_BANCO", 237);
    EXPECT_EQ(Detalhe->Q_ProdutoFinanceiro->RecordCount(), 3);
    EXPECT_TRUE(orlex::banking::BancoHomologado(237));
    EXPECT_FALSE(orlex::banking::BancoHomologado(341));
    // A null bank code, as a new row has, counts as not homologated and raises no error.
    EXPECT_FALSE(orlex::banking::BancoHomologado(QVariant()));
    // 102 is a credit and 201 a debit. An unknown code gives a null value, which a caller can tell
    // from either kind.
    EXPECT_EQ(orlex::banking::TipoHistoricoBancario(102).toString(), QStringLiteral("C"));
    EXPECT_EQ(orlex::banking::TipoHistoricoBancario(201).toString(), QStringLiteral("D"));
    EXPECT_TRUE(orlex::banking::TipoHistoricoBancario(999).isNull());
}

// Layouts and field rows: the default check, the column check, the next order, a field row
// saved through the layout window's update object.
TEST_F(RegrasBanco, LayoutAndFieldRules)
{
    const QVariant bradesco = Valor(QStringLiteral(
        "SELECT ID_TIPO_CODBAR FROM ORLEX_FIN.TIPO_CODBAR WHERE DESCRICAO = 'Boleto Bradesco'"));
    const QVariant febraban = Valor(QStringLiteral(
        "SELECT ID_TIPO_CODBAR FROM ORLEX_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND"
        " DESCRICAO = 'Boleto FEBRABAN'"));
    // The layout passed in is left out of the search. Bank 237's default is "Boleto Bradesco", so
    // another default exists when asking for the FEBRABAN layout but not when asking for the
    // Bradesco one. A null id, meaning a new layout, leaves nothing out. Bank 756 has no default
    // at all.
    EXPECT_TRUE(orlex::banking::ExisteOutroTipoCodBarPadrao(237, febraban));
    EXPECT_FALSE(orlex::banking::ExisteOutroTipoCodBarPadrao(237, bradesco));
    EXPECT_TRUE(orlex::banking::ExisteOutroTipoCodBarPadrao(237, QVariant()));
    EXPECT_FALSE(orlex::banking::ExisteOutroTipoCodBarPadrao(756, QVariant()));
    EXPECT_TRUE(orlex::banking::CampoDaModalidade(QStringLiteral("nosso_numero")));
    EXPECT_FALSE(orlex::banking::CampoDaModalidade(QStringLiteral("NOME")));
    // The next order is 11 although the layout has 15 fields: only the bar-code rows (TIPO 0)
    // count towards it, and their highest order is 10.
    EXPECT_EQ(orlex::banking::ProximaOrdemCampo(bradesco), 11);
    EXPECT_EQ(orlex::banking::QuantidadeCamposTipoCodBar(bradesco), 15);

    Abre(Detalhe->Q_TipoCodBar, "CODIGO_BANCO", 237);
    ASSERT_TRUE(Detalhe->Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), bradesco));
    TF_TipoCodBar *t = Detalhe->F_TipoCodBar;
    // The layout window is used without being opened from its button, so its main table is set and
    // its field query opened by hand.
    t->MainTable = Detalhe->Q_TipoCodBar;
    Abre(t->Q_Config_Boleto, "ID_TIPO_CODBAR", bradesco);
    EXPECT_EQ(t->Q_Config_Boleto->RecordCount(), 15);
    EXPECT_EQ(t->Q_Config_Boleto->FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(),
              QStringLiteral("Código Barra"));
    t->Q_Config_Boleto->Insert();
    // Only the field's name is given. The order is left to the register, and the query below finds
    // the new row at 11, the value ProximaOrdemCampo gave before.
    t->Q_Config_Boleto->FieldByName(QStringLiteral("NOME_CAMPO"))
        ->SetAsString(QStringLiteral("CARTEIRA"));
    orlex::frame::GravaRegistro(t->Q_Config_Boleto, nullptr);
    EXPECT_EQ(Valor(QStringLiteral("SELECT MAX(ORDEM) FROM ORLEX_FIN.CONFIG_BOLETO WHERE"
                                   " CODIGO_BANCO = 237 AND TIPO = 0 AND ID_TIPO_CODBAR = ") +
                    bradesco.toString())
                  .toInt(),
              11);
}

// The copy makes a new layout with the fields, on the destination bank; the delete takes a
// layout and its fields together.
TEST_F(RegrasBanco, CopyAndDeleteOfALayout)
{
    const QVariant itau = Valor(QStringLiteral(
        "SELECT ID_TIPO_CODBAR FROM ORLEX_FIN.TIPO_CODBAR WHERE DESCRICAO = 'Boleto Itaú'"));
    // The copy dialog is created just for its two insert queries and is not shown.
    std::unique_ptr<TF_Copia_Config_Boleto> c(TF_Copia_Config_Boleto::Create(nullptr));
    const QVariant novo =
        orlex::banking::CopiaTipoCodBar(itau, 748, c->Q_InsereTipo, c->Q_InsereCampo);
    ASSERT_FALSE(novo.isNull());
    // The copy keeps the description but not the default flag: the middle 0 means that it does not
    // become the destination bank's default.
    EXPECT_EQ(Valor(QStringLiteral("SELECT DESCRICAO || '|' || CODIGO_BARRA_PADRAO || '|' ||"
                                   " CODIGO_BANCO FROM ORLEX_FIN.TIPO_CODBAR WHERE"
                                   " ID_TIPO_CODBAR = ") +
                    novo.toString())
                  .toString(),
              QStringLiteral("Boleto Itaú|0|748"));
    // The count filters by bank 748 as well as by the new layout, so field rows copied with the
    // source's bank would be missed and the 15 not reached.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO WHERE"
                                   " CODIGO_BANCO = 748 AND ID_TIPO_CODBAR = ") +
                    novo.toString()),
              15);
    // A source layout that does not exist gives a null id, which is how the caller learns that
    // nothing was copied.
    EXPECT_TRUE(
        orlex::banking::CopiaTipoCodBar(999999, 748, c->Q_InsereTipo, c->Q_InsereCampo).isNull());

    Abre(Detalhe->Q_TipoCodBar, "CODIGO_BANCO", 748);
    // The layout copied above has to be the bank's single one, because the delete works on the
    // query's current row.
    ASSERT_EQ(Detalhe->Q_TipoCodBar->RecordCount(), 1);
    orlex::banking::ExcluiTipoCodBarComCampos(Detalhe->Q_TipoCodBar, Detalhe->Q_ExcluiCampos);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR WHERE"
                                   " CODIGO_BANCO = 748")),
              0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO WHERE"
                                   " CODIGO_BANCO = 748")),
              0);
    // The delete ran outside a transaction of the test, so whatever it opened has to be closed by
    // now.
    EXPECT_FALSE(Base.InTransaction());
}

} // namespace
