// The receivable title list's query on the demo's data, on the engine of the test run (the
// embedded engine in memory, or with ORLEX_TEST_ENGINE=postgresql a database of its own on the
// server): each search finds the titles that a plain query of the title table picks by the same
// rule, the opener's key wins over the status boxes, bad words raise the conversion error, and
// the grid's sort reaches the query only through the list of sortable columns.
#include "frame/Consultas.h"
#include "frame/U_ClausulasSQL.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/TituloReceberLista.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "platform/report/QuickRpt.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/UiTest.h"
#include "tests/support/SuiteScratch.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace orlex::receivables;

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

using Chaves = std::set<qint64>;

class ListaTitulos : public ::testing::Test {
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
        // the demo's manager
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Usuario = usuarios->ValueText(0);
        usuarios.reset();
        Conexao->Context().User = Usuario;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);
        Lista = orlex::frame::NovaConsulta(SqlTituloReceber());
        Template = Lista->SQL()->Text();
    }
    void TearDown() override
    {
        Lista.reset();
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
    }

    PesquisaTitulos Pesquisa() const
    {
        PesquisaTitulos p;
        p.Hoje = Hoje;
        p.Usuario = Usuario;
        return p;
    }
    // The keys the list finds, in the list's order.
    QVector<qint64> Abre(const PesquisaTitulos &p)
    {
        Lista->Close();
        Lista->SQL()->SetText(Template);
        PreparaListaTitulos(Lista.get(), p);
        Lista->Open();
        QVector<qint64> chaves;
        for (Lista->First(); !Lista->Eof(); Lista->Next())
            chaves << qint64(Lista->FieldByName(QStringLiteral("CHAVE"))->AsFloat());
        return chaves;
    }
    Chaves Encontra(const PesquisaTitulos &p)
    {
        const QVector<qint64> v = Abre(p);
        return Chaves(v.begin(), v.end());
    }
    // The keys of the titles of the companies the user may use that a plain condition on the
    // title (T) and its customer (C) picks; :HOJE is the demo's day.
    Chaves Esperadas(const QString &condicao)
    {
        auto q = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER T"
                            " LEFT JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                            " WHERE T.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM"
                            " ORLEX.EMPRESAS_PERMITIDAS) AND (") +
             condicao + QStringLiteral(")")});
        if (TParam *hoje = q->Params()->FindParam(QStringLiteral("HOJE")))
            hoje->SetAsDateTime(Hoje);
        q->Open();
        Chaves chaves;
        for (; !q->Eof(); q->Next())
            chaves.insert(qint64(q->Fields(0)->AsFloat()));
        return chaves;
    }
    QString Texto(const QString &sql)
    {
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->Fields(0)->AsString();
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Usuario;
    TDatabase Base;
    std::unique_ptr<TQuery> Lista;
    QString Template;
};

// The status boxes: each of the seven combinations finds the titles of its rule.
TEST_F(ListaTitulos, StatusBoxesFindTheTitlesOfTheirRule)
{
    struct Caso {
        bool Abertos, Liquidados, Vencidos;
        const char *Condicao;
    };
    const Caso casos[] = {
        {true, false, false, "T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= :HOJE"},
        {true, true, false, "T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL"},
        {true, false, true, "T.DATA_BAIXA IS NULL"},
        {false, true, false, "T.DATA_BAIXA IS NOT NULL"},
        {false, true, true, "T.DATA_VENCIMENTO < :HOJE"},
        {false, false, true, "T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO < :HOJE"},
        {true, true, true, "1 = 1"},
    };
    for (const Caso &c : casos) {
        PesquisaTitulos p = Pesquisa();
        p.Abertos = c.Abertos;
        p.Liquidados = c.Liquidados;
        p.Vencidos = c.Vencidos;
        const Chaves esperadas = Esperadas(QString::fromLatin1(c.Condicao));
        EXPECT_FALSE(esperadas.empty()) << c.Condicao;
        EXPECT_EQ(Encontra(p), esperadas) << c.Condicao;
    }
    // only "Vencidos": a settled title whose due date is past is not listed; with "Liquidados"
    // too it is
    const Chaves liquidadosVencidos =
        Esperadas(QStringLiteral("T.DATA_BAIXA IS NOT NULL AND T.DATA_VENCIMENTO < :HOJE"));
    ASSERT_FALSE(liquidadosVencidos.empty());
    const qint64 um = *liquidadosVencidos.begin();
    PesquisaTitulos p = Pesquisa();
    p.Abertos = false;
    p.Vencidos = true;
    EXPECT_EQ(Encontra(p).count(um), 0u);
    p.Liquidados = true;
    EXPECT_EQ(Encontra(p).count(um), 1u);
}

// The criteria of the search's columns, each with its operator and case, on the demo's titles.
TEST_F(ListaTitulos, ColumnCriteriaFindTheirTitles)
{
    // a title of the demo to search by: the first open one of company 1 by key
    auto q = orlex::frame::NovaConsulta(
        {QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.VALOR,"
                        " T.CODIGO_CLIENTE, C.RAZAO_SOCIAL FROM ORLEX_FIN.TITULO_RECEBER T"
                        " JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                        " WHERE T.CODIGO_EMPRESA = 1 ORDER BY T.SEQUENCIAL_TITULO_RECEBER")});
    q->Open();
    ASSERT_FALSE(q->Eof());
    const qint64 chave = qint64(q->Fields(0)->AsFloat());
    const QString numero = q->Fields(1)->AsString();
    const double valor = q->Fields(2)->AsFloat();
    const qint64 cliente = qint64(q->Fields(3)->AsFloat());
    const QString razao = q->Fields(4)->AsString();
    q.reset();
    const QString nota = numero.left(6); // "010234/2": the invoice part
    struct Caso {
        int Coluna;
        const char *Operador;
        QString Palavra;
        CaixaPesquisa Caixa;
        QString Condicao;
    };
    const Caso casos[] = {
        {PesquisaNumeroTitulo, "Contendo", nota, CaixaPesquisa::Maiusculas,
         QStringLiteral("T.NUMERO_TITULO LIKE '%%1%'").arg(nota)},
        {PesquisaNumeroTitulo, "Iniciado", nota, CaixaPesquisa::Maiusculas,
         QStringLiteral("T.NUMERO_TITULO LIKE '%1%'").arg(nota)},
        {PesquisaNumeroTitulo, "Finalizado", QStringLiteral("/3"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.NUMERO_TITULO LIKE '%/3'")},
        {PesquisaNumeroTitulo, "=", QStringLiteral(" %1 ").arg(numero), CaixaPesquisa::Identico,
         QStringLiteral("T.NUMERO_TITULO = '%1'").arg(numero)},
        {PesquisaChave, "=", QString::number(chave), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER = %1").arg(chave)},
        {PesquisaChave, "<=", QString::number(chave + 5), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER <= %1").arg(chave + 5)},
        {PesquisaValor, ">", QStringLiteral("10000,5"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.VALOR > 10000.5")},
        {PesquisaValor, "=", QString::number(valor, 'f', 2).replace(u'.', u','),
         CaixaPesquisa::Maiusculas, QStringLiteral("T.VALOR = %1").arg(valor, 0, 'f', 2)},
        {PesquisaDataVencimento, ">=", QStringLiteral("16/03/2026"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.DATA_VENCIMENTO >= :HOJE")},
        {PesquisaDataEmissao, "<", QStringLiteral("16/03/2026"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.DATA_EMISSAO < :HOJE")},
        {PesquisaFavorecido, "Iniciado", razao.left(5).toLower(), CaixaPesquisa::Identico,
         QStringLiteral("1 = 0")},
        {PesquisaFavorecido, "Iniciado", razao.left(5), CaixaPesquisa::Identico,
         QStringLiteral("C.RAZAO_SOCIAL LIKE '%1%'").arg(razao.left(5))},
        {PesquisaCodigoCliente, "=", QString::number(cliente), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.CODIGO_CLIENTE = %1").arg(cliente)},
        {PesquisaCodigoCliente, "Contendo", QString::number(cliente), CaixaPesquisa::Maiusculas,
         QStringLiteral("TO_CHAR(T.CODIGO_CLIENTE) LIKE '%%1%'").arg(cliente)},
        {PesquisaCodigoEspecie, "=", QStringLiteral("dm"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.SEQUENCIAL_ESPECIE_TITULO IN (SELECT SEQUENCIAL_ESPECIE_TITULO FROM"
                        " ORLEX_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DM')")},
        // the demo has no boleto yet: every title is "Não"
        {PesquisaBoletoGerado, "=", QStringLiteral("NAO"), CaixaPesquisa::Minusculas,
         QStringLiteral("1 = 1")},
        {PesquisaBoletoGerado, "=", QStringLiteral("sim"), CaixaPesquisa::Maiusculas,
         QStringLiteral("1 = 0")},
        // a bordereau or sales order that is not a number searches for 0
        {PesquisaBordero, "=", QStringLiteral("abc"), CaixaPesquisa::Maiusculas,
         QStringLiteral("T.SEQUENCIAL_BORDERO = 0")},
        {PesquisaOrdemVenda, "=", QStringLiteral("abc"), CaixaPesquisa::Maiusculas,
         QStringLiteral("1 = 0")},
        // a blank word is no criterion
        {PesquisaChave, "=", QStringLiteral("  "), CaixaPesquisa::Maiusculas,
         QStringLiteral("1 = 1")},
    };
    for (const Caso &c : casos) {
        PesquisaTitulos p = Pesquisa();
        p.Abertos = p.Liquidados = p.Vencidos = true;
        p.Coluna = c.Coluna;
        p.Operador = QString::fromUtf8(c.Operador);
        p.Palavra = c.Palavra;
        p.Caixa = c.Caixa;
        const Chaves esperadas = Esperadas(c.Condicao);
        if (c.Condicao != QLatin1String("1 = 0") && c.Coluna != PesquisaBordero) {
            EXPECT_FALSE(esperadas.empty()) << c.Condicao.toStdString();
        }
        EXPECT_EQ(Encontra(p), esperadas)
            << ColunasPesquisaTitulo()[c.Coluna].toStdString() << " " << c.Operador << " "
            << c.Palavra.toStdString();
    }
}

// The period column: due dates between the two days, with the status boxes still applied.
TEST_F(ListaTitulos, DueDatePeriodKeepsTheStatusBoxes)
{
    PesquisaTitulos p = Pesquisa();
    p.Coluna = PesquisaPeriodoVencimento;
    p.DataInicial = Hoje + 0.7; // times of day are dropped
    p.DataFinal = Hoje + 30.2;
    EXPECT_EQ(Encontra(p),
              Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO BETWEEN"
                                       " :HOJE AND :HOJE + 30")));
}

// An opener's key gets that title whatever the status boxes and the word; a user who sees only
// his own titles gets it only when he created it; a company choice narrows the list.
TEST_F(ListaTitulos, OpenerKeyUserRestrictionAndCompany)
{
    const Chaves liquidados = Esperadas(QStringLiteral("T.DATA_BAIXA IS NOT NULL"));
    ASSERT_FALSE(liquidados.empty());
    const qint64 chave = *liquidados.begin();
    PesquisaTitulos p = Pesquisa();
    p.Chave = double(chave);
    p.Abertos = true; // "Abertos" alone would not list a settled title
    p.Coluna = PesquisaNumeroTitulo;
    p.Palavra = QStringLiteral("nada assim");
    EXPECT_EQ(Abre(p), QVector<qint64>{chave});
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("P_CHAVE"))->AsFloat(), double(chave));

    const QString criador = Texto(
        QStringLiteral("SELECT USUARIO_CRIACAO FROM ORLEX_FIN.TITULO_RECEBER WHERE "
                       "SEQUENCIAL_TITULO_RECEBER = %1").arg(chave));
    p.SoTitulosDoUsuario = true;
    p.Usuario = criador + QStringLiteral("  ");
    EXPECT_EQ(Abre(p), QVector<qint64>{chave});
    p.Usuario = QStringLiteral("OUTRO_USUARIO");
    EXPECT_TRUE(Abre(p).isEmpty());

    PesquisaTitulos r = Pesquisa();
    r.Abertos = r.Liquidados = r.Vencidos = true;
    r.SoTitulosDoUsuario = true;
    r.Usuario = criador;
    EXPECT_EQ(Encontra(r), Esperadas(QStringLiteral("T.USUARIO_CRIACAO = '%1'").arg(criador)));

    PesquisaTitulos e = Pesquisa();
    e.Abertos = e.Liquidados = e.Vencidos = true;
    e.Empresa = 2;
    const Chaves daEmpresa = Esperadas(QStringLiteral("T.CODIGO_EMPRESA = 2"));
    EXPECT_FALSE(daEmpresa.empty());
    EXPECT_EQ(Encontra(e), daEmpresa);
}

// A word that does not convert on a number or date column raises the conversion error, and
// an operator the column does not offer is refused.
TEST_F(ListaTitulos, BadWordsRaiseTheConversionError)
{
    const std::pair<int, const char *> casos[] = {
        {PesquisaChave, "abc"},
        {PesquisaNotaSaida, "12a"},
        {PesquisaValor, "dez"},
        {PesquisaDataVencimento, "31/02/2026"},
        {PesquisaDataBaixa, "ontem"},
    };
    for (const auto &[coluna, palavra] : casos) {
        PesquisaTitulos p = Pesquisa();
        p.Coluna = coluna;
        p.Operador = QStringLiteral("=");
        p.Palavra = QString::fromLatin1(palavra);
        Lista->SQL()->SetText(Template);
        EXPECT_THROW(PreparaListaTitulos(Lista.get(), p), EConvertError) << palavra;
    }
    PesquisaTitulos p = Pesquisa();
    p.Coluna = PesquisaChave;
    p.Operador = QStringLiteral("Contendo");
    p.Palavra = QStringLiteral("1");
    Lista->SQL()->SetText(Template);
    EXPECT_THROW(PreparaListaTitulos(Lista.get(), p), EDatabaseError);
}

// The grid's sort: the list comes ordered by it, and clearing it returns the template's order;
// a name outside the sortable columns never reaches the query.
TEST_F(ListaTitulos, GridSortOrdersTheListThroughTheWhitelist)
{
    PesquisaTitulos p = Pesquisa();
    p.Abertos = p.Liquidados = p.Vencidos = true;
    const QVector<qint64> semOrdem = Abre(p);
    p.Ordenacao = OrdenacaoDaGrade({{QStringLiteral("valor"), true}, {QStringLiteral("CHAVE"), false}});
    EXPECT_EQ(p.Ordenacao, QStringLiteral("VALOR DESC ,CHAVE ASC"));
    Abre(p);
    EXPECT_TRUE(Lista->SQL()->Text().contains(QStringLiteral(" ORDER BY VALOR DESC ,CHAVE ASC  ")));
    double anterior = 1e18;
    int linhas = 0;
    for (Lista->First(); !Lista->Eof(); Lista->Next(), ++linhas) {
        const double v = Lista->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        EXPECT_LE(v, anterior);
        anterior = v;
    }
    EXPECT_EQ(linhas, semOrdem.size());
    p.Ordenacao = OrdenacaoDaGrade({});
    EXPECT_TRUE(p.Ordenacao.isEmpty());
    EXPECT_EQ(Abre(p), semOrdem);

    for (const char *campo : {"VALOR; DELETE FROM ORLEX_FIN.TITULO_RECEBER", "1", "check",
                              "VALOR DESC", "T.VALOR"})
        EXPECT_THROW(OrdenacaoDaGrade({{QString::fromLatin1(campo), false}}), EDatabaseError)
            << campo;
    // nor does a sort expression written by hand
    for (const char *ordem : {"VALOR ASC; DELETE FROM ORLEX_FIN.TITULO_RECEBER", "(SELECT 1) ASC",
                              "VALOR", "VALOR ASC,", "1 DESC "}) {
        p.Ordenacao = QString::fromLatin1(ordem);
        Lista->SQL()->SetText(Template);
        EXPECT_THROW(PreparaListaTitulos(Lista.get(), p), EDatabaseError) << ordem;
    }
}

// The display formats after the list opens: money to the cent, rates to four places.
TEST_F(ListaTitulos, DisplayFormatsOfMoneyAndRates)
{
    PesquisaTitulos p = Pesquisa();
    p.Abertos = p.Liquidados = p.Vencidos = true;
    p.Coluna = PesquisaValor;
    p.Operador = QStringLiteral(">");
    p.Palavra = QStringLiteral("1000");
    p.Ordenacao = OrdenacaoDaGrade({{QStringLiteral("VALOR"), false}});
    ASSERT_FALSE(Abre(p).isEmpty());
    FormataColunasLista(Lista.get());
    for (const QString &nome : ColunasMonetariasLista())
        EXPECT_EQ(Lista->FieldByName(nome)->DisplayFormat(), QStringLiteral(",0.00")) << nome.toStdString();
    for (const QString &nome : ColunasTaxasLista())
        EXPECT_EQ(Lista->FieldByName(nome)->DisplayFormat(), QStringLiteral(",0.0000")) << nome.toStdString();
    Lista->First();
    const double valor = Lista->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("VALOR"))->DisplayText(),
              FormatFloat(QStringLiteral(",0.00"), valor));
    EXPECT_TRUE(Lista->FieldByName(QStringLiteral("VALOR"))->DisplayText().contains(u','));
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("MORA_DIARIA"))->DisplayText(),
              QStringLiteral("0,0333"));
    // the demo's titles are in the national currency: what is open is the value less what
    // was received, to the cent
    EXPECT_NEAR(Lista->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat(),
                valor - Lista->FieldByName(QStringLiteral("VALOR_RECEBIDO"))->AsFloat(), 0.001);
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("GERADO"))->AsString(), QString::fromUtf8("Não"));
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"))->AsString(),
              QStringLiteral("Aprovado"));
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("SITUACAO_APROVA"))->AsString(), QStringLiteral("A"));
    EXPECT_EQ(Lista->FieldByName(QStringLiteral("check"))->AsInteger(), 0);
}

// The texts of the search without a database: the status matrix, the operators, the word of
// "Boleto Gerado", the ordering marker.
TEST(ListaTitulosTexto, StatusOperatorsWordAndMarker)
{
    struct Status {
        bool A, L, V;
        QStringList Blocos;
    };
    const Status status[] = {
        {true, false, false, {"CRITERIO-A", "CRITERIO-B"}},
        {true, true, false, {"CRITERIO-F"}},
        {true, false, true, {"CRITERIO-A"}},
        {false, true, false, {"CRITERIO-D"}},
        {false, true, true, {"CRITERIO-C"}},
        {false, false, true, {"CRITERIO-A", "CRITERIO-C"}},
        {true, true, true, {}},
    };
    for (const Status &s : status)
        EXPECT_EQ(orlex::frame::BlocosDeStatusTitulo(s.A, s.L, s.V), s.Blocos) << s.A << s.L << s.V;

    EXPECT_EQ(ColunasPesquisaTitulo().size(), 22);
    EXPECT_EQ(BlocoDaColuna(7), QStringLiteral("CRITERIO-07"));
    EXPECT_EQ(BlocoDaColuna(21), QStringLiteral("CRITERIO-21"));
    EXPECT_EQ(OperadoresDaColuna(PesquisaPeriodoVencimento), QStringList{QStringLiteral("Entre")});
    EXPECT_EQ(OperadoresDaColuna(PesquisaBordero).first(), QStringLiteral("="));
    EXPECT_EQ(OperadoresDaColuna(PesquisaBordero).size(), 6);
    EXPECT_EQ(OperadoresDaColuna(PesquisaCodigoCliente).first(), QStringLiteral("Contendo"));
    EXPECT_EQ(OperadoresDaColuna(PesquisaFavorecido).size(), 9);

    EXPECT_EQ(NormalizaBoletoGerado(QStringLiteral("SIM")), QStringLiteral("Sim"));
    EXPECT_EQ(NormalizaBoletoGerado(QStringLiteral("nAo")), QString::fromUtf8("Não"));
    EXPECT_EQ(NormalizaBoletoGerado(QString::fromUtf8("NÃO")), QString::fromUtf8("Não"));
    EXPECT_EQ(NormalizaBoletoGerado(QStringLiteral("talvez")), QStringLiteral("talvez"));

    const QString m = QStringLiteral("/*ORDENACAO*/");
    EXPECT_EQ(AplicaOrdenacao(QStringLiteral("SELECT 1 ") + m, QString()),
              QStringLiteral("SELECT 1 ") + m);
    EXPECT_EQ(AplicaOrdenacao(QStringLiteral("SELECT 1"), QString()), QStringLiteral("SELECT 1") + m);
    EXPECT_EQ(AplicaOrdenacao(QStringLiteral("SELECT 1 ORDER BY 1"), QString()),
              QStringLiteral("SELECT 1 ") + m);
    EXPECT_EQ(AplicaOrdenacao(QStringLiteral("SELECT * FROM (SELECT 1 ORDER BY X) FILTRO WHERE A = 1"),
                              QStringLiteral("VALOR ASC")),
              QStringLiteral("SELECT * FROM (SELECT 1  ORDER BY VALOR ASC  ) FILTRO WHERE A = 1"));
}

// The window "Títulos a Receber" as a receivables user meets it: the open titles not yet due
// listed at once, the search's controls following the column, at least one status box ticked,
// F9 searching, a title's column sorting, and the detail's buttons saying the detail is not
// available yet.
TEST_F(ListaTitulos, WindowSearchesSortsAndOpensTheDetail)
{
    orlex::test::TUiScript script;
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1366, 768);
    orlex::test::ShowActive(f.get());
    EXPECT_TRUE(script.Shown().empty());
    TQuery *q = f->Q_Titulo_Receber;
    ASSERT_TRUE(q->Active());
    auto chaves = [q] {
        Chaves c;
        for (q->First(); !q->Eof(); q->Next())
            c.insert(qint64(q->FieldByName(QStringLiteral("CHAVE"))->AsFloat()));
        return c;
    };
    EXPECT_EQ(chaves(), Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= :HOJE")));
    // the companies by their texts, "<Todas>" after the "(nn) ..." ones, and chosen
    EXPECT_EQ(f->Combo_Empresa->Items().last(), QStringLiteral("<Todas>"));
    EXPECT_EQ(f->Combo_Empresa->Text(), QStringLiteral("<Todas>"));
    EXPECT_TRUE(f->Combo_Empresa->Items().first().startsWith(QStringLiteral("(01) ")))
        << f->Combo_Empresa->Items().first().toStdString();
    EXPECT_EQ(f->EmpresaEscolhida(), 0.0);
    EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("Contendo"));
    q->First();
    const QString foto = orlex::test::SavePicture(
        f.get(), orlex::test::OnServer() ? QStringLiteral("titulos-receber-servidor")
                                         : QStringLiteral("titulos-receber-embutido"));
    EXPECT_GT(QFileInfo(foto).size(), 0);

    // choosing a company reopens the list with it
    f->Combo_Empresa->SetItemIndex(1);
    f->Combo_EmpresaChange(f->Combo_Empresa);
    EXPECT_TRUE(f->Combo_Empresa->Text().startsWith(QStringLiteral("(02) ")));
    EXPECT_EQ(chaves(), Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= :HOJE"
                                                 " AND T.CODIGO_EMPRESA = 2")));
    f->Combo_Empresa->SetItemIndex(f->Combo_Empresa->Items().size() - 1);

    // the period column shows two dates joined by "e" instead of the word
    f->ComboBox1->SetItemIndex(PesquisaPeriodoVencimento);
    f->ComboBox1Change(f->ComboBox1);
    EXPECT_FALSE(f->Word_Search->Visible());
    EXPECT_TRUE(f->Data_Inicial->Visible());
    EXPECT_TRUE(f->Data_Final->Visible());
    EXPECT_EQ(f->ComboBox2->Items(), QStringList{QStringLiteral("Entre")});
    f->Data_Final->SetDate(Hoje + 30);
    orlex::test::Click(f->B_Pesquisa);
    EXPECT_EQ(chaves(), Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO BETWEEN"
                                                 " :HOJE AND :HOJE + 30")));

    // the key with a comparison; F9 searches
    f->ComboBox1->SetItemIndex(PesquisaChave);
    f->ComboBox1Change(f->ComboBox1);
    EXPECT_TRUE(f->Word_Search->Visible());
    EXPECT_EQ(f->ComboBox2->Text(), QStringLiteral("="));
    f->CB_Liquidados->SetChecked(true);
    f->CB_Vencidos->SetChecked(true);
    f->ComboBox2->SetItemIndex(f->ComboBox2->Items().indexOf(QStringLiteral("<=")));
    f->Word_Search->SetText(QStringLiteral("10"));
    int tecla = VK_F9;
    f->FormKeyDown(f.get(), tecla, {});
    EXPECT_EQ(chaves(), Esperadas(QStringLiteral("T.SEQUENCIAL_TITULO_RECEBER <= 10")));

    // at least one status box stays ticked
    f->CB_Liquidados->SetChecked(false);
    f->CB_Vencidos->SetChecked(false);
    f->CB_Abertos->SetChecked(false);
    EXPECT_TRUE(f->CB_Liquidados->Checked());
    f->CB_Liquidados->SetChecked(false);
    EXPECT_TRUE(f->CB_Abertos->Checked());

    // a column's title sorts ascending, then descending, then not at all
    f->Word_Search->SetText(QString());
    f->CB_Liquidados->SetChecked(true);
    f->CB_Vencidos->SetChecked(true);
    orlex::test::Click(f->B_Pesquisa);
    const int valor = [&] {
        for (int i = 0; i < f->DBGrid1->VisibleColumnCount(); ++i)
            if (f->DBGrid1->VisibleColumns(i)->FieldName() == QLatin1String("VALOR"))
                return i;
        return -1;
    }();
    ASSERT_GE(valor, 0);
    orlex::test::ClickTitle(f->DBGrid1, valor);
    EXPECT_EQ(f->OrdenacaoCxGrid, QStringLiteral("VALOR ASC"));
    q->First();
    const double menor = q->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    orlex::test::ClickTitle(f->DBGrid1, valor);
    EXPECT_EQ(f->OrdenacaoCxGrid, QStringLiteral("VALOR DESC "));
    q->First();
    EXPECT_GT(q->FieldByName(QStringLiteral("VALOR"))->AsFloat(), menor);
    orlex::test::ClickTitle(f->DBGrid1, valor);
    EXPECT_TRUE(f->OrdenacaoCxGrid.isEmpty());

    // an opener's key: that title alone, with "=" shown
    const qint64 liquidado = *Esperadas(QStringLiteral("T.DATA_BAIXA IS NOT NULL")).begin();
    f->CB_Liquidados->SetChecked(false);
    f->CB_Vencidos->SetChecked(false);
    f->AbreTitulo(double(liquidado), 0);
    EXPECT_EQ(chaves(), Chaves{liquidado});

    // "Novo" and "Altera" open the title detail on the list query's row; "Exclui" asks first
    for (TSpeedButton *b : {f->B_Novo, f->B_Altera}) {
        script.OnModal([](TForm *d) {
            auto *tela = static_cast<TF_Titulo_Receber_Novo_Detalhe *>(d);
            tela->MainTable->Cancel();
            tela->B_SairClick(tela->B_Sair);
        });
        orlex::test::Click(b);
    }
    EXPECT_EQ(script.ModalForms(),
              (std::vector<QString>{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe"),
                                    QStringLiteral("TF_Titulo_Receber_Novo_Detalhe")}));
    script.Answer(mrNo);
    orlex::test::Click(f->B_Exclui);
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Deseja excluir registro?"));
    EXPECT_EQ(chaves(), Chaves{liquidado});
}


// The window's list reads its first rows at the search and the others on demand (on the
// embedded engine): read to its end, it holds the rows of the same query read whole, in the
// same order, with the same values; a write of the connection while it is partly read finds
// it complete first, with the rows as they were before the write.
TEST_F(ListaTitulos, TheWindowsListReadOnDemandHoldsTheRowsOfAWholeRead)
{
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1366, 768);
    orlex::test::ShowActive(f.get());
    f->CB_Abertos->SetChecked(true);
    f->CB_Liquidados->SetChecked(true);
    f->CB_Vencidos->SetChecked(true);
    TQuery *q = f->Q_Titulo_Receber;
    TQuery inteira;
    inteira.SetDatabaseName(QStringLiteral("Data_Base"));
    // the same query and parameters read whole, before the searches below (any statement
    // would read the window's list to its end)
    orlex::test::Click(f->B_Pesquisa);
    inteira.SQL()->SetText(q->SQL()->Text());
    for (int i = 0; i < q->Params()->Count(); ++i)
        inteira.ParamByName(q->Params()->Items(i)->Name())->SetValue(q->Params()->Items(i)->Value());
    inteira.Open();
    const double ultimo =
        inteira.RowValue(inteira.RecordCount(), inteira.FieldByName(QStringLiteral("CHAVE"))).toDouble();
    const double valorAntes =
        inteira.RowValue(inteira.RecordCount(), inteira.FieldByName(QStringLiteral("VALOR"))).toDouble();
    struct Caso {
        const char *Quando;
        std::function<void()> Depois; // what runs while the list is partly read
    };
    const Caso casos[] = {
        {"read to its end by its count", [&] { EXPECT_GT(q->RecordCount(), 0); }},
        {"a title written meanwhile", [&] {
             Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET VALOR = VALOR + 1"
                                             " WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
                              {{QStringLiteral("K"), ultimo}});
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Quando);
        f->B_PesquisaClick(f->B_Pesquisa); // no event loop: no idle-time reading
        if (!orlex::test::OnServer()) {
            ASSERT_TRUE(q->ReadingRows()) << "more titles than the first rows";
            EXPECT_EQ(q->Rows(), TQuery::ReadOnDemandFirstRows);
        }
        c.Depois();
        EXPECT_FALSE(q->ReadingRows());
        ASSERT_EQ(q->Rows(), inteira.RecordCount());
        ASSERT_EQ(q->FieldCount(), inteira.FieldCount());
        for (int recNo = 1; recNo <= inteira.RecordCount(); ++recNo)
            for (int i = 0; i < inteira.FieldCount(); ++i)
                ASSERT_EQ(q->RowValue(recNo, q->Fields(i)), inteira.RowValue(recNo, inteira.Fields(i)))
                    << "row " << recNo << ", " << inteira.Fields(i)->FieldName().toStdString();
        EXPECT_EQ(q->RowValue(q->Rows(), q->FieldByName(QStringLiteral("VALOR"))).toDouble(), valorAntes);
    }

    // "Opções de filtragem": ticked, the partly read list is read whole at once and every
    // search reads every row; unticked, the searches read on demand again
    if (!orlex::test::OnServer()) {
        f->B_PesquisaClick(f->B_Pesquisa);
        ASSERT_TRUE(q->ReadingRows());
        f->CB_OpcoesFiltragem->SetChecked(true);
        EXPECT_FALSE(q->ReadingRows());
        EXPECT_EQ(q->Rows(), inteira.RecordCount());
        f->B_PesquisaClick(f->B_Pesquisa);
        EXPECT_FALSE(q->ReadingRows());
        EXPECT_EQ(q->Rows(), inteira.RecordCount());
        f->CB_OpcoesFiltragem->SetChecked(false);
        f->B_PesquisaClick(f->B_Pesquisa);
        EXPECT_TRUE(q->ReadingRows());
    }
}

// The rows' colours: a settled title black, an open one due before the search's day red, the
// other open ones blue, a selected row white on navy. The day is the server's at the search:
// the colours agree with the status boxes' choice until the next search.
TEST_F(ListaTitulos, RowColoursFollowTheSearchsDay)
{
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1366, 768);
    orlex::test::ShowActive(f.get());
    f->CB_Abertos->SetChecked(true);
    f->CB_Liquidados->SetChecked(true);
    f->CB_Vencidos->SetChecked(true);
    orlex::test::Click(f->B_Pesquisa);
    TQuery *q = f->Q_Titulo_Receber;
    ASSERT_GT(q->RecordCount(), 0);
    const auto cor = [&](int recNo, bool selecionada) {
        TColor fundo = clWhite, texto = clWindowText;
        f->DBGrid1->OnGetCellColors(nullptr, recNo, nullptr, selecionada, fundo, texto);
        return std::pair<TColor, TColor>{fundo, texto};
    };
    // the colour each row should have against the day given
    const auto esperada = [&](int recNo, TDateTime dia) {
        const QVariant baixa = q->RowValue(recNo, q->FieldByName(QStringLiteral("DATA_BAIXA")));
        if (!baixa.isNull())
            return clBlack;
        const TDateTime vencimento = std::floor(orlex::db::VariantToDateTime(
            q->RowValue(recNo, q->FieldByName(QStringLiteral("DATA_VENCIMENTO")))));
        return vencimento < dia ? clRed : clBlue;
    };
    // open titles due within the month, whose colour tells which day was compared with
    int noMes = 0;
    for (int recNo = 1; recNo <= q->RecordCount(); ++recNo)
        noMes += esperada(recNo, Hoje) != esperada(recNo, Hoje + 30);
    ASSERT_GT(noMes, 0);
    struct Caso {
        const char *Quando;
        TDateTime Relogio; // the server's clock when the rows are painted
        bool Pesquisa;     // searched again at that clock first
        TDateTime Dia;     // the day the colours compare with
    };
    const Caso casos[] = {
        {"at the search's day", Hoje + 10.0 / 24, false, Hoje},
        {"the clock a month on, not searched again", Hoje + 30 + 10.0 / 24, false, Hoje},
        {"searched again a month on", Hoje + 30 + 10.0 / 24, true, Hoje + 30},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Quando);
        Conexao->Context().Clock = c.Relogio;
        if (c.Pesquisa)
            orlex::test::Click(f->B_Pesquisa);
        int vermelhas = 0, azuis = 0, pretas = 0;
        for (int recNo = 1; recNo <= q->RecordCount(); ++recNo) {
            const TColor texto = esperada(recNo, c.Dia);
            EXPECT_EQ(cor(recNo, false).second, texto) << "row " << recNo;
            EXPECT_EQ(cor(recNo, true), (std::pair<TColor, TColor>{clNavy, clWhite}));
            (texto == clRed ? vermelhas : texto == clBlue ? azuis : pretas)++;
        }
        // the demo's titles give every colour, so each rule was seen at work
        EXPECT_GT(vermelhas, 0);
        EXPECT_GT(azuis, 0);
        EXPECT_GT(pretas, 0);
    }
}
} // namespace

// Whether a user sees every title is his employee row's right, read from the database at each
// search: without it (0, or no employee row at all) the window lists only the titles he created.
TEST_F(ListaTitulos, WithoutTheEmployeesRightTheListShowsOnlyTheUsersOwnTitles)
{
    EXPECT_FALSE(VeSoTitulosQueCriou(Usuario)) << "the demo's users see every title";
    EXPECT_TRUE(VeSoTitulosQueCriou(QStringLiteral("SEM_FUNCIONARIO")));
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 0"
                                    " WHERE USERNAME = :U"),
                     {{QStringLiteral("U"), Usuario}});
    EXPECT_TRUE(VeSoTitulosQueCriou(Usuario));
    const QString chave = Texto(QStringLiteral(
        "SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM ORLEX_FIN.TITULO_RECEBER"
        " WHERE DATA_BAIXA IS NULL AND DATA_VENCIMENTO >= TRUNC(SYSDATE) + 1"));
    Conexao->Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET USUARIO_CRIACAO = :U"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = :C"),
                     {{QStringLiteral("U"), Usuario}, {QStringLiteral("C"), chave.toLongLong()}});

    orlex::test::TUiScript script;
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    orlex::test::ShowActive(f.get());
    TQuery *q = f->Q_Titulo_Receber;
    ASSERT_TRUE(q->Active());
    Chaves vistas;
    for (q->First(); !q->Eof(); q->Next())
        vistas.insert(qint64(q->FieldByName(QStringLiteral("CHAVE"))->AsFloat()));
    EXPECT_TRUE(vistas.contains(chave.toLongLong()));
    EXPECT_EQ(vistas, Esperadas(QStringLiteral("T.DATA_BAIXA IS NULL AND T.DATA_VENCIMENTO >= :HOJE"
                                               " AND T.USUARIO_CRIACAO = '%1'")
                                    .arg(Usuario)));
}

namespace {

// The marks, the export and "&Boleto" as a user meets them on the window: "Selecionar Todos"
// ticks every row's "Gerar", "Inverter Seleção" turns each over, a click on a row's box turns
// that one; "E&xportar" writes the listed titles to the file chosen, with ".csv"; "&Boleto"
// says the batch issue is not available; "&Reabertura" stands hidden and disabled.
TEST_F(ListaTitulos, MarksExportAndBoletoFromTheWindow)
{
    orlex::test::TUiScript script;
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    f->SetWindowState(wsNormal);
    f->SetBounds(0, 0, 1366, 768);
    orlex::test::ShowActive(f.get());
    TQuery *q = f->Q_Titulo_Receber;
    ASSERT_TRUE(q->Active());
    ASSERT_GT(q->RecordCount(), 2);
    const auto marcadas = [q] {
        int n = 0;
        TField *marca = q->FieldByName(QStringLiteral("check"));
        for (int i = 1; i <= q->RecordCount(); ++i)
            n += q->RowValue(i, marca).toInt() != 0;
        return n;
    };
    EXPECT_EQ(marcadas(), 0);
    orlex::test::Click(f->B_SelecionarTodos);
    EXPECT_EQ(marcadas(), q->RecordCount());
    orlex::test::Click(f->B_InverterSelecao);
    EXPECT_EQ(marcadas(), 0);
    // a click on the first row's box
    QTableView *grade = f->DBGrid1->View();
    int coluna = -1;
    for (int i = 0; i < f->DBGrid1->VisibleColumnCount(); ++i)
        if (f->DBGrid1->VisibleColumns(i)->FieldName() == u"check")
            coluna = i;
    ASSERT_GE(coluna, 0);
    const QRect celula = grade->visualRect(grade->model()->index(0, coluna));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(marcadas(), 1);
    orlex::test::Click(f->B_InverterSelecao);
    EXPECT_EQ(marcadas(), q->RecordCount() - 1);
    orlex::test::Click(f->B_DesmarcarTodos);
    EXPECT_EQ(marcadas(), 0);
    EXPECT_TRUE(script.Shown().empty());

    // the export, into a folder of the test's own
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    orlex::frame::SetEscolheArquivo(
        [&](const QString &, const QString &) { return pasta.filePath(QStringLiteral("titulos")); });
    script.Answer(mrOk);
    orlex::test::Click(f->b_exportar);
    orlex::frame::SetEscolheArquivo({});
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Arquivo gerado !"));
    QFile csv(pasta.filePath(QStringLiteral("titulos.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll().count("\r\n"), q->RecordCount() + 1);

    script.Answer(mrOk);
    orlex::test::Click(f->B_Boleto);
    // nothing marked at this point: the batch issue says so and does nothing else
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Nenhum título foi selecionado."));
    EXPECT_FALSE(f->b_reabertura->Visible());
    EXPECT_FALSE(f->b_reabertura->Enabled());
    orlex::test::SavePicture(f.get(), QStringLiteral("titulos-receber-marcas"));

    // a title with a logged inconsistency: its "Gerado" cell opens "Detalhes Inconsistência"
    q->First();
    const double chave = q->FieldByName(QStringLiteral("CHAVE"))->AsFloat();
    InsereInconsistencia(QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"), chave);
    orlex::test::Click(f->B_Pesquisa);
    ASSERT_EQ(q->FieldByName(QStringLiteral("CHAVE"))->AsFloat(), chave);
    int gerado = -1;
    for (int i = 0; i < f->DBGrid1->VisibleColumnCount(); ++i)
        if (f->DBGrid1->VisibleColumns(i)->FieldName() == u"GERADO")
            gerado = i;
    ASSERT_GE(gerado, 0);
    QStringList mensagens;
    script.OnModal([&](TForm *janela) {
        EXPECT_EQ(janela->Caption(), QString::fromUtf8("Detalhes Inconsistência"));
        auto *d = static_cast<TF_Titulo_Receber_Inconsistencias *>(janela);
        for (d->Q_Inconsistencia->First(); !d->Q_Inconsistencia->Eof(); d->Q_Inconsistencia->Next())
            mensagens << d->Q_Inconsistencia->FieldByName(QStringLiteral("MENSAGEM"))->AsString();
        orlex::test::SavePicture(janela, QStringLiteral("titulos-receber-inconsistencias"));
        janela->SetModalResult(mrCancel);
    });
    const QRect celulaGerado = grade->visualRect(grade->model()->index(0, gerado));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celulaGerado.center());
    EXPECT_EQ(mensagens,
              QStringList{QString::fromUtf8("Não é permitido gerar boleto de títulos liquidados!")});
}

} // namespace

namespace {

// The list's columns from the invoice, its latest return note and the related order's export
// references, and the criteria on them; "Gerado" and the count of inconsistencies from the
// batch issue's log.
TEST_F(ListaTitulos, InvoiceOrderAndInconsistencyColumnsFillFromTheirRegisters)
{
    const qint64 chave = Texto(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_RECEBER) FROM"
                                              " ORLEX_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA = 1"))
                             .toLongLong();
    const QString c = QString::number(chave);
    for (const QString &sql : {
             QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                            " NOTA_SAIDA, ESPECIE_NOTA, SERIE_NOTA) VALUES (900, 1, 45123, 'NFE', '1')"),
             QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA,"
                            " ESPECIE, SERIE, SEQUENCIAL_NOTA_SAIDA) VALUES (70, 811, 'NFE', '2', 900)"),
             QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA,"
                            " ESPECIE, SERIE, SEQUENCIAL_NOTA_SAIDA) VALUES (71, 812, 'NFE', '3', 900)"),
             QStringLiteral("INSERT INTO ORLEX_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE) VALUES (5, 'INV-2026/77')"),
             QStringLiteral("INSERT INTO ORLEX_VEN.CONTAINER VALUES (6, 5, 'MSCU1234567')"),
             QStringLiteral("INSERT INTO ORLEX_VEN.ORDEM_VENDA VALUES (7, 3301, 'FRI-9', 'CLI-4')"),
             QStringLiteral("INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
                            " ID_ORDEM_VENDA, ID_CONTAINER) VALUES (88001, 1, 7, 6)"),
             QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (901, ") + c +
                 QStringLiteral(", 88001, 900)"),
             QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (902, ") + c +
                 QStringLiteral(", NULL, NULL)"),
             QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"
                            " SEQUENCIAL_TITULO_RECEBER) VALUES (9100, ") + c + QStringLiteral(")"),
         })
        Conexao->Execute(sql, {});
    PesquisaTitulos p = Pesquisa();
    p.Chave = double(chave);
    ASSERT_EQ(Abre(p), QVector<qint64>{chave}); // one row though the title has two relations
    const auto campo = [this](const char *nome) {
        return Lista->FieldByName(QString::fromLatin1(nome))->AsString();
    };
    EXPECT_EQ(campo("NOTA_SAIDA"), u"45123");
    EXPECT_EQ(campo("SERIE_NOTA"), u"1");
    EXPECT_EQ(campo("NOTA_ENTRADA"), u"812"); // the latest return note
    EXPECT_EQ(campo("SERIE"), u"3");
    EXPECT_EQ(campo("NUMERO_INVOICE"), u"INV-2026/77");
    EXPECT_EQ(campo("NUMERO_ORDEM_VENDA"), u"3301");
    EXPECT_EQ(campo("NUMERO_REFERENCIA_FRIGORIFICO"), u"FRI-9");
    EXPECT_EQ(campo("NUMERO_REFERENCIA_CLIENTE"), u"CLI-4");
    EXPECT_EQ(campo("GERADO"), u"Sim");
    EXPECT_EQ(campo("QTDE_INCONSISTENCIAS"), u"0");

    // the criteria on those columns
    struct Caso {
        int Coluna;
        QString Palavra;
    };
    for (const Caso &k : {Caso{PesquisaNotaSaida, QStringLiteral("45123")},
                          Caso{PesquisaInvoice, QStringLiteral("INV-2026")},
                          Caso{PesquisaOrdemVenda, QStringLiteral("3301")},
                          Caso{PesquisaReferenciaFrigorifico, QStringLiteral("fri")},
                          Caso{PesquisaReferenciaCliente, QStringLiteral("CLI-4")}}) {
        SCOPED_TRACE(k.Coluna);
        PesquisaTitulos q = Pesquisa();
        q.Abertos = q.Liquidados = q.Vencidos = true;
        q.Coluna = k.Coluna;
        q.Palavra = k.Palavra;
        EXPECT_EQ(Encontra(q), Chaves{chave});
    }

    // an inconsistency logged: no longer generated, counted
    InsereInconsistencia(QStringLiteral("Somente é permitido gerar boletos para títulos de "
                                        "Espécie Cobrança do Tipo Cobrança!"),
                         double(chave));
    Abre(p);
    EXPECT_EQ(campo("GERADO"), QString::fromUtf8("Não"));
    EXPECT_EQ(campo("QTDE_INCONSISTENCIAS"), u"1");
    PesquisaTitulos g = Pesquisa();
    g.Abertos = g.Liquidados = g.Vencidos = true;
    g.Coluna = PesquisaBoletoGerado;
    g.Operador = QStringLiteral("=");
    g.Palavra = QStringLiteral("sim");
    EXPECT_EQ(Encontra(g).count(chave), 0u);
}

} // namespace

namespace {

// "Imprime" prints the listing of the listed titles: its title, the status boxes as on the
// screen, the company chosen, one line per title with its values and the line "Total" with the
// three sums, the footer with the system's name and the user.
TEST_F(ListaTitulos, ListingPrintsTheListedTitlesWithTheirTotals)
{
    orlex::test::TUiScript script;
    std::unique_ptr<TF_Titulo_Receber_Novo> f(TF_Titulo_Receber_Novo::Create(nullptr));
    orlex::test::ShowActive(f.get());
    TQuery *q = f->Q_Titulo_Receber;
    // two titles: the period column over one due date of the demo
    q->First();
    const TDateTime vencimento = q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime();
    f->ComboBox1->SetItemIndex(PesquisaPeriodoVencimento);
    f->ComboBox1Change(f->ComboBox1);
    f->Data_Inicial->SetDate(vencimento);
    f->Data_Final->SetDate(vencimento);
    orlex::test::Click(f->B_Pesquisa);
    ASSERT_GE(q->RecordCount(), 1);
    double valor = 0;
    QStringList numeros;
    for (q->First(); !q->Eof(); q->Next()) {
        valor += q->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        numeros << q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    }
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("listagem.pdf"));
    orlex::report::SetPreviewHandler([&](TQuickRep *r) {
        EXPECT_FALSE(f->DBGrid1->Enabled());
        r->ExportToPdf(pdf);
    });
    orlex::test::Click(f->B_Print);
    orlex::report::SetPreviewHandler(nullptr);
    EXPECT_TRUE(f->DBGrid1->Enabled());
    orlex::test::KeepPicture(orlex::test::PdfToPng(pdf, 80), QStringLiteral("titulos-receber-listagem"));
    QStringList linhas = orlex::test::PdfLines(pdf);
    for (QString &l : linhas)
        l = l.simplified();
    const QString texto = linhas.join(u'\n');
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Listagem de Títulos a Receber"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("(X) Abertos ( ) Liquidados ( ) Vencidos")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa: <Todas>"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("ORLEX - Sistemas Corporativos")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Usuário: ") + Usuario)) << texto.toStdString();
    for (const QString &n : numeros)
        EXPECT_TRUE(texto.contains(n)) << n.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total ") + FormatFloat(QStringLiteral("##,##0.00"), valor)))
        << texto.toStdString();
}

} // namespace
