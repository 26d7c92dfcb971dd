// The title record's statements through the title list's query, on the demo's data and the
// engine of the test run (with ORLEX_TEST_ENGINE=postgresql a database of its own on the
// server): a title inserted, changed and deleted through the list query's cached updates writes
// exactly its row, with the empty money columns as 0, the day columns without their time, the
// agent left NULL, MANUAL by the origin on insert and never changed afterwards, the columns
// written only on insert kept, and the creator and creation moment the database's; the CSV
// export of the listed titles and the reopening of a title under its number with "-1".
#include "receivables/TituloReceberGravacao.h"
#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Classes.h"
#include "receivables/TituloReceberExportacao.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/TituloReceberReabertura.h"
#include "receivables/U_Relatorio_Titulo_Receber_Manual.h"
#include "frame/U_Funcoes.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/OutsideTools.h"
#include "receivables/TituloReceberRegras.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
            Conexao = orlex::test::NewSuiteDatabase();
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

namespace {

// The export's lines: the header as the format has it, each title's fields in order, a field
// with a comma or a quote quoted (RFC 4180), the settlement type followed by ", "; the text in
// the ANSI code page, one byte a character (the euro sign, dashes and curly quotes included).
TEST_F(GravacaoTitulo, CsvExportWritesTheHeaderAndOneQuotedLinePerTitle)
{
    orlex::test::TUiScript script;
    const double chave = NovoTitulo(QStringLiteral("D"));
    Grava();
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATE "
                                    "'2026-04-20', VALOR_RECEBIDO = 150.25, CODIGO_TIPO_BAIXA = 1"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(qint64(chave)),
                     {});
    Reabre(chave);
    struct Caso {
        QString Descricao, Campo;
        QByteArray Bytes; // the field as the file holds it
    };
    for (const Caso &caso :
         {Caso{QStringLiteral("AGRO SUL LTDA"), QStringLiteral("AGRO SUL LTDA"), "AGRO SUL LTDA"},
          Caso{QStringLiteral("AGRO SUL, FILIAL 2"), QStringLiteral("\"AGRO SUL, FILIAL 2\""),
               "\"AGRO SUL, FILIAL 2\""},
          Caso{QStringLiteral("O \"BOM\" GADO"), QStringLiteral("\"O \"\"BOM\"\" GADO\""),
               "\"O \"\"BOM\"\" GADO\""},
          Caso{QStringLiteral("CAFÉ – “BOM” €"), QStringLiteral("CAFÉ – “BOM” €"),
               "CAF\xc9 \x96 \x93" "BOM\x94 \x80"}}) {
        SCOPED_TRACE(caso.Descricao.toStdString());
        Lista->Edit();
        Lista->FieldByName(QStringLiteral("DESCRICAO_TITULO"))->SetAsString(caso.Descricao);
        Regras.MudancaMarca = true; // a change of what is shown only: no rule runs
        Lista->Post();
        Regras.MudancaMarca = false;
        const QString arquivo = ArquivoCsvTitulos(QStringLiteral("titulos-teste-csv"));
        GravaCsvTitulos(Lista.get(), arquivo);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        f.close();
        QFile::remove(arquivo);
        EXPECT_TRUE(conteudo.contains("," + caso.Bytes + ","));
        const QString texto = DecodeAnsi(conteudo);
        const QStringList linhas = texto.split(QStringLiteral("\r\n"));
        ASSERT_EQ(linhas.size(), 3); // header, the title, the empty rest after the last line end
        EXPECT_EQ(linhas[0], QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,"
                                            "Empenho ,Emissão ,Vencimento ,Vencimento Original ,"
                                            "Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie "
                                            "Cobrança "));
        EXPECT_TRUE(conteudo.contains("Esp\xe9"
                                      "cie")); // one byte a letter
        const QString especie = Lista->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString();
        EXPECT_EQ(linhas[1],
                  QStringLiteral("1,%1,%2,NF-77/1,%3,%4,3001,16/03/2026,15/04/2026,"
                                 "15/04/2026,150.25,20/04/2026,150.25,1, %5")
                      .arg(qint64(chave))
                      .arg(especie, caso.Campo, Cliente().toString(),
                           CampoCsv(Lista->FieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))
                                        ->AsString())));
    }
}

TEST(ExportacaoCsvTitulos, FileIsNamedOnceWithItsExtension)
{
    struct Caso {
        QString Escolhido, Esperado;
    };
    for (const Caso &caso :
         {Caso{QStringLiteral("/tmp/x/titulos"), QStringLiteral("/tmp/x/titulos.csv")},
          Caso{QStringLiteral("/tmp/x/titulos.csv"), QStringLiteral("/tmp/x/titulos.csv")},
          Caso{QStringLiteral("/tmp/x/titulos.CSV"), QStringLiteral("/tmp/x/titulos.CSV")},
          Caso{QStringLiteral("/tmp/x/titulos.txt"), QStringLiteral("/tmp/x/titulos.txt.csv")}})
        EXPECT_EQ(ArquivoCsvTitulos(caso.Escolhido), caso.Esperado);
    // a name without a folder goes into the user's private folder
    const QString privado = ArquivoCsvTitulos(QStringLiteral("lista"));
    EXPECT_TRUE(privado.endsWith(QStringLiteral("/lista.csv")));
    EXPECT_EQ(QFileInfo(QFileInfo(privado).absolutePath()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// Reopening title 123 gives a new manual title 123-1, dated today, pointing back to the old
// key, with the old bank number; saving it writes the new row through the list's insert.
TEST_F(GravacaoTitulo, ReopeningAppendsTheTitleUnderItsNumberWithSuffix)
{
    orlex::test::TUiScript script;
    const double antigo = NovoTitulo(QStringLiteral("P"));
    Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("123"));
    Campo("MULTA")->SetAsFloat(2.5);
    Grava();
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = "
                                    "'00012345', DATA_EMISSAO = DATE '2026-01-05'"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(qint64(antigo)),
                     {});
    Reabre(antigo);
    ASSERT_TRUE(ReabreTitulo(Lista.get()));
    ASSERT_EQ(Lista->State(), dsInsert);
    const double novo = Campo("CHAVE")->AsFloat();
    EXPECT_NE(novo, antigo);
    EXPECT_EQ(Campo("NUMERO_TITULO")->AsString(), u"123-1");
    EXPECT_EQ(Campo("SEQUENCIAL_TITULO_ANTERIOR")->AsFloat(), antigo);
    EXPECT_EQ(Campo("ORIGEM")->AsString(), u"D");
    EXPECT_EQ(Campo("DATA_EMISSAO")->AsDateTime(), Hoje);
    EXPECT_EQ(Campo("DATA_REABERTURA")->AsDateTime(), Hoje);
    EXPECT_EQ(Campo("SITUACAO_APROVACAO")->AsString(), u"P");
    Grava();
    auto linha = Linha(novo);
    ASSERT_FALSE(linha->IsEmpty());
    const auto coluna = [&](const char *nome) {
        return linha->FieldByName(QString::fromLatin1(nome));
    };
    EXPECT_EQ(coluna("NUMERO_TITULO")->AsString(), u"123-1");
    EXPECT_EQ(coluna("NUMERO_TITULO_BANCO")->AsString(), u"00012345");
    EXPECT_EQ(coluna("SEQUENCIAL_TITULO_ANTERIOR")->AsFloat(), antigo);
    EXPECT_EQ(coluna("MANUAL")->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(coluna("VALOR")->AsFloat(), 150.25);
    EXPECT_DOUBLE_EQ(coluna("MULTA")->AsFloat(), 2.5);
    EXPECT_EQ(coluna("DATA_EMISSAO")->AsDateTime(), Hoje);
    EXPECT_EQ(coluna("DATA_VENCIMENTO")->AsDateTime(), Hoje + 30);
    EXPECT_EQ(coluna("CODIGO_EMPRESA")->AsInteger(), 1);
    EXPECT_FALSE(coluna("USUARIO_REABERTURA")->AsString().isEmpty());
    // the old title is as it was
    EXPECT_EQ(Linha(antigo)->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), u"123");
    EXPECT_TRUE(script.Shown().empty());
}

} // namespace

namespace {

// A row whose only change is its "Gerar" mark is not written by the save of another row: a
// change another session made to the marked title meanwhile stays, and refuses nothing.
TEST_F(GravacaoTitulo, MarkedRowsAreNotWrittenBySaves)
{
    orlex::test::TUiScript script;
    Lista->First();
    ASSERT_FALSE(Lista->Eof());
    const double marcado = Campo("CHAVE")->AsFloat();
    Regras.MudancaMarca = true;
    Lista->Edit();
    Campo("check")->SetAsInteger(1);
    Lista->Post();
    Regras.MudancaMarca = false;
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = 77.7"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = ") +
                         QString::number(qint64(marcado)),
                     {});
    const double chave = NovoTitulo(QStringLiteral("D"));
    EXPECT_NO_THROW(Grava());
    EXPECT_FALSE(Linha(chave)->IsEmpty());
    EXPECT_DOUBLE_EQ(Linha(marcado)->FieldByName(QStringLiteral("VALOR"))->AsFloat(), 77.7);
}

} // namespace

namespace {

// The single-title report stored as the title's attachment: one row per title, the second PDF
// replacing the first, named "TR" + key + "_" + the server's moment + ".PDF", the file gone from
// the user's folder afterwards; inside the action's open transaction it is undone with it and
// commits nothing; a title not found stores nothing, and on screen says so.
TEST_F(GravacaoTitulo, SingleTitleReportIsStoredOncePerTitle)
{
    orlex::test::TUiScript script;
    const double chave = NovoTitulo(QStringLiteral("D"));
    Campo("NUMERO_TITULO")->SetAsString(QStringLiteral("RT-445"));
    Grava();
    const auto anexos = [&] {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER_ANEXO WHERE"
                                    " SEQUENCIAL_TITULO_RECEBER = ") +
                     QString::number(qint64(chave)))
            .toInt();
    };
    std::unique_ptr<TF_Relatorio_Titulo_Receber_Manual> relatorio(
        TF_Relatorio_Titulo_Receber_Manual::Create(nullptr));
    relatorio->GeraRelatorio(1, Hoje, chave);
    EXPECT_EQ(anexos(), 1);
    EXPECT_FALSE(Base.InTransaction());
    SetNowForTests(Hoje + 11.0 / 24);
    Conexao->Context().Clock = Hoje + 11.0 / 24;
    relatorio->GeraRelatorio(1, Hoje, chave);
    EXPECT_EQ(anexos(), 1);
    auto anexo = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT NOME_RELATORIO, RELATORIO_APROVACAO FROM ORLEX_FIN.TITULO_RECEBER_ANEXO"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :C")});
    anexo->ParamByName(QStringLiteral("C"))->SetAsFloat(chave);
    anexo->Open();
    const QString nome = anexo->Fields(0)->AsString();
    EXPECT_EQ(nome, QStringLiteral("TR%1_16032026_110000.PDF").arg(qint64(chave)));
    const QByteArray pdf = anexo->Fields(1)->AsBytes();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_FALSE(QFile::exists(PegaDiretorioTemp() + nome));
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("r.pdf"));
    {
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
    }
    const QString texto = orlex::test::PdfText(copia);
    for (const char *parte : {"Título a Receber Manual", "RT-445", "TAVROLEN Software", "150,25",
                              "Vencimento Original", "15/04/2026"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
    orlex::test::KeepPicture(orlex::test::PdfToPng(copia, 80), QStringLiteral("titulo-receber-manual"));

    // inside the user action's transaction: undone with it
    Conexao->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER_ANEXO"), {});
    Base.StartTransaction();
    relatorio->GeraRelatorio(1, Hoje, chave);
    EXPECT_TRUE(Base.InTransaction());
    Base.Rollback();
    EXPECT_EQ(anexos(), 0);

    // a title not found
    relatorio->GeraRelatorio(1, Hoje, 987654321);
    EXPECT_TRUE(script.Shown().empty());
    script.Answer(mrOk);
    relatorio->GeraRelatorio(0, Hoje, 987654321);
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Não Existe dados para ser impresso."));
}

} // namespace
