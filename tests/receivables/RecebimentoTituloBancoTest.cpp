// The bank settlement and the settlement line detail on a small suite database, driven as the
// settle action opens them: the line detail's recalculation both ways, its account checks, its
// permissions by the company's parameters, its close question and return mode; the bank
// dialog's defaults, its checks ("Número de Conta Corrente Inválido !", "Falta Dados !", the
// repeated document), one movement for the net values to the cent with one bank line per work
// row, lines changed and removed before OK, the movement's company, and a failing write that
// leaves nothing of it while the work rows stay. Both dialogs are pictured.
#include "frame/C_PesquisaGlobal.h"
#include "receivables/ListaTrabalhoRecebimento.h"
#include "receivables/RecebimentoTitulo.h"
#include "receivables/U_Recebimento_Titulo_Banco.h"
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include "platform/db/DBTables.h"
#include "platform/db/DBTypes.h"
#include "platform/db/Fields.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "suite/routines/SuiteRoutines.h"
#include "suite/schema/SuiteSchema.h"
#include "tests/support/QueryValue.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/SuiteOnEngine.h"
#include "tests/support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QStringList>

#include <memory>

using namespace orlex::receivables;
using orlex::test::Click;

namespace {

const TDateTime Base = EncodeDate(2026, 3, 12);

QVariant Dia(TDateTime d)
{
    return orlex::db::DateTimeToVariant(d);
}

// Types over what the edit holds, then leaves it for the next control, as a user does.
void Digita(TWinControl *edit, const QString &texto, TWinControl *proximo)
{
    edit->SetFocus();
    if (auto *e = dynamic_cast<TCustomLineEdit *>(edit))
        e->SelectAll();
    orlex::test::Type(edit, texto);
    proximo->SetFocus();
    QApplication::processEvents();
}

class RecebimentoBanco : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orlex::test::EnsureApplication(); }
    void SetUp() override
    {
        orlex::receivables::RegisterReceivablesFormClasses();
        orlex::suite::RegisterSuiteRoutines();
        Suite = std::make_unique<orlex::test::SuiteOnEngine>();
        C = Suite->Connection();
        C->Context().User = QStringLiteral("CAIXA");
        C->Context().Clock = Base + 0.5;
        Banco.SetDatabaseName(QStringLiteral("Data_Base"));
        Banco.SetHandle(C);
        C->ExecuteScript(QStringLiteral(
            "INSERT INTO ORLEX_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'REAL');\n"
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE)"
            "  VALUES (1, 'MATRIZ', 1);\n"
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'CONTABIL');\n"
            "INSERT INTO ORLEX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'OUTRA');\n"
            "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA)"
            "  VALUES (10, 'ALFA', 'J');\n"
            // the increments' accounts of company 1, the discounts' of company 2 whose accounts
            // company 1 uses, and one of company 3
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (1, 1, 3101, 'MULTAS', 31);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (2, 2, 4101, 'DESCONTOS', 41);\n"
            "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
            "  CONTA, DESCRICAO, CODIGO_CONTA_CONTABIL) VALUES (3, 3, 5101, 'ALHEIA', 51);\n"
            "INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);\n"
            "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO1, REC_DESCONTO1,"
            "  REC_ACRESCIMO1_PERMITE_CONTA, REC_ACRESCIMO2_PERMITE_CONTA,"
            "  REC_DESCONTO1_PERMITE_CONTA, REC_DESCONTO2_PERMITE_CONTA,"
            "  REC_ACRESCIMO1_PERMITE_VALOR, REC_ACRESCIMO2_PERMITE_VALOR,"
            "  REC_DESCONTO1_PERMITE_VALOR, REC_DESCONTO2_PERMITE_VALOR)"
            "  VALUES (1, 31, 41, 1, 1, 1, 1, 1, 1, 1, 1);\n"
            "INSERT INTO ORLEX_FIN.PARAMETROS (CODIGO_EMPRESA, REC_ACRESCIMO2_PERMITE_CONTA,"
            "  REC_DESCONTO1_PERMITE_VALOR) VALUES (2, 1, 1);\n"
            "INSERT INTO ORLEX_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO');\n"
            "INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME)"
            "  VALUES (1, 237, 1234, 'CENTRO');\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, ATIVA) VALUES (1, 1, 1, 55501, 'MOVIMENTO', "
            "1);\n"
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            "  SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, ATIVA) VALUES (2, 3, 1, 77701, 'DA OUTRA', "
            "1);\n"
            "INSERT INTO ORLEX_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO)"
            "  VALUES (1, 'CREDITO', 'C');\n"
            "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
            "  CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE) VALUES (101, 'DEPOSITO', 1, 0);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO,"
            "  SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA, CODIGO_HISTORICO_BANCARIO,"
            "  PERMITE_ALTERAR_HISTORICO) VALUES (2, 'BANCO', 'B', 1, 1, 101, 1);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO,"
            "  SEQUENCIAL_CONTA_CORRENTE, PERMITE_ALTERAR_CONTA, CODIGO_HISTORICO_BANCARIO,"
            "  PERMITE_ALTERAR_HISTORICO) VALUES (7, 'BANCO FIXO', 'B', 1, 0, 101, 0);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES "
            "('CAIXA', 2);\n"
            "INSERT INTO ORLEX_FIN.TIPO_BAIXA_USUARIO (USUARIO, CODIGO_TIPO_BAIXA) VALUES "
            "('CAIXA', 7);\n"));
        Titulo(1, "NF-1", 1, 97.00);
        Titulo(2, "NF-2", 1, 103.50);
        Titulo(3, "NF-3", 2, 50.00);
        Dono = std::make_unique<TComponent>(nullptr);
        Lista = NovaListaTrabalho(Dono.get(), [] { return 1.0; });
        Fonte = new TDataSource(Dono.get());
        Fonte->SetDataSet(Lista);
    }
    void TearDown() override
    {
        Dono.reset();
        QApplication::processEvents();
        Banco.SetHandle(nullptr);
        C.reset();
        Suite.reset();
    }

    void Titulo(int chave, const char *numero, int empresa, double valor)
    {
        C->Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, NUMERO_TITULO, VALOR,"
                " DATA_VENCIMENTO, DATA_EMISSAO) VALUES (:K, :E, 1, 10, :N, :V, :VE, :EM)"),
            {{QStringLiteral("K"), chave},
             {QStringLiteral("E"), empresa},
             {QStringLiteral("N"), QString::fromLatin1(numero)},
             {QStringLiteral("V"), valor},
             {QStringLiteral("VE"), Dia(EncodeDate(2026, 4, 30))},
             {QStringLiteral("EM"), Dia(EncodeDate(2026, 2, 1))}});
    }

    QVariant Valor(const QString &sql) { return orlex::test::ValueOf(*C, sql); }
    int Conta(const QString &sql) { return Valor(sql).toInt(); }

    // The settle action of the titles by the bank type, completed by the bank settlement on the
    // work-row list; `dialogo` drives the modal dialog.
    ResultadoBaixa Liquida(const QVector<double> &titulos,
                           std::function<void(TF_Recebimento_Titulo_Banco *)> dialogo, int tipo = 2,
                           double empresa = 1)
    {
        PedidoBaixa p;
        p.TipoBaixa = tipo;
        p.Marcados = titulos;
        p.DataBase = Base;
        p.Empresa = empresa;
        p.Completa = [&, tipo, empresa](const QVector<LinhaBaixa> &linhas, double total) {
            ContextoBaixa ctx;
            ctx.Dono = Dono.get();
            ctx.TipoBaixa = tipo;
            ctx.DataBase = Base;
            ctx.Empresa = empresa;
            ctx.Linhas = linhas;
            ctx.TotalLiquido = total;
            ctx.Trabalho = Lista;
            ctx.EditaLinha = EditaLinhaBaixa;
            QVector<double> chaves;
            for (const LinhaBaixa &l : linhas)
                chaves << l.Titulo;
            AbreListaTrabalho(Lista, chaves);
            return CompletaBaixaBanco(ctx);
        };
        Script.OnModal([dialogo](TForm *f) {
            auto *d = dynamic_cast<TF_Recebimento_Titulo_Banco *>(f);
            ASSERT_NE(d, nullptr);
            dialogo(d);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
        });
        return Baixa(*C, p);
    }

    // Work rows of the titles written as the settle action writes them, in an open
    // transaction, and the list opened on them.
    void AbreLinhas(const QVector<double> &titulos)
    {
        C->StartTransaction();
        for (double t : titulos) {
            LinhaBaixa l;
            l.Titulo = t;
            l.TipoBaixa = 2;
            l.ValorBruto = l.ValorLiquido = Valor(QStringLiteral("SELECT VALOR FROM"
                                                                 " ORLEX_FIN.TITULO_RECEBER WHERE"
                                                                 " SEQUENCIAL_TITULO_RECEBER = %1")
                                                      .arg(t))
                                                .toDouble();
            l.Data = Base;
            GravaTrabalho(*C, l);
        }
        AbreListaTrabalho(Lista, titulos);
    }

    std::unique_ptr<orlex::test::SuiteOnEngine> Suite;
    std::shared_ptr<orlex::engine::Connection> C;
    TDatabase Banco;
    std::unique_ptr<TComponent> Dono;
    TQuery *Lista = nullptr;
    TDataSource *Fonte = nullptr;
    orlex::test::TUiScript Script;
};

using Detalhe = TF_Recebimento_Titulo_Banco_Detalhe;

// The first column of every row the search offers; then the row whose first column (or, with
// `coluna`, that column) is `escolha` is chosen with OK, or the search is cancelled.
void Pesquisa(orlex::test::TUiScript &script, QStringList &oferecidos, const QString &escolha,
              int coluna = 0)
{
    script.OnModal([&oferecidos, escolha, coluna](TForm *f) {
        TQuery *q = F_PesquisaGlobal->Query;
        oferecidos.clear();
        for (q->First(); !q->Eof(); q->Next())
            oferecidos << q->Fields(0)->AsString();
        if (escolha.isEmpty() ||
            !q->Locate(q->Fields(coluna)->FieldName(), QVariant(escolha.toDouble()))) {
            f->SetModalResult(mrCancel);
            return;
        }
        Click(F_PesquisaGlobal->B_OK);
    });
}

Detalhe *ComoDetalhe(TForm *f)
{
    auto *d = dynamic_cast<Detalhe *>(f);
    EXPECT_NE(d, nullptr);
    return d;
}

// Bruto: the net value follows the gross one; Líquido: the gross follows the net one; both
// with the increments and discounts, saved to the work row.
TEST_F(RecebimentoBanco, TheLineDetailRecalculatesEitherWayAndSaves)
{
    const struct {
        const char *Caso;
        bool Liquido;
        const char *Digitado, *Acrescimo;
        double Bruto, Liquido2, Acrescimo1;
    } casos[] = {
        {"Bruto 100.00 + 2.00 - 5.00", false, "100", "2", 100.00, 97.00, 2.00},
        {"Líquido 97.00 - 2.00 + 5.00", true, "97", "2", 100.00, 97.00, 2.00},
        {"typed amounts kept to the cent", false, "100,004", "2,005", 100.00, 97.01, 2.01},
    };
    AbreLinhas({2});
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Script.OnModal([&](TForm *f) {
            Detalhe *d = ComoDetalhe(f);
            EXPECT_TRUE(d->DBEdit_Bruto->Enabled());
            EXPECT_FALSE(d->DBEdit_Liquido->Enabled());
            EXPECT_FALSE(d->DBEdit_Data->Enabled());
            EXPECT_FALSE(d->B_Novo->Enabled());
            if (caso.Liquido) {
                Click(d->RB_Liquido);
                EXPECT_FALSE(d->DBEdit_Bruto->Enabled());
                EXPECT_TRUE(d->DBEdit_Liquido->Enabled());
            }
            Digita(d->DBEdit_Acrescimo1, QString::fromLatin1(caso.Acrescimo), d->DBEdit_Conta_CA1);
            Digita(d->DBEdit_Conta_CA1, QStringLiteral("3101"), d->DBEdit_Desconto1);
            EXPECT_EQ(d->L_Conta_CA1->Caption(), u"MULTAS");
            Digita(d->DBEdit_Desconto1, QStringLiteral("5"), d->DBEdit_Conta_CD1);
            Digita(d->DBEdit_Conta_CD1, QStringLiteral("4101"), d->DBMemo_Observacao);
            EXPECT_EQ(d->L_Conta_CD1->Caption(), u"DESCONTOS") << "an account of the company's";
            TDBEdit *digitado = caso.Liquido ? d->DBEdit_Liquido : d->DBEdit_Bruto;
            Digita(digitado, QString::fromLatin1(caso.Digitado), d->DBEdit_Acrescimo1);
            if (!caso.Liquido)
                orlex::test::SavePicture(f, QStringLiteral("TF_Recebimento_Titulo_Banco_Detalhe"));
            Click(d->B_Grava);
        });
        EXPECT_TRUE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                    OpcoesDetalheLinha{false, false, false, 1}));
        const std::optional<LinhaBaixa> l = LeTrabalho(*C, 2);
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->ValorBruto, caso.Bruto);
        EXPECT_DOUBLE_EQ(l->ValorLiquido, caso.Liquido2);
        EXPECT_DOUBLE_EQ(l->Acrescimo1, caso.Acrescimo1);
        EXPECT_DOUBLE_EQ(l->Desconto1, 5.00);
        EXPECT_EQ(l->ChaveAcrescimo1.toInt(), 31);
        EXPECT_EQ(l->ChaveDesconto1.toInt(), 41);
        EXPECT_TRUE(C->InTransaction()) << "the caller's transaction is not committed";
    }
}

// Each amount above 0 needs its account, checked in order: the message names the first one
// missing, nothing is saved and the window stays open.
TEST_F(RecebimentoBanco, AnAmountWithoutItsAccountIsRefusedInOrder)
{
    const struct {
        const char *Caso, *Mensagem;
        TDBEdit *Detalhe::*Valor;
        TDBEdit *Detalhe::*Tambem; // a later amount also without its account
        const char *Conta = "";    // typed into the amount's account
    } casos[] = {
        {"increment 1 with another company's account", "Falta Conta Acréscimo 1 !",
         &Detalhe::DBEdit_Acrescimo1, nullptr, "5101"},
        {"increment 1 with no such account", "Falta Conta Acréscimo 1 !",
         &Detalhe::DBEdit_Acrescimo1, nullptr, "9999"},
        {"increment 1", "Falta Conta Acréscimo 1 !", &Detalhe::DBEdit_Acrescimo1, nullptr},
        {"increment 2", "Falta Conta Acréscimo 2 !", &Detalhe::DBEdit_Acrescimo2, nullptr},
        {"discount 1", "Falta Conta Desconto 1 !", &Detalhe::DBEdit_Desconto1, nullptr},
        {"discount 2", "Falta Conta Desconto 2 !", &Detalhe::DBEdit_Desconto2, nullptr},
        {"increment 2 named before discount 2", "Falta Conta Acréscimo 2 !",
         &Detalhe::DBEdit_Desconto2, &Detalhe::DBEdit_Acrescimo2},
        {"discount 1 named before discount 2", "Falta Conta Desconto 1 !",
         &Detalhe::DBEdit_Desconto2, &Detalhe::DBEdit_Desconto1},
    };
    AbreLinhas({1});
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Script.Answer(mrOk);
        Script.Answer(mrNo); // "Dados alterados. Deseja gravar o registro?"
        Script.OnModal([&](TForm *f) {
            Detalhe *d = ComoDetalhe(f);
            Digita(d->*caso.Valor, QStringLiteral("2"), d->DBMemo_Observacao);
            if (caso.Tambem)
                Digita(d->*caso.Tambem, QStringLiteral("1"), d->DBMemo_Observacao);
            if (*caso.Conta)
                Digita(d->DBEdit_Conta_CA1, QString::fromLatin1(caso.Conta), d->DBMemo_Observacao);
            Click(d->B_Grava);
            EXPECT_TRUE(f->Widget()->isVisible());
            Click(d->B_Sair);
        });
        EXPECT_FALSE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                     OpcoesDetalheLinha{false, false, false, 1}));
        ASSERT_GE(Script.Shown().size(), 2u);
        EXPECT_EQ(Script.Shown()[Script.Shown().size() - 2].Request.Text,
                  QString::fromUtf8(caso.Mensagem));
        const std::optional<LinhaBaixa> l = LeTrabalho(*C, 1);
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->Acrescimo1 + l->Acrescimo2 + l->Desconto1 + l->Desconto2, 0);
        EXPECT_DOUBLE_EQ(l->ValorLiquido, 97.00);
    }
}

// "&Sair" after a change: Yes saves the row and reports it saved, with the checks of "&Grava"
// (a missing account keeps the detail open); in the goods return nothing is asked and the
// change is dropped.
TEST_F(RecebimentoBanco, SairAnsweredYesSavesAndReportsSavedAndAsksNothingInAReturn)
{
    AbreLinhas({1});
    Script.Answer(mrYes);
    Script.OnModal([](TForm *f) {
        Detalhe *d = ComoDetalhe(f);
        Digita(d->DBEdit_Bruto, QStringLiteral("90"), d->DBMemo_Observacao);
        Click(d->B_Sair);
    });
    EXPECT_TRUE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                OpcoesDetalheLinha{false, false, false, 1}));
    EXPECT_EQ(Script.Last().Request.Text, u"Dados alterados. Deseja gravar o registro?");
    EXPECT_DOUBLE_EQ(LeTrabalho(*C, 1)->ValorLiquido, 90.00);

    // Yes with an increment and no account: the check of "&Grava" refuses, the detail stays
    // open; "&Sair" answered No then leaves the row as it was
    Script.Answer(mrYes);
    Script.Answer(mrOk); // "Falta Conta Acréscimo 1 !"
    Script.Answer(mrNo);
    Script.OnModal([](TForm *f) {
        Detalhe *d = ComoDetalhe(f);
        Digita(d->DBEdit_Acrescimo1, QStringLiteral("2"), d->DBMemo_Observacao);
        Digita(d->DBEdit_Conta_CA1, QString(), d->DBMemo_Observacao);
        // the close handler itself: the refused save stops the close
        TCloseAction acao = caHide;
        bool parou = false;
        try {
            d->FormClose(d, acao);
        } catch (...) {
            parou = true;
        }
        EXPECT_TRUE(parou);
        EXPECT_EQ(d->Tag(), 0);
        Click(d->B_Sair);
    });
    EXPECT_FALSE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                 OpcoesDetalheLinha{false, false, false, 1}));
    EXPECT_DOUBLE_EQ(LeTrabalho(*C, 1)->Acrescimo1, 0);
    EXPECT_DOUBLE_EQ(LeTrabalho(*C, 1)->ValorLiquido, 90.00);

    const size_t mostrados = Script.Shown().size();
    Script.OnModal([](TForm *f) {
        Detalhe *d = ComoDetalhe(f);
        Digita(d->DBEdit_Bruto, QStringLiteral("80"), d->DBMemo_Observacao);
        Click(d->B_Sair);
    });
    EXPECT_FALSE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                 OpcoesDetalheLinha{false, false, true, 1}));
    EXPECT_EQ(Script.Shown().size(), mostrados);
    EXPECT_DOUBLE_EQ(LeTrabalho(*C, 1)->ValorLiquido, 90.00);
    EXPECT_DOUBLE_EQ(Lista->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat(), 90.00);
}

// Which amounts and accounts may change: by the company's parameter flags (none without a
// parameter row), every amount read-only for a settled line's accounts, the date only when
// the caller enables it.
TEST_F(RecebimentoBanco, TheDetailsFieldsFollowTheParametersAndTheMode)
{
    const struct {
        const char *Caso;
        OpcoesDetalheLinha Opcoes;
        bool Bruto, Data;
        bool Contas[4], Valores[4];
    } casos[] = {
        {"every flag set", {false, false, false, 1}, true, false, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {"some flags set", {false, false, false, 2}, true, false, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {"no parameter row", {true, false, false, 3}, true, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"accounts only", {false, true, false, 1}, false, false, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    AbreLinhas({1});
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Script.OnModal([&](TForm *f) {
            Detalhe *d = ComoDetalhe(f);
            EXPECT_EQ(d->DBEdit_Bruto->Enabled(), caso.Bruto);
            EXPECT_FALSE(d->DBEdit_Liquido->Enabled());
            EXPECT_EQ(d->DBEdit_Data->Enabled(), caso.Data);
            if (caso.Data) {
                EXPECT_EQ(orlex::test::Focused(f), d->DBEdit_Data);
            }
            const TDBEdit *contas[] = {d->DBEdit_Conta_CA1, d->DBEdit_Conta_CA2,
                                       d->DBEdit_Conta_CD1, d->DBEdit_Conta_CD2};
            const TSpeedButton *botoes[] = {d->B_Conta_CA1, d->B_Conta_CA2, d->B_Conta_CD1,
                                            d->B_Conta_CD2};
            const TDBEdit *valores[] = {d->DBEdit_Acrescimo1, d->DBEdit_Acrescimo2,
                                        d->DBEdit_Desconto1, d->DBEdit_Desconto2};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(contas[i]->Enabled(), caso.Contas[i]) << i;
                EXPECT_EQ(botoes[i]->Enabled(), caso.Contas[i]) << i;
                EXPECT_EQ(valores[i]->Enabled(), caso.Valores[i]) << i;
                EXPECT_EQ(contas[i]->Color(), caso.Contas[i] ? clWindow : clBtnFace) << i;
            }
            Click(d->B_Sair);
        });
        EXPECT_FALSE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera, caso.Opcoes));
    }
}

// Exclui asks first; only Yes removes the work row.
TEST_F(RecebimentoBanco, ExcluiRemovesTheWorkRowOnlyOnYes)
{
    AbreLinhas({1, 2});
    Script.Answer(mrNo);
    EXPECT_FALSE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Exclui, {}));
    EXPECT_EQ(Script.Last().Request.Text, u"Deseja excluir registro?");
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO")), 2);
    Script.Answer(mrYes);
    EXPECT_TRUE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Exclui, {}));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO")), 1);
    EXPECT_EQ(Lista->RecordCount(), 1);
    EXPECT_TRUE(C->InTransaction());
}

// Two titles of 97.00 and 103.50: one movement of 200.50 of origin "R" on the type's account
// with the type's history and its species, document "DIVERSOS", and two bank lines of it; the
// work rows carry the movement's key and date.
TEST_F(RecebimentoBanco, TwoTitlesMakeOneMovementAndTwoLines)
{
    const ResultadoBaixa r = Liquida({1, 2}, [](TF_Recebimento_Titulo_Banco *d) {
        EXPECT_EQ(d->Caption(), u"Recebimento Título");
        EXPECT_EQ(d->E_Conta->Text(), u"55501");
        EXPECT_EQ(d->L_Nome_Conta->Caption(), u"MOVIMENTO");
        EXPECT_EQ(d->L_Nome_Banco->Caption(), u"BRADESCO");
        EXPECT_EQ(d->L_Codigo_Agencia->Caption(), u"1234");
        EXPECT_FALSE(d->E_Conta->ReadOnly());
        EXPECT_TRUE(d->B_Conta->Enabled());
        EXPECT_EQ(d->E_Historico->Text(), u"101");
        EXPECT_EQ(d->L_Historico->Caption(), u"DEPOSITO");
        EXPECT_EQ(d->E_Especie->Text(), u"1");
        EXPECT_TRUE(d->E_Especie->ReadOnly()) << "the history's species is fixed";
        EXPECT_FALSE(d->B_Especie->Enabled());
        EXPECT_EQ(d->E_Documento->Text(), u"DIVERSOS");
        EXPECT_DOUBLE_EQ(d->E_Data->Date(), Base);
        EXPECT_EQ(d->L_Total->Caption(), u"200,50");
        EXPECT_EQ(d->L_Moeda->Caption(), u"REAL");
        EXPECT_EQ(d->DBGrid1->DataSource()->DataSet()->RecordCount(), 2);
        orlex::test::SavePicture(d, QStringLiteral("TF_Recebimento_Titulo_Banco"));
        Click(d->B_OK);
    });
    ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 1);
    const double chave =
        Valor(QStringLiteral(
                  "SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM ORLEX_FIN.MOVIMENTO_BANCARIO"))
            .toDouble();
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT CODIGO_EMPRESA || '/' || SEQUENCIAL_CONTA_CORRENTE || '/' ||"
                        " CODIGO_HISTORICO || '/' || CODIGO_ESPECIE_MOVIMENTO || '/' || DOCUMENTO"
                        " || '/' || ORIGEM FROM ORLEX_FIN.MOVIMENTO_BANCARIO"))
                  .toString(),
              u"1/1/101/1/DIVERSOS/R");
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toDouble(), 200.50);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT DATA FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toDouble(), Base);
    EXPECT_EQ(
        Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                             " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1 AND CODIGO_TIPO_BAIXA = 2"
                             " AND CONTA_ACRESCIMO1 = 0 AND CONTA_DESCONTO2 = 0")
                  .arg(chave)),
        2);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT SUM(VALOR_LIQUIDO) FROM ORLEX_FIN.RECEBIMENTO_TITULO"))
            .toDouble(),
        200.50);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = 2"))
                         .toDouble(),
                     103.50);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                   " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = %1")
                        .arg(chave)),
              2);
}

// With sequential documents the key is drawn on opening and offered as the document, the
// movement takes it, and the same document again for the account and species is refused.
// Without them the key is drawn on OK and the document stays the title number.
TEST_F(RecebimentoBanco, TheSequentialDocumentSettingDecidesWhenTheKeyIsDrawn)
{
    C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET GERA_DOC_SEQUENCIAL_BANCARIO = 1"));
    QString oferecido;
    ASSERT_EQ(Liquida({1},
                      [&](TF_Recebimento_Titulo_Banco *d) {
                          oferecido = d->E_Documento->Text();
                          EXPECT_EQ(oferecido, QString::number(d->seq_movimento_bancario, 'f', 0));
                          Click(d->B_OK);
                      })
                  .Resultado,
              ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO || '/' || DOCUMENTO FROM"
                                   " ORLEX_FIN.MOVIMENTO_BANCARIO"))
                  .toString(),
              oferecido + u'/' + oferecido);

    Script.Answer(mrOk);
    EXPECT_EQ(Liquida({2},
                      [&](TF_Recebimento_Titulo_Banco *d) {
                          d->E_Documento->SetText(oferecido);
                          Click(d->B_OK);
                          EXPECT_EQ(d->ModalResult(), mrNone);
                          Click(d->B_Cancela);
                      })
                  .Resultado,
              ResultadoBaixa::Situacao::Abandonado);
    EXPECT_EQ(Script.Last().Request.Text,
              u"ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !");
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 1);

    C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET GERA_DOC_SEQUENCIAL_BANCARIO = 0"));
    ASSERT_EQ(Liquida({2},
                      [&](TF_Recebimento_Titulo_Banco *d) {
                          EXPECT_EQ(d->E_Documento->Text(), u"NF-2");
                          d->E_Documento->SetText(oferecido); // no check without the setting
                          Click(d->B_OK);
                      })
                  .Resultado,
              ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO"
                                   " WHERE DOCUMENTO = '%1'")
                        .arg(oferecido)),
              2);
}

// What OK refuses before writing anything: an account of another company when only the local
// company's accounts are used, an empty history, an unknown account number.
TEST_F(RecebimentoBanco, OkRefusesAnAccountOfAnotherCompanyAndMissingData)
{
    C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_EMPRESA_LOCAL = 1"));
    const struct {
        const char *Caso, *Conta, *Historico, *Mensagem;
    } casos[] = {
        {"account of company 3", "77701", "101", "Número de Conta Corrente Inválido !"},
        {"no such account", "99999", "101", "Número de Conta Corrente Inválido !"},
        {"empty history", "55501", "", "Falta Dados !"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        Script.Answer(mrOk);
        const ResultadoBaixa r = Liquida({1}, [&](TF_Recebimento_Titulo_Banco *d) {
            d->E_Conta->SetText(QString::fromLatin1(caso.Conta));
            d->E_Historico->SetText(QString::fromLatin1(caso.Historico));
            Click(d->B_OK);
            EXPECT_EQ(d->ModalResult(), mrNone);
            Click(d->B_Cancela);
        });
        EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Abandonado);
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(caso.Mensagem));
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO")), 1);
    }
    // the company's own account passes
    EXPECT_EQ(Liquida({1}, [](TF_Recebimento_Titulo_Banco *d) { Click(d->B_OK); }).Resultado,
              ResultadoBaixa::Situacao::Baixado);
}

// A type whose account and history are fixed offers them read-only, searches disabled.
TEST_F(RecebimentoBanco, AFixedTypeKeepsItsAccountAndHistory)
{
    Liquida(
        {1},
        [](TF_Recebimento_Titulo_Banco *d) {
            EXPECT_EQ(d->E_Conta->Text(), u"55501");
            EXPECT_TRUE(d->E_Conta->ReadOnly());
            EXPECT_EQ(d->E_Conta->Color(), clBtnFace);
            EXPECT_FALSE(d->B_Conta->Enabled());
            EXPECT_TRUE(d->E_Historico->ReadOnly());
            EXPECT_FALSE(d->B_Historico->Enabled());
            Click(d->B_Cancela);
        },
        7);
}

// A line changed and another removed before OK: the total follows each, and OK writes the
// movement for what remains.
TEST_F(RecebimentoBanco, LinesChangedAndRemovedBeforeOkAreWrittenAsTheyStand)
{
    const ResultadoBaixa r = Liquida({1, 2}, [this](TF_Recebimento_Titulo_Banco *d) {
        EXPECT_EQ(d->L_Total->Caption(), u"200,50");
        ASSERT_TRUE(Lista->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 1));
        Script.OnModal([](TForm *f) {
            Detalhe *l = ComoDetalhe(f);
            Digita(l->DBEdit_Bruto, QStringLiteral("90"), l->DBMemo_Observacao);
            Click(l->B_Grava);
        });
        Click(d->B_Modifica);
        EXPECT_EQ(d->L_Total->Caption(), u"193,50");
        ASSERT_TRUE(Lista->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 2));
        Script.Answer(mrYes); // "Deseja excluir registro?"
        Click(d->B_Exclui);
        EXPECT_EQ(d->L_Total->Caption(), u"90,00");
        EXPECT_EQ(Lista->RecordCount(), 1);
        Click(d->B_OK);
    });
    ASSERT_EQ(r.Resultado, ResultadoBaixa::Situacao::Baixado);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toDouble(), 90.00);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO")), 1);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = 1"))
                         .toDouble(),
                     90.00);
}

// Titles of two companies: the movement takes the company of the last work row.
TEST_F(RecebimentoBanco, TheMovementTakesTheCompanyOfTheLastRow)
{
    ASSERT_EQ(Liquida({1, 3}, [](TF_Recebimento_Titulo_Banco *d) { Click(d->B_OK); }).Resultado,
              ResultadoBaixa::Situacao::Baixado);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT CODIGO_EMPRESA FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toInt(),
        2);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral("SELECT VALOR FROM ORLEX_FIN.MOVIMENTO_BANCARIO")).toDouble(), 147.00);
}

// A bank line the database refuses (a work row of a title that does not exist, planted after
// the settle action wrote its rows): the error is shown, no movement and no line stay, the work
// rows are as they were, the transaction is still the settle action's; Cancela then leaves.
TEST_F(RecebimentoBanco, AFailingLineLeavesNoMovementAndTheWorkRowsIntact)
{
    const ResultadoBaixa r = Liquida({1, 2}, [this](TF_Recebimento_Titulo_Banco *d) {
        ASSERT_TRUE(C->InTransaction());
        C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.WORK_RECEBIMENTO"
                                  " (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE,"
                                  " SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO,"
                                  " VALOR_LIQUIDO, DATA) VALUES (1, 1, 999, 2, 1, 1, :D)"),
                   {{QStringLiteral("D"), Dia(Base)}});
        Script.Answer(mrOk); // the database's error
        Click(d->B_OK);
        EXPECT_EQ(d->ModalResult(), mrNone);
        EXPECT_TRUE(C->InTransaction());
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.RECEBIMENTO_TITULO")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                       " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 1")),
                  3);
        Click(d->B_Cancela);
    });
    EXPECT_EQ(r.Resultado, ResultadoBaixa::Situacao::Abandonado);
    EXPECT_FALSE(C->InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.MOVIMENTO_BANCARIO")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.WORK_RECEBIMENTO"
                                   " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 1")),
              2)
        << "the settle action's work rows stay until the next one";
}

// F3 on the account opens the search of active accounts the type may move, of the allowed
// companies when only those are used; the chosen number fills the field and its check runs.
TEST_F(RecebimentoBanco, TheAccountSearchOffersOnlyPermittedAccounts)
{
    std::unique_ptr<TF_PesquisaGlobal> pesquisa(TF_PesquisaGlobal::Create(nullptr));
    F_PesquisaGlobal = pesquisa.get();
    C->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE,"
                              " CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, ATIVA)"
                              " VALUES (3, 1, 1, 55502, 'ENCERRADA', 0)"));
    const struct {
        const char *Caso;
        int EmpresaLocal;
        QStringList Oferecidas;
    } casos[] = {
        {"the local company's only", 1, {QStringLiteral("55501")}},
        {"any company", 0, {QStringLiteral("77701"), QStringLiteral("55501")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        C->Execute(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET UTILIZA_EMPRESA_LOCAL = %1")
                       .arg(caso.EmpresaLocal));
        QStringList oferecidas;
        Liquida({1}, [&](TF_Recebimento_Titulo_Banco *d) {
            d->E_Conta->SetText(QString());
            d->E_Conta->SetFocus();
            Pesquisa(Script, oferecidas, QStringLiteral("55501"));
            orlex::test::Press(d, VK_F3);
            EXPECT_EQ(d->E_Conta->Text(), u"55501");
            EXPECT_EQ(d->L_Nome_Agencia->Caption(), u"CENTRO");
            EXPECT_EQ(d->seq_conta, 1);
            Click(d->B_Cancela);
        });
        EXPECT_EQ(oferecidas, caso.Oferecidas);
    }
    F_PesquisaGlobal = nullptr;
}

// Leaving the history: an empty one is refused with "-" as its description, an unknown code
// leaves description and species empty and the species fixed, a known one gives its species,
// editable when the history allows it.
TEST_F(RecebimentoBanco, LeavingTheHistorySetsItsDescriptionAndSpecies)
{
    C->ExecuteScript(QStringLiteral(
        "INSERT INTO ORLEX_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO)"
        "  VALUES (3, 'TED', 'C');\n"
        "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
        "  CODIGO_ESPECIE_MOVIMENTO, PERMITE_ALTERAR_ESPECIE) VALUES (102, 'TRANSFERENCIA', 3, "
        "1);\n"));
    const struct {
        const char *Caso, *Historico, *Descricao, *Especie;
        bool EspecieEditavel, Recusado;
    } casos[] = {
        {"empty", "", "-", "1", false, true},
        {"unknown", "999", "", "", false, false},
        {"species fixed", "101", "DEPOSITO", "1", false, false},
        {"species editable", "102", "TRANSFERENCIA", "3", true, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Caso);
        const size_t antes = Script.Shown().size();
        if (caso.Recusado)
            Script.Answer(mrOk);
        Liquida({1}, [&](TF_Recebimento_Titulo_Banco *d) {
            d->E_Historico->SetFocus();
            d->E_Historico->SetText(QString::fromLatin1(caso.Historico));
            d->E_Documento->SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(d->L_Historico->Caption(), QString::fromLatin1(caso.Descricao));
            EXPECT_EQ(d->E_Especie->Text(), QString::fromLatin1(caso.Especie));
            EXPECT_EQ(d->E_Especie->ReadOnly(), !caso.EspecieEditavel);
            EXPECT_EQ(d->B_Especie->Enabled(), caso.EspecieEditavel);
            if (caso.Recusado) {
                EXPECT_EQ(orlex::test::Focused(d), d->E_Historico);
            }
            Click(d->B_Cancela);
        });
        ASSERT_EQ(Script.Shown().size(), antes + (caso.Recusado ? 1 : 0));
        if (caso.Recusado) {
            EXPECT_EQ(Script.Last().Request.Text, u"Histórico Inexistente !");
        }
    }
}

// The line detail's account search offers the ledger accounts of the company and of those it
// is listed for as a branch; the chosen number shows its description.
TEST_F(RecebimentoBanco, TheLineAccountSearchOffersTheCompanysAccounts)
{
    std::unique_ptr<TF_PesquisaGlobal> pesquisa(TF_PesquisaGlobal::Create(nullptr));
    F_PesquisaGlobal = pesquisa.get();
    AbreLinhas({1});
    QStringList oferecidas;
    Script.OnModal([&](TForm *f) {
        Detalhe *d = ComoDetalhe(f);
        Pesquisa(Script, oferecidas, QStringLiteral("4101"), 1);
        Click(d->B_Conta_CA2);
        EXPECT_EQ(d->DBEdit_Conta_CA2->Text(), u"4101");
        EXPECT_EQ(d->L_Conta_CA2->Caption(), u"DESCONTOS");
        orlex::test::ShowActive(f); // the search's window gone, the detail's is active again
        Digita(d->DBEdit_Acrescimo2, QStringLiteral("1,5"), d->DBMemo_Observacao);
        Click(d->B_Grava);
    });
    EXPECT_TRUE(EditaLinhaBaixa(Dono.get(), Fonte, AcaoDetalheLinha::Altera,
                                OpcoesDetalheLinha{false, false, false, 1}));
    oferecidas.sort();
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("DESCONTOS"), QStringLiteral("MULTAS")}));
    const std::optional<LinhaBaixa> l = LeTrabalho(*C, 1);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ChaveAcrescimo2.toInt(), 41);
    EXPECT_DOUBLE_EQ(l->Acrescimo2, 1.50);
    EXPECT_DOUBLE_EQ(l->ValorLiquido, 98.50);
    F_PesquisaGlobal = nullptr;
}

} // namespace
