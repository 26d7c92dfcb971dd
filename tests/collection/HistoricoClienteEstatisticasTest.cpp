// The customer history's statistics page and chart windows on a scratch suite database, with a
// stand-in for the detail: the three boxes against figures worked out by hand on a small
// fixture (today is Friday 2026-12-18), the customer alone and its network, the greatest-debt
// caption, and the two charts (their series, an empty period, the company limit) and printing.
#include "collection/HistoricoClienteEstatisticas.h"
#include "collection/U_Grafico_Pedido.h"
#include "collection/U_Grafico_Produto.h"

#include "platform/db/Fields.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtl/DateUtils.h"
#include "tests/collection/HistoricoClienteTeste.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/UiTest.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using orlex::collection::TPaginaEstatisticas;
using orlex::test::TUiScript;

namespace {

const char *const kFixtura[] = {
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA)"
    " VALUES (1, 'AGRO SANTA HELENA LTDA', 1)",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA)"
    " VALUES (2, 'LATICINIOS VALE VERDE LTDA', 0)",
    "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, PARTICIPA_CREDITO_COBRANCA)"
    " VALUES (3, 'TRANSPORTES CERRADO LTDA', 1)",
    "INSERT INTO ORLEX_FIN.CREDITO_EMPRESAS_EXCLUIDAS (CODIGO_EMPRESA) VALUES (3)",
    "INSERT INTO ORLEX_FIN.CREDITO_EMPENHOS_EXCLUIDOS (CODIGO_EMPENHO) VALUES (77)",
    "INSERT INTO ORLEX_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
    "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO) VALUES (1, 'A VISTA', "
    "'D')",
    "INSERT INTO ORLEX_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, "
    "DESCRICAO)"
    " VALUES (1, 1, 'NORMAL')",
    "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, DATA_CADASTRO)"
    " VALUES (10, 100, 'FAZENDA BOA VISTA', '11222333000181', DATE '2020-05-04')",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC,"
    " SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO, ID_ENTIDADE)"
    " VALUES (100, 'FAZENDA BOA VISTA', 'J', '11222333000181', 1, 10000, 10)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CGC_MATRIZ,"
    " SEQUENCIAL_SITUACAO_CLIENTE, LIMITE_CREDITO)"
    " VALUES (101, 'FAZENDA BOA VISTA FILIAL', 'J', '11222333000262', '11222333000181', 1, 5000)",
    "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CGC)"
    " VALUES (200, 'AGRO SUL', 'J', '11444777000161')",
};

// Titles: key, company, customer, issue, due, value, settled, commitment.
struct TituloFixtura {
    int Chave;
    int Empresa;
    int Cliente;
    const char *Emissao;
    const char *Vencimento;
    double Valor;
    const char *Baixa;
    int Empenho;
};
const TituloFixtura kTitulos[] = {
    {1, 1, 100, "2026-11-01", "2026-12-10", 1000, nullptr, 0}, // overdue, receipts in two tables
    {2, 1, 100, "2026-11-18", "2026-12-18", 500, nullptr, 0},  // due today
    {3, 1, 100, "2026-12-01", "2027-01-20", 700, nullptr, 0},  // to fall due
    {4, 1, 100, "2026-11-05", "2026-12-04", 400, "2026-12-04", 0},  // paid on the day
    {5, 1, 100, "2026-11-20", "2026-12-30", 250, "2026-12-01", 0},  // paid early
    {6, 2, 100, "2026-11-10", "2026-12-10", 999, nullptr, 0},       // company out of credit
    {7, 3, 100, "2026-11-10", "2026-12-10", 888, nullptr, 0},       // company left out
    {8, 1, 100, "2026-11-10", "2026-12-10", 777, nullptr, 77},      // commitment left out
    {9, 1, 101, "2026-11-12", "2026-12-01", 2000, nullptr, 0},      // the branch's
    {10, 1, 100, "2026-11-15", "2026-12-01", 100, "2026-12-04", 0}, // paid 3 days late
    {11, 1, 200, "2026-11-15", "2026-12-01", 5000, nullptr, 0},     // another customer
};

// Cheques: key, company, customer, date, due, value, settled.
struct ChequeFixtura {
    int Chave;
    int Empresa;
    int Cliente;
    const char *Vencimento;
    double Valor;
    const char *Baixa;
};
const ChequeFixtura kCheques[] = {
    {1, 1, 100, "2026-12-18", 150, nullptr},     // due today: overdue
    {2, 1, 100, "2027-01-05", 80, nullptr},      // to fall due
    {3, 1, 100, "2026-12-10", 60, "2026-12-12"}, // late
    {4, 1, 100, "2026-12-11", 40, "2026-12-11"}, // on the day
    {5, 1, 100, "2026-12-20", 30, "2026-12-14"}, // early
    {6, 2, 100, "2027-02-01", 55, nullptr},      // company out of credit
    {7, 1, 101, "2026-12-15", 90, nullptr},      // the branch's, overdue
};

QString Data(const char *d)
{
    return d ? QStringLiteral("DATE '%1'").arg(QLatin1String(d)) : QStringLiteral("NULL");
}

class Estatisticas : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        Db = std::make_unique<orlex::test::TBaseHistoricoTeste>();
        for (const char *sql : kFixtura)
            Db->Executa(QString::fromUtf8(sql));
        for (const TituloFixtura &t : kTitulos)
            Db->Executa(
                QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER"
                               " (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                               "  NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR,"
                               "  DATA_BAIXA, CODIGO_EMPENHO)"
                               " VALUES (%1, %2, %3, '%1', %4, %5, %6, %7, %8)")
                    .arg(t.Chave)
                    .arg(t.Empresa)
                    .arg(t.Cliente)
                    .arg(Data(t.Emissao), Data(t.Vencimento))
                    .arg(t.Valor)
                    .arg(Data(t.Baixa),
                         t.Empenho ? QString::number(t.Empenho) : QStringLiteral("NULL")));
        for (const ChequeFixtura &c : kCheques)
            Db->Executa(
                QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE,"
                               " CODIGO_EMPRESA, CODIGO_CLIENTE, VALOR, DATA, VENCIMENTO,"
                               " DATA_BAIXA) VALUES (%1, %2, %3, %4, DATE '2026-11-25', %5, %6)")
                    .arg(c.Chave)
                    .arg(c.Empresa)
                    .arg(c.Cliente)
                    .arg(c.Valor)
                    .arg(Data(c.Vencimento), Data(c.Baixa)));
        // Title 1: 300 through cheques on the 15th; 200 and 100 through invoices on the 16th and
        // 17th. Titles 4, 5 and 10: wholly received on their settlement day.
        Recebe("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE", 1, "2026-12-15", 300);
        Recebe("ORLEX_FIN.RECEBIMENTO_FATURA", 1, "2026-12-16", 200);
        Recebe("ORLEX_FIN.RECEBIMENTO_FATURA", 1, "2026-12-17", 100);
        Recebe("ORLEX_FIN.RECEBIMENTO_FATURA", 4, "2026-12-04", 400);
        Recebe("ORLEX_FIN.RECEBIMENTO_FATURA", 5, "2026-12-01", 250);
        Recebe("ORLEX_FIN.RECEBIMENTO_FATURA", 10, "2026-12-04", 100);
        Detalhe = std::make_unique<orlex::test::TDetalheHistoricoTeste>();
        Detalhe->DefineCliente(100, QStringLiteral("FAZENDA BOA VISTA"),
                               QStringLiteral("11222333000181"), QString());
        Pagina.Cria(*Detalhe);
    }
    void TearDown() override
    {
        Detalhe.reset();
        Db.reset();
    }
    void Recebe(const char *tabela, int titulo, const char *data, double valor)
    {
        static int chave = 0;
        ++chave;
        const QString t = QLatin1String(tabela);
        if (t.endsWith(u"CHEQUE"))
            Db->Executa(QStringLiteral("INSERT INTO %1 (ID_RECEBIMENTO_TITULO_CHEQUE,"
                                       " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                                       " VALOR_LIQUIDO, DATA) VALUES (%2, %3, 1, %4, %4, %5)")
                            .arg(t)
                            .arg(chave)
                            .arg(titulo)
                            .arg(valor)
                            .arg(Data(data)));
        else
            Db->Executa(QStringLiteral("INSERT INTO %1 (SEQUENCIAL_RECEBIMENTO_FATURA,"
                                       " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                                       " VALOR_LIQUIDO, DATA) VALUES (%2, %3, 1, %4, %4, %5)")
                            .arg(t)
                            .arg(chave)
                            .arg(titulo)
                            .arg(valor)
                            .arg(Data(data)));
    }
    double Figura(TDataSet *d, const char *campo)
    {
        return d->FieldByName(QLatin1String(campo))->AsFloat();
    }
    std::unique_ptr<orlex::test::TBaseHistoricoTeste> Db;
    std::unique_ptr<orlex::test::TDetalheHistoricoTeste> Detalhe;
    TPaginaEstatisticas Pagina;
};

struct FiguraEsperada {
    const char *Campo;
    double Valor;
};

TEST_F(Estatisticas, TitlesBoxOfTheCustomerAlone)
{
    Detalhe->PreencheEscopo({100});
    Pagina.AbrePagina(Detalhe->Pagina(QStringLiteral("TabSheet7")), true);
    // Title 1 is counted once per receipt table (cheques, invoices) with its open value 400 each
    // time; the title due today is "Vincendos", not overdue; companies 2 and 3 and commitment 77
    // are left out; every receipt row of title 1 is late (due Thursday the 10th).
    const FiguraEsperada esperadas[] = {
        {"QTDE_VENCIDOS", 2},        {"VALOR_VENCIDOS", 800},
        {"QTDE_A_VENCER", 1},        {"VALOR_A_VENCER", 700},
        {"QTDE_VINCENDOS", 1},       {"VALOR_VINCENDOS", 500},
        {"QTDE_TOTAL_ABERTO", 4},    {"VALOR_TOTAL_ABERTO", 2000},
        {"QTDE_COM_ATRASO", 4},      {"VALOR_COM_ATRASO", 700},
        {"QTDE_EM_DIA", 1},          {"VALOR_EM_DIA", 400},
        {"QTDE_ANTECIPADOS", 1},     {"VALOR_ANTECIPADOS", 250},
        {"QTDE_TOTAL_RECEBIDOS", 6}, {"VALOR_TOTAL_RECEBIDOS", 1350},
    };
    for (const FiguraEsperada &e : esperadas)
        EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, e.Campo), e.Valor) << e.Campo;
    // Settled titles of the customer: 0, 0 (early) and 3 days late.
    EXPECT_DOUBLE_EQ(Pagina.MediaAtrasoTitulos, 1.0);
    EXPECT_EQ(Pagina.Texto(QStringLiteral("TIT_VENCIDOS_QTDE")), QStringLiteral("2"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("TIT_VENCIDOS_VALOR")), QStringLiteral("800,00"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("TIT_TOTAL_RECEBIDOS_VALOR")),
              QStringLiteral("1.350,00"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("TIT_MEDIA_ATRASO")), QStringLiteral("1"));
}

TEST_F(Estatisticas, ChequesBoxCountsAChequeDueTodayAsOverdue)
{
    Detalhe->PreencheEscopo({100});
    Pagina.AbreEstatisticas();
    const FiguraEsperada esperadas[] = {
        {"QTDE_VENCIDOS", 1},        {"VALOR_VENCIDOS", 150},        {"QTDE_A_VENCER", 1},
        {"VALOR_A_VENCER", 80},      {"QTDE_TOTAL_ABERTO", 2},       {"VALOR_TOTAL_ABERTO", 230},
        {"QTDE_COM_ATRASO", 1},      {"VALOR_COM_ATRASO", 60},       {"QTDE_EM_DIA", 1},
        {"VALOR_EM_DIA", 40},        {"QTDE_ANTECIPADOS", 1},        {"VALOR_ANTECIPADOS", 30},
        {"QTDE_TOTAL_RECEBIDOS", 3}, {"VALOR_TOTAL_RECEBIDOS", 130},
    };
    for (const FiguraEsperada &e : esperadas)
        EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Cheque_Estat, e.Campo), e.Valor) << e.Campo;
    // Settled cheques: 2 days late, on the day, early: (2 + 0 + 0) / 3.
    EXPECT_DOUBLE_EQ(Pagina.MediaAtrasoCheques, 0.67);
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CHE_MEDIA_ATRASO")), QStringLiteral("0,67"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CHE_TOTAL_ABERTO_VALOR")), QStringLiteral("230,00"));
}

TEST_F(Estatisticas, CreditBoxOfTheCustomer)
{
    Detalhe->PreencheEscopo({100});
    Pagina.AbreEstatisticas();
    TDataSet *q = Pagina.Q_DadosCredito;
    ASSERT_FALSE(q->IsEmpty());
    // The debt figures are the customer's in every company: overdue titles 1 (400 open), 6, 7
    // and 8; due today title 2 and cheque 1; to fall due title 3 and cheques 2 and 6.
    const FiguraEsperada esperadas[] = {
        {"LIMITE_CREDITO", 10000},
        {"VENCIDO", 3064},
        {"VINCENDO", 650},
        {"A_VENCER", 835},
        {"LIMITE_DISPONIVEL", 5451},
        {"MAIOR_COMPRA", 1000},
        {"ULTIMA_COMPRA", 700},
        // On 01/12 titles 1, 2, 3, 4, 6, 7, 8 and 10 are open (5 was settled that day).
        {"MAIOR_ACUMULO", 5364},
        {"MAIOR_ACUMULO_CISP", 5364},
        // Titles 4, 5, 10 and cheques 3, 4, 5: (0 + 0 + 3 + 2 + 0 + 0) / 6.
        {"MEDIA_DIAS_ATRASO", 0.83},
    };
    for (const FiguraEsperada &e : esperadas)
        EXPECT_DOUBLE_EQ(Figura(q, e.Campo), e.Valor) << e.Campo;
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_DATA_CADASTRO")), QStringLiteral("04/05/2020"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_SITUACAO_CLIENTE")), QStringLiteral("NORMAL"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_DATA_MAIOR_COMPRA")), QStringLiteral("01/11/2026"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_DATA_ULTIMA_COMPRA")),
              QStringLiteral("01/12/2026"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_DATA_MAIOR_ACUMULO")),
              QStringLiteral("01/12/2026"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_LIMITE_DISPONIVEL")), QStringLiteral("5.451,00"));
    EXPECT_EQ(Pagina.Texto(QStringLiteral("CRED_MEDIA_DIAS_ATRASO")), QStringLiteral("0,83"));
    Detalhe->PageControl1->SetActivePage(Detalhe->Pagina(QStringLiteral("TabSheet7")));
    orlex::test::SavePicture(Detalhe->Janela(), QStringLiteral("historico-estatisticas"));
}

TEST_F(Estatisticas, GreatestExposureAndItsCaption)
{
    Detalhe->PreencheEscopo({100});
    Pagina.DepoisDoPeriodo();
    EXPECT_EQ(Pagina.lblMaiorAcumulo->Caption(), QStringLiteral("Maior Acúmulo"));
    Db->Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET PROCESSA_MAIOR_EXPOSICAO = 1"));
    Pagina.DepoisDoPeriodo();
    EXPECT_EQ(Pagina.lblMaiorAcumulo->Caption(), QStringLiteral("Maior Exposição"));
    Pagina.AbreEstatisticas();
    // The titles' 5364 of 01/12 and the six cheques received on 25/11 and still open then.
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "MAIOR_ACUMULO"), 5779);
    // The bureau page's figure stays the accumulated debt.
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "MAIOR_ACUMULO_CISP"), 5364);
}

TEST_F(Estatisticas, NetworkScopeCoversTheBranch)
{
    Detalhe->Rede = true;
    Detalhe->PreencheEscopo({100, 101});
    Pagina.AbrePagina(Detalhe->Pagina(QStringLiteral("TabSheet7")), true);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "QTDE_VENCIDOS"), 3);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "VALOR_VENCIDOS"), 2800);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "VALOR_TOTAL_ABERTO"), 4000);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Cheque_Estat, "QTDE_VENCIDOS"), 2);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Cheque_Estat, "VALOR_VENCIDOS"), 240);
    // Eight rows of the headquarters (average 1) and one of the branch (0).
    EXPECT_DOUBLE_EQ(Pagina.MediaAtrasoTitulos, 0.89);
    // Customers with cheques: the headquarters (0.67) and the branch (0).
    EXPECT_DOUBLE_EQ(Pagina.MediaAtrasoCheques, 0.34);
    // The credit box shows the first customer's row; the scope's greatest title (2000) is the
    // branch's, so the headquarters without a headquarters of its own has no greatest purchase.
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "CODIGO_CLIENTE"), 100);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "MAIOR_COMPRA"), 0);
    EXPECT_TRUE(Pagina.Q_DadosCredito->FieldByName(QStringLiteral("DATA_MAIOR_COMPRA"))->IsNull());
    Detalhe->PageControl1->SetActivePage(Detalhe->Pagina(QStringLiteral("TabSheet7")));
    orlex::test::SavePicture(Detalhe->Janela(), QStringLiteral("historico-estatisticas-rede"));
}

TEST_F(Estatisticas, BranchGreatestPurchaseComesFromItsNetwork)
{
    Detalhe->DefineCliente(101, QStringLiteral("FAZENDA BOA VISTA FILIAL"),
                           QStringLiteral("11222333000262"), QStringLiteral("11222333000181"));
    Detalhe->PreencheEscopo({101});
    Pagina.AbreEstatisticas();
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "CODIGO_CLIENTE"), 101);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "MAIOR_COMPRA"), 2000);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "LIMITE_CREDITO"), 5000);
}

TEST_F(Estatisticas, PageOpensWhenShownAndAgainAfterFiltering)
{
    TTabSheet *folha = Detalhe->Pagina(QStringLiteral("TabSheet7"));
    Detalhe->PreencheEscopo({100});
    Pagina.AbrePagina(Detalhe->Pagina(QStringLiteral("TabSheet4")), true);
    EXPECT_FALSE(Pagina.Q_Titulo_Estat->Active());
    Pagina.AbrePagina(folha, false);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "VALOR_TOTAL_ABERTO"), 2000);
    // Shown again without filtering: kept as it was.
    Detalhe->PreencheEscopo({100, 101});
    Pagina.AbrePagina(folha, false);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "VALOR_TOTAL_ABERTO"), 2000);
    Pagina.Filtrou();
    EXPECT_FALSE(Pagina.Q_Titulo_Estat->Active());
    Pagina.AbrePagina(folha, true);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "VALOR_TOTAL_ABERTO"), 4000);
}

TEST_F(Estatisticas, EmptyScopeGivesZeros)
{
    Detalhe->PreencheEscopo({200});
    Db->Executa(QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER WHERE CODIGO_CLIENTE = 200"));
    Pagina.AbreEstatisticas();
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Titulo_Estat, "QTDE_TOTAL_ABERTO"), 0);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_Cheque_Estat, "VALOR_TOTAL_RECEBIDOS"), 0);
    EXPECT_DOUBLE_EQ(Pagina.MediaAtrasoTitulos, 0);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "LIMITE_CREDITO"), 0);
    EXPECT_DOUBLE_EQ(Figura(Pagina.Q_DadosCredito, "MAIOR_ACUMULO"), 0);
    EXPECT_TRUE(Pagina.Q_DadosCredito->FieldByName(QStringLiteral("DATA_ULTIMA_COMPRA"))->IsNull());
    EXPECT_EQ(Pagina.Texto(QStringLiteral("TIT_TOTAL_ABERTO_VALOR")), QStringLiteral("0,00"));
}

} // namespace
