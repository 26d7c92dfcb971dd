// The customer register's "Contabilidade" and "Informações Comerciais" tabs, offscreen on a
// copy of the demo database, opened as the entity detail opens the register: the tabs filled
// (a picture of each); the customer's own account and its search; the accounts per company
// written at once with their refusals; the category record window saving inside the entity
// detail's transaction with its checks and the database's refusal; the automatic analytic
// account; the commercial cascade with the price-table rebuild; failures planted late leaving
// the database as it was.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "partners/NovosComponentes.h"
#include "partners/PartnersForms.h"
#include "partners/U_Entidade2ClienteContaCategoria.h"
#include "partners/U_Entidade2_Cliente.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "tests/partners/ClienteFixture.h"

#include "platform/db/engine/SqliteAccess.h"
#include "platform/ui/Dialogs.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using orlex::test::Click;

namespace {

class ClienteContabilidade : public ClienteFixture {
protected:
    QVariant Gravado(const char *coluna, const QString &nome)
    {
        return Valor(QStringLiteral("SELECT %1 FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :N")
                         .arg(QLatin1String(coluna)),
                     {{QStringLiteral("N"), nome}});
    }
    // What this group writes, as text: the customer's account, its accounts per company and
    // per category, its price tables, the accounts of the charts.
    QString Retrato(double cliente)
    {
        const QHash<QString, QVariant> c{{QStringLiteral("C"), cliente}};
        QString r;
        for (const char *sql :
             {"SELECT COUNT(*) || '/' || NVL(SUM(CODIGO_EMPRESA * 1000000 + CODIGO_CONTA_CONTABIL),"
              " 0) FROM ORLEX_FIS.PARAMETRO_CLIENTE WHERE CODIGO_CLIENTE = :C",
              "SELECT COUNT(*) || '/' || NVL(SUM(SEQUENCIAL_CATEGORIA_PEDIDO * 1000000 +"
              " CODIGO_CONTA_CONTABIL + NVL(ID_HISTORICO, 0)), 0) FROM ORLEX_VEN.CONTA_CATEGORIA"
              " WHERE CODIGO_CLIENTE = :C",
              "SELECT COUNT(*) || '/' || NVL(SUM(SEQUENCIAL_TABELA_PRECO * 10 + PADRAO), 0)"
              " FROM ORLEX_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :C",
              "SELECT NVL(CODIGO_CONTA_CONTABIL, 0) || '/' || NVL(SEQUENCIAL_TIPO_CLIENTE, 0)"
              " FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C",
              "SELECT COUNT(*) || '/' || COUNT(CODIGO_CLIENTE) FROM ORLEX_FIS.CONTA_CONTABIL"
              " CC LEFT JOIN ORLEX_FIS.CONTA_CONTABIL_CLIENTE CL ON CL.CODIGO_CONTA_CONTABIL ="
              " CC.CODIGO_CONTA_CONTABIL WHERE :C IS NOT NULL"})
            r += Valor(QString::fromUtf8(sql), c).toString() + u'|';
        return r;
    }
    // The user moves the per-company grid's current cell to the column, as Tab does.
    void Coluna(int indice)
    {
        if (!C->DBGrid15->Focused())
            C->DBGrid15->SetFocus();
        QApplication::processEvents();
        for (int i = 0; i < 8 && C->DBGrid15->SelectedIndex() != indice; ++i)
            orlex::test::Press(C.get(), C->DBGrid15->SelectedIndex() < indice ? Qt::Key_Tab
                                                                              : Qt::Key_Backtab);
        ASSERT_EQ(C->DBGrid15->SelectedIndex(), indice);
    }
};

// The head office's accounting and commercial data as the tabs show them, each tab as the
// user turns to it.
TEST_F(ClienteContabilidade, TheTabsShowTheFilledCustomer)
{
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    // Company 1 gives customers analytic accounts; the head office has none made for it.
    EXPECT_TRUE(C->Pnl_ContaAnaliticaAutomatica->Visible());
    EXPECT_TRUE(C->Edt_ContaSintetica->Enabled());
    EXPECT_TRUE(C->SpB_ConfirmaContaAnalitica->Enabled());
    EXPECT_EQ(C->DBEdit2->Text(), QStringLiteral("112001"));
    EXPECT_EQ(C->dbtDescricaoConta->Caption(), QStringLiteral("CLIENTES NACIONAIS"));
    EXPECT_EQ(C->Q_CategoriaSaida->RecordCount(), 2);
    EXPECT_TRUE(C->Sb_ExcluiContaCategoria->Enabled());
    EXPECT_EQ(C->DBGrid18->RowValue(1, QStringLiteral("DESC_CATEGORIA")).toString(),
              QStringLiteral("Venda"));
    EXPECT_EQ(C->DBGrid18->RowValue(1, QStringLiteral("DESC_HISTORICO")).toString(),
              QStringLiteral("VENDA A PRAZO"));
    EXPECT_TRUE(C->Q_ParametroConta->IsEmpty());
    EXPECT_FALSE(C->SpeedButton22->Enabled());
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-Contabilidade"))
            .isEmpty());
    ClicaAba(C->TabInfoComerciais);
    EXPECT_EQ(C->edtTipoCliente->Text(), QStringLiteral("2"));
    EXPECT_EQ(Campo("DESCRICAO_TIPO_CLIENTE")->AsString(), QStringLiteral("ATACADO"));
    EXPECT_EQ(Campo("DESCRICAO_CLIENTE_TAMANHO")->AsString(), QString::fromUtf8("MÉDIO"));
    EXPECT_EQ(Campo("DESCRICAO_TIPO_ATENDIMENTO")->AsString(), QStringLiteral("VISITA SEMANAL"));
    EXPECT_EQ(C->rdgBandejados->ItemIndex(), 0);
    EXPECT_EQ(C->dbtCanalVendas->Caption(), QStringLiteral("1"));
    EXPECT_FALSE(
        orlex::test::SavePicture(C.get(), QStringLiteral("TF_Entidade2_Cliente-InfoComerciais"))
            .isEmpty());

    // The natural person: accounts per company, no category rows.
    C.reset();
    D.reset(TF_Entidade2_Detalhe::Create(nullptr));
    F_Entidade2_Detalhe = D.get();
    Abre(JoaoBatista);
    ClicaAba(C->TbsContabilidade);
    EXPECT_TRUE(C->DBEdit2->Text().isEmpty());
    ASSERT_GE(C->Q_ParametroConta->RecordCount(), 1);
    EXPECT_EQ(C->DBGrid15->RowValue(1, QStringLiteral("RAZAO_SOCIAL_EMPRESA")).toString(),
              Valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"
                                   " WHERE CODIGO_EMPRESA = 1"))
                  .toString());
    EXPECT_EQ(C->DBGrid15->RowValue(1, QStringLiteral("DESCRICAO_CONTA")).toString(),
              QStringLiteral("CLIENTES NACIONAIS"));
    EXPECT_TRUE(C->SpeedButton22->Enabled());
    EXPECT_FALSE(C->Sb_ExcluiContaCategoria->Enabled());
    EXPECT_TRUE(Script.Shown().empty());
}

// The customer's own account: the exit finds only active last-level customer accounts; the
// search writes the number chosen; the save resolves it to its key.
TEST_F(ClienteContabilidade, TheCustomersOwnAccountIsALastLevelActiveCustomerAccount)
{
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    const struct {
        const char *Conta;
        bool Aceita;
    } casos[] = {
        {"112", false}, {"112002", false}, {"311001", false}, {"999", false}, {"112001", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Conta);
        if (!c.Aceita)
            Script.Answer(mrOk);
        Digita(C->DBEdit2, QLatin1String(c.Conta));
        if (!c.Aceita) {
            EXPECT_EQ(Script.Last().Request.Text,
                      QStringLiteral("Conta não parametrizada, ou não existe no Tavrolen"));
            EXPECT_EQ(Script.Last().Request.Type, mtWarning);
            EXPECT_EQ(orlex::test::Focused(C.get()), C->DBEdit2);
        } else {
            EXPECT_EQ(Campo("DESCRICAO_CONTA")->AsString(), QStringLiteral("CLIENTES NACIONAIS"));
        }
    }
    // The search: the first row of the customer accounts, by classification.
    Script.OnModal([](TForm *m) {
        auto *p = static_cast<TF_PesquisaGlobal *>(m);
        ASSERT_FALSE(p->Query->IsEmpty());
        EXPECT_EQ(p->Query->Fields(1)->AsInteger(), 112001);
        p->SetModalResult(mrOk);
    });
    Digita(C->DBEdit2, QString());
    EXPECT_TRUE(Campo("DESCRICAO_CONTA")->IsNull());
    Click(C->sbPesquisaContaContabil);
    EXPECT_EQ(C->DBEdit2->Text(), QStringLiteral("112001"));
    EXPECT_EQ(C->dbtDescricaoConta->Caption(), QStringLiteral("CLIENTES NACIONAIS"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Gravado("CODIGO_CONTA_CONTABIL", Cerealista).toInt(), 112001);
}

// The accounts per company: only "Adiciona" adds a row (not for a customer with an account of
// its own, nor the grid's own appending); the company and account columns are checked as they
// are left, and a row is written at once inside the entity detail's transaction; a delete too.
TEST_F(ClienteContabilidade, AccountsPerCompanyAreCheckedAndWrittenAtOnce)
{
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    Script.Answer(mrOk);
    Click(C->SpeedButton21);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Para adicionar as contas por Empresa o campo \"Conta Contábil\" não "
                             "pode conter informação."));
    EXPECT_TRUE(C->Q_ParametroConta->IsEmpty());
    C.reset();

    D.reset(TF_Entidade2_Detalhe::Create(nullptr));
    F_Entidade2_Detalhe = D.get();
    Abre(JoaoBatista);
    ClicaAba(C->TbsContabilidade);
    const double joao = CodigoPorRazao(JoaoBatista);
    const int antes = C->Q_ParametroConta->RecordCount();
    // The grid's own appending adds nothing.
    C->DBGrid15->SetFocus();
    C->Q_ParametroConta->Last();
    orlex::test::Press(C.get(), Qt::Key_Down);
    EXPECT_EQ(C->Q_ParametroConta->RecordCount(), antes);
    EXPECT_EQ(C->Q_ParametroConta->State(), dsBrowse);

    // A company that does not exist, then company 1 with an account of another chart, an
    // account with sub-accounts, a deactivated one, and the right one.
    Click(C->SpeedButton21);
    ASSERT_EQ(C->Q_ParametroConta->State(), dsInsert);
    TQuery *q = C->Q_ParametroConta;
    // Company 2 has a chart, but this user may use company 1 only.
    const QHash<QString, QVariant> usuario{{QStringLiteral("U"), Session->Context().User}};
    Executa(QStringLiteral("DELETE FROM ORLEX.EMPRESA_USUARIO WHERE USERNAME = :U"), usuario);
    Executa(QStringLiteral("INSERT INTO ORLEX.EMPRESA_USUARIO VALUES (:U, 1)"), usuario);
    ASSERT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL"
                                   " WHERE CODIGO_EMPRESA = 2")),
              0);
    for (int empresa : {99, 2}) {
        SCOPED_TRACE(empresa);
        q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(empresa);
        Script.Answer(mrOk);
        Coluna(2);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Empresa inexistente ou não possui Plano de Contas cadastrado!"));
        EXPECT_EQ(Script.Last().Request.Type, mtError);
        Coluna(0);
    }
    q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(1);
    Coluna(2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA"))->AsString(),
              Valor(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIS.EMPRESA"
                                   " WHERE CODIGO_EMPRESA = 1"))
                  .toString());
    const struct {
        const char *Conta, *Mensagem;
    } recusas[] = {{"212001", "Conta inexistente ou não cadastrada para esta empresa!"},
                   {"311001", "Conta inexistente ou não cadastrada para esta empresa!"},
                   {"112002", "Conta Contábil informada está desativada!"}};
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.Conta);
        q->FieldByName(QStringLiteral("CONTA"))->SetAsString(QLatin1String(r.Conta));
        Script.Answer(mrOk);
        Coluna(3);
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(r.Mensagem));
        EXPECT_EQ(q->State(), dsInsert);
        Coluna(2);
    }
    const QString semLinha = Retrato(joao);
    q->FieldByName(QStringLiteral("CONTA"))->SetAsInteger(112001);
    Coluna(3);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.PARAMETRO_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), joao}}),
              antes + 1);
    EXPECT_NE(Retrato(joao), semLinha);
    EXPECT_TRUE(Database->InTransaction()); // the entity detail commits it

    // A row whose company is cleared is cancelled when the column is left.
    Click(C->SpeedButton21);
    Coluna(2);
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->RecordCount(), antes + 1);

    // Excluir asks, then deletes at once.
    Script.Answer(IDNO);
    Click(C->SpeedButton22);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Deseja excluir o registro?"));
    EXPECT_EQ(q->RecordCount(), antes + 1);
    Script.Answer(IDYES);
    Click(C->SpeedButton22);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.PARAMETRO_CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), joao}}),
              antes);

    // A write the database refuses leaves it as it was and the transaction open.
    Recusa("recusa_parametro", "BEFORE INSERT ON \"ORLEX_FIS.PARAMETRO_CLIENTE\"");
    const QString retrato = Retrato(joao);
    Click(C->SpeedButton21);
    q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(1);
    q->FieldByName(QStringLiteral("CONTA"))->SetAsInteger(112001);
    EXPECT_THROW(q->Post(), EDatabaseError);
    EXPECT_EQ(Retrato(joao), retrato);
    EXPECT_TRUE(Database->InTransaction());
    Libera("recusa_parametro");
}

// A category row through its record window: the checks in their order with the edit they
// focus, the save inside the entity detail's transaction, the database's refusal of a second
// row of the category and company, a change that keeps the history, and the delete.
TEST_F(ClienteContabilidade, CategoryAccountsAreSavedInsideTheDetailsTransaction)
{
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    const double cliente = CodigoPorRazao(Cerealista);
    TF_Entidade2ClienteContaCategoria *w = F_Entidade2ClienteContaCategoria;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FimEscrita, orlex::frame::TFimEscrita::NoTrabalhoAberto);
    TQuery *q = C->Q_CategoriaSaida;
    const int antes = q->RecordCount();
    const int exportacao =
        Valor(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM ORLEX_VEN.CATEGORIA_PEDIDO"
                             " WHERE DESCRICAO = 'Exportação'"))
            .toInt();
    const int bonificacao =
        Valor(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM ORLEX_VEN.CATEGORIA_PEDIDO"
                             " WHERE DESCRICAO = 'Bonificação'"))
            .toInt();
    struct TCaso {
        QString Empresa, Categoria, Conta, Historico;
        const char *Mensagem;
        TWinControl *Foco;
    };
    const QString exp = QString::number(exportacao);
    // In an order in which the account edit's own exit check lets each through.
    const TCaso casos[] = {
        {"", "", "", "", "É necessário informar a categoria do pedido!", w->DBEdit1},
        {"", "999", "", "", "Categoria do pedido não cadastrada!", w->DBEdit1},
        {"", exp, "", "", "A conta contábil deve ser informada!", w->DBEdit2},
        {"", exp, "311001", "",
         "Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!", w->DBEdit2},
        {"", exp, "112001", "999", "Histórico não cadastrado!!", w->DBEdit3},
        {"2", exp, "112001", "102",
         "A Empresa informada não possui plano de contas cadastrado ou o usuário não tem "
         "permissão para usá-la!!",
         nullptr},
        {"", exp, "112002", "", "Conta Contábil informada está desativada!!", w->DBEdit2},
    };
    // Company 2 uses company 1's chart and has no account of its own.
    Executa(QStringLiteral("DELETE FROM ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_EMPRESA = 2"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)"
                           " VALUES (1, 2)"));
    Script.OnModal([&](TForm *m) {
        ASSERT_EQ(m, w);
        EXPECT_EQ(orlex::test::Focused(m), w->DBEdit4);
        for (const TCaso &c : casos) {
            SCOPED_TRACE(c.Mensagem);
            q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsString(c.Empresa);
            q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetAsString(c.Categoria);
            q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsString(c.Conta);
            q->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->SetAsString(c.Historico);
            w->DBEdit4->SetFocus();
            QApplication::processEvents();
            Script.Answer(mrOk);
            Click(w->B_Grava);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(c.Mensagem));
            EXPECT_EQ(Script.Last().Request.Type, mtError);
            if (c.Foco) {
                EXPECT_EQ(orlex::test::Focused(m), c.Foco);
            }
            EXPECT_EQ(q->State(), dsInsert);
        }
        // The user types the row: the descriptions follow the codes.
        q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsInteger(112001);
        Digita(w, w->DBEdit4, QStringLiteral("1"));
        Digita(w, w->DBEdit1, QString::number(exportacao));
        EXPECT_EQ(w->DBText1->Caption(), QString::fromUtf8("Exportação"));
        Digita(w, w->DBEdit2, QStringLiteral("112001"));
        EXPECT_EQ(w->DBText2->Caption(), QStringLiteral("CLIENTES NACIONAIS"));
        Digita(w, w->DBEdit3, QStringLiteral("102"));
        EXPECT_EQ(w->DBText3->Caption(), QString::fromUtf8("VENDA À VISTA"));
        EXPECT_FALSE(
            orlex::test::SavePicture(m, QStringLiteral("TF_Entidade2ClienteContaCategoria"))
                .isEmpty());
        Click(w->B_Grava);
    });
    Click(C->SpeedButton23);
    EXPECT_EQ(q->RecordCount(), antes + 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.CONTA_CATEGORIA"
                                   " WHERE CODIGO_CLIENTE = :C AND CODIGO_EMPRESA = 1"
                                   " AND ID_HISTORICO = 2 AND CODIGO_CONTA_CONTABIL = 112001"),
                    {{QStringLiteral("C"), cliente}}),
              1);
    EXPECT_TRUE(Database->InTransaction());

    // A second row of bonuses in company 1: the database's constraint, the window stays open.
    const QString retrato = Retrato(cliente);
    Script.OnModal([&](TForm *m) {
        q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsInteger(1);
        q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetAsInteger(bonificacao);
        q->FieldByName(QStringLiteral("NUMERO_CONTA"))->SetAsInteger(112001);
        Script.Answer(IDOK);
        Click(w->B_Grava);
        EXPECT_EQ(Script.Last().Request.Text,
                  QStringLiteral("Esta Categoria de Entrada já está cadastrada."));
        EXPECT_EQ(Script.Last().Request.Caption, QStringLiteral("Mensagem"));
        EXPECT_TRUE(m->Widget()->isVisible());
        EXPECT_EQ(q->State(), dsEdit);
        EXPECT_EQ(Retrato(cliente), retrato);
        EXPECT_TRUE(Database->InTransaction());
        Script.Answer(mrNo); // the close question: the row is dropped
        m->SetModalResult(mrCancel);
    });
    Click(C->SpeedButton23);
    EXPECT_EQ(q->RecordCount(), antes + 1);

    // A change without a history code keeps the row's history.
    q->First();
    ASSERT_FALSE(q->FieldByName(QStringLiteral("ID_HISTORICO"))->IsNull());
    const int historico = q->FieldByName(QStringLiteral("ID_HISTORICO"))->AsInteger();
    const int chave = q->FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CATEGORIA"))->AsInteger();
    Script.OnModal([&](TForm *) {
        q->FieldByName(QStringLiteral("CODIGO_HISTORICO"))->Clear();
        Click(w->B_Grava);
    });
    Click(C->SpeedButton19);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ID_HISTORICO FROM ORLEX_VEN.CONTA_CATEGORIA"
                                   " WHERE SEQUENCIAL_CONTA_CATEGORIA = :K"),
                    {{QStringLiteral("K"), chave}})
                  .toInt(),
              historico);

    // The delete asks the base's question.
    Script.Answer(mrYes);
    Click(C->Sb_ExcluiContaCategoria);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.CONTA_CATEGORIA"
                                   " WHERE SEQUENCIAL_CONTA_CATEGORIA = :K"),
                    {{QStringLiteral("K"), chave}}),
              0);
    EXPECT_TRUE(Database->InTransaction());
}

// The automatic analytic account: the synthetic account's checks, the account made and put
// on the customer, the panel then closed to it; a failure inside the database's routine
// leaves nothing.
TEST_F(ClienteContabilidade, TheAutomaticAnalyticAccountIsMadeForTheCustomer)
{
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    const double cliente = CodigoPorRazao(Cerealista);
    const struct {
        const char *Conta, *Mensagem;
    } recusas[] = {
        {"999", "Atenção! Conta não cadastrada."},
        {"112002", "Atenção! Conta cadastrada e não ativa."},
        {"112001", "Atenção! A conta não é Sintética."},
        {"311", "Atenção! O Tipo da Conta Sintética Informada \"Receitas\" não é o mesmo tipo de "
                "conta parametrizado em Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica "
                "Automática/Cliente \"Ativo\"."},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.Conta);
        Script.Answer(mrOk);
        Digita(C->Edt_ContaSintetica, QLatin1String(r.Conta));
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(r.Mensagem));
        EXPECT_EQ(Script.Last().Request.Type, mtWarning);
        EXPECT_TRUE(C->Lbl_ContaAnalitica->Caption().isEmpty());
    }
    Digita(C->Edt_ContaSintetica, QStringLiteral("112"));
    EXPECT_EQ(C->Lbl_ContaAnalitica->Caption(), QStringLiteral("CLIENTES"));

    // The database refuses the account's record: nothing is left, the transaction is open.
    Recusa("recusa_conta", "BEFORE INSERT ON \"ORLEX_FIS.CONTA_CONTABIL_CLIENTE\"");
    const QString antes = Retrato(cliente);
    Script.Answer(mrYes); // Deseja incluir
    Script.Answer(mrYes); // substituir
    const QString erro = orlex::test::ErrorOf([&] { C->SpB_ConfirmaContaAnaliticaClick(nullptr); });
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Ocorreu erro ao incluir Conta Contábil Automaticamente \r")))
        << erro.toStdString();
    EXPECT_EQ(Retrato(cliente), antes);
    EXPECT_TRUE(Database->InTransaction());
    Libera("recusa_conta");

    Script.Answer(mrYes);
    Script.Answer(mrYes);
    Script.Answer(mrOk);
    Click(C->SpB_ConfirmaContaAnalitica);
    const auto &vistos = Script.Shown();
    ASSERT_GE(vistos.size(), 3u);
    EXPECT_EQ(vistos[vistos.size() - 3].Request.Text,
              QStringLiteral("Deseja incluir Conta Contábil Automaticamente?"));
    EXPECT_EQ(
        vistos[vistos.size() - 2].Request.Text,
        QStringLiteral("Já existe Conta Contábil vinculada a este Cliente! Deseja substituir?"));
    EXPECT_EQ(vistos.back().Request.Text, QStringLiteral("Processo realizado com sucesso."));
    EXPECT_EQ(C->DBEdit2->Text(), QStringLiteral("112003"));
    EXPECT_EQ(C->dbtDescricaoConta->Caption(),
              Cerealista.toUpper() == Cerealista ? Cerealista
                                                 : Gravado("RAZAO_SOCIAL", Cerealista).toString());
    EXPECT_EQ(Valor(QStringLiteral("SELECT C.CONTA FROM ORLEX_FIN.CLIENTE X JOIN"
                                   " ORLEX_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL ="
                                   " X.CODIGO_CONTA_CONTABIL WHERE X.CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), cliente}})
                  .toInt(),
              112003);
    EXPECT_FALSE(C->Edt_ContaSintetica->Enabled());
    EXPECT_FALSE(C->SpB_ContaSintetica->Enabled());
    EXPECT_FALSE(C->SpB_ConfirmaContaAnalitica->Enabled());
    EXPECT_TRUE(Database->InTransaction());
    // The row saves again: it reads the account's key the routine wrote as its own.
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_TRUE(Database->InTransaction());
}

// In a company whose group is not set for customers' analytic accounts the panel is hidden.
TEST_F(ClienteContabilidade, ThePanelIsHiddenWhereTheGroupIsNotSetForIt)
{
    Executa(QStringLiteral("UPDATE ORLEX_FIS.PARAMETROS SET UTILIZA_CONTAS_ANALITICAS = 0"));
    Abre(Cerealista);
    ClicaAba(C->TbsContabilidade);
    EXPECT_FALSE(C->Pnl_ContaAnaliticaAutomatica->Visible());
}

// The commercial cascade: a type looked up once per change, a type that imposes its table
// rebuilding the price tables at once, the service type copying its first combination, the
// classes it allows, the public's 0, the level; the save writes them.
TEST_F(ClienteContabilidade, TheCommercialCascadeFillsTheRowAndRebuildsThePriceTables)
{
    Abre(Cerealista);
    ClicaAba(C->TabInfoComerciais);
    const double cliente = CodigoPorRazao(Cerealista);
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO,"
                           " CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (900, :C,"
                           " 2, 0)"),
            {{QStringLiteral("C"), cliente}});
    auto tabelas = [&] {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                                    " WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), cliente}});
    };
    ASSERT_EQ(tabelas(), 2);
    Script.Answer(mrOk);
    Digita(C->edtTipoCliente, QStringLiteral("77"));
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Tipo Cliente não Cadastrado!"));
    EXPECT_EQ(orlex::test::Focused(C.get()), C->edtTipoCliente);
    Digita(C->edtTipoCliente, QStringLiteral("1"));
    EXPECT_EQ(Campo("DESCRICAO_TIPO_CLIENTE")->AsString(), QStringLiteral("VAREJO"));
    EXPECT_EQ(Campo("UTILIZA_TABELA_PRECO_PADRAO")->AsInteger(), 0);
    EXPECT_FALSE(C->V_UtilizaTabelaPrecoPadrao);
    EXPECT_EQ(tabelas(), 2); // no rebuild
    // Back to the wholesale type, which imposes its table: rebuilt at once.
    Digita(C->edtTipoCliente, QStringLiteral("2"));
    EXPECT_TRUE(C->V_UtilizaTabelaPrecoPadrao);
    EXPECT_EQ(tabelas(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO || '/' || PADRAO FROM"
                                   " ORLEX_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), cliente}})
                  .toString(),
              QStringLiteral("1/1"));
    EXPECT_TRUE(Database->InTransaction());
    EXPECT_EQ(Campo("DESCRICAO_CANAL_VENDAS")->AsString(),
              QString::fromUtf8("DISTRIBUIÇÃO DIRETA"));
    // Clearing the type clears its description, key and channel.
    Digita(C->edtTipoCliente, QString());
    EXPECT_TRUE(Campo("DESCRICAO_TIPO_CLIENTE")->IsNull());
    EXPECT_TRUE(Campo("SEQUENCIAL_TIPO_CLIENTE")->IsNull());
    EXPECT_TRUE(Campo("ID_CANAL_VENDAS")->IsNull());
    EXPECT_EQ(Campo("UTILIZA_TABELA_PRECO_PADRAO")->AsInteger(), 0);
    // A service type needs a customer type.
    Script.Answer(mrOk);
    Digita(C->edtTipoAtendimento, QStringLiteral("2"));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("É Necessário informar o Tipo de Cliente!"));
    Digita(C->edtTipoCliente, QStringLiteral("1"));
    Script.Answer(mrOk);
    Digita(C->edtTipoAtendimento, QStringLiteral("2"));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Itens do Tipo de Atendimento não Cadastrado!"));
    // The service type copies its first combination and the descriptions follow.
    Campo("ID_CLIENTE_METRAGEM")->Clear();
    Campo("BANDEJADO")->SetAsInteger(2);
    Digita(C->edtTipoAtendimento, QStringLiteral("1"));
    EXPECT_EQ(Campo("ID_CLIENTE_METRAGEM")->AsInteger(), 1);
    EXPECT_EQ(Campo("DESCRICAO_CLIENTE_METRAGEM")->AsString(), QString::fromUtf8("ATÉ 300 M²"));
    EXPECT_EQ(Campo("DESCRICAO_CLIENTE_FUNCIONARIO")->AsString(), QStringLiteral("DE 10 A 49"));
    EXPECT_EQ(Campo("NIVEL")->AsString(), QString::fromUtf8("TÉRREO"));
    EXPECT_EQ(Campo("BANDEJADO")->AsInteger(), 0);
    EXPECT_EQ(Campo("ID_CANAL_VENDAS")->AsInteger(), 1); // the type's own channel
    // Classes the service type does not allow, a size and public that do not exist.
    const struct {
        TDBEdit *Edit;
        const char *Valor, *Mensagem;
    } recusas[] = {
        {C->edtMetragem, "7", "Metragem Cliente não Cadastrada para este Tipo de Atendimento!"},
        {C->edtFuncionarios, "7", "Funcionário Cliente não Cadastrado!"},
        {C->edtTamanho, "7", "Tamanho Cliente não Cadastrado!"},
        {C->edtPublico, "7", "Publico Vendas não Cadastrado!"},
        {C->edtNivel, "7", "Níveis Cliente não Cadastrado!"},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.Mensagem);
        Script.Answer(mrOk);
        Digita(r.Edit, QLatin1String(r.Valor));
        EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(r.Mensagem));
        EXPECT_EQ(orlex::test::Focused(C.get()), r.Edit);
        Digita(r.Edit, QStringLiteral("1"));
    }
    // A public of 0 keeps its 0; a size of 0 is emptied.
    Digita(C->edtPublico, QStringLiteral("0"));
    EXPECT_TRUE(Campo("DESCRICAO_PUBLICO_VENDAS")->IsNull());
    EXPECT_EQ(Campo("ID_PUBLICO_VENDAS")->AsString(), QStringLiteral("0"));
    Digita(C->edtTamanho, QStringLiteral("0"));
    EXPECT_TRUE(Campo("ID_CLIENTE_TAMANHO")->IsNull());
    Digita(C->edtTamanho, QStringLiteral("3"));
    EXPECT_EQ(Campo("DESCRICAO_CLIENTE_TAMANHO")->AsString(), QStringLiteral("GRANDE"));
    Click(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(Gravado("SEQUENCIAL_TIPO_CLIENTE", Cerealista).toInt(), 1);
    EXPECT_EQ(Gravado("ID_CLIENTE_TAMANHO", Cerealista).toInt(), 3);
    EXPECT_EQ(Gravado("ID_PUBLICO_VENDAS", Cerealista).toInt(), 0);
    EXPECT_EQ(Gravado("ID_CANAL_VENDAS", Cerealista).toInt(), 1);
}

// The commercial information's search buttons: the code chosen in the search is set and the
// edit's exit reads its description; a cancelled search leaves the row alone; a class the
// service type allows is searched only with a service type.
TEST_F(ClienteContabilidade, TheCommercialSearchButtonsSetTheChosenCode)
{
    Abre(Cerealista);
    ClicaAba(C->TabInfoComerciais);
    Digita(C->edtTipoCliente, QStringLiteral("1"));
    Digita(C->edtTipoAtendimento, QStringLiteral("1"));
    // Each class emptied first (the customer type, looked up once per change, gets another).
    const struct {
        TSpeedButton *Botao;
        const char *Tabela, *Chave, *Descricao;
        bool Esvazia;
    } casos[] = {
        {C->btnTamanho, "ORLEX_FIN.CLIENTE_TAMANHO", "ID_CLIENTE_TAMANHO",
         "DESCRICAO_CLIENTE_TAMANHO", true},
        {C->btnPublico, "ORLEX_VEN.PUBLICO_VENDAS", "ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS",
         true},
        {C->btnNivel, "ORLEX_FIN.CLIENTE_NIVEIS", "ID_CLIENTE_NIVEIS", "NIVEL", true},
        {C->btnMetragem, "ORLEX_FIN.CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM",
         "DESCRICAO_CLIENTE_METRAGEM", true},
        {C->btnFuncionarios, "ORLEX_FIN.CLIENTE_FUNCIONARIOS", "ID_CLIENTE_FUNCIONARIOS",
         "DESCRICAO_CLIENTE_FUNCIONARIO", true},
        {C->btnTipoCliente, "ORLEX_FIN.TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE",
         "DESCRICAO_TIPO_CLIENTE", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Chave);
        if (c.Esvazia) {
            Campo(c.Chave)->Clear();
            Campo(c.Descricao)->Clear();
        }
        // Cancelled: nothing changes.
        const QVariant antes = Campo(c.Chave)->Value();
        Script.OnModal([](TForm *f) { Click(static_cast<TF_PesquisaGlobal5 *>(f)->B_Cancela); });
        Click(c.Botao);
        EXPECT_EQ(Campo(c.Chave)->Value(), antes);
        // The first code offered other than the row's chosen.
        QVariant escolhido;
        Script.OnModal([&](TForm *f) {
            auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
            for (p->Query->First(); !p->Query->Eof() && escolhido.isNull(); p->Query->Next())
                if (p->Query->Fields(0)->AsString() != antes.toString())
                    escolhido = p->Query->Fields(0)->Value();
            ASSERT_TRUE(p->Query->Locate(QString::fromUtf8("Código"), escolhido));
            Click(p->B_OK);
        });
        Click(c.Botao);
        ASSERT_FALSE(escolhido.isNull());
        EXPECT_EQ(Campo(c.Chave)->AsString(), escolhido.toString());
        EXPECT_EQ(Campo(c.Descricao)->AsString(),
                  Valor(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE %2 = :C")
                            .arg(QLatin1String(c.Tabela), QLatin1String(c.Chave)),
                        {{QStringLiteral("C"), escolhido}})
                      .toString());
        EXPECT_FALSE(Campo(c.Descricao)->IsNull());
    }
    EXPECT_EQ(Script.ModalForms().size(), 2 * std::size(casos));
    // Without a service type the class's search is not opened.
    Campo("ID_TIPO_ATENDIMENTO")->Clear();
    for (TSpeedButton *b : {C->btnMetragem, C->btnFuncionarios, C->btnNivel}) {
        Script.Answer(mrOk);
        Click(b);
        EXPECT_EQ(Script.Last().Request.Text,
                  QString::fromUtf8("É Necessário Informar o Tipo de Atendimento!"));
    }
    EXPECT_EQ(Script.ModalForms().size(), 2 * std::size(casos));
}

// A new customer that takes a type imposing its price table has its tables rebuilt with its
// save; a failure planted in that late write leaves the database as it was, and the save goes
// through once the cause is gone.
TEST_F(ClienteContabilidade, ANewCustomersPriceTablesComeWithItsSave)
{
    Abre(NovaParceria);
    ASSERT_EQ(C->qryCliente->State(), dsInsert);
    Digita(C->dbeRegiaoVenda, QStringLiteral("1"));
    Digita(C->DBESITUACAO, QStringLiteral("1"));
    Digita(C->DBEdit20, QStringLiteral("10"));
    ClicaAba(C->TabInfoComerciais);
    Digita(C->edtTipoCliente, QStringLiteral("2"));
    const double codigo = Valor(QStringLiteral("SELECT CODIGO_ENTIDADE FROM ORLEX_VEN.ENTIDADE"
                                               " WHERE NOME = :N"),
                                {{QStringLiteral("N"), NovaParceria}})
                              .toDouble();
    auto tabelas = [&] {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                                    " WHERE CODIGO_CLIENTE = :C"),
                     {{QStringLiteral("C"), codigo}});
    };
    EXPECT_EQ(tabelas(), 0); // not before the customer is written
    Recusa("recusa_tabela", "BEFORE INSERT ON \"ORLEX_FIN.CLIENTE_TABELA_PRECO\"");
    EXPECT_THROW(C->B_GravaClick(C->B_Grava), EDatabaseError);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :C"),
                    {{QStringLiteral("C"), codigo}}),
              0);
    EXPECT_EQ(tabelas(), 0);
    EXPECT_TRUE(Database->InTransaction());
    Libera("recusa_tabela");
    // The next save writes the rebuild with the row.
    C->B_GravaClick(C->B_Grava);
    EXPECT_EQ(C->ModalResult(), mrOk);
    EXPECT_EQ(tabelas(), 1);
    EXPECT_EQ(Gravado("SEQUENCIAL_TIPO_CLIENTE", NovaParceria).toInt(), 2);
}

} // namespace
