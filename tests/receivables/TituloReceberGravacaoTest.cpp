// The title record's statements through the title list's query, on the demo's data and the
// engine of the test run (with ORLEX_TEST_ENGINE=postgresql a database of its own on the
// server): a title inserted, changed and deleted through the list query's cached updates writes
// exactly its row, with the empty money columns as 0, the day columns without their time, the
// agent left NULL, MANUAL by the origin on insert and never changed afterwards, the columns
// written only on insert kept, and the creator and creation moment the database's.
#include "receivables/TituloReceberGravacao.h"
#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/TituloReceberRegras.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace orlex::receivables;

namespace {

const TDateTime Hoje = EncodeDate(2026, 3, 16); // a Monday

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

class GravacaoTitulo : public ::testing::Test {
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
            Conexao = orlex::suite::OpenSuiteDatabase(QStringLiteral(":memory:"));
            FillDemo(*Conexao);
        }
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Usuario = usuarios->ValueText(0);
        usuarios.reset();
        Conexao->Context().User = Usuario;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        SetNowForTests(Hoje + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        Lista = orlex::frame::NovaConsulta(SqlTituloReceber());
        Dono = std::make_unique<TComponent>(nullptr);
        NovaAtualizacaoTitulo(Dono.get(), Lista.get());
        Regras.EmpresaEscolhida = [] { return 1.0; };
        Regras.Liga(Lista.get());
        Reabre(0);
    }
    void TearDown() override
    {
        Lista.reset();
        Dono.reset();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
        SetNowForTests(std::nullopt);
    }

    void Reabre(double chave)
    {
        Lista->Close();
        Lista->SQL()->SetText(SqlTituloReceber().join(u'\n'));
        PesquisaTitulos p;
        p.Empresa = 1;
        p.Chave = chave;
        p.Abertos = p.Liquidados = p.Vencidos = true;
        p.Hoje = Hoje;
        p.Usuario = Usuario;
        PreparaListaTitulos(Lista.get(), p);
        Lista->Open();
    }
    // Post, apply and commit the cache, as the record base's save does.
    void Grava()
    {
        Lista->Post();
        Base.StartTransaction();
        Lista->ApplyUpdates();
        Base.Commit();
        Lista->CommitUpdates();
    }
    TField *Campo(const char *nome) { return Lista->FieldByName(QString::fromLatin1(nome)); }
    QVariant Valor(const QString &sql)
    {
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
    }
    // The row of the title as stored, by column.
    std::unique_ptr<TQuery> Linha(double chave)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT * FROM ORLEX_FIN.TITULO_RECEBER"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")});
        q->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
        q->Open();
        return q;
    }
    // Every other title, whole, in key order: what a write of one title must leave alone.
    QString OutrosTitulos(double chave)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT * FROM ORLEX_FIN.TITULO_RECEBER"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER <> :CHAVE"),
             QStringLiteral(" ORDER BY SEQUENCIAL_TITULO_RECEBER")});
        q->ParamByName(QStringLiteral("CHAVE"))->SetAsFloat(chave);
        q->Open();
        QString texto;
        for (; !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                texto += q->Fields(i)->AsString() + u'|';
            texto += u'\n';
        }
        return texto;
    }
    QVariant Cliente()
    {
        return Valor(QStringLiteral(
            "SELECT MIN(C.CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE C"
            " JOIN ORLEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE E.ATIVA = 1"));
    }
    // A new title that passes the save rules, its money columns other than the value empty.
    double NovoTitulo(const QString &origem)
    {
        Lista->Append();
        const double chave = Campo("CHAVE")->AsFloat();
        Campo("ORIGEM")->SetAsString(origem);
        Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("NF-77/1"));
        Campo("CODIGO_CLIENTE")->SetAsVariant(Cliente());
        Campo("CODIGO_EMPENHO")->SetAsInteger(3001);
        Campo("VALOR")->SetAsFloat(150.25);
        // Due on a Wednesday, typed with a time of day.
        Campo("DATA_VENCIMENTO")->SetAsDateTime(Hoje + 30 + 0.75);
        Campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(Hoje + 30 + 0.5);
        Campo("DATA_DESCONTO")->SetAsDateTime(Hoje + 20 + 0.3);
        Campo("DATA_EMISSAO")->SetAsDateTime(Hoje + 0.4);
        Campo("SEQUENCIAL_ROMANEIO")->SetAsInteger(4411);
        Campo("ID_CONTRATO")->SetAsInteger(12);
        Campo("CODIGO_EMPRESA_ORIGEM")->SetAsInteger(1);
        for (const char *nome :
             {"MULTA", "MORA_DIARIA", "DESCONTO", "VALOR_RECEBIDO", "COMISSAO",
              "TERMO_RESPONSABILIDADE", "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA",
              "VALOR_LUCRO_PERDA", "VALOR_FECHAMENTO_CAMBIO", "CODIGO_REPRESENTANTE"})
            Campo(nome)->Clear();
        return chave;
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Usuario;
    TDatabase Base;
    std::unique_ptr<TComponent> Dono;
    std::unique_ptr<TQuery> Lista;
    RegrasTituloReceber Regras;
};

TEST_F(GravacaoTitulo, InsertWritesTheRowWithItsNullRules)
{
    struct Caso {
        const char *Origem;
        int Manual;
    };
    for (const Caso caso : {Caso{"D", 1}, Caso{"P", 0}}) {
        SCOPED_TRACE(caso.Origem);
        orlex::test::TUiScript script;
        const QString antes = OutrosTitulos(0);
        const double chave = NovoTitulo(QString::fromLatin1(caso.Origem));
        Grava();
        EXPECT_EQ(OutrosTitulos(chave), antes);
        auto linha = Linha(chave);
        ASSERT_FALSE(linha->IsEmpty());
        const auto coluna = [&](const char *nome) {
            return linha->FieldByName(QString::fromLatin1(nome));
        };
        EXPECT_EQ(coluna("CODIGO_EMPRESA")->AsInteger(), 1);
        EXPECT_EQ(coluna("CODIGO_EMPRESA_LOCAL")->AsInteger(), 1);
        EXPECT_EQ(coluna("NUMERO_TITULO")->AsString(), u"NF-77/1");
        EXPECT_EQ(coluna("ORIGEM")->AsString(), QString::fromLatin1(caso.Origem));
        EXPECT_EQ(coluna("MANUAL")->AsInteger(), caso.Manual);
        EXPECT_EQ(coluna("SITUACAO_APROVACAO")->AsString(), u"P");
        EXPECT_EQ(coluna("NUMERO_TITULO_BANCO")->AsString(), u".");
        EXPECT_DOUBLE_EQ(coluna("VALOR")->AsFloat(), 150.25);
        for (const char *nome :
             {"MULTA", "MORA_DIARIA", "DESCONTO", "VALOR_RECEBIDO", "COMISSAO",
              "TERMO_RESPONSABILIDADE", "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA",
              "VALOR_LUCRO_PERDA", "VALOR_FECHAMENTO_CAMBIO"}) {
            SCOPED_TRACE(nome);
            EXPECT_FALSE(coluna(nome)->IsNull());
            EXPECT_EQ(coluna(nome)->AsFloat(), 0);
        }
        EXPECT_TRUE(coluna("CODIGO_REPRESENTANTE")->IsNull());
        EXPECT_EQ(coluna("DATA_VENCIMENTO")->AsDateTime(), Hoje + 30);
        EXPECT_EQ(coluna("DATA_VENCIMENTO_ORIGINAL")->AsDateTime(), Hoje + 30);
        EXPECT_EQ(coluna("DATA_DESCONTO")->AsDateTime(), Hoje + 20);
        EXPECT_EQ(coluna("DATA_EMISSAO")->AsDateTime(), Hoje);
        EXPECT_EQ(coluna("SEQUENCIAL_ROMANEIO")->AsInteger(), 4411);
        EXPECT_EQ(coluna("ID_CONTRATO")->AsInteger(), 12);
        EXPECT_EQ(coluna("CODIGO_EMPRESA_ORIGEM")->AsInteger(), 1);
        EXPECT_EQ(coluna("CODIGO_EMPENHO")->AsInteger(), 3001);
        EXPECT_EQ(coluna("CODIGO_CLIENTE")->AsVariant().toDouble(), Cliente().toDouble());
        // The creator and the moment are the database's.
        EXPECT_EQ(coluna("USUARIO_CRIACAO")->AsString().toUpper(), Usuario.toUpper());
        EXPECT_NEAR(coluna("DATA_CRIACAO")->AsDateTime(), Hoje + 10.0 / 24, 1.0 / 86400);
        EXPECT_TRUE(script.Shown().empty());
    }
}

TEST_F(GravacaoTitulo, UpdateWritesTheRowAndKeepsWhatOnlyTheInsertWrites)
{
    orlex::test::TUiScript script;
    const double chave = NovoTitulo(QStringLiteral("D"));
    Grava();
    Reabre(chave);
    ASSERT_EQ(Lista->RecordCount(), 1);
    const QString antes = OutrosTitulos(chave);
    Lista->Edit();
    Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("NF-77/2"));
    Campo("ORIGEM")->SetAsString(QStringLiteral("P"));
    Campo("VALOR")->Clear();
    Campo("MULTA")->SetAsFloat(3.5);
    Campo("OBSERVACAO")->SetAsString(QStringLiteral("Cliente pediu prorrogação"));
    // On a Saturday: the save writes the business day after it, once.
    Campo("DATA_VENCIMENTO")->SetAsDateTime(EncodeDate(2026, 4, 4) + 0.9);
    // What the statement must not carry into an existing title.
    Campo("MANUAL")->SetAsInteger(0);
    Campo("SEQUENCIAL_ROMANEIO")->SetAsInteger(9999);
    Campo("ID_CONTRATO")->SetAsInteger(99);
    Campo("CODIGO_EMPRESA_ORIGEM")->SetAsInteger(2);
    Grava();
    EXPECT_EQ(OutrosTitulos(chave), antes);
    auto linha = Linha(chave);
    const auto coluna = [&](const char *nome) {
        return linha->FieldByName(QString::fromLatin1(nome));
    };
    EXPECT_EQ(coluna("NUMERO_TITULO")->AsString(), u"NF-77/2");
    EXPECT_EQ(coluna("ORIGEM")->AsString(), u"P");
    EXPECT_FALSE(coluna("VALOR")->IsNull());
    EXPECT_EQ(coluna("VALOR")->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(coluna("MULTA")->AsFloat(), 3.5);
    EXPECT_EQ(coluna("OBSERVACAO")->AsString(), QStringLiteral("Cliente pediu prorrogação"));
    EXPECT_EQ(coluna("DATA_VENCIMENTO")->AsDateTime(),
              orlex::db::VariantToDateTime(
                  Valor(QStringLiteral("SELECT ORLEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1,"
                                       " DATE '2026-04-04') FROM DUAL"))));
    EXPECT_GT(coluna("DATA_VENCIMENTO")->AsDateTime(), EncodeDate(2026, 4, 4));
    EXPECT_EQ(coluna("MANUAL")->AsInteger(), 1);
    EXPECT_EQ(coluna("SEQUENCIAL_ROMANEIO")->AsInteger(), 4411);
    EXPECT_EQ(coluna("ID_CONTRATO")->AsInteger(), 12);
    EXPECT_EQ(coluna("CODIGO_EMPRESA_ORIGEM")->AsInteger(), 1);
    EXPECT_EQ(coluna("USUARIO_CRIACAO")->AsString().toUpper(), Usuario.toUpper());
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(GravacaoTitulo, DeleteRemovesTheRowAlone)
{
    orlex::test::TUiScript script;
    const double chave = NovoTitulo(QStringLiteral("D"));
    Grava();
    Reabre(chave);
    ASSERT_EQ(Lista->RecordCount(), 1);
    const QString antes = OutrosTitulos(chave);
    Lista->Delete();
    Base.StartTransaction();
    Lista->ApplyUpdates();
    Base.Commit();
    Lista->CommitUpdates();
    EXPECT_TRUE(Linha(chave)->IsEmpty());
    EXPECT_EQ(OutrosTitulos(chave), antes);
}

// A second session that changed the title since the list read it: the list's save is refused
// and writes nothing.
TEST_F(GravacaoTitulo, SaveOfATitleAnotherSessionChangedIsRefused)
{
    orlex::test::TUiScript script;
    const double chave = NovoTitulo(QStringLiteral("D"));
    Grava();
    Reabre(chave);
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 99"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(qint64(chave)),
                     {});
    Lista->Edit();
    Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("NF-77/3"));
    Lista->Post();
    Base.StartTransaction();
    EXPECT_THROW(Lista->ApplyUpdates(), EDatabaseError);
    Base.Rollback();
    auto linha = Linha(chave);
    EXPECT_EQ(linha->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), u"NF-77/1");
    EXPECT_EQ(linha->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 99);
}

} // namespace
