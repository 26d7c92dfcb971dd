// The credit-limit request list and detail, offscreen on a copy of the demo database: the
// period and customer filters, the credit right, a decision recorded in the database as seen
// by the list and the detail, the customer's credit figures, the delete rule, and DadosCliente
// on its own and inside a caller's open transaction.
#include "frame/C_PesquisaGlobal5.h"
#include "partners/U_Solicita_Alteracao_Limite_Credito.h"
#include "tests/partners/PartnersFixture.h"

#include <QApplication>
#include <QTest>

namespace {

class Solicitacoes : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        if (!F_PesquisaGlobal5)
            F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(nullptr);
        Cerealista =
            Valor(QStringLiteral("SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE"
                                 " WHERE RAZAO_SOCIAL = 'Cerealista Norte do Paraná Ltda'"))
                .toDouble();
        Joao = Valor(QStringLiteral("SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE"
                                    " WHERE RAZAO_SOCIAL = 'João Batista Ferreira'"))
                   .toDouble();
        Application->CreateForm(F_Solicita_Alteracao_Limite_Credito);
        L.reset(F_Solicita_Alteracao_Limite_Credito);
    }
    void TearDown() override
    {
        L.reset();
        Parceiros::TearDown();
    }
    // The list shown for the period, its permission check answered as the user holds it.
    void Mostra(TDateTime inicio, TDateTime fim)
    {
        L->edtDataInicial->SetDate(inicio);
        L->edtDataFinal->SetDate(fim);
        orlex::test::ShowActive(L.get());
        QApplication::processEvents();
    }
    // A request of the customer at that moment (days), in situation s.
    void Pedido(int id, double cliente, double quando, const char *s)
    {
        Executa(QStringLiteral("INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO,"
                               " CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO, MOTIVO, SITUACAO,"
                               " ORIGEM) VALUES (:I, :C, :D, 'TESTE', 1000, 'TESTE', :S, 'MA')"),
                {{QStringLiteral("I"), id},
                 {QStringLiteral("C"), cliente},
                 {QStringLiteral("D"), quando},
                 {QStringLiteral("S"), QLatin1String(s)}});
    }
    QStringList Ids()
    {
        QStringList ids;
        TQuery *q = L->MainTable;
        for (q->First(); !q->Eof(); q->Next())
            ids << q->FieldByName(QStringLiteral("ID_LIMITE_SOLICITACAO"))->AsString();
        return ids;
    }
    double Cerealista = 0, Joao = 0;
    std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> L;
};

} // namespace

// The period's upper bound is the end date + 1 inclusive: a request at midnight after the end
// day is listed, one a second later is not; a customer code of 0 lists every customer's.
TEST_F(Solicitacoes, PeriodEndsAtMidnightAfterTheEndDateAndCustomerZeroListsAll)
{
    const double dia = 46000; // 2025-12-09
    Pedido(901, Cerealista, dia + 0.5, "P");
    Pedido(902, Cerealista, dia + 1, "P");
    Pedido(903, Cerealista, dia + 1 + 1.0 / 86400, "P");
    Pedido(904, Joao, dia - 1.0 / 86400, "P");
    Pedido(905, Joao, dia, "E");
    Mostra(dia, dia);
    EXPECT_EQ(Ids(), (QStringList{"905", "901", "902"}));
    EXPECT_EQ(L->lblCliente->Caption(), QStringLiteral("< Todos >"));
    L->edtCliente->SetValue(Joao);
    L->B_Localiza->Click();
    EXPECT_EQ(Ids(), QStringList{"905"});
    EXPECT_EQ(L->lblCliente->Caption(), QStringLiteral("João Batista Ferreira"));
    // A code of no customer: the warning, the filter cleared.
    L->edtCliente->SetValue(999999);
    Script.Answer(mrOk);
    L->edtClienteExit(L->edtCliente);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Cliente não Cadastrado no Sistema!"));
    EXPECT_EQ(L->edtCliente->Value(), 0);
    EXPECT_EQ(L->lblCliente->Caption(), QStringLiteral("< Todos >"));
}

// Without the parameter (no permission row for the user at all) the parameter's message; with
// the parameter but without the right the user's; either way the list closes by itself.
TEST_F(Solicitacoes, CreditRightIsCheckedWhenTheListShowsAndOnEveryRoadOfDadosCliente)
{
    const struct {
        QString Usuario;
        const char *Mensagem;
    } casos[] = {
        {Auditor(), "Atenção! Só é permitido utilizar esse programa se o Parâmetro de Vendas "
                    "\"Ativar Controle de Análise de Crédito\" estiver marcado. Por favor, "
                    "verifique!"},
        {orlex::test::DemoUsers().Users.value(1).Name,
         "Atenção! Usuário concectado não possui permissão para Solicitar Crédito! Por favor, "
         "verifique em Parâmetros de Vendas, abas Crédito e Cobrança, Análise de Crédito."},
    };
    Executa(QStringLiteral("UPDATE ORLEX_VEN.PERMISSAO_ANALISE_CREDITO SET SOLICITAR_CREDITO = 0"
                           " WHERE USUARIO = :U"),
            {{QStringLiteral("U"), casos[1].Usuario}});
    const int antes = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Usuario.toStdString());
        Session->Context().User = c.Usuario;
        Script.Answer(mrOk);
        Mostra(Date(), Date());
        QTRY_VERIFY(!L->Visible());
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
        // The register's road refuses as well, and opens nothing.
        Script.Answer(mrOk);
        F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(Cerealista, QStringLiteral("ES"));
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
        EXPECT_TRUE(Script.ModalForms().empty());
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO")), antes);
}

// No screen records a decision: it is written here as the process outside would, and the list
// and the detail show it; an approved request opens with its value, reason and "&Grava"
// disabled, cannot be deleted, and a new request afterwards has them enabled again.
TEST_F(Solicitacoes, DecisionRecordedInTheDatabaseIsShownAndFreezesTheRequest)
{
    const double dia = 46000;
    Pedido(911, Joao, dia + 0.4, "P");
    Executa(QStringLiteral("UPDATE ORLEX_FIN.LIMITE_SOLICITACAO SET SITUACAO = 'A',"
                           " VALOR_APROVADO = 800, DATA_APROVACAO = :D, USUARIO_APROVACAO ="
                           " 'ANALISTA', DATA_SITUACAO = :D WHERE ID_LIMITE_SOLICITACAO = 911"),
            {{QStringLiteral("D"), dia + 0.6}});
    Mostra(dia, dia);
    TQuery *q = L->MainTable;
    ASSERT_TRUE(q->Locate(QStringLiteral("ID_LIMITE_SOLICITACAO"), 911));
    EXPECT_EQ(q->FieldByName(QStringLiteral("INFO_SITUACAO"))->AsString(),
              QStringLiteral("Aprovada"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR_APROVADO"))->DisplayText(),
              QStringLiteral("800,00"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("USUARIO_APROVACAO"))->AsString(),
              QStringLiteral("ANALISTA"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ORIGEM_SOLICITACAO"))->AsString(),
              QStringLiteral("Manual"));
    auto *d = F_Solicita_Alteracao_Limite_Credito_Detalhe;
    bool grava = true, valor = true, motivo = true;
    QString situacao, aprovador, nome;
    Script.OnModal([&](TForm *) {
        grava = d->B_Grava->Enabled();
        valor = d->DBE_LimiteSolicitado->Enabled();
        motivo = d->DBM_Motivo->Enabled();
        situacao = d->DBT_Situacao->Caption();
        aprovador = d->DBT_UsuarioAprovacao->Caption();
        nome = d->lblNome->Caption();
        orlex::test::SavePicture(d, QStringLiteral("solicitacao-limite-aprovada"));
        d->B_Sair->Click();
    });
    L->B_Altera->Click();
    EXPECT_FALSE(grava);
    EXPECT_FALSE(valor);
    EXPECT_FALSE(motivo);
    EXPECT_EQ(situacao, QStringLiteral("Aprovada"));
    EXPECT_EQ(aprovador, QStringLiteral("ANALISTA"));
    EXPECT_EQ(nome, QStringLiteral("Nome ")); // a natural person
    EXPECT_EQ(q->FieldByName(QStringLiteral("CGC"))->EditMask(),
              QStringLiteral("999.999.999-99;0;_"));
    // Deleting it is refused, and nothing is asked or written.
    Script.Answer(mrOk);
    L->B_Exclui->Click();
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Atenção! Uma solicitação aprovada não pode ser excluída."));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ID_LIMITE_SOLICITACAO = 911")),
              1);
    // A new request from the same list: everything enabled again.
    Script.OnModal([&](TForm *) {
        grava = d->B_Grava->Enabled();
        valor = d->DBE_LimiteSolicitado->Enabled();
        d->B_Sair->Click();
    });
    Script.Answer(mrNo); // the new row's close question: nothing saved
    L->B_Novo->Click();
    EXPECT_TRUE(grava);
    EXPECT_TRUE(valor);
}

// A pending request can be changed and deleted; the situation box shows the customer's figures:
// the credit limit and the balance left after its debt, the tolerance 0 without a category.
TEST_F(Solicitacoes, CustomerFiguresAndDeleteOfAPendingRequest)
{
    const double dia = 46000;
    Executa(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET LIMITE_CREDITO = 25000, LIMITE_PEDIDO ="
                           " 4000 WHERE CODIGO_CLIENTE = :C"),
            {{QStringLiteral("C"), Cerealista}});
    const double debito =
        Valor(QStringLiteral("SELECT NVL(ORLEX_FIN.PKG_CLIENTE.VALOR_DEBITO(:C), 0) FROM DUAL"),
              {{QStringLiteral("C"), Cerealista}})
            .toDouble();
    Pedido(921, Cerealista, dia + 0.4, "P");
    Mostra(dia, dia);
    auto *d = F_Solicita_Alteracao_Limite_Credito_Detalhe;
    QString limite, rede, tolerancia, saldo, documento;
    bool redeVisivel = false;
    Script.OnModal([&](TForm *) {
        limite = d->DBT_CreditoTotal->Caption();
        rede = d->DBT_LimitePedidoRede->Caption();
        tolerancia = d->DBT_Tolerancia->Caption();
        saldo = d->DBT_Saldo->Caption();
        redeVisivel = d->DBT_SaldoRede->Visible();
        documento = d->lblDocumento->Caption();
        orlex::test::SavePicture(d, QStringLiteral("solicitacao-limite-pendente"));
        d->B_Sair->Click();
    });
    L->B_Altera->Click();
    EXPECT_EQ(limite, QStringLiteral("25.000,00"));
    EXPECT_EQ(rede, QStringLiteral("4.000,00")); // its own head office's limit per order
    EXPECT_EQ(tolerancia, QStringLiteral("0,00"));
    EXPECT_EQ(saldo, FormatFloat(QStringLiteral("#,###,###,##0.00"), 25000 - debito));
    EXPECT_TRUE(redeVisivel);
    EXPECT_EQ(documento, QStringLiteral("CNPJ "));
    Script.Answer(mrYes);
    L->B_Exclui->Click();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ID_LIMITE_SOLICITACAO = 921")),
              0);
}

// DadosCliente on a list never shown saves the new request with the origin passed; inside a
// caller's open transaction (the customer register's) it commits nothing: the caller's
// rollback undoes it.
TEST_F(Solicitacoes, DadosClienteSavesWithItsOriginWithinTheCallersTransaction)
{
    auto *d = F_Solicita_Alteracao_Limite_Credito_Detalhe;
    const auto pedidoNovo = [&](const QString &origem) {
        Script.OnModal([&](TForm *) {
            EXPECT_FALSE(d->DBE_Codigo->Enabled());
            EXPECT_FALSE(d->B_Novo->Enabled());
            d->MainTable->FieldByName(QStringLiteral("VALOR_SOLICITADO"))->SetAsFloat(30000);
            d->MainTable->FieldByName(QStringLiteral("MOTIVO"))
                ->SetAsString(QStringLiteral("AUMENTO"));
            orlex::test::SavePicture(d, QStringLiteral("solicitacao-limite-nova"));
            d->B_Grava->Click();
        });
        d->DadosCliente(Cerealista, origem);
    };
    const QString conta = QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                         " WHERE ORIGEM = :O AND MOTIVO = 'AUMENTO'");
    pedidoNovo(QStringLiteral("FC"));
    EXPECT_EQ(Conta(conta, {{QStringLiteral("O"), QStringLiteral("FC")}}), 1);
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO || USUARIO FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ORIGEM = 'FC' AND MOTIVO = 'AUMENTO'")),
              QStringLiteral("P") + Session->Context().User.toUpper());

    Database->StartTransaction();
    pedidoNovo(QStringLiteral("ES"));
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(Conta(conta, {{QStringLiteral("O"), QStringLiteral("ES")}}), 1);
    Database->Rollback();
    EXPECT_EQ(Conta(conta, {{QStringLiteral("O"), QStringLiteral("ES")}}), 0);
    EXPECT_EQ(Conta(conta, {{QStringLiteral("O"), QStringLiteral("FC")}}), 1);
}

// The demo's list of today: a request of each situation, the pending ones red.
TEST_F(Solicitacoes, DemoListShowsEverySituation)
{
    Mostra(Date(), Date());
    QStringList situacoes;
    TQuery *q = L->MainTable;
    for (q->First(); !q->Eof(); q->Next())
        situacoes << q->FieldByName(QStringLiteral("INFO_SITUACAO"))->AsString();
    for (const char *s : {"Pendente", "Em Avaliação", "Aprovada", "Recusada"})
        EXPECT_TRUE(situacoes.contains(QString::fromUtf8(s))) << s;
    q->First();
    TColor fundo = clWhite, texto = clBlack;
    L->gridManutencaoCreditoDBBandedTableView1CustomDrawCell(nullptr, 1, nullptr, false, fundo,
                                                             texto);
    EXPECT_EQ(texto, situacoes.value(0) == u"Pendente" ? clRed : clBlack);
    orlex::test::SavePicture(L.get(), QStringLiteral("solicitacao-limite-lista"));
}

// ---- The credit simulator -------------------------------------------------------------------

#include "partners/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "partners/U_Simulador_Credito.h"

namespace {

// Wheat (code 50) in 60 kg bags at a yield of 60 bags per hectare, priced 120.00 from
// 2026-01-01 and 150.00 from 2026-03-01; oats (code 51) in 40 kg bags without a yield on
// record, priced 100.00.
class Simulador : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        if (!F_PesquisaGlobal5)
            F_PesquisaGlobal5 = TF_PesquisaGlobal5::Create(nullptr);
        for (const char *sql : {
                 "INSERT INTO ORLEX_AGR.CULTURA VALUES (50, 50, 'TRIGO', 'SC', 60, 60)",
                 "INSERT INTO ORLEX_AGR.CULTURA VALUES (51, 51, 'AVEIA', 'SC40', 0, 40)",
                 "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (50, 50,"
                 " TO_DATE('2026-01-01', 'YYYY-MM-DD'), 120)",
                 "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (51, 50,"
                 " TO_DATE('2026-03-01', 'YYYY-MM-DD'), 150)",
                 "INSERT INTO ORLEX_AGR.CULTURA_PRECO VALUES (52, 51,"
                 " TO_DATE('2026-01-01', 'YYYY-MM-DD'), 100)",
             })
            Executa(QString::fromUtf8(sql));
    }
};

} // namespace

// The crop's quantity for the value at the base date, in hectares (whole; 0 without a yield)
// and kilograms, as the user fills the dialog in; a quantity typed by hand is converted too.
TEST_F(Simulador, ValueBecomesBagsHectaresAndKilograms)
{
    const struct {
        double Valor;
        const char *Cultura;
        TDateTime Data;
        double Quantidade, Hectares, Quilos;
        const char *Descricao, *Unidade;
    } casos[] = {
        {30000, "50", EncodeDate(2026, 2, 15), 250, 4, 15000, "TRIGO", "SC"}, // 250 / 60 = 4.17
        {30000, "50", EncodeDate(2026, 3, 1), 200, 3, 12000, "TRIGO", "SC"},  // 200 / 60 = 3.33
        {33000, "50", EncodeDate(2026, 3, 10), 220, 4, 13200, "TRIGO", "SC"}, // 220 / 60 = 3.67
        {5000, "51", EncodeDate(2026, 2, 15), 50, 0, 2000, "AVEIA", "SC40"},  // no yield: 0 ha
        {30000, "99", EncodeDate(2026, 2, 15), 0, 0, 0, "", ""},              // no such crop
    };
    std::unique_ptr<TF_Simulador_Credito> s(TF_Simulador_Credito::Create(nullptr));
    s->valor = 1234.5;
    Script.OnModal([&](TForm *) {
        EXPECT_EQ(s->edValor->Value(), 1234.5);
        for (const auto &c : casos) {
            SCOPED_TRACE(c.Valor);
            s->edValor->SetValue(c.Valor);
            s->edDataBase->SetDate(c.Data);
            orlex::test::Type(s->edCultura, QString::fromLatin1(c.Cultura));
            orlex::test::Press(s.get(), Qt::Key_Tab); // leaves the crop
            EXPECT_EQ(s->lbCultura->Caption(), QString::fromUtf8(c.Descricao));
            EXPECT_EQ(s->lbUnidade->Caption(), QString::fromUtf8(c.Unidade));
            EXPECT_DOUBLE_EQ(s->edQuantidade->Value(), c.Quantidade);
            EXPECT_DOUBLE_EQ(s->edQuantidadeHA->Value(), c.Hectares);
            EXPECT_DOUBLE_EQ(s->edQuantidadeKG->Value(), c.Quilos);
        }
        // 300 bags typed by hand: 5 hectares, 18,000 kilograms.
        s->edDataBase->SetDate(EncodeDate(2026, 2, 15));
        orlex::test::Type(s->edCultura, QStringLiteral("50"));
        orlex::test::Type(s->edQuantidade, QStringLiteral("300"));
        orlex::test::Press(s.get(), Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(s->edQuantidadeHA->Value(), 5);
        EXPECT_DOUBLE_EQ(s->edQuantidadeKG->Value(), 18000);
        EXPECT_EQ(s->edQuantidadeKG->Text(), QStringLiteral("18.000,000"));
        orlex::test::SavePicture(s.get(), QStringLiteral("simulador-credito"));
        s->B_Cancela->Click();
    });
    s->ShowModal();
    EXPECT_EQ(s->valor, 1234.5); // "&Cancela" leaves the value as it was
}

// From a customer's new credit request: "&OK" writes the value shown into the request,
// "&Cancela" leaves it; with the request not being written the dialog only calculates.
TEST_F(Simulador, TheRequestTakesTheConfirmedValueOnly)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SetCachedUpdates(true);
    q.SQL()->SetText(QStringLiteral("SELECT * FROM ORLEX_FIN.LIMITE_SOLICITACAO WHERE 1 = 0"));
    q.Open();
    std::unique_ptr<TF_Entidade2_Cliente_Solicitacao_Credito> j(
        TF_Entidade2_Cliente_Solicitacao_Credito::Create(nullptr));
    j->dsLimite->SetDataSet(&q);
    j->MainTable = &q;
    q.Insert();
    q.FieldByName(QStringLiteral("VALOR_SOLICITADO"))->SetAsFloat(1000);
    const struct {
        bool Confirma;
        double Esperado;
    } casos[] = {{false, 1000}, {true, 30000}};
    for (const auto &c : casos) {
        bool ok = false;
        Script.OnModal([&](TForm *f) {
            auto *s = dynamic_cast<TF_Simulador_Credito *>(f);
            ASSERT_NE(s, nullptr);
            ok = s->B_OK->Enabled();
            EXPECT_EQ(s->edValor->Value(), 1000);
            s->edValor->SetValue(30000);
            (c.Confirma ? s->B_OK : s->B_Cancela)->Click();
        });
        j->B_Simulador->Click();
        EXPECT_TRUE(ok);
        EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_SOLICITADO"))->AsFloat(), c.Esperado);
        q.FieldByName(QStringLiteral("VALOR_SOLICITADO"))->SetAsFloat(1000);
    }
    q.Cancel();
    bool ok = true;
    Script.OnModal([&](TForm *f) {
        ok = dynamic_cast<TF_Simulador_Credito *>(f)->B_OK->Enabled();
        dynamic_cast<TF_Simulador_Credito *>(f)->B_Cancela->Click();
    });
    j->B_Simulador->Click();
    EXPECT_FALSE(ok);
}

// ---- The price-table kinds ------------------------------------------------------------------

#include "partners/U_Tipo_Tabela.h"

namespace {

class TiposTabela : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        Application->CreateForm(F_Tipo_Tabela);
        T.reset(F_Tipo_Tabela);
        orlex::test::ShowActive(T.get());
    }
    void TearDown() override
    {
        T.reset();
        F_Tipo_Tabela = nullptr;
        Parceiros::TearDown();
    }
    QString Texto(const char *campo)
    {
        return T->Q_Tipo_Tabela->FieldByName(QLatin1String(campo))->AsString();
    }
    std::unique_ptr<TF_Tipo_Tabela> T;
};

} // namespace

// A new kind starts as a sales table whose price may be changed, the other flags clear; the
// grid's texts follow the flags at once; the flags without a control keep their values.
TEST_F(TiposTabela, NewKindDefaultsAndTextsFollowTheFlags)
{
    const int antes = T->Q_Tipo_Tabela->RecordCount();
    EXPECT_EQ(Texto("VENDA"), QStringLiteral("Sim")); // the demo's sales table
    bool ok = false;
    Script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Tipo_Tabela_Detalhe *>(f);
        ASSERT_NE(d, nullptr);
        ok = d->DBCB_PermitirAlterarPreco->Checked() && d->DBCB_TabelaVenda->Checked() &&
             !d->DBCB_NecessitaAprovacao->Checked() && !d->DBCB_TabelaCusto->Checked() &&
             !d->DBCB_CampanhaVenda->Checked();
        EXPECT_EQ(orlex::test::Focused(d), d->DBE_Descricao);
        orlex::test::Type(d->DBE_Descricao, QStringLiteral("PROMOÇÃO DE NATAL"));
        orlex::test::Click(d->DBCB_TabelaCusto);
        orlex::test::Click(d->DBCB_TabelaVenda);
        orlex::test::SavePicture(d, QStringLiteral("tipo-tabela-detalhe"));
        d->B_Grava->Click();
    });
    T->B_Novo->Click();
    EXPECT_TRUE(ok);
    EXPECT_EQ(T->Q_Tipo_Tabela->RecordCount(), antes + 1);
    EXPECT_EQ(Texto("CUSTO"), QStringLiteral("Sim"));
    EXPECT_EQ(Texto("VENDA"), QStringLiteral("Não"));
    EXPECT_EQ(Texto("ALTERACAO"), QStringLiteral("Sim"));
    EXPECT_EQ(Texto("CONFIRMAR"), QStringLiteral("Não"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT NECESSITA_APROVACAO || NECESSITA_PERMISSAO ||"
                                   " PERMITIR_ALTERAR_PRECO || TABELA_CUSTO || TABELA_VENDA ||"
                                   " CAMPANHA_VENDA FROM ORLEX_VEN.TIPO_TABELA"
                                   " WHERE DESCRICAO = 'PROMOÇÃO DE NATAL'"))
                  .toString(),
              QStringLiteral("001100"));
    // A change keeps the approval level and the permission flag it was loaded with.
    ASSERT_TRUE(
        T->Q_Tipo_Tabela->Locate(QStringLiteral("DESCRICAO"), QStringLiteral("CAMPANHA DE SAFRA")));
    EXPECT_EQ(Texto("DESCRICAO_TIPO_ALCADA"), QStringLiteral("DIRETORIA"));
    Script.OnModal([&](TForm *f) {
        auto *d = dynamic_cast<TF_Tipo_Tabela_Detalhe *>(f);
        orlex::test::Click(d->DBCB_NecessitaAprovacao);
        d->B_Grava->Click();
    });
    orlex::test::DoubleClick(T->DBGrid1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT NECESSITA_APROVACAO || NECESSITA_PERMISSAO || '-' ||"
                                   " ID_TIPO_ALCADA FROM ORLEX_VEN.TIPO_TABELA"
                                   " WHERE DESCRICAO = 'CAMPANHA DE SAFRA'"))
                  .toString(),
              QStringLiteral("01-2"));
    orlex::test::SavePicture(T.get(), QStringLiteral("tipo-tabela-lista"));
}

// Deleting from the menu twin asks the record base's question, as the button does.
TEST_F(TiposTabela, DeleteFromTheMenuTwinAsksTheSameQuestion)
{
    ASSERT_TRUE(T->Q_Tipo_Tabela->Locate(QStringLiteral("DESCRICAO"),
                                         QStringLiteral("CUSTO DE REPOSIÇÃO")));
    Script.Answer(mrNo);
    T->B_Exclui->Click();
    const QString pergunta = Script.Last().Request.Text;
    EXPECT_EQ(pergunta, QStringLiteral("Deseja excluir registro?"));
    Script.Answer(mrYes);
    T->Exclui1->Click();
    EXPECT_EQ(Script.Last().Request.Text, pergunta);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.TIPO_TABELA"
                                   " WHERE DESCRICAO = 'CUSTO DE REPOSIÇÃO'")),
              0);
}

// ---- The cooperative members ----------------------------------------------------------------

#include "frame/C_PesquisaGlobal2.h"
#include "partners/U_Entidade2_Cooperado.h"
#include "partners/U_Entidade2_Detalhe.h"

namespace {

class Cooperados : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        F_Entidade2_Detalhe = TF_Entidade2_Detalhe::Create(nullptr);
        D.reset(F_Entidade2_Detalhe);
        Entidade = Valor(QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE"
                                        " WHERE NOME = 'TRANSPORTES RODOVIA SUL LTDA'"))
                       .toInt();
        TipoCooperado = Valor(QStringLiteral("SELECT ID_TIPO_ENTIDADE FROM ORLEX_VEN.TIPO_ENTIDADE"
                                             " WHERE CODIGO_TIPO_ENTIDADE = 9"))
                            .toInt();
    }
    void TearDown() override
    {
        D.reset();
        F_Entidade2_Detalhe = nullptr;
        Parceiros::TearDown();
    }
    void Abre()
    {
        D->PreparaDetalhe(Entidade, false);
        D->situacao = QStringLiteral("A");
        D->FormShow(D.get());
    }
    // The member window from the entity detail's role button, the action run in it.
    void AbreCooperado(const std::function<void(TF_Entidade2_Cooperado *)> &acao)
    {
        D->rbCooperado->SetChecked(true);
        bool aberta = false;
        Script.OnModal([&](TForm *f) {
            aberta = true;
            auto *c = dynamic_cast<TF_Entidade2_Cooperado *>(f);
            ASSERT_NE(c, nullptr);
            acao(c);
        });
        D->bbEditTipoEntidadeClick(D->bbEditTipoEntidade);
        EXPECT_TRUE(aberta);
        EXPECT_EQ(F_Entidade2_Cooperado, nullptr);
    }
    int Links()
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                    " WHERE ID_ENTIDADE = :E AND ID_TIPO_ENTIDADE = :T"),
                     {{QStringLiteral("E"), Entidade}, {QStringLiteral("T"), TipoCooperado}});
    }
    int Entidade = 0, TipoCooperado = 0;
    std::unique_ptr<TF_Entidade2_Detalhe> D;
};

} // namespace

// A legal person's new member row starts as "Pessoa Jurídica em Geral", paid by cheque; a bank
// deposit shows the bank fields, a cheque hides and clears them; an account with children is
// refused and nothing is written; the save writes the row and the role link once, inside the
// entity detail's transaction.
TEST_F(Cooperados, NewMemberIsSavedWithItsRoleLinkOnce)
{
    Abre();
    ASSERT_TRUE(Database->InTransaction());
    const int antes = Links();
    AbreCooperado([&](TF_Entidade2_Cooperado *c) {
        EXPECT_EQ(c->Caption(), QStringLiteral("Detalhes Cooperado"));
        EXPECT_FALSE(c->B_Novo->Visible());
        EXPECT_FALSE(c->B_Grava->Enabled());
        orlex::test::Type(c->DBDataAdmissao, QStringLiteral("01032020"));
        TQuery *q = c->QryCooperado;
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_TRUE(c->B_Grava->Enabled());
        EXPECT_EQ(q->FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString(), QStringLiteral("J"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->AsString(),
                  QStringLiteral("C"));
        EXPECT_FALSE(c->DBEdit2->Visible());
        q->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->SetAsString(QStringLiteral("B"));
        c->AdrockDBRadioGroup1Click(c->AdrockDBRadioGroup1);
        EXPECT_TRUE(c->DBEdit2->Visible());
        q->FieldByName(QStringLiteral("CODIGO_BANCO"))->SetAsInteger(1);
        q->FieldByName(QStringLiteral("AGENCIA"))->SetAsString(QStringLiteral("1234"));
        q->FieldByName(QStringLiteral("CONTA_CORRENTE"))->SetAsString(QStringLiteral("99887"));
        orlex::test::SavePicture(c, QStringLiteral("cooperado"));
        q->FieldByName(QStringLiteral("FORMA_PAGAMENTO"))->SetAsString(QStringLiteral("C"));
        c->AdrockDBRadioGroup1Click(c->AdrockDBRadioGroup1);
        EXPECT_FALSE(c->DBEdit2->Visible());
        for (const char *campo : {"CODIGO_BANCO", "AGENCIA", "CONTA_CORRENTE", "CODIGO_AGENCIA"})
            EXPECT_TRUE(q->FieldByName(QLatin1String(campo))->IsNull()) << campo;
        // A synthetic account: refused, nothing written, still in insert.
        q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsFloat(112);
        Script.Answer(mrOk);
        EXPECT_THROW(c->B_Grava->Click(), EAbort);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("A conta contábil não é do último nível !"));
        EXPECT_EQ(q->State(), dsInsert);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_COOP.COOPERADO"
                                       " WHERE ID_ENTIDADE = :E"),
                        {{QStringLiteral("E"), Entidade}}),
                  0);
        EXPECT_EQ(Links(), antes);
        q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsFloat(112001);
        c->B_Grava->Click();
    });
    EXPECT_EQ(Valor(QStringLiteral("SELECT TIPO_PESSOA || FORMA_PAGAMENTO || TIPO_CARRETO || '-' ||"
                                   " CODIGO_CONTA_CONTABIL || '-' || CODIGO_COOPERADO"
                                   " FROM ORLEX_COOP.COOPERADO WHERE ID_ENTIDADE = :E"),
                    {{QStringLiteral("E"), Entidade}})
                  .toString(),
              QStringLiteral("JCC-112001-") +
                  Valor(QStringLiteral("SELECT CODIGO_ENTIDADE FROM ORLEX_VEN.ENTIDADE"
                                       " WHERE ID_ENTIDADE = :E"),
                        {{QStringLiteral("E"), Entidade}})
                      .toString());
    EXPECT_EQ(Links(), 1);
    EXPECT_TRUE(D->cbCooperado->Checked());
    // Saved again: no second role link; an empty account number stores no account.
    AbreCooperado([&](TF_Entidade2_Cooperado *c) {
        TQuery *q = c->QryCooperado;
        ASSERT_FALSE(q->IsEmpty());
        q->Edit();
        q->FieldByName(QStringLiteral("NUMERO_CONTA"))->Clear();
        q->FieldByName(QStringLiteral("FAVORECIDO"))->SetAsString(QStringLiteral("O PRÓPRIO"));
        c->B_Grava->Click();
    });
    EXPECT_EQ(Links(), 1);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT CODIGO_CONTA_CONTABIL FROM ORLEX_COOP.COOPERADO"
                                     " WHERE ID_ENTIDADE = :E"),
                      {{QStringLiteral("E"), Entidade}})
                    .isNull());
}

// An inactive partner's member record is only shown: every control disabled but "&Sair".
TEST_F(Cooperados, InactivePartnerIsViewOnly)
{
    Executa(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = :E"),
            {{QStringLiteral("E"), Entidade}});
    Abre();
    AbreCooperado([&](TF_Entidade2_Cooperado *c) {
        EXPECT_FALSE(c->DBDataAdmissao->Enabled());
        EXPECT_FALSE(c->B_Grava->Enabled());
        EXPECT_TRUE(c->B_Sair->Enabled());
        c->B_Sair->Click();
    });
    EXPECT_EQ(Links(), 0);
}
