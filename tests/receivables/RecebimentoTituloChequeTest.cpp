// Settlement by cheques on a small suite database, on either engine, driven through the settle
// action: the cheque lines and their links to the cent, the totals compared as two-decimal
// texts, a new cheque's defaults and the keys looked up before it is posted, a CMC-7 line
// read into the cheque, the one-cheque rule of a settlement of several titles, and a failure
// late in OK or a Cancel that leave nothing of the settlement but its work rows.
#include "collection/ChequeForms.h"
#include "frame/C_PesquisaGlobal.h"
#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "receivables/CompletaBaixa.h"
#include "receivables/ListaChequeRecebimento.h"
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_Recebimento_Titulo_Cheque.h"
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

using namespace orlex::receivables;

namespace {

const TDateTime Base = EncodeDate(2026, 3, 12);

// One cheque as the entry is filled.
struct Cheque {
    double Valor; // < 0: keep the value proposed
    const char *Numero;
};

class RecebimentoCheque : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::suite::RegisterSuiteRoutines();
        RegisterReceivablesFormClasses();
        orlex::collection::RegisterChequeFormClasses();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        C = Suite->Connection();
        C->Context().User = QStringLiteral("CAIXA");
        C->Context().Empresa = 1;
        C->Context().Clock = Base + 0.5;
        Banco.SetDatabaseName(QStringLiteral("Data_Base"));
        Banco.SetHandle(C);
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'MATRIZ');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (10, 'ALFA COMERCIO', 'J');\n"
            "INSERT INTO ORLEX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL)"
            "  VALUES (77, 'AGENTE SUL');\n"
            "INSERT INTO ORLEX_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (500, 'VENDAS');\n"
            "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO');\n"
            "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'BANCO DO BRASIL');\n"
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME)"
            "  VALUES (40, 237, 1234, 'CENTRO');\n"
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME)"
            "  VALUES (41, 1, 1234, 'PRACA');\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, ATIVA) VALUES (5, 1, 40, 98765,"
            "  'CONTA MOVIMENTO', 1);\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            "  DESCRICAO) VALUES (3, 'CH', 'CHEQUE PRE');\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
            "  DESCRICAO) VALUES (4, 'DP', 'DUPLICATA');\n"
            "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_CHEQUE)"
            "  VALUES (1, 3);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO,"
            "  SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA) VALUES (6, 'CHEQUE', 'C', 5, 1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA)"
            "  VALUES ('CAIXA', 6);\n"));
        Titulo(1, "NF-1", 97.00);
        Titulo(2, "NF-2", 103.50);
        Titulo(3, "NF-3", 100.00);
        Pesquisa.reset(TF_PesquisaGlobal::Create(nullptr));
        F_PesquisaGlobal = Pesquisa.get();
    }
    void TearDown() override
    {
        F_PesquisaGlobal = nullptr;
        Pesquisa.reset();
        QApplication::processEvents();
    }

    void Titulo(int chave, const char *numero, double valor)
    {
        C->Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                           " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO,"
                           " VALOR, DATA_VENCIMENTO, DATA_EMISSAO, CODIGO_EMPENHO,"
                           " CODIGO_REPRESENTANTE, SEQUENCIAL_ESPECIE_TITULO)"
                           " VALUES (:K, 1, 1, 10, :N, :V, :VE, :EM, 500, 77, 4)"),
            {{QStringLiteral("K"), chave},
             {QStringLiteral("N"), QString::fromLatin1(numero)},
             {QStringLiteral("V"), valor},
             {QStringLiteral("VE"), orlex::db::DateTimeToVariant(EncodeDate(2026, 4, 30))},
             {QStringLiteral("EM"), orlex::db::DateTimeToVariant(EncodeDate(2026, 2, 1))}});
    }

    QVariant Le(const QString &sql) { return orlex::test::ValueOf(*C, sql); }
    int Conta(const char *tabela)
    {
        return Le(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela)).toInt();
    }

    // The settle action of the cheque type on the titles, its completion the cheque
    // settlement dialog, which `acao` drives.
    ResultadoBaixa Liquida(const QVector<double> &titulos,
                           std::function<void(TF_Recebimento_Titulo_Cheque *)> acao)
    {
        TComponent dono;
        TQuery *trabalho = NovaListaTrabalho(&dono, [] { return 1.0; });
        PedidoBaixa pedido;
        pedido.TipoBaixa = 6;
        pedido.TituloAtual = titulos.front();
        pedido.Marcados = titulos;
        pedido.DataBase = Base;
        pedido.Empresa = 1;
        pedido.Completa = [&](const QVector<LinhaBaixa> &linhas, double total) {
            AbreListaTrabalho(trabalho, titulos);
            ContextoBaixa ctx;
            ctx.Dono = &dono;
            ctx.TipoBaixa = 6;
            ctx.DataBase = Base;
            ctx.Empresa = 1;
            ctx.Linhas = linhas;
            ctx.TotalLiquido = total;
            ctx.Trabalho = trabalho;
            ctx.EditaLinha = [this](TComponent *, TDataSource *lista, AcaoDetalheLinha a,
                                    const OpcoesDetalheLinha &) {
                // A stand-in for the line detail: 2.00 more interest on the current row.
                TDataSet *d = lista->DataSet();
                EXPECT_EQ(a, AcaoDetalheLinha::Altera);
                d->Edit();
                d->FieldByName(QStringLiteral("ACRESCIMO1"))->SetAsFloat(2);
                d->FieldByName(QStringLiteral("VALOR_LIQUIDO"))
                    ->SetAsFloat(d->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat() + 2);
                d->Post();
                static_cast<TQuery *>(d)->ApplyUpdates();
                static_cast<TQuery *>(d)->CommitUpdates();
                return true;
            };
            Script.OnModal([acao](TForm *f) {
                auto *tela = dynamic_cast<TF_Recebimento_Titulo_Cheque *>(f);
                ASSERT_TRUE(tela);
                acao(tela);
                if (tela->ModalResult() == mrNone)
                    tela->B_CancelaClick(tela->B_Cancela);
            });
            return CompletaBaixaCheque(ctx);
        };
        return Baixa(*C, pedido);
    }

    // "Adiciona", the entry filled with the cheque and saved.
    void Adiciona(TF_Recebimento_Titulo_Cheque *tela, const Cheque &cheque)
    {
        Script.OnModal([cheque](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            ASSERT_TRUE(e);
            TDataSet *q = e->MainTable;
            q->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(237);
            q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->SetAsString(QStringLiteral("1234"));
            q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsString(QStringLiteral("445566"));
            q->FieldByName(QStringLiteral("NUMERO_CHEQUE"))
                ->SetAsString(QString::fromLatin1(cheque.Numero));
            q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(EncodeDate(2026, 4, 10));
            if (cheque.Valor >= 0)
                q->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(cheque.Valor);
            orlex::test::Click(e->B_Grava);
        });
        orlex::test::Click(tela->B_Adiciona);
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> C;
    TDatabase Banco;
    std::unique_ptr<TF_PesquisaGlobal> Pesquisa;
    orlex::test::TUiScript Script;
};

// Two titles paid by one cheque, one title by two cheques: a line per title with the work
// row's amounts, a link per line and cheque, the cheques kept.
TEST_F(RecebimentoCheque, LinesAndLinksToTheCent)
{
    struct Caso {
        QVector<double> Titulos;
        std::vector<Cheque> Cheques;
        int Linhas, Links;
        double Liquido;
    };
    const Caso casos[] = {
        {{1, 2}, {{-1, "000101"}}, 2, 2, 200.50},
        {{3}, {{33.33, "000201"}, {33.33, "000202"}, {33.34, "000203"}}, 1, 3, 100.00},
        {{3}, {{100.004, "000301"}}, 1, 1, 100.00},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Liquido);
        C->ExecuteScript(QStringLiteral("DELETE FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE;\n"
                                        "DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE;\n"
                                        "DELETE FROM ORLEX_FIN.CHEQUE_PRE;\n"));
        const ResultadoBaixa r = Liquida(c.Titulos, [&](TF_Recebimento_Titulo_Cheque *tela) {
            EXPECT_EQ(tela->lbTotalTitulo->Caption(),
                      FormatFloat(QStringLiteral(",0.00"), c.Liquido));
            EXPECT_EQ(tela->L_NomeConta->Caption(), QStringLiteral("CONTA MOVIMENTO"));
            for (const Cheque &ch : c.Cheques)
                Adiciona(tela, ch);
            EXPECT_EQ(tela->lbTotalCheque->Caption(),
                      FormatFloat(QStringLiteral(",0.00"), c.Liquido));
            orlex::test::Click(tela->B_OK);
        });
        ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado);
        EXPECT_EQ(Conta("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"), c.Linhas);
        EXPECT_EQ(Conta("ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"), c.Links);
        EXPECT_EQ(Conta("ORLEX_FIN.CHEQUE_PRE"), int(c.Cheques.size()));
        EXPECT_EQ(Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE R"
                                    " JOIN ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE L"
                                    " ON L.ID_RECEBIMENTO_TITULO_CHEQUE ="
                                    " R.ID_RECEBIMENTO_TITULO_CHEQUE"
                                    " JOIN ORLEX_FIN.CHEQUE_PRE P"
                                    " ON P.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE"))
                      .toInt(),
                  c.Links);
        EXPECT_DOUBLE_EQ(
            Le(QStringLiteral("SELECT SUM(VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"))
                .toDouble(),
            c.Liquido);
        EXPECT_DOUBLE_EQ(
            Le(QStringLiteral("SELECT SUM(VALOR) FROM ORLEX_FIN.CHEQUE_PRE")).toDouble(),
            c.Liquido);
    }
    // The first case's lines, column by column: the work rows as they stand; empty accounts
    // written as 0, the date of the settlement.
    C->ExecuteScript(QStringLiteral("DELETE FROM ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE;\n"
                                    "DELETE FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE;\n"));
    Liquida({1, 2}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Adiciona(tela, {-1, "000401"});
        orlex::test::Click(tela->B_OK);
    });
    const std::pair<const char *, double> colunas[] = {
        {"CODIGO_TIPO_BAIXA", 6}, {"VALOR_BRUTO", 103.5}, {"VALOR_LIQUIDO", 103.5},
        {"ACRESCIMO1", 0},        {"DESCONTO2", 0},       {"CONTA_ACRESCIMO1", 0},
        {"CONTA_DESCONTO2", 0}};
    for (const auto &[coluna, valor] : colunas)
        EXPECT_DOUBLE_EQ(Le(QStringLiteral("SELECT ") + QLatin1String(coluna) +
                            QStringLiteral(" FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"
                                           " WHERE SEQUENCIAL_TITULO_RECEBER = 2"))
                             .toDouble(),
                         valor)
            << coluna;
    EXPECT_DOUBLE_EQ(
        orlex::db::VariantToDateTime(Le(QStringLiteral("SELECT MIN(DATA) FROM"
                                                       " ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"))),
        Base);
}

// Totals that differ by a cent are refused with the message and nothing is written; the
// dialog stays open and OK passes once they agree.
TEST_F(RecebimentoCheque, TotalsMustAgreeAsTextsToTheCent)
{
    const ResultadoBaixa r = Liquida({1, 2}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Adiciona(tela, {200.49, "000101"});
        Script.Answer(mrOk);
        EXPECT_THROW(tela->B_OKClick(tela->B_OK), EAbort);
        ASSERT_FALSE(Script.Shown().empty());
        EXPECT_EQ(Script.Shown().back().Request.Text,
                  QStringLiteral("Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser"
                                 " diferentes !\nProcessamento Cancelado."));
        EXPECT_EQ(Script.Shown().back().Request.Type, mtWarning);
        EXPECT_EQ(Conta("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
        // the cheque corrected, then OK
        Script.OnModal([](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            e->MainTable->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(200.50);
            orlex::test::Click(e->B_Grava);
        });
        orlex::test::Click(tela->B_ModificaCheque);
        EXPECT_EQ(tela->lbTotalCheque->Caption(), QStringLiteral("200,50"));
        orlex::test::Click(tela->B_OK);
    });
    EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(Conta("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"), 2);
    EXPECT_DOUBLE_EQ(Le(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.CHEQUE_PRE")).toDouble(),
                     200.50);
}

// A new cheque: customer, revenue item and agent of the work row, the whole net total as the
// first cheque's value, the company's cheque species, the settlement's date, company and
// account; the second cheque of a single title proposes no value.
TEST_F(RecebimentoCheque, NewChequeDefaults)
{
    Liquida({1, 2}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Script.OnModal([&](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            TDataSet *q = e->MainTable;
            auto v = [q](const char *n) { return q->FieldByName(QLatin1String(n))->AsVariant(); };
            EXPECT_EQ(q->State(), dsInsert);
            EXPECT_EQ(v("CODIGO_CLIENTE").toInt(), 10);
            EXPECT_EQ(e->L_NomeCliente->Caption(), QStringLiteral("ALFA COMERCIO"));
            EXPECT_EQ(v("CLIENTE").toString(), QStringLiteral("ALFA COMERCIO"));
            EXPECT_EQ(v("CODIGO_EMPENHO").toInt(), 500);
            EXPECT_EQ(v("EMPENHO").toString(), QStringLiteral("VENDAS"));
            EXPECT_EQ(e->L_Empenho->Caption(), QStringLiteral("Empenho"));
            EXPECT_EQ(v("CODIGO_REPRESENTANTE").toInt(), 77);
            EXPECT_DOUBLE_EQ(v("VALOR").toDouble(), 200.50);
            EXPECT_EQ(v("CODIGO_ESPECIE").toString(), QStringLiteral("CH"));
            EXPECT_EQ(v("DESCRICAO_ESPECIE").toString(), QStringLiteral("CHEQUE PRE"));
            EXPECT_EQ(v("TIPO_PESSOA").toString(), QStringLiteral("F"));
            EXPECT_EQ(v("CODIGO_EMPRESA").toInt(), 1);
            EXPECT_EQ(v("CODIGO_EMPRESA_LOCAL").toInt(), 1);
            EXPECT_EQ(v("NUMERO_COBRANCA").toInt(), 0);
            EXPECT_EQ(v("SEQUENCIAL_CONTA_CORRENTE").toInt(), 5);
            EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("DATA"))->AsDateTime(), Base);
            EXPECT_GT(v("SEQUENCIAL_CHEQUE_PRE").toDouble(), 0);
            // without the reader switch bank data are typed and the bar code is closed
            EXPECT_FALSE(e->E_Banco->ReadOnly());
            EXPECT_TRUE(e->E_CodigoBarra->ReadOnly());
            EXPECT_FALSE(e->B_CodigoBarra->Enabled());
            EXPECT_FALSE(e->B_Configurar->Visible());
            orlex::test::SavePicture(e, QStringLiteral("TF_Recebimento_Titulo_Cheque_Detalhe"));
            q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(EncodeDate(2026, 4, 10));
            orlex::test::Click(e->B_Grava);
        });
        orlex::test::Click(tela->B_Adiciona);
        EXPECT_EQ(tela->Cheques->Q_Cheque_Pre->RecordCount(), 1);
        // several titles take one cheque
        EXPECT_FALSE(tela->B_Adiciona->Enabled());
        orlex::test::SavePicture(tela, QStringLiteral("TF_Recebimento_Titulo_Cheque"));
        Script.Answer(mrYes);
        orlex::test::Click(tela->B_ExcluiCheque);
        EXPECT_TRUE(tela->Cheques->Q_Cheque_Pre->IsEmpty());
        EXPECT_TRUE(tela->B_Adiciona->Enabled());
    });
    // a single title: the second cheque started with "Adiciona" proposes nothing
    Liquida({3}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Adiciona(tela, {40, "000501"});
        EXPECT_TRUE(tela->B_Adiciona->Enabled());
        Script.OnModal([this](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            EXPECT_TRUE(e->MainTable->FieldByName(QStringLiteral("VALOR"))->IsNull() ||
                        e->MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat() == 0);
            Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
            e->SetModalResult(mrCancel);
        });
        orlex::test::Click(tela->B_Adiciona);
        EXPECT_EQ(tela->Cheques->Q_Cheque_Pre->RecordCount(), 1);
    });
}

// A due date of yesterday is refused with the message but does not stop the save; with two
// titles "Novo" saves the first cheque, drops the new one and closes, and no second cheque can
// be started.
TEST_F(RecebimentoCheque, PastDueDateAndNewButtonOfSeveralTitles)
{
    Liquida({1, 2}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Script.OnModal([&](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            TDataSet *q = e->MainTable;
            q->FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->SetAsDateTime(Base - 1);
            Script.Answer(mrOk);
            e->E_VencimentoOriginalExit(e->E_VencimentoOriginal);
            EXPECT_EQ(Script.Shown().back().Request.Text,
                      QStringLiteral("Data de vencimento não pode ser menor que a data atual!"));
            EXPECT_TRUE(q->FieldByName(QStringLiteral("VENCIMENTO"))->IsNull());
            q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(Base - 1);
            // the focus goes back to each date: leaving the first due date tells again
            Script.Answer(mrOk);
            Script.Answer(mrOk);
            e->E_VencimentoExit(e->E_Vencimento);
            EXPECT_EQ(Script.Shown().back().Request.Text,
                      QStringLiteral("Data de vencimento não pode ser menor que a data atual!"));
            // the focus stays in the date: its exit runs again on saving
            Script.Answer(mrOk);
            orlex::test::Click(e->B_Novo);
            EXPECT_NE(e->ModalResult(), mrNone) << "the entry closes";
        });
        orlex::test::Click(tela->B_Adiciona);
        EXPECT_EQ(tela->Cheques->Q_Cheque_Pre->RecordCount(), 1);
        EXPECT_FALSE(tela->Cheques->Q_Cheque_Pre->UpdatesPending());
        EXPECT_FALSE(tela->B_Adiciona->Enabled());
        orlex::test::Click(tela->B_OK);
    });
    EXPECT_EQ(Conta("ORLEX_FIN.CHEQUE_PRE"), 1);
    EXPECT_EQ(Conta("ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"), 2);
    EXPECT_DOUBLE_EQ(orlex::db::VariantToDateTime(
                         Le(QStringLiteral("SELECT VENCIMENTO FROM ORLEX_FIN.CHEQUE_PRE"))),
                     Base - 1);
}

// An account number that names no account refuses the new cheque: the message, and no entry
// opens.
TEST_F(RecebimentoCheque, InvalidAccountAbandonsTheInsert)
{
    Liquida({3}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        tela->Edit3->SetText(QStringLiteral("111"));
        Script.Answer(mrOk);
        EXPECT_THROW(tela->B_AdicionaClick(tela->B_Adiciona), EAbort);
        ASSERT_EQ(Script.Shown().size(), 1u);
        EXPECT_EQ(Script.Shown().back().Request.Text,
                  QStringLiteral("Número de Conta Corrente Inválido !"));
        EXPECT_TRUE(Script.ModalForms().empty() ||
                    Script.ModalForms().back() !=
                        QStringLiteral("TF_Recebimento_Titulo_Cheque_Detalhe"));
        EXPECT_TRUE(tela->Cheques->Q_Cheque_Pre->IsEmpty());
        EXPECT_EQ(tela->Cheques->Q_Cheque_Pre->State(), dsBrowse);
    });
    EXPECT_EQ(Conta("ORLEX_FIN.CHEQUE_PRE"), 0);
}

// Before a cheque is posted the agency's key comes from its bank and agency codes and the
// species' key from its code, both bound as values; none found gives null.
TEST_F(RecebimentoCheque, AgencyAndSpeciesKeysLookedUp)
{
    struct Caso {
        int Banco;
        const char *Agencia;
        const char *Especie;
        QVariant ChaveAgencia, ChaveEspecie;
    };
    const Caso casos[] = {
        {237, "1234", "CH", 40, 3},
        {1, "1234", "DP", 41, 4},
        {237, "9999", "XX", QVariant(), QVariant()},
        {237, "1 OR 1=1", "CH' OR 1", QVariant(), QVariant()},
    };
    TComponent dono;
    TListaChequeRecebimento lista(&dono);
    lista.EmpresaLocal = [] { return 1.0; };
    lista.DataBase = [] { return Base; };
    lista.Abre(Base, 0);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Agencia);
        TQuery *q = lista.Q_Cheque_Pre;
        q->Insert();
        q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsInteger(10);
        q->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(10);
        q->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(c.Banco);
        q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->SetAsString(QLatin1String(c.Agencia));
        q->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->SetAsString(QLatin1String(c.Especie));
        q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(EncodeDate(2026, 4, 10));
        q->Post();
        auto chave = [q](const char *nome) {
            TField *f = q->FieldByName(QLatin1String(nome));
            return f->IsNull() ? QVariant() : QVariant(f->AsInteger());
        };
        EXPECT_EQ(chave("SEQUENCIAL_AGENCIA"), c.ChaveAgencia);
        EXPECT_EQ(chave("SEQUENCIAL_ESPECIE_TITULO"), c.ChaveEspecie);
    }
    // written as posted
    lista.Q_Cheque_Pre->ApplyUpdates();
    EXPECT_EQ(
        Le(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CHEQUE_PRE WHERE SEQUENCIAL_AGENCIA = 41"
                          " AND SEQUENCIAL_ESPECIE_TITULO = 4 AND NUMERO_COBRANCA = 0"))
            .toInt(),
        1);
    lista.Q_Cheque_Pre->CommitUpdates();
}

// With the reader switch on, bank, agency, account and number come only from the reader or
// the bar-code line: a CMC-7 line typed into the bar-code edit fills them; a short line is
// refused on leaving the edit.
TEST_F(RecebimentoCheque, CmcLineFillsTheCheque)
{
    C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_LEITOR_CHEQUE = 1"));
    Liquida({3}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        Script.OnModal([&](TForm *f) {
            auto *e = dynamic_cast<TF_Recebimento_Titulo_Cheque_Detalhe *>(f);
            TDataSet *q = e->MainTable;
            EXPECT_TRUE(e->E_Banco->ReadOnly());
            EXPECT_TRUE(e->E_Cheque->ReadOnly());
            EXPECT_FALSE(e->B_Banco->Enabled());
            EXPECT_TRUE(e->B_Configurar->Visible());
            EXPECT_TRUE(e->B_CodigoBarra->Enabled());
            orlex::test::Click(e->B_CodigoBarra);
            EXPECT_FALSE(e->E_CodigoBarra->ReadOnly());
            // too short: refused on leaving the edit
            e->E_CodigoBarra->SetText(QStringLiteral("23712345018000012500012345678"));
            Script.Answer(mrOk); // the reading
            Script.Answer(mrOk); // the length
            EXPECT_THROW(e->E_CodigoBarraExit(e->E_CodigoBarra), EAbort);
            EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull());
            e->E_CodigoBarra->SetText(QStringLiteral("237123450180000125000123456789"));
            e->E_CodigoBarraExit(e->E_CodigoBarra);
            EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger(), 237);
            EXPECT_EQ(q->FieldByName(QStringLiteral("BANCO"))->AsString(),
                      QStringLiteral("BRADESCO"));
            EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_AGENCIA"))->AsString(),
                      QStringLiteral("1234"));
            EXPECT_EQ(q->FieldByName(QStringLiteral("NUMERO_CHEQUE"))->AsString(),
                      QStringLiteral("000012"));
            EXPECT_EQ(q->FieldByName(QStringLiteral("NUMERO_CONTA"))->AsString(),
                      QStringLiteral("345678"));
            EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString(),
                      QStringLiteral("237123450180000125000123456789"));
            EXPECT_TRUE(e->E_CodigoBarra->ReadOnly());
            q->FieldByName(QStringLiteral("VENCIMENTO"))->SetAsDateTime(EncodeDate(2026, 4, 10));
            orlex::test::Click(e->B_Grava);
        });
        orlex::test::Click(tela->B_Adiciona);
        orlex::test::Click(tela->B_OK);
    });
    EXPECT_EQ(Le(QStringLiteral("SELECT SEQUENCIAL_AGENCIA FROM ORLEX_FIN.CHEQUE_PRE")).toInt(),
              40);
}

// A failure late in OK (the second title's link refused) undoes the lines written and keeps
// the dialog open; leaving it then leaves nothing of the settlement: no line, link or cheque,
// no transaction open, the work rows still there.
TEST_F(RecebimentoCheque, FailureLateInOkLeavesNothing)
{
    C->Execute(QStringLiteral("CREATE UNIQUE INDEX ORLEX_FIN.UX_LINK_CHEQUE_UNICO"
                              " ON ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE (SEQUENCIAL_CHEQUE_PRE)"));
    const ResultadoBaixa r = Liquida({1, 2}, [&](TF_Recebimento_Titulo_Cheque *tela) {
        // a title line corrected first: 2.00 more on the first title
        orlex::test::Click(tela->B_ModificaTitulo);
        EXPECT_EQ(tela->lbTotalTitulo->Caption(), QStringLiteral("202,50"));
        Adiciona(tela, {-1, "000101"});
        EXPECT_EQ(tela->lbTotalCheque->Caption(), QStringLiteral("202,50"));
        EXPECT_ANY_THROW(tela->B_OKClick(tela->B_OK));
        EXPECT_EQ(tela->ModalResult(), mrNone);
        EXPECT_EQ(Conta("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
        EXPECT_EQ(Conta("ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"), 0);
        EXPECT_EQ(Conta("ORLEX_FIN.CHEQUE_PRE"), 1); // saved, inside the settlement
        orlex::test::Click(tela->B_Cancela);
    });
    EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Abandonado);
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Conta("ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"), 0);
    EXPECT_EQ(Conta("ORLEX_FIN.LINK_RECEBIMENTO_CHEQUE"), 0);
    EXPECT_EQ(Conta("ORLEX_FIN.CHEQUE_PRE"), 0);
    EXPECT_EQ(Conta("ORLEX_FIN.WORK_RECEBIMENTO"), 2);
}

} // namespace
