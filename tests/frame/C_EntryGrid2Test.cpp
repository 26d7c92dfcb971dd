// The list base of the first generation and its filter dialog, driven through the customers'
// list on the demo database: rights, title-click ordering, the filter round trip with bound
// values and its refusals, the hidden filter, the one-row refresh and the listing's hand-over.
#include "frame/C_FiltroGlobal.h"
#include "frame/U_Listagem.h"
#include "platform/report/QuickRpt.h"
#include "tests/frame/BasesFixture.h"
#include "tests/frame/BasesTeste.h"

namespace {

using orlex::test::Click;

class ListaBase : public BasesNoDemo {
protected:
    void TearDown() override
    {
        Lista.reset();
        orlex::report::SetPreviewHandler(nullptr);
        BasesNoDemo::TearDown();
    }
    void Abre()
    {
        Lista.reset(TF_TesteClientes::Create(nullptr));
        orlex::test::ShowActive(Lista.get());
    }
    QStringList Razoes() const
    {
        QStringList r;
        TQuery *q = Lista->Q_Clientes;
        const TBookmark marca = q->GetBookmark();
        for (q->First(); !q->Eof(); q->Next())
            r.append(q->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
        q->GotoBookmark(marca);
        return r;
    }
    QString Sql() const { return Lista->Q_Clientes->SQL()->Text(); }
    std::unique_ptr<TF_TesteClientes> Lista;
};

// The rights are read at each show: the auditor may not add or delete, and Altera becomes
// Visualiza but stays enabled. Imprime previews the listing of the grid under "Listagem " and
// the screen's caption.
TEST_F(ListaBase, RightsSetTheButtonsAndImprimePreviewsTheListing)
{
    Abre();
    EXPECT_TRUE(Lista->B_Novo->Enabled());
    EXPECT_TRUE(Lista->B_Exclui->Enabled());
    EXPECT_EQ(Lista->B_Altera->Caption(), QStringLiteral("&Altera"));
    EXPECT_TRUE(Lista->B_Print->Enabled()) << "the screen offers the listing";
    EXPECT_FALSE(orlex::test::SavePicture(Lista.get(), QStringLiteral("TF_EntryGrid2")).isEmpty());
    Lista.reset();

    Usuario(Auditor());
    QStringList titulos;
    orlex::report::SetPreviewHandler([&](TQuickRep *r) {
        EXPECT_EQ(r->DataSet(), Lista->Q_Clientes);
        auto *listagem = dynamic_cast<TF_Listagem *>(r->Owner());
        ASSERT_NE(listagem, nullptr);
        titulos.append(listagem->QRLabel1->Caption());
    });
    Abre();
    EXPECT_FALSE(Lista->B_Novo->Enabled());
    EXPECT_FALSE(Lista->Novo1->Enabled());
    EXPECT_FALSE(Lista->B_Exclui->Enabled());
    EXPECT_FALSE(Lista->Exclui1->Enabled());
    EXPECT_TRUE(Lista->B_Altera->Enabled());
    EXPECT_TRUE(Lista->Altera1->Enabled());
    EXPECT_EQ(Lista->B_Altera->Caption(), QStringLiteral("&Visualiza"));
    orlex::test::Press(Lista.get(), Qt::Key_P, Qt::ControlModifier); // Imprime1
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Listagem Clientes")});
}

// Each button follows its own right: a user who may not change rows may still delete them,
// and one who may not delete may still change and add.
TEST_F(ListaBase, EachRightSetsItsOwnButton)
{
    const QString usuario = orlex::test::DemoUsers().Users.first().Name;
    const struct {
        int NoInsert, NoUpdate, NoDelete;
        bool Novo;
        const char *Altera;
        bool Exclui;
    } casos[] = {
        {0, 1, 0, true, "&Visualiza", true},
        {0, 0, 1, true, "&Altera", false},
        {1, 0, 0, false, "&Altera", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.NoInsert << c.NoUpdate << c.NoDelete);
        Session->Execute(QStringLiteral("DELETE FROM ORLEX.PERMISSAO_PROGRAMA WHERE USERNAME = :U"),
                         {{QStringLiteral("U"), usuario}});
        Session->Execute(
            QStringLiteral("INSERT INTO ORLEX.PERMISSAO_PROGRAMA"
                           " (ID_PERMISSAO_PROGRAMA, USERNAME, PROGRAMA, NO_INSERT,"
                           "  NO_UPDATE, NO_DELETE) VALUES (900, :U, '*', :I, :A, :E)"),
            {{QStringLiteral("U"), usuario},
             {QStringLiteral("I"), c.NoInsert},
             {QStringLiteral("A"), c.NoUpdate},
             {QStringLiteral("E"), c.NoDelete}});
        Abre();
        EXPECT_EQ(Lista->B_Novo->Enabled(), c.Novo);
        EXPECT_EQ(Lista->Novo1->Enabled(), c.Novo);
        EXPECT_EQ(Lista->B_Altera->Caption(), QLatin1String(c.Altera));
        EXPECT_TRUE(Lista->B_Altera->Enabled());
        EXPECT_EQ(Lista->B_Exclui->Enabled(), c.Exclui);
        EXPECT_EQ(Lista->Exclui1->Enabled(), c.Exclui);
        Lista.reset();
    }
}

// A title click wraps the list's SQL once and orders by the column, the next click on it
// descending, a click on another column ascending again; the list remembers the ordering.
TEST_F(ListaBase, TitleClicksOrderTheListAndToggleTheDirection)
{
    Abre();
    orlex::test::ClickTitle(Lista->DBGrid1, 1);
    QStringList razoes = Razoes();
    QStringList ordenadas = razoes;
    ordenadas.sort();
    EXPECT_EQ(razoes, ordenadas);
    EXPECT_TRUE(Sql().startsWith(QStringLiteral("SELECT * FROM (SELECT /*PRG #TESTE*/")));
    EXPECT_EQ(Lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"RAZAO_SOCIAL\""));
    orlex::test::ClickTitle(Lista->DBGrid1, 1);
    std::reverse(ordenadas.begin(), ordenadas.end());
    EXPECT_EQ(Razoes(), ordenadas);
    EXPECT_TRUE(Sql().trimmed().endsWith(QStringLiteral("DESC /* ORDER DESC */")));
    orlex::test::ClickTitle(Lista->DBGrid1, 3);
    EXPECT_TRUE(
        Sql().trimmed().endsWith(QStringLiteral("ORDER BY \"CIDADE\" ASC /* ORDER ASC */")));
    EXPECT_EQ(Sql().count(QStringLiteral("SELECT * FROM (")), 1);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The ordering procedure for other forms' grids: always ascending, nothing remembered
    // when the query is not the list's filtered query.
    Lista->SetMaintableFiltro(nullptr);
    OrdenaGrid(Lista->DBGrid1, Lista->DBGrid1->Columns(0));
    EXPECT_TRUE(Sql().trimmed().endsWith(QStringLiteral("ORDER BY \"CODIGO_CLIENTE\"")));
    EXPECT_EQ(Lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CIDADE\""));
}

// The filter dialog: a pattern built with the buttons reaches the database bound, the list
// shows the rows it keeps, and the next filter starts from the remembered criterion and
// ordering; a cancelled dialog changes nothing.
TEST_F(ListaBase, TheFilterRoundTripBindsTheValuesAndIsRemembered)
{
    Abre();
    const int todos = Lista->Q_Clientes->RecordCount();
    Script.Answer(mrOk, QStringLiteral("Vale")); // "Contendo"
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        EXPECT_TRUE(d->ListFieldWhere->Items().contains(QStringLiteral("RAZAO_SOCIAL")));
        orlex::test::ChooseItem(d->ListFieldWhere, QStringLiteral("RAZAO_SOCIAL"));
        Click(d->SpeedButton11);
        EXPECT_EQ(d->MemoWhere->Text(), QStringLiteral(" \"RAZAO_SOCIAL\" like '%Vale%'"));
        d->PageControl1->SetActivePage(d->TabSheet2);
        orlex::test::ChooseItem(d->ListFieldOrder, QStringLiteral("CIDADE"));
        Click(d->ckDesc);
        Click(d->B_adiciona);
        EXPECT_EQ(d->ListFieldOrderSelect->Items(), QStringList{"CIDADE desc"});
        EXPECT_FALSE(d->ListFieldOrder->Items().contains(QStringLiteral("CIDADE")));
        EXPECT_FALSE(
            orlex::test::SavePicture(f, QStringLiteral("TF_FiltroGlobal_Classificacao")).isEmpty());
        d->PageControl1->SetActivePage(d->TabSheet1);
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_FiltroGlobal")).isEmpty());
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Script.Shown()[0].Request.Kind, orlex::ui::TDialogKind::InputBox);
    EXPECT_EQ(Script.Shown()[0].Request.Caption, QStringLiteral("Contendo"));
    const QStringList filtradas = Razoes();
    ASSERT_FALSE(filtradas.isEmpty());
    EXPECT_LT(filtradas.size(), todos);
    for (const QString &r : filtradas)
        EXPECT_TRUE(r.contains(QStringLiteral("Vale"))) << r.toStdString();
    EXPECT_FALSE(Sql().contains(QStringLiteral("'%Vale%'"))) << "the value is bound";
    EXPECT_TRUE(Sql().contains(QStringLiteral(":FILTRO_1")));
    EXPECT_TRUE(Sql().contains(QStringLiteral("order by \"CIDADE\" desc")));
    EXPECT_EQ(Lista->GetCriterioFiltro(), QStringLiteral(" \"RAZAO_SOCIAL\" like '%Vale%'"));
    EXPECT_EQ(Lista->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CIDADE desc\""));

    // Reopened: the criterion and the ordering are back; Cancela changes nothing.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        EXPECT_EQ(d->MemoWhere->Text(), QStringLiteral(" \"RAZAO_SOCIAL\" like '%Vale%'"));
        EXPECT_EQ(d->ListFieldOrderSelect->Items(), QStringList{"CIDADE desc"});
        Click(d->B_Cancela);
    });
    const QString antes = Sql();
    Click(Lista->B_Filtro);
    EXPECT_EQ(Sql(), antes);

    // Another value of the same criterion is applied although the text is the same.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        d->MemoWhere->SetText(QStringLiteral("\"RAZAO_SOCIAL\" like '%Souza%'"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Razoes(), QStringList{"Maria Aparecida de Souza"});

    // Limpar and OK: every row again.
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        Click(d->SpeedButton1);
        EXPECT_TRUE(d->MemoWhere->Text().isEmpty());
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    EXPECT_EQ(Lista->Q_Clientes->RecordCount(), todos);
}

// A criterion that is not one read-only query, or that the database rejects, never reaches
// the list: the dialog shows why and stays open; nothing is written.
TEST_F(ListaBase, TheFreeTextCriterionIsRefusedWhenItIsNotOneQuery)
{
    Abre();
    const int todos = Lista->Q_Clientes->RecordCount();
    const QString antes = Sql();
    const char *criterios[] = {
        "1 = 1); DELETE FROM ORLEX_FIN.CLIENTE WHERE (1 = 1",
        "1 = 1) X; BEGIN ORLEX.SET_NLS_PARAMETERS; END; SELECT * FROM (SELECT 1 FROM DUAL",
        "CODIGO_CLIENTE = ORLEX_FIN.SQ_CLIENTE.NEXTVAL",
        "NOME_QUE_NAO_EXISTE = 1",
        "CODIGO_CLIENTE = = 1",
    };
    for (size_t i = 0; i < std::size(criterios); ++i)
        Script.Answer(mrOk);
    Script.OnModal([&](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        for (const char *criterio : criterios) {
            d->MemoWhere->SetText(QString::fromUtf8(criterio));
            Click(d->B_OK);
            EXPECT_TRUE(f->Widget()->isVisible()) << criterio;
        }
        Click(d->B_Cancela);
    });
    Click(Lista->B_Filtro);
    ASSERT_EQ(Script.Shown().size(), std::size(criterios));
    for (const orlex::test::TShownDialog &d : Script.Shown()) {
        EXPECT_EQ(d.Request.Type, mtError);
        EXPECT_TRUE(d.Request.Text.startsWith(QStringLiteral(
            "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n")));
    }
    EXPECT_TRUE(Script.Shown()[0].Request.Text.contains(QStringLiteral("uma segunda instrução")));
    EXPECT_TRUE(Script.Shown()[2].Request.Text.contains(QStringLiteral("NEXTVAL")));
    EXPECT_TRUE(Script.Shown()[3].Request.Text.contains(QStringLiteral("NOME_QUE_NAO_EXISTE")));
    // the reason in the user's words
    EXPECT_TRUE(Script.Shown()[4].Request.Text.contains(
        QStringLiteral("ORA-00900: invalid SQL statement (erro de sintaxe perto de \"=\")")))
        << Script.Shown()[4].Request.Text.toStdString();
    EXPECT_EQ(Sql(), antes);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE")), todos);
}

// A typed criterion that calls what changes data or the session, through the engine's own
// function names in any case or quoting, or by a routine's name, is refused at OK, and nothing
// it names has run: the session's company, the customers' sequence, the blocks' history and
// the pending inconsistencies are as they were. The suite's functions that only read still
// filter the list.
TEST_F(ListaBase, ACriterionThatChangesDataOrTheSessionIsRefusedAndChangesNothing)
{
    Session->Execute(QStringLiteral(
        "INSERT INTO ORLEX_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE,"
        " DOCUMENTO, DESCRICAO_ERRO) VALUES (1, SYSDATE, 1, 'NF', '10', 'pendente')"));
    Abre();
    auto estado = [&] {
        return QStringList{
            QString::number(Session->Context().Empresa),
            Valor(QStringLiteral("SELECT LAST_VALUE FROM \"ORLEX$SEQUENCE\""
                                 " WHERE NAME = 'ORLEX_FIN.SQ_CLIENTE'"))
                .toString(),
            Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"))
                .toString(),
            Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.INCONSISTENCIA_PENDENTE"))
                .toString(),
            Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE"
                                 " WHERE SEQUENCIAL_SITUACAO_CLIENTE IS NOT NULL"))
                .toString()};
    };
    const QStringList antes = estado();
    const QString sqlAntes = Sql();
    const char *const hostis[] = {
        "ORA_CALL('ORLEX.PKG_ORLEX.SET_EMPRESA', 2) IS NULL",
        "ora_nextval('ORLEX_FIN.SQ_CLIENTE') > 0",
        "Ora_Call('ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL', CODIGO_CLIENTE,"
        " 'Bloqueio pelo filtro', 1, 'B') IS NULL",
        "\"ora_call\"('ORLEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA') IS NULL",
        "\"ORA_NEXTVAL\"('ORLEX_FIN.SQ_CLIENTE') > 0",
        "ORLEX.PKG_ORLEX.SET_EMPRESA(2) IS NULL",
        "ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL(CODIGO_CLIENTE, 'Bloqueio', 1, 'B')"
        " IS NULL",
        "CODIGO_CLIENTE IN (SELECT ORLEX_FIN.SQ_CLIENTE.NEXTVAL FROM DUAL)",
    };
    for (const char *criterio : hostis) {
        SCOPED_TRACE(criterio);
        const size_t vistos = Script.Shown().size();
        Script.Answer(mrOk);
        Script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_FiltroGlobal *>(f);
            d->MemoWhere->SetText(QString::fromUtf8(criterio));
            Click(d->B_OK);
            EXPECT_EQ(f->ModalResult(), mrNone) << "the dialog stays open";
            if (f->ModalResult() == mrNone)
                Click(d->B_Cancela);
        });
        Click(Lista->B_Filtro);
        EXPECT_EQ(Script.Shown().size(), vistos + 1);
        if (Script.Shown().size() > vistos) {
            EXPECT_EQ(Script.Last().Request.Type, mtError);
            EXPECT_TRUE(Script.Last().Request.Text.contains(QStringLiteral("ORA-01031")))
                << Script.Last().Request.Text.toStdString();
        }
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(Sql(), sqlAntes);
    }

    struct TComum {
        const char *Criterio;
        QStringList Razoes;
    };
    const TComum comuns[] = {
        {"ORLEX.FORMATA_CNPJ(CGC) = '45.321.987/0001-84'", {"Cerealista Norte do Paraná Ltda"}},
        {"ORLEX.PKG_ORLEX.GET_EMPRESA = 1 AND TIPO_PESSOA = 'F'",
         {"João Batista Ferreira", "Maria Aparecida de Souza"}},
        {"NVL(ORLEX_FIN.PKG_CLIENTE.LIMITE_CREDITO(CODIGO_CLIENTE), 0) = 25000"
         " AND UPPER(CIDADE) LIKE 'LON%'",
         {"Cerealista Norte do Paraná Ltda"}},
        {"ORLEX.PERMISSAO_EMPRESA(1) = 1 AND ORLEX.SO_NUMERO(CGC) LIKE '78%'",
         {"Agropecuária Vale do Ivaí Ltda"}},
    };
    for (const TComum &comum : comuns) {
        SCOPED_TRACE(comum.Criterio);
        const size_t vistos = Script.Shown().size();
        Script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_FiltroGlobal *>(f);
            d->MemoWhere->SetText(QString::fromUtf8(comum.Criterio));
            Click(d->B_OK);
        });
        Click(Lista->B_Filtro);
        EXPECT_EQ(Script.Shown().size(), vistos) << Script.Last().Request.Text.toStdString();
        QStringList razoes = Razoes();
        razoes.sort();
        EXPECT_EQ(razoes, comum.Razoes);
        Lista->Q_Clientes->Refresh(); // read again: the same rows, nothing refused
        EXPECT_EQ(Lista->Q_Clientes->RecordCount(), comum.Razoes.size());
    }
    EXPECT_EQ(estado(), antes);
}

// The operator buttons: a comparison asks its value before it refuses a missing field, a
// pattern refuses first; a typed value is a literal that reaches the database bound; a period
// with an empty value gives an incomplete criterion, which the trial refuses.
TEST_F(ListaBase, TheOperatorButtonsBuildTheCriterionOrRefuse)
{
    Abre();
    struct TCaso {
        const char *Campo; // empty: no field selected
        const char *Botao;
        std::vector<const char *> Valores; // typed into the input boxes, in order
        const char *Memo;                  // the criterion afterwards
        const char *Mensagem;              // the message shown (empty: none)
    };
    const TCaso casos[] = {
        {"", "SpeedButton3", {"2"}, "", "Selecione um campo disponível!"},
        // raised: the application's handler shows it (with its final full stop)
        {"", "SpeedButton11", {}, "", "Nenhum campo foi selecionado !."},
        {"", "SpeedButton12", {}, "", "Selecione um campo disponível!"},
        {"CODIGO_CLIENTE", "SpeedButton3", {""}, "", ""},
        {"CODIGO_CLIENTE", "SpeedButton15", {"3"}, " \"CODIGO_CLIENTE\" >= '3'", ""},
        {"RAZAO_SOCIAL", "SpeedButton7", {"Ma'ria"}, " \"RAZAO_SOCIAL\" like 'Ma''ria%'", ""},
        {"CODIGO_CLIENTE",
         "SpeedButton12",
         {"2", "3"},
         " \"CODIGO_CLIENTE\" BETWEEN '2' AND '3'",
         ""},
        {"CODIGO_CLIENTE", "SpeedButton12", {"", "3"}, " \"CODIGO_CLIENTE\" BETWEEN  AND '3'", ""},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(std::string(caso.Botao) + " " + caso.Campo);
        const size_t vistos = Script.Shown().size();
        for (const char *v : caso.Valores)
            Script.Answer(mrOk, QString::fromUtf8(v));
        if (*caso.Mensagem)
            Script.Answer(mrOk);
        Script.OnModal([&](TForm *f) {
            auto *d = static_cast<TF_FiltroGlobal *>(f);
            if (*caso.Campo)
                orlex::test::ChooseItem(d->ListFieldWhere, QString::fromUtf8(caso.Campo));
            Click(static_cast<TSpeedButton *>(d->FindComponent(QString::fromUtf8(caso.Botao))));
            EXPECT_EQ(d->MemoWhere->Text(), QString::fromUtf8(caso.Memo));
            Click(d->B_Cancela);
        });
        Click(Lista->B_Filtro);
        ASSERT_EQ(Script.Shown().size(), vistos + caso.Valores.size() + (*caso.Mensagem ? 1 : 0));
        if (*caso.Mensagem) {
            EXPECT_EQ(Script.Last().Request.Type, mtError);
            EXPECT_EQ(Script.Last().Request.Text, QString::fromUtf8(caso.Mensagem));
        }
    }

    // Applied: the comparison narrows the list; the incomplete period is refused with the
    // database's reason and the list stays as it was.
    const QString antes = Sql();
    const size_t vistos = Script.Shown().size();
    Script.Answer(mrOk, QString());
    Script.Answer(mrOk, QStringLiteral("3"));
    Script.Answer(mrOk);
    Script.OnModal([](TForm *f) {
        auto *d = static_cast<TF_FiltroGlobal *>(f);
        orlex::test::ChooseItem(d->ListFieldWhere, QStringLiteral("CODIGO_CLIENTE"));
        Click(d->SpeedButton12);
        Click(d->B_OK);
        EXPECT_TRUE(f->Widget()->isVisible());
        d->MemoWhere->SetText(QStringLiteral(" \"CODIGO_CLIENTE\" >= '3'"));
        Click(d->B_OK);
    });
    Click(Lista->B_Filtro);
    ASSERT_EQ(Script.Shown().size(), vistos + 3);
    EXPECT_TRUE(Script.Last().Request.Text.startsWith(QStringLiteral("Erro no filtro!\n")));
    EXPECT_NE(Sql(), antes);
    QStringList codigos;
    for (Lista->Q_Clientes->First(); !Lista->Q_Clientes->Eof(); Lista->Q_Clientes->Next())
        codigos.append(
            Lista->Q_Clientes->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsString());
    EXPECT_EQ(codigos.size(), 2) << codigos.join(u',').toStdString();
}

// Hidden: the remembered criterion with an extra condition of the screen, the dialog unseen.
TEST_F(ListaBase, AplicaFiltroAppliesTheExtraConditionWithoutTheDialog)
{
    Abre();
    Lista->AplicaFiltro(QString());
    EXPECT_TRUE(Sql().startsWith(QStringLiteral("SELECT * FROM ( SELECT /*PRG #TESTE*/")));
    EXPECT_FALSE(Sql().contains(QStringLiteral(" where "))) << Sql().toStdString();
    Session->Execute(
        QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET UF = 'SP' WHERE CODIGO_CLIENTE = 2"));
    Lista->AplicaFiltro(QStringLiteral("UF = 'SP'"));
    EXPECT_EQ(Lista->ULTIMA_CONDICAO_EXTRA, QStringLiteral("UF = 'SP'"));
    EXPECT_EQ(Lista->Q_Clientes->RecordCount(), 1);
    for (const QString &uf : [this] {
             QStringList u;
             for (Lista->Q_Clientes->First(); !Lista->Q_Clientes->Eof(); Lista->Q_Clientes->Next())
                 u.append(Lista->Q_Clientes->FieldByName(QStringLiteral("UF"))->AsString());
             return u;
         }())
        EXPECT_EQ(uf, QStringLiteral("SP"));
    // A condition the database refuses: the message, and the list keeps its SQL.
    const QString antes = Sql();
    Script.Answer(mrOk);
    EXPECT_THROW(Lista->AplicaFiltro(QStringLiteral("CAMPO_INEXISTENTE = 1")), EAbort);
    EXPECT_EQ(Sql(), antes);
}

// One row read again from the database: the list shows the current values and nothing is
// written or left pending.
TEST_F(ListaBase, AtualizaValueFieldsReadsTheCurrentRowAgain)
{
    Abre();
    Lista->Q_Clientes->First();
    const int codigo =
        Lista->Q_Clientes->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger();
    Session->Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET CIDADE = 'Maringá' WHERE "
                                    "CODIGO_CLIENTE = %1")
                         .arg(codigo));
    Lista->AtualizaValueFields(QStringLiteral("CODIGO_CLIENTE"));
    EXPECT_EQ(Lista->Q_Clientes->FieldByName(QStringLiteral("CIDADE"))->AsString(),
              QStringLiteral("Maringá"));
    EXPECT_FALSE(Lista->Q_Clientes->UpdatesPending());
    EXPECT_EQ(Lista->Q_Clientes->State(), dsBrowse);
    EXPECT_EQ(Lista->UPD_Clientes->ModifySQL()->Text().left(25),
              QStringLiteral("UPDATE ORLEX_FIN.CLIENTE "));
    EXPECT_THROW(Lista->AtualizaValueFields(QStringLiteral("1=1 OR CODIGO_CLIENTE")),
                 EDatabaseError);
}

// What changes nothing: a filter to the same text in other letters, a listing without a grid,
// a refresh whose key finds no row.
TEST_F(ListaBase, WhatLeavesTheListAsItWas)
{
    Abre();
    auto filtra = [this](const QString &criterio) {
        Script.OnModal([criterio](TForm *f) {
            auto *d = static_cast<TF_FiltroGlobal *>(f);
            d->MemoWhere->SetText(criterio);
            Click(d->B_OK);
        });
        Click(Lista->B_Filtro);
    };
    filtra(QStringLiteral("CODIGO_CLIENTE > 1"));
    const QString filtrado = Sql();
    EXPECT_EQ(Lista->Q_Clientes->RecordCount(), 3);
    filtra(QStringLiteral("codigo_cliente > 1"));
    EXPECT_EQ(Sql(), filtrado) << "not reopened";
    EXPECT_EQ(Lista->GetCriterioFiltro(), QStringLiteral("CODIGO_CLIENTE > 1"));

    int previas = 0;
    orlex::report::SetPreviewHandler([&](TQuickRep *) { ++previas; });
    Lista->Grid = nullptr;
    Lista->TF_EntryGrid2::B_PrintClick(Lista->B_Print);
    EXPECT_EQ(previas, 0);

    // A row another user deleted meanwhile.
    Session->Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, "
                                    "TIPO_PESSOA, CIDADE, UF) VALUES (99, 'Apagado', 'J', "
                                    "'Cambé', 'PR')"));
    Lista->Q_Clientes->Close();
    Lista->Q_Clientes->Open();
    ASSERT_TRUE(Lista->Q_Clientes->Locate(QStringLiteral("CODIGO_CLIENTE"), 99));
    Session->Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = 99"));
    const QString razao = QStringLiteral("Apagado");
    Lista->AtualizaValueFields(QStringLiteral("CODIGO_CLIENTE"));
    EXPECT_EQ(Lista->Q_Clientes->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(), razao);
    EXPECT_EQ(Lista->Q_Clientes->State(), dsBrowse);
    EXPECT_FALSE(Lista->Q_Clientes->UpdatesPending());
}

// Enter moves to the next control wherever the focus is; a double click in the grid opens the
// row.
TEST_F(ListaBase, EnterAndDoubleClick)
{
    Abre();
    Lista->DBGrid1->SetFocus();
    const int coluna = Lista->DBGrid1->SelectedIndex();
    orlex::test::Press(Lista.get(), Qt::Key_Return);
    EXPECT_EQ(Lista->DBGrid1->SelectedIndex(), coluna);
    Script.OnModal([](TForm *f) { Click(static_cast<TF_TesteCliente *>(f)->B_Sair); });
    orlex::test::DoubleClick(Lista->DBGrid1);
    EXPECT_EQ(Script.ModalForms(), std::vector<QString>{"TF_TesteCliente"});
}

} // namespace
