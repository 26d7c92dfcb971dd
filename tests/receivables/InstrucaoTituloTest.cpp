// Collection instructions given to receivable titles, on the demo's data and the engine of the
// test run (with ORLEX_TEST_ENGINE=postgresql a database of its own on the server): each catalogue
// letter with each complement form written and read back from the title's instruction row, the
// species change's fine and interest to the cent, a batch written whole or not at all (alone and
// inside a caller's open transaction), the permission refused with its text, the search condition
// on the fixed column list, the rebate rounding and the goods return's complement and closing
// check.
#include "receivables/InstrucaoTitulo.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"
#include "suite/demo/DemoData.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteScratch.h"
#include "tests/support/UiTest.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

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

// Catalogue rows of the fixture: one per letter and complement form.
struct Catalogo {
    int Codigo;
    const char *Letra;
    int Complemento;
    const char *Tipo;
};
const Catalogo Instrucoes[] = {
    {9001, "A", 1, "N"}, {9002, "A", 0, "N"}, {9003, "V", 1, "N"}, {9004, "V", 1, "V"},
    {9005, "L", 1, "C"}, {9006, "T", 1, "D"}, {9007, "I", 1, "C"}, {9008, "T", 0, "D"},
};

class InstrucaoTitulo : public ::testing::Test {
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
            // the demo's data written once per program, each test on a copy of it
            Conexao = orlex::test::NewFilledSuiteDatabase(QStringLiteral("demo"), FillDemo);
        }
        auto usuarios = Conexao->Prepare(
            QStringLiteral("SELECT USERNAME FROM ORLEX.USUARIO_BANCO WHERE TIPO = 'U' AND "
                           "ID_USUARIO > 0 ORDER BY ID_USUARIO"));
        ASSERT_TRUE(usuarios->Step());
        Usuario = usuarios->ValueText(0);
        usuarios.reset();
        Conexao->Context().User = Usuario;
        Conexao->Context().Empresa = 1;
        Conexao->Context().Uid = 77;
        Conexao->Context().Clock = Hoje + 10.0 / 24;
        SetNowForTests(Hoje + 10.0 / 24);
        Base.SetDatabaseName(QStringLiteral("Data_Base"));
        Base.SetHandle(Conexao);

        for (const Catalogo &i : Instrucoes)
            Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA"
                                   " (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO,"
                                   " COMPLEMENTO, TIPO_COMPLEMENTO) VALUES (%1, 'INSTRUCAO %1',"
                                   " '%2', %3, '%4')")
                        .arg(i.Codigo)
                        .arg(QLatin1String(i.Letra))
                        .arg(i.Complemento)
                        .arg(QLatin1String(i.Tipo)));
        // Two banks: the titles' and another one with a bank-collection species.
        auto bancos = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT CODIGO_BANCO FROM ORLEX_FIN.BANCO ORDER BY CODIGO_BANCO")});
        bancos->Open();
        ASSERT_FALSE(bancos->Eof());
        BancoTitulo = bancos->Fields(0)->AsFloat();
        bancos->Next();
        ASSERT_FALSE(bancos->Eof());
        BancoOutro = bancos->Fields(0)->AsFloat();
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA,"
                               " DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA)"
                               " VALUES (9101, 'OUTRO BANCO', 'CO', %1, 0.0333, 2),"
                               " (9102, 'MESMO BANCO', 'CO', %2, 0.05, 3),"
                               " (9103, 'CARTEIRA', 'CA', %1, 0.05, 3)")
                    .arg(BancoOutro)
                    .arg(BancoTitulo));
        auto titulos = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"
                            " WHERE DATA_BAIXA IS NULL ORDER BY SEQUENCIAL_TITULO_RECEBER")});
        titulos->Open();
        for (int n = 0; n < 3 && !titulos->Eof(); ++n, titulos->Next())
            Titulos.append(titulos->Fields(0)->AsFloat());
        ASSERT_EQ(Titulos.size(), 3);
        for (double t : Titulos)
            Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D',"
                                   " CODIGO_BANCO = %1, VALOR = 1234.57, MULTA = 1.11,"
                                   " MORA_DIARIA = 0.22 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                        .arg(BancoTitulo)
                        .arg(t));
        Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = NULL,"
                               " CALCULO_MULTA = NULL"));
    }
    void TearDown() override
    {
        Base.SetHandle(nullptr);
        Conexao.reset();
        Servidor.reset();
        SetNowForTests(std::nullopt);
    }

    QVariant Valor(const QString &sql)
    {
        auto q = orlex::frame::NovaConsulta({sql});
        q->Open();
        return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
    }
    double Numero(const QString &sql) { return Valor(sql).toDouble(); }
    void Executa(const QString &sql) { Conexao->Execute(sql, {}); }
    double Instrucoes_(double titulo)
    {
        return Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                          .arg(titulo));
    }
    double Coluna(const char *coluna, double titulo)
    {
        return Numero(QStringLiteral("SELECT %1 FROM ORLEX_FIN.TITULO_RECEBER"
                                     " WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                          .arg(QLatin1String(coluna))
                          .arg(titulo));
    }
    InstrucaoPendente Pendente(double titulo, double codigo, const QString &complemento = ".")
    {
        InstrucaoPendente p;
        p.Titulo = titulo;
        p.Codigo = codigo;
        p.Data = Hoje + 0.75; // the time of day is not stored
        p.Complemento = complemento;
        return p;
    }

    std::unique_ptr<orlex::test::ServerDatabase> Servidor;
    std::shared_ptr<orlex::engine::Connection> Conexao;
    QString Usuario;
    TDatabase Base;
    double BancoTitulo = 0, BancoOutro = 0;
    QVector<double> Titulos;
};

// Each letter with each complement form: the form read from the catalogue, the typed text's
// check, and the row written with its complement, remark, day, uid and no account; only the
// species change touches the title, and only its fine and interest.
TEST_F(InstrucaoTitulo, EachLetterWithItsComplementIsWrittenToTheTitle)
{
    struct Caso {
        int Codigo;
        FormaComplemento Forma;
        QString Digitado;
        QString Recusa;     // empty: accepted
        QString Gravado;    // the stored complement when accepted
        QVariant Especie;   // the species of a species change
        double Multa, Mora; // the title's columns afterwards
    };
    const QString negativo = QStringLiteral("Não são permitidos valores negativos!");
    const QString dataInvalida = QStringLiteral("Data inválida. Por favor, verifique!");
    const Caso casos[] = {
        {9001, FormaComplemento::Numero, "12,50", {}, "12,50", {}, 1.11, 0.22},
        {9001, FormaComplemento::Numero, "-1", negativo, {}, {}, 1.11, 0.22},
        {9001,
         FormaComplemento::Numero,
         "abc",
         "'abc' não é um valor numérico válido",
         {},
         {},
         1.11,
         0.22},
        {9002, FormaComplemento::Nenhum, "99", {}, ".", {}, 1.11, 0.22},
        {9003, FormaComplemento::Numero, "0", {}, "0", {}, 1.11, 0.22},
        {9004, FormaComplemento::Nenhum, "qualquer", {}, ".", {}, 1.11, 0.22},
        {9005, FormaComplemento::Texto, "FILIAL 2", {}, "FILIAL 2", {}, 1.11, 0.22},
        {9006, FormaComplemento::Data, "31/03/2026", {}, "31/03/2026", {}, 1.11, 0.22},
        {9006, FormaComplemento::Data, "31/02/2026", dataInvalida, {}, {}, 1.11, 0.22},
        {9008, FormaComplemento::Nenhum, "31/03/2026", {}, ".", {}, 1.11, 0.22},
        // 1234.57 x 2% = 24.6914 of fine; 1234.57 x 0.0333% = 0.41111181 a day
        {9007, FormaComplemento::Texto, "9101", {}, "9101", 9101.0, 2, 0.41111181},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Codigo).arg(c.Digitado).toStdString());
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET MULTA = 1.11,"
                               " MORA_DIARIA = 0.22"));
        const InstrucaoCatalogo i = LeInstrucaoCobranca(c.Codigo);
        ASSERT_TRUE(i.Existe);
        EXPECT_TRUE(i.Permitida());
        EXPECT_EQ(i.Forma(), c.Forma);
        EXPECT_EQ(i.AlteraEspecie(), c.Codigo == 9007);
        EXPECT_EQ(MascaraComplemento(i.Forma()).isEmpty(), c.Forma != FormaComplemento::Data);
        EXPECT_EQ(RecusaComplemento(i.Forma(), c.Digitado), c.Recusa);
        if (!c.Recusa.isEmpty())
            continue;
        const double antes = Instrucoes_(Titulos[0]);
        InstrucaoPendente p =
            Pendente(Titulos[0], c.Codigo, ComplementoGravado(i.Forma(), c.Digitado));
        p.Especie = c.Especie;
        const QVector<double> chaves = GravaInstrucoes({p}, false);
        ASSERT_EQ(chaves.size(), 1);
        EXPECT_EQ(Instrucoes_(Titulos[0]), antes + 1);
        auto linha = orlex::frame::NovaConsulta(
            {QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA,"
                            " USUARIO, COMPLEMENTO, OBSERVACAO, SEQ_CONTA_CORRENTE"
                            " FROM ORLEX_FIN.INSTRUCAO_TITULO"
                            " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :K")});
        linha->ParamByName(QStringLiteral("K"))->SetAsFloat(chaves[0]);
        linha->Open();
        ASSERT_FALSE(linha->IsEmpty());
        EXPECT_EQ(linha->Fields(0)->AsInteger(), c.Codigo);
        EXPECT_EQ(linha->Fields(1)->AsFloat(), Titulos[0]);
        EXPECT_EQ(linha->Fields(2)->AsDateTime(), Hoje);
        EXPECT_EQ(linha->Fields(3)->AsInteger(), 77);
        EXPECT_EQ(linha->Fields(4)->AsString(), c.Gravado);
        EXPECT_EQ(linha->Fields(5)->AsString(), QStringLiteral("."));
        EXPECT_TRUE(linha->Fields(6)->IsNull());
        EXPECT_NEAR(Coluna("MULTA", Titulos[0]), c.Multa, 0.00005);
        EXPECT_NEAR(Coluna("MORA_DIARIA", Titulos[0]), c.Mora, 0.00005);
    }
}

// The species change rewrites fine and interest only for a title of origin "D" changed to a
// bank-collection species of another bank; the configuration decides percentage or amount,
// compared in capitals.
TEST_F(InstrucaoTitulo, SpeciesChangeRewritesFineAndInterest)
{
    struct Caso {
        const char *Origem;
        double Especie;
        const char *CalculoMora, *CalculoMulta;
        bool Reescreve;
        double Multa, Mora;
    };
    const Caso casos[] = {
        {"D", 9101, nullptr, nullptr, true, 2, 0.41111181},
        {"D", 9101, "metodo_c", nullptr, true, 2, 0.0333},
        {"D", 9101, nullptr, "METODO_C", true, 24.6914, 0.41111181},
        {"D", 9101, "METODO_C", "Metodo_C", true, 24.6914, 0.0333},
        {"D", 9101, "METODO_B", "METODO_B", true, 2, 0.41111181},
        {"M", 9101, nullptr, nullptr, false, 1.11, 0.22}, // other origin
        {"D", 9102, nullptr, nullptr, false, 1.11, 0.22}, // the title's own bank
        {"D", 9103, nullptr, nullptr, false, 1.11, 0.22}, // not a bank-collection species
        {"D", 9999, nullptr, nullptr, false, 1.11, 0.22}, // no such species
    };
    auto texto = [](const char *s) {
        return s ? QStringLiteral("'%1'").arg(QLatin1String(s)) : QStringLiteral("NULL");
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1String(c.Origem))
                         .arg(c.Especie)
                         .arg(texto(c.CalculoMora), texto(c.CalculoMulta))
                         .toStdString());
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = '%1', MULTA = 1.11,"
                               " MORA_DIARIA = 0.22 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                    .arg(QLatin1String(c.Origem))
                    .arg(Titulos[1]));
        Executa(
            QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CALCULO_MORA = %1, CALCULO_MULTA = %2")
                .arg(texto(c.CalculoMora), texto(c.CalculoMulta)));
        InstrucaoPendente p = Pendente(Titulos[1], 9007, QString::number(c.Especie));
        p.Especie = c.Especie;
        GravaInstrucoes({p}, false);
        EXPECT_NEAR(Coluna("MULTA", Titulos[1]), c.Multa, 0.00005);
        EXPECT_NEAR(Coluna("MORA_DIARIA", Titulos[1]), c.Mora, 0.00005);
        // In a goods return the rule does not run.
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET MULTA = 1.11,"
                               " MORA_DIARIA = 0.22 WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                    .arg(Titulos[1]));
        GravaInstrucoes({p}, true);
        EXPECT_NEAR(Coluna("MULTA", Titulos[1]), 1.11, 0.00005);
    }
}

// A batch is written whole: three rows confirmed together; a batch whose second row fails
// leaves none of its rows and no fine rewritten, and can be confirmed again.
TEST_F(InstrucaoTitulo, BatchIsWrittenWholeOrNotAtAll)
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    InstrucaoPendente especie = Pendente(Titulos[0], 9007, QStringLiteral("9101"));
    especie.Especie = 9101.0;
    especie.Conta = 0.0; // no account chosen: written as null
    InstrucaoPendente falha = Pendente(99999999, 9001, QStringLiteral("5"));

    EXPECT_THROW(GravaInstrucoes({especie, falha, Pendente(Titulos[2], 9005, "X")}, false),
                 Exception);
    EXPECT_FALSE(banco->InTransaction());
    for (double t : Titulos)
        EXPECT_EQ(Instrucoes_(t), 0);
    EXPECT_NEAR(Coluna("MULTA", Titulos[0]), 1.11, 0.00005);

    const QVector<double> chaves = GravaInstrucoes(
        {especie, Pendente(Titulos[1], 9001, "10"), Pendente(Titulos[2], 9005, "X")}, false);
    EXPECT_FALSE(banco->InTransaction());
    ASSERT_EQ(chaves.size(), 3);
    EXPECT_LT(chaves[0], chaves[1]);
    EXPECT_LT(chaves[1], chaves[2]);
    for (double t : Titulos)
        EXPECT_EQ(Instrucoes_(t), 1);
    EXPECT_NEAR(Coluna("MULTA", Titulos[0]), 2, 0.00005);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT SEQ_CONTA_CORRENTE FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                     " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1")
                          .arg(chaves[0]))
                    .isNull());
}

// In a goods return the batch joins the wizard's transaction: a failure halfway undoes the
// batch only, keeps the wizard's earlier work and its transaction open; a good batch is linked
// row by row and left uncommitted for the wizard.
TEST_F(InstrucaoTitulo, ReturnBatchJoinsTheCallersTransaction)
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    banco->StartTransaction();
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ABATIMENTO = 7.5"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                .arg(Titulos[2]));
    QVector<double> ligadas;
    int chamadas = 0;
    auto relacionaFalhando = [&](double) {
        if (++chamadas == 2)
            throw Exception(QStringLiteral("falha do vínculo"));
    };
    EXPECT_THROW(GravaInstrucoes({Pendente(Titulos[0], 9001, "1"), Pendente(Titulos[1], 9001, "2")},
                                 true, relacionaFalhando),
                 Exception);
    ASSERT_TRUE(banco->InTransaction());
    EXPECT_EQ(Instrucoes_(Titulos[0]), 0);
    EXPECT_NEAR(Coluna("ABATIMENTO", Titulos[2]), 7.5, 0.001);

    const QVector<double> chaves =
        GravaInstrucoes({Pendente(Titulos[0], 9001, "1"), Pendente(Titulos[1], 9001, "2")}, true,
                        [&](double k) { ligadas.append(k); });
    EXPECT_EQ(ligadas, chaves);
    ASSERT_TRUE(banco->InTransaction());
    banco->Rollback();
    EXPECT_EQ(Instrucoes_(Titulos[0]), 0);
    EXPECT_NEAR(Coluna("ABATIMENTO", Titulos[2]), 0, 0.001);
}

// A user left out of an instruction's users is refused with the instruction's name.
TEST_F(InstrucaoTitulo, PermissionIsRefusedWithItsMessage)
{
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO"
                           " (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (9001, 'OUTRO')"));
    const InstrucaoCatalogo restrita = LeInstrucaoCobranca(9001);
    EXPECT_TRUE(restrita.Existe);
    EXPECT_FALSE(restrita.Permitida());
    EXPECT_EQ(MensagemSemPermissao(PegaUsuario(), restrita.Descricao),
              QStringLiteral("Operação não permitida! Usuário: \"") + PegaUsuario() +
                  QStringLiteral("\", não tem permissão na instrução de cobrança: "
                                 "\"INSTRUCAO 9001\".  Por favor, verifique"));
    EXPECT_TRUE(LeInstrucaoCobranca(9003).Permitida());
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO"
                           " (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (9001, '%1')")
                .arg(Usuario.toUpper()));
    EXPECT_TRUE(LeInstrucaoCobranca(9001).Permitida());
    EXPECT_FALSE(LeInstrucaoCobranca(123456).Existe);
    EXPECT_EQ(MensagemInstrucaoInvalida(), QStringLiteral("Instrução cobrança inválida !"));
}

// The search condition quotes only a column of the list; the word travels bound.
TEST(InstrucaoTituloPesquisa, ConditionOnTheFixedColumnList)
{
    struct Caso {
        QString Coluna, Operador, Palavra, Condicao, Valor;
    };
    const Caso casos[] = {
        {"Favorecido", "Contendo", "ACME", "\"Favorecido\" LIKE :WORD", "%ACME%"},
        {"Favorecido", "Contendo", "", "\"Favorecido\" LIKE :WORD", "%%"},
        {"Numero", "Iniciado", "12", "\"Numero\" LIKE :WORD", "12%"},
        {"Numero", "Finalizado", "/1", "\"Numero\" LIKE :WORD", "%/1"},
        {"Valor", ">=", "100", "\"Valor\" >= :WORD", "100"},
        {"Data Emissão", "<>", "x", "\"Data Emissão\" <> :WORD", "x"},
    };
    for (const Caso &c : casos) {
        QString valor = c.Palavra;
        EXPECT_EQ(PredicadoInstrucao(c.Coluna, c.Operador, valor), c.Condicao);
        EXPECT_EQ(valor, c.Valor);
    }
    QString v = QStringLiteral("x");
    EXPECT_THROW(
        PredicadoInstrucao(QStringLiteral("Favorecido\" = 1 OR \"Chave"), QStringLiteral("="), v),
        Exception);
    EXPECT_THROW(PredicadoInstrucao(QStringLiteral("Favorecido"), QStringLiteral("; DROP"), v),
                 Exception);
}

TEST(InstrucaoTituloDevolucao, TruncarRoundsTheThirdDecimal)
{
    const std::pair<double, double> casos[] = {
        {10.125, 10.13}, {10.124, 10.12}, {0.005, 0.01}, {7, 7}, {1234.994, 1234.99}};
    for (auto [valor, esperado] : casos)
        EXPECT_NEAR(Truncar(valor), esperado, 1e-9) << valor;
}

TEST(InstrucaoTituloDevolucao, ComplementOfTheReturnByItsKind)
{
    DadosDevolucao d;
    d.Tipo = QStringLiteral("Devolução");
    d.Extensao = QStringLiteral("Integral");
    d.TotalDesconto2 = 1000;
    d.TotalValorIcmsSt = 234.5;
    d.TotalGeral = 88.8;
    d.TotalDesconto = 40;
    d.DescontoSobrepreco = 10.125;
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 5000, 0), FormatFloat("#,##0.00", 1234.5));
    EXPECT_EQ(ComplementoDevolucao(d, 900.25, 5000, 0), FloatToStr(900.25));
    d.Extensao = QStringLiteral("Parcial");
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 5000, 0), FloatToStr(88.8));
    d.Tipo = QStringLiteral("Bonificação");
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 5000, 0), FormatFloat("#,##0.00", 1234.5));
    d.PedidoPlataforma = true;
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 50, 20), FloatToStr(30)); // 50 < 20 + 40
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 60, 20), FloatToStr(40));
    d.ComposicaoComissao = QStringLiteral("O");
    EXPECT_EQ(ComplementoDevolucao(d, 5000, 60, 20), FloatToStr(10.13));
}

// Closing a return: matching amounts close without a question; a mismatch asks, and No deletes
// the order's integral instructions; returns of other kinds close at once.
TEST_F(InstrucaoTitulo, ReturnClosingChecksTheIntegralAmount)
{
    const double pedido = 987654;
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                           " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                           " SEQUENCIAL_PEDIDO) VALUES (987001, %1, %3), (987002, %2, %3)")
                .arg(Titulos[0])
                .arg(Titulos[1])
                .arg(pedido));
    GravaInstrucoes({Pendente(Titulos[0], 9001, FloatToStr(100.25)),
                     Pendente(Titulos[1], 9001, FloatToStr(50)),
                     Pendente(Titulos[1], 9003, FloatToStr(1000))},
                    true);
    DadosDevolucao d;
    d.Tipo = QStringLiteral("Devolução");
    d.Extensao = QStringLiteral("Integral");
    d.SequencialPedido = pedido;
    d.CodigoInstrucaoIntegral = 9001;
    d.TotalDesconto = 150.25;
    int perguntas = 0;
    QString texto;
    auto pergunta = [&](bool resposta) {
        return [&, resposta](const QString &t) {
            ++perguntas;
            texto = t;
            return resposta;
        };
    };
    EXPECT_TRUE(PodeFecharDevolucao(d, pergunta(false)));
    EXPECT_EQ(perguntas, 0);
    d.TotalDesconto = 1500.5;
    EXPECT_TRUE(PodeFecharDevolucao(d, pergunta(true)));
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(texto,
              QStringLiteral("Valor da Instrução (R$ ") + FormatFloat("###,###,##0.00", 150.25) +
                  QStringLiteral(") não confere com o Valor Total da Devolução (R$ ") +
                  FormatFloat("###,###,##0.00", 1500.5) + QStringLiteral("). Deseja Continuar!"));
    d.Extensao = QStringLiteral("Parcial");
    EXPECT_TRUE(PodeFecharDevolucao(d, pergunta(false)));
    EXPECT_EQ(perguntas, 1);
    d.Extensao = QStringLiteral("Integral");
    EXPECT_FALSE(PodeFecharDevolucao(d, pergunta(false)));
    EXPECT_EQ(Instrucoes_(Titulos[0]), 0);
    EXPECT_EQ(Instrucoes_(Titulos[1]), 1); // the other instruction stays
}

// The batch screen as the user drives it: the instruction typed, every title listed by an empty
// "Contendo" word, titles added (each leaving the list), one removed (coming back), the total,
// a permission refused, and the confirmation writing the pending rows and starting again at
// "0.00"; a picture of the window.
TEST_F(InstrucaoTitulo, BatchScreenAddsRemovesAndConfirms)
{
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    int detalhes = 0;
    tela->PedeDetalhe = [&](InstrucaoPendente &l, FormaComplemento forma) {
        ++detalhes;
        EXPECT_EQ(forma, FormaComplemento::Numero);
        l.Complemento = QStringLiteral("12,5");
        l.Observacao = QStringLiteral("lote de teste");
        return true;
    };
    orlex::test::TUiScript script;
    tela->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tela->Lb_Instrucao->Caption(), QStringLiteral("< Nenhum >"));
    EXPECT_FALSE(tela->b_confirmar->Enabled());
    EXPECT_EQ(tela->ComboBox1->Text(), QStringLiteral("Favorecido"));
    EXPECT_EQ(tela->ComboBox2->Text(), QStringLiteral("Contendo"));

    tela->Edit_Instrucao->SetText(QStringLiteral("9001"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    EXPECT_EQ(tela->Lb_Instrucao->Caption(), QStringLiteral("INSTRUCAO 9001"));
    EXPECT_FALSE(tela->Edit_Especie->Enabled());

    tela->Word_Search->SetText(QString());
    tela->B_PesquisaClick(tela->B_Pesquisa);
    const int listados = tela->Q_Titulo->RecordCount();
    ASSERT_GT(listados, 2);
    // A title click orders by that column, twice in a row without nesting the order.
    for (int vez = 0; vez < 2; ++vez) {
        orlex::test::ClickTitle(tela->DBGrid1, 7); // "Valor"
        EXPECT_EQ(tela->Q_Titulo->RecordCount(), listados);
        EXPECT_EQ(tela->Q_Titulo->SQL()->Text().count(QStringLiteral("ORDER BY \"")), 1);
        double anterior = -1e18;
        for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next()) {
            const double v = tela->Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat();
            EXPECT_GE(v, anterior);
            anterior = v;
        }
    }
    tela->Q_Titulo->First();
    const double primeiro = tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat();
    const double valor = tela->Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat();
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(detalhes, 1);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 1);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), listados - 1);
    EXPECT_FALSE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), primeiro, {}));
    EXPECT_EQ(tela->Label6->Caption(), FormatFloat(QStringLiteral("0.00"), valor));
    EXPECT_TRUE(tela->b_confirmar->Enabled());

    // Two titles selected: the dialog once, both rows with the same complement.
    tela->Q_Titulo->First();
    tela->DBGrid1->View()->selectionModel()->clearSelection();
    tela->DBGrid1->View()->selectRow(0);
    tela->DBGrid1->View()->selectionModel()->select(tela->DBGrid1->View()->model()->index(1, 0),
                                                    QItemSelectionModel::Select |
                                                        QItemSelectionModel::Rows);
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(detalhes, 2);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 3);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), listados - 3);
    EXPECT_FALSE(
        orlex::test::SavePicture(tela.get(), QStringLiteral("instrucao-titulo-lote")).isEmpty());

    // The last pending row removed: its title is listed again.
    tela->Pendentes->Last();
    tela->b_removeClick(tela->b_remove);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 2);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), listados - 2);

    // A user without the permission cannot add.
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO"
                           " (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (9001, 'OUTRO')"));
    script.Answer(mrOk);
    EXPECT_THROW(tela->b_adicionaClick(tela->b_adiciona), EAbort);
    EXPECT_EQ(script.Last().Request.Text,
              MensagemSemPermissao(PegaUsuario(), QStringLiteral("INSTRUCAO 9001")));
    EXPECT_EQ(tela->Pendentes->RecordCount(), 2);
    Executa(QStringLiteral("DELETE FROM ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO"));

    const double antes = Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO"));
    script.Answer(mrOk);
    tela->b_confirmarClick(tela->b_confirmar);
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Operação confirmada !"));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO")), antes + 2);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                    " WHERE COMPLEMENTO = '12,5' AND OBSERVACAO = 'lote de teste'"
                                    " AND CODIGO_INSTRUCAO_COBRANCA = 9001")),
              2);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(primeiro)),
              1);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 0);
    EXPECT_EQ(tela->Label6->Caption(), FormatFloat(QStringLiteral("0.00"), 0)); // "0,00" in pt-BR
    EXPECT_FALSE(tela->b_confirmar->Enabled());
    EXPECT_EQ(tela->Edit_Instrucao->Text(), QString());
    EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction());
    tela->Close();
}

// A confirmation that fails halfway writes nothing and keeps the pending list for another try.
TEST_F(InstrucaoTitulo, BatchScreenFailedConfirmationKeepsThePendingList)
{
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    tela->PedeDetalhe = [](InstrucaoPendente &l, FormaComplemento) {
        l.Complemento = QStringLiteral("1");
        return true;
    };
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9001"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    tela->B_PesquisaClick(tela->B_Pesquisa);
    tela->b_selecionaClick(tela->b_seleciona);
    tela->b_adicionaClick(tela->b_adiciona);
    const int pendentes = tela->Pendentes->RecordCount();
    ASSERT_GT(pendentes, 2);
    // A pending title removed from the database before the confirmation.
    tela->Pendentes->Last();
    tela->Pendentes->Edit();
    tela->Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetAsFloat(99999999);
    tela->Pendentes->Post();
    const double antes = Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO"));
    EXPECT_ANY_THROW(tela->b_confirmarClick(tela->b_confirmar));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.INSTRUCAO_TITULO")), antes);
    EXPECT_EQ(tela->Pendentes->RecordCount(), pendentes);
    EXPECT_TRUE(tela->b_confirmar->Enabled());
    EXPECT_FALSE(TDatabase::Find(QStringLiteral("Data_Base"))->InTransaction());
    tela->Close();
}

// The detail dialog: a negative number refused with its message and the dialog kept open, a
// number with the decimal comma accepted; Cancel drops the row; an instruction without a
// complement shows "." and cannot be edited.
TEST_F(InstrucaoTitulo, DetailDialogChecksTheComplement)
{
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9001"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    tela->B_PesquisaClick(tela->B_Pesquisa);

    script.Answer(mrOk); // "Não são permitidos valores negativos!"
    script.OnModal([](TForm *f) {
        auto *d = dynamic_cast<TF_Instrucao_Titulo_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Edit_Complemento->Enabled());
        EXPECT_FALSE(d->Edit_Data->Enabled());
        EXPECT_EQ(d->Edit_Data->Text(), DateToStr(Hoje));
        d->Edit_Complemento->SetText(QStringLiteral("-1"));
        d->B_OK->Click();
        EXPECT_TRUE(d->Visible());
        d->Edit_Complemento->SetText(QStringLiteral("7,25"));
        d->Memo_Observacao->SetText(QStringLiteral("acordo"));
        d->B_OK->Click();
    });
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(script.Shown().front().Request.Text,
              QStringLiteral("Não são permitidos valores negativos!"));
    ASSERT_EQ(tela->Pendentes->RecordCount(), 1);
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
              QStringLiteral("7,25"));
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("OBSERVACAO"))->AsString(),
              QStringLiteral("acordo"));
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("DATA"))->AsDateTime(), Hoje);

    script.OnModal(
        [](TForm *f) { dynamic_cast<TF_Instrucao_Titulo_Detalhe *>(f)->B_Cancela->Click(); });
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 1);

    tela->Edit_Instrucao->SetText(QStringLiteral("9002"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    script.OnModal([](TForm *f) {
        auto *d = dynamic_cast<TF_Instrucao_Titulo_Detalhe *>(f);
        EXPECT_FALSE(d->Edit_Complemento->Enabled());
        EXPECT_EQ(d->Edit_Complemento->Text(), QStringLiteral("."));
        EXPECT_FALSE(
            orlex::test::SavePicture(d, QStringLiteral("instrucao-titulo-detalhe")).isEmpty());
        d->B_OK->Click();
    });
    tela->b_adicionaClick(tela->b_adiciona);
    ASSERT_EQ(tela->Pendentes->RecordCount(), 2);
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
              QStringLiteral("."));
    tela->Close();
}

// Goods-return mode as the return's wizard drives it: its own list of the order's titles inside
// its open transaction, the complement proposed from the return's figures, the confirmation
// linking each row and leaving the transaction open, the confirmed titles leaving the list, and
// the closing check that asks on a mismatch and, on No, deletes the integral instructions and
// keeps the screen open.
TEST_F(InstrucaoTitulo, ReturnModeWorksInsideTheWizardsTransaction)
{
    const double pedido = 555001;
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                           " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                           " SEQUENCIAL_PEDIDO) VALUES (555101, %1, %3), (555102, %2, %3)")
                .arg(Titulos[0])
                .arg(Titulos[1])
                .arg(pedido));
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    banco->StartTransaction();
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    tela->devolucao = true;
    tela->Devolucao.Tipo = QStringLiteral("Devolução");
    tela->Devolucao.Extensao = QStringLiteral("Parcial");
    tela->Devolucao.TotalGeral = 321.5;
    tela->Devolucao.SequencialPedido = pedido;
    tela->Devolucao.CodigoInstrucaoIntegral = 9001;
    QVector<double> ligadas;
    tela->RelacionaInstrucao = [&](double k) { ligadas.append(k); };
    QString proposto;
    tela->PedeDetalhe = [&](InstrucaoPendente &l, FormaComplemento) {
        proposto = l.Complemento;
        return true;
    };
    tela->Q_Titulo->SQL()->SetText(
        tela->sql_anterior_titulo.section(QStringLiteral(" WHERE "), 0, 0) +
        QStringLiteral(" WHERE T.DATA_BAIXA IS NULL AND"
                       " T.SEQUENCIAL_TITULO_RECEBER IN (SELECT"
                       " R.SEQUENCIAL_TITULO_RECEBER FROM"
                       " ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                       " WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"));
    tela->Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(pedido);
    tela->Q_Titulo->Open();
    tela->Edit_Instrucao->SetText(QStringLiteral("9001"));
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    EXPECT_FALSE(tela->B_Pesquisa->Enabled());
    EXPECT_FALSE(tela->DBLookupComboBox1->Enabled());
    ASSERT_EQ(tela->Q_Titulo->RecordCount(), 2);

    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(proposto, FloatToStr(321.5));
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), 2); // the list is the wizard's: the title stays

    script.Answer(mrOk); // "Operação confirmada !"
    tela->b_confirmarClick(tela->b_confirmar);
    ASSERT_EQ(ligadas.size(), 1);
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_EQ(Instrucoes_(Titulos[0]) + Instrucoes_(Titulos[1]), 1);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), 1); // the confirmed title left the list
    EXPECT_EQ(tela->Edit_Instrucao->Text(), QStringLiteral("9001")); // kept in return mode

    // Closing an integral return whose instructions do not add up: No deletes and stays open.
    tela->Devolucao.Extensao = QStringLiteral("Integral");
    tela->Devolucao.TotalDesconto = 999;
    script.Answer(mrNo);
    tela->Close();
    EXPECT_TRUE(tela->Visible());
    EXPECT_EQ(Instrucoes_(Titulos[0]) + Instrucoes_(Titulos[1]), 0);
    EXPECT_TRUE(banco->InTransaction());
    // Nothing to sum against a total of 0: closes without a question.
    tela->Devolucao.TotalDesconto = 0;
    tela->Close();
    EXPECT_FALSE(tela->Visible());
    banco->Rollback();
}

// The instruction search offers only permitted codes up to the company's highest one (0 is a
// limit, null is none); the period lists only titles due within it.
TEST_F(InstrucaoTitulo, SearchesFollowTheLimitAndThePeriod)
{
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA_USUARIO"
                           " (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (9002, 'OUTRO')"));
    struct Caso {
        QString Limite;
        int Oferecidas; // codes of the fixture offered
    };
    std::unique_ptr<TF_PesquisaGlobal> pesquisa(TF_PesquisaGlobal::Create(nullptr));
    F_PesquisaGlobal = pesquisa.get();
    TScopeExit solta([] { F_PesquisaGlobal = nullptr; });
    const Caso casos[] = {{QStringLiteral("9004"), 3}, // 9001, 9003, 9004 (9002 not permitted)
                          {QStringLiteral("0"), 0},
                          {QStringLiteral("NULL"), 7}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Limite.toStdString());
        Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET CODIGO_INSTRUCAO_COBRANCA = %1"
                               " WHERE CODIGO_EMPRESA = 1")
                    .arg(c.Limite));
        std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
        orlex::test::TUiScript script;
        tela->Show();
        int oferecidas = -1;
        script.OnModal([&](TForm *f) {
            TQuery *q = F_PesquisaGlobal->Query;
            oferecidas = 0;
            for (q->First(); !q->Eof(); q->Next())
                if (q->Fields(1)->AsInteger() >= 9001 && q->Fields(1)->AsInteger() <= 9008)
                    ++oferecidas;
            f->SetModalResult(mrCancel);
        });
        tela->b_instrucaoClick(tela->b_instrucao);
        EXPECT_EQ(oferecidas, c.Oferecidas);
        tela->Close();
    }
    ASSERT_GT(Numero(QStringLiteral(
                  "SELECT COUNT(*) FROM ORLEX_FIN.PARAMETROS WHERE CODIGO_EMPRESA = 1")),
              0);

    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    orlex::test::TUiScript script;
    tela->Show();
    tela->CheckBox1->SetChecked(true);
    EXPECT_TRUE(tela->Edit_DataInicial->Visible());
    tela->Edit_DataInicial->SetDate(EncodeDate(2026, 2, 1));
    tela->Edit_DataFinal->SetDate(EncodeDate(2026, 2, 28));
    tela->B_PesquisaClick(tela->B_Pesquisa);
    const double esperados = Numero(
        QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.V_TITULO_RECEBER WHERE DATA_BAIXA IS NULL"
                       " AND DATA_VENCIMENTO BETWEEN DATE '2026-02-01' AND DATE '2026-02-28'"
                       " AND ORLEX.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"));
    EXPECT_GT(esperados, 0);
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), esperados);
    for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next()) {
        const TDateTime v = tela->Q_Titulo->FieldByName(QStringLiteral("Vencimento"))->AsDateTime();
        EXPECT_GE(v, EncodeDate(2026, 2, 1));
        EXPECT_LE(v, EncodeDate(2026, 2, 28));
    }
    tela->Close();
}

// A species change entered on the screen: the species' interest and fine shown, the account
// panel of a bank-collection species asking for the local company and an account of the
// species' bank, the row added without the dialog (complement the species, remark "."), and the
// confirmation writing the account and rewriting the title's fine and interest.
TEST_F(InstrucaoTitulo, SpeciesChangeOnTheScreenTakesTheAccount)
{
    auto candidata = orlex::frame::NovaConsulta(
        {QStringLiteral(
             "SELECT E.ID_ESPECIE_COBRANCA, CC.NUMERO_CONTA, CC.SEQUENCIAL_CONTA_CORRENTE,"),
         QStringLiteral("       E.MULTA, E.PERCENTUAL_MORA_DIARIA"),
         QStringLiteral("  FROM ORLEX_FIN.ESPECIE_COBRANCA E"),
         QStringLiteral("  JOIN ORLEX_FIN.AGENCIA A ON A.CODIGO_BANCO = E.CODIGO_BANCO"),
         QStringLiteral(
             "  JOIN ORLEX_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
         QStringLiteral(
             " WHERE E.TIPO = 'CO' AND CC.CODIGO_EMPRESA = 1 AND E.ID_ESPECIE_COBRANCA < 9000"),
         QStringLiteral(" ORDER BY E.ID_ESPECIE_COBRANCA, CC.SEQUENCIAL_CONTA_CORRENTE")});
    candidata->Open();
    ASSERT_FALSE(candidata->IsEmpty());
    const double especie = candidata->Fields(0)->AsFloat();
    const QString numeroConta = candidata->Fields(1)->AsString();
    const double conta = candidata->Fields(2)->AsFloat();
    const double multaEspecie = candidata->Fields(3)->AsFloat();
    const double moraEspecie = candidata->Fields(4)->AsFloat();
    // Open titles of local company 1, of origin "D", with no bank.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET ORIGEM = 'D', CODIGO_BANCO = NULL,"
                           " MULTA = 1.11, MORA_DIARIA = 0.22 WHERE DATA_BAIXA IS NULL"));

    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    tela->PedeDetalhe = [](InstrucaoPendente &, FormaComplemento) {
        ADD_FAILURE() << "a species change shows no dialog";
        return false;
    };
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9007"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    EXPECT_TRUE(tela->Edit_Especie->Enabled());
    tela->Edit_Especie->SetText(FloatToStr(especie));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    EXPECT_TRUE(tela->pnlContaCorrente->Visible());
    EXPECT_TRUE(tela->pnlMoraMulta->Visible());
    EXPECT_EQ(tela->lblMulta->Caption(), FormatFloat(QStringLiteral(",0.00"), multaEspecie));

    script.Answer(IDOK); // "Informe a Empresa Local!"
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(script.Last().Request.Text, QStringLiteral("Informe a Empresa Local!"));
    EXPECT_EQ(tela->Pendentes->RecordCount(), 0);

    tela->EdtEmpresaLocal->SetText(QStringLiteral("1"));
    tela->ValidaEmpresaLocal(false);
    EXPECT_FALSE(tela->lblDescricaoEmpresaLocal->Caption().isEmpty());
    ASSERT_FALSE(tela->Q_Titulo->IsEmpty());
    script.Answer(IDOK); // no account typed
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_TRUE(
        script.Last().Request.Text.startsWith(QStringLiteral("Conta Corrente não Informada!\n")));
    script.Answer(IDOK); // an account of no such number
    tela->EdtContaCorrente->SetText(QStringLiteral("999999999"));
    tela->b_adicionaClick(tela->b_adiciona);
    EXPECT_EQ(
        script.Last().Request.Text,
        QStringLiteral(
            "Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"));
    EXPECT_EQ(tela->Pendentes->RecordCount(), 0);

    tela->EdtContaCorrente->SetText(numeroConta);
    const double titulo = tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat();
    const double valor = tela->Q_Titulo->FieldByName(QStringLiteral("Valor"))->AsFloat();
    tela->b_adicionaClick(tela->b_adiciona);
    ASSERT_EQ(tela->Pendentes->RecordCount(), 1);
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("COMPLEMENTO"))->AsString(),
              FloatToStr(especie));
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("OBSERVACAO"))->AsString(),
              QStringLiteral("."));
    EXPECT_EQ(tela->Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat(),
              conta);
    EXPECT_FALSE(
        orlex::test::SavePicture(tela.get(), QStringLiteral("instrucao-titulo-especie")).isEmpty());

    script.Answer(mrOk);
    tela->b_confirmarClick(tela->b_confirmar);
    EXPECT_EQ(Numero(QStringLiteral("SELECT SEQ_CONTA_CORRENTE FROM ORLEX_FIN.INSTRUCAO_TITULO"
                                    " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo)),
              conta);
    EXPECT_NEAR(Coluna("MULTA", titulo), multaEspecie, 0.00005);
    EXPECT_NEAR(Coluna("MORA_DIARIA", titulo), valor * moraEspecie / 100, 0.00005);
    EXPECT_FALSE(tela->pnlContaCorrente->Visible());
    tela->Close();
}

// "Pesquisar e Incluir": each run's titles join the earlier runs' in the list (less the pending
// ones), and the instruction is added at once to the title under the cursor.
TEST_F(InstrucaoTitulo, SearchAndIncludeKeepsEveryRunsTitles)
{
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    bool aceita = false;
    int pedidos = 0;
    tela->PedeDetalhe = [&](InstrucaoPendente &l, FormaComplemento) {
        ++pedidos;
        l.Complemento = QStringLiteral("1");
        return aceita;
    };
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9001"));
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    tela->ComboBox1->SetItemIndex(int(ColunasPesquisaInstrucao().indexOf(QStringLiteral("Chave"))));
    tela->ComboBox2->SetItemIndex(3); // "="
    for (int n = 0; n < 2; ++n) {
        tela->Word_Search->SetText(FloatToStr(Titulos[n]));
        tela->SpeedButton2Click(tela->SpeedButton2);
        EXPECT_EQ(pedidos, n + 1);
        EXPECT_EQ(tela->Q_Titulo->RecordCount(), n + 1);
    }
    EXPECT_TRUE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), Titulos[0], {}));
    EXPECT_TRUE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), Titulos[1], {}));
    EXPECT_EQ(tela->Pendentes->RecordCount(), 0); // both dialogs cancelled
    aceita = true;
    tela->Word_Search->SetText(FloatToStr(Titulos[2]));
    tela->SpeedButton2Click(tela->SpeedButton2);
    EXPECT_EQ(tela->Pendentes->RecordCount(), 1);
    // the title under the cursor (the list's first row) is the one added, and leaves the list
    const double adicionado =
        tela->Pendentes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    EXPECT_TRUE(Titulos.contains(adicionado));
    EXPECT_EQ(tela->Q_Titulo->RecordCount(), 2);
    EXPECT_FALSE(tela->Q_Titulo->Locate(QStringLiteral("Chave"), adicionado, {}));
    tela->Close();
}

} // namespace

namespace {

// The company's return codes of the fixture: one distinct code per parameter column.
void CodigosDevolucao(const std::function<void(const QString &)> &executa)
{
    executa(
        QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET CLASSIFICACAO_SEM_ENVIO = 9001, "
                       "CLASSIFICACAO_COM_ENVIO = 9002,"
                       " INSTRUCAO_PARCIAL_DEPOSITO = 9003, CODIGO_INSTRUCAO_PARCIAL = 9004,"
                       " INSTRUCAO_INTEGRAL_DEPOSITO = 9005, CODIGO_INSTRUCAO_INTEGRAL = 9006,"
                       " DEVOLUCAO_OUTRA_VENDA_S_ENVIO = 9007, DEVOLUCAO_OUTRA_VENDA_C_ENVIO = 9008"
                       " WHERE CODIGO_EMPRESA = 1"));
}

} // namespace

// The proposal by the return's kind, extent and weight-loss mark, with or without electronic
// collection of the species; the last kind overrides the rows before it.
TEST_F(InstrucaoTitulo, ReturnProposesTheInstructionOfItsKindForTheSpecies)
{
    CodigosDevolucao([this](const QString &sql) { Executa(sql); });
    const struct {
        const char *tipo;
        const char *extensao;
        bool quebra;
        double semEnvio, comEnvio; // 0: nothing proposed
    } casos[] = {
        {"Devolução", "Parcial", true, 9001, 9002},
        {"Classificação", "Integral", false, 9001, 9002},
        {"Refaturamento", "Parcial", true, 9003,
         9004}, // the weight loss counts for "Devolução" only
        {"Devolução", "Parcial", false, 9003, 9004},
        {"Devolução", "Integral", false, 9005, 9006},
        {"Refaturamento", "Integral", false, 9005, 9006},
        {"Devolução com Abatimento Outra Venda", "Integral", false, 9007, 9008},
        {"Bonificação", "Integral", false, 0, 0},
    };
    for (const auto &c : casos) {
        for (int eletronica : {0, 1}) {
            SCOPED_TRACE(std::string(c.tipo) + " " + c.extensao + " eletrônica " +
                         std::to_string(eletronica));
            Executa(QStringLiteral("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET COBRANCA_ELETRONICA = %1"
                                   " WHERE ID_ESPECIE_COBRANCA = 9101")
                        .arg(eletronica));
            DadosDevolucao d;
            d.Tipo = QString::fromUtf8(c.tipo);
            d.Extensao = QString::fromUtf8(c.extensao);
            d.QuebraPeso = c.quebra;
            const std::optional<QVariant> p = InstrucaoPropostaDevolucao(d, 9101, 1);
            const double esperado = eletronica ? c.comEnvio : c.semEnvio;
            if (esperado == 0) {
                EXPECT_FALSE(p.has_value());
            } else {
                ASSERT_TRUE(p.has_value());
                EXPECT_EQ(p->toDouble(), esperado);
            }
        }
    }
    // A species that does not exist proposes nothing; an empty parameter proposes no code.
    DadosDevolucao d;
    d.Tipo = QStringLiteral("Devolução");
    d.Extensao = QStringLiteral("Integral");
    EXPECT_FALSE(InstrucaoPropostaDevolucao(d, 987654, 1).has_value());
    Executa(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET INSTRUCAO_INTEGRAL_DEPOSITO = NULL,"
                           " CODIGO_INSTRUCAO_INTEGRAL = NULL WHERE CODIGO_EMPRESA = 1"));
    const std::optional<QVariant> vazio = InstrucaoPropostaDevolucao(d, 9101, 1);
    ASSERT_TRUE(vazio.has_value());
    EXPECT_TRUE(vazio->isNull());
}

// On the screen in return mode, leaving the chosen species fills the proposed code and its
// description.
TEST_F(InstrucaoTitulo, ReturnModeFillsTheProposedInstructionWhenTheSpeciesIsLeft)
{
    CodigosDevolucao([this](const QString &sql) { Executa(sql); });
    Executa(QStringLiteral("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET COBRANCA_ELETRONICA = 1"
                           " WHERE ID_ESPECIE_COBRANCA = 9101"));
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    tela->devolucao = true;
    tela->Devolucao.Tipo = QStringLiteral("Devolução");
    tela->Devolucao.Extensao = QStringLiteral("Parcial");
    orlex::test::TUiScript script;
    tela->Show();
    tela->Edit_Instrucao->SetText(QStringLiteral("9007")); // the species-change instruction
    tela->Edit_InstrucaoExit(tela->Edit_Instrucao);
    ASSERT_TRUE(tela->Edit_Especie->Enabled());
    tela->Edit_Especie->SetText(QStringLiteral("9101"));
    tela->Edit_EspecieExit(tela->Edit_Especie);
    EXPECT_EQ(tela->Edit_Instrucao->Text(), QStringLiteral("9004"));
    EXPECT_EQ(tela->Lb_Instrucao->Caption(),
              PegaValorCampo(QStringLiteral("ORLEX_FIN.INSTRUCAO_COBRANCA"),
                             QStringLiteral("DESCRICAO"),
                             QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), 9004)
                  .toString());
    EXPECT_FALSE(tela->Lb_Instrucao->Caption().isEmpty());
}

// The closed-folder search lists the open titles of orders in a closed packing list, of a
// title species sent to the bank and a bank-collection species, without an instruction that
// goes to the remittance; "Favorecido" is the title's description cut to 40 characters; the
// "Espécie" box adds the title-species condition.
TEST_F(InstrucaoTitulo, ClosedFolderSearchListsTheTitlesOfClosedPackingLists)
{
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO,"
                       " CODIGO_ESPECIE, DESCRICAO, REMESSA_BANCARIA) VALUES"
                       " (9201, 'PFA', 'PASTA FECHADA A', 1), (9202, 'PFB', 'PASTA FECHADA B', 1),"
                       " (9203, 'PFN', 'SEM REMESSA', 0)"));
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
                       " VALUES (99201, 'COOPERATIVA AGROINDUSTRIAL DOS PRODUTORES DO VALE',"
                       " 'J')"));
    // Titles 0 and 1 on closed packing lists, title 2 on an open one.
    const struct {
        int romaneio;
        bool fechado;
        int especieTitulo;
    } linhas[] = {{99301, true, 9201}, {99302, true, 9202}, {99303, false, 9201}};
    for (int i = 0; i < 3; ++i) {
        const auto &l = linhas[i];
        Executa(QStringLiteral("INSERT INTO ORLEX_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, DATA_BAIXA)"
                               " VALUES (%1, %2)")
                    .arg(l.romaneio)
                    .arg(l.fechado ? QStringLiteral("SYSDATE") : QStringLiteral("NULL")));
        Executa(QStringLiteral("INSERT INTO ORLEX_VEN.ITEM_ROMANEIO (ID_ITEM_ROMANEIO,"
                               " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (%1, %1, %1)")
                    .arg(l.romaneio));
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER"
                               " (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER,"
                               " SEQUENCIAL_PEDIDO) VALUES (%1, %2, %1)")
                    .arg(l.romaneio)
                    .arg(Titulos[i]));
        Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_ESPECIE_TITULO = %1,"
                               " ID_ESPECIE_COBRANCA = 9102, CODIGO_CLIENTE = 99201"
                               " WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                    .arg(l.especieTitulo)
                    .arg(Titulos[i]));
    }
    std::unique_ptr<TF_Instrucao_Titulo> tela(TF_Instrucao_Titulo::Create(nullptr));
    orlex::test::TUiScript script;
    tela->Show();
    auto listados = [&] {
        QVector<double> chaves;
        for (tela->Q_Titulo->First(); !tela->Q_Titulo->Eof(); tela->Q_Titulo->Next())
            chaves.append(tela->Q_Titulo->FieldByName(QStringLiteral("Chave"))->AsFloat());
        std::sort(chaves.begin(), chaves.end());
        return chaves;
    };
    tela->CheckBox1->SetChecked(true);
    tela->CheckBox1Click(tela->CheckBox1);
    tela->CheckBox2->SetChecked(true);
    tela->CheckBox2Click(tela->CheckBox2);
    EXPECT_FALSE(tela->CheckBox1->Checked()); // the closed folders leave the period
    EXPECT_TRUE(tela->cbEspecie->Visible());
    EXPECT_FALSE(tela->edEspecie->Enabled());
    tela->Word_Search->Clear();
    tela->B_PesquisaClick(tela->B_Pesquisa);
    EXPECT_EQ(listados(), (QVector<double>{Titulos[0], Titulos[1]}));
    tela->Q_Titulo->Locate(QStringLiteral("Chave"), Titulos[0], {});
    EXPECT_EQ(tela->Q_Titulo->FieldByName(QStringLiteral("Favorecido"))->AsString(),
              QStringLiteral("COOPERATIVA AGROINDUSTRIAL DOS PRODUTORE"));
    EXPECT_EQ(tela->Q_Titulo->FieldByName(QStringLiteral("Especie"))->AsString(), u"PFA");

    // The title species typed: only its titles.
    tela->cbEspecie->SetChecked(true);
    tela->cbEspecieClick(tela->cbEspecie);
    EXPECT_TRUE(tela->edEspecie->Enabled());
    tela->edEspecie->SetText(QStringLiteral("PFB"));
    tela->edEspecieExit(tela->edEspecie);
    EXPECT_EQ(tela->lbEspecie->Caption(), QStringLiteral("PASTA FECHADA B"));
    tela->B_PesquisaClick(tela->B_Pesquisa);
    EXPECT_EQ(listados(), (QVector<double>{Titulos[1]}));

    // A title with an instruction that goes to the remittance leaves the closed folders, and so
    // does one whose title species is not sent to the bank.
    Executa(QStringLiteral("UPDATE ORLEX_FIN.INSTRUCAO_COBRANCA SET GERA_REMESSA = 1"
                           " WHERE CODIGO_INSTRUCAO_COBRANCA = 9001"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER,"
                           " CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO)"
                           " VALUES (99401, 9001, %1, SYSDATE, 1)")
                .arg(Titulos[1]));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET SEQUENCIAL_ESPECIE_TITULO = 9203"
                           " WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                .arg(Titulos[0]));
    tela->cbEspecie->SetChecked(false);
    tela->cbEspecieClick(tela->cbEspecie);
    tela->B_PesquisaClick(tela->B_Pesquisa);
    EXPECT_TRUE(listados().isEmpty());
    // Unticked, the list is the open titles' base again.
    tela->CheckBox2->SetChecked(false);
    tela->CheckBox2Click(tela->CheckBox2);
    EXPECT_FALSE(tela->cbEspecie->Visible());
    tela->B_PesquisaClick(tela->B_Pesquisa);
    EXPECT_TRUE(listados().contains(Titulos[0]));
}
