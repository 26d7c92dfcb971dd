// The shared search dialogs on the demo database's customers, driven as a user does: the typed
// word (bound, accents and quotes included), the modes and operators, cancel, the title-click
// orderings, ROWID hiding and the one-hit choice, and the multi-selection search with its
// active filter and its select, clear and invert.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/C_PesquisaGlobal5Report.h"
#include "tests/frame/BasesFixture.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using orlex::test::Click;
using orlex::test::Type;

const QString Clientes = QStringLiteral("SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL, CIDADE\n"
                                        "  FROM ORLEX_FIN.CLIENTE");

class Pesquisas : public BasesNoDemo {
protected:
    void TearDown() override
    {
        P1.reset();
        P2.reset();
        P5.reset();
        R.reset();
        BasesNoDemo::TearDown();
    }
    static int Linhas(TDataSet *d) { return d->Active() ? d->RecordCount() : -1; }
    static QString Texto(TQuery *q)
    {
        return q->SQL()->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    std::unique_ptr<TF_PesquisaGlobal> P1;
    std::unique_ptr<TF_PesquisaGlobal2> P2;
    std::unique_ptr<TF_PesquisaGlobal5> P5;
    std::unique_ptr<TF_PesquisaGlobal5Report> R;
};

// The caller's query with its WordSearch parameter: every row at first, the typed word in each
// mode (in capitals, accents too), the chosen row's column on OK; cancel gives Null.
TEST_F(Pesquisas, PesquisaGlobalNarrowsByTheTypedWordAndAnswersTheColumn)
{
    P1.reset(TF_PesquisaGlobal::Create(nullptr));
    P1->Query->SQL()->SetText(
        QStringLiteral("SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão social\"\n"
                       "  FROM ORLEX_FIN.CLIENTE WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch"));
    P1->ResultField = 1;
    P1->WordSearch = true;
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal *>(f);
        EXPECT_EQ(Linhas(p->Query), 4) << "an empty word lists every row";
        EXPECT_EQ(orlex::test::Focused(f), p->Word_Search);
        Type(p->Word_Search, QStringLiteral("joão"));
        orlex::test::Press(f, Qt::Key_Return); // Localizar, then the grid
        EXPECT_EQ(Linhas(p->Query), 1);
        EXPECT_EQ(orlex::test::Focused(f), p->DBGrid1);
        Click(p->RadioButton2); // Iniciado por
        p->Word_Search->SetText(QStringLiteral("agro"));
        Click(p->B_Pesquisa);
        EXPECT_EQ(p->Query->FieldByName(QStringLiteral("Código"))->AsInteger(), 2);
        Click(p->RadioButton3); // Finalizado por
        p->Word_Search->SetText(QStringLiteral("d'ávila"));
        Click(p->B_Pesquisa);
        EXPECT_EQ(Linhas(p->Query), 0) << "a quote is searched literally";
        p->Word_Search->SetText(QStringLiteral("ltda"));
        Click(p->B_Pesquisa);
        EXPECT_EQ(Linhas(p->Query), 2);
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_PesquisaGlobal")).isEmpty());
        p->DBGrid1->SetFocus();
        orlex::test::Press(f, Qt::Key_Return); // OK
    });
    const QVariant escolhido = P1->Open();
    EXPECT_EQ(escolhido.toInt(), 1);
    EXPECT_EQ(P1->GetResults(2).toString(), QStringLiteral("Cerealista Norte do Paraná Ltda"));
    EXPECT_FALSE(P1->Query->Active());

    Script.OnModal([](TForm *f) {
        static_cast<TF_PesquisaGlobal *>(f)->DBGrid1->SetFocus();
        orlex::test::Press(f, Qt::Key_Escape); // Cancela, in the grid
    });
    EXPECT_TRUE(P1->Open().isNull());
    // Without the word search the panel is hidden and the parameter left alone.
    P1->WordSearch = false;
    P1->Query->SQL()->SetText(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE"));
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal *>(f);
        EXPECT_FALSE(p->Panel1->Visible());
        EXPECT_FALSE(p->Pesquisar1->Enabled());
        Click(p->B_OK);
    });
    EXPECT_EQ(P1->Open().toString(), QStringLiteral("Cerealista Norte do Paraná Ltda"));
}

// The caller's SQL wrapped between the markers: the chosen column, operator and letter case
// make one WHERE line with the word bound; a second search replaces it; a title click keeps it;
// a failing SQL raises before anything shows.
TEST_F(Pesquisas, PesquisaGlobal2SearchesTheChosenColumn)
{
    P2.reset(TF_PesquisaGlobal2::Create(nullptr));
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
        EXPECT_EQ(p->ComboBox1->Text(), QStringLiteral("RAZAO_SOCIAL"));
        EXPECT_EQ(p->ComboBox2->Text(), QStringLiteral("Contendo"));
        Type(p->Word_Search, QStringLiteral("vale"));
        orlex::test::Press(f, Qt::Key_Return);
        EXPECT_EQ(Linhas(p->Query), 1);
        EXPECT_TRUE(Texto(p->Query).contains(
            QStringLiteral("/* Clausula WHERE */\nWHERE Upper(\"RAZAO_SOCIAL\") LIKE "
                           ":PALAVRA_PESQUISA\n/* Clausula ORDER BY */")))
            << Texto(p->Query).toStdString();
        p->ComboBox1->SetItemIndex(2); // CIDADE
        p->ComboBox2->SetItemIndex(3); // =
        Click(p->RadioIdentico);
        p->Word_Search->SetText(QStringLiteral("Cambé"));
        Click(p->B_Pesquisa);
        EXPECT_EQ(Linhas(p->Query), 1);
        EXPECT_EQ(Texto(p->Query).count(QStringLiteral("\nWHERE ")), 1);
        p->Word_Search->SetText(QStringLiteral("cambé"));
        Click(p->B_Pesquisa);
        EXPECT_EQ(Linhas(p->Query), 0) << "Idêntico keeps the letter case";
        Click(p->RadioMinuscula);
        Click(p->B_Pesquisa);
        EXPECT_EQ(Linhas(p->Query), 1);
        p->DBGrid1->OnTitleClick(p->DBGrid1->Columns(1));
        EXPECT_TRUE(
            Texto(p->Query).trimmed().endsWith(QStringLiteral("ORDER BY \"RAZAO_SOCIAL\"")));
        EXPECT_EQ(Linhas(p->Query), 1) << "the condition stays";
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_PesquisaGlobal2")).isEmpty());
        Click(p->B_OK);
    });
    EXPECT_EQ(P2->Open(Clientes, 2, 2, 1, pgWordSearch).toString(),
              QStringLiteral("João Batista Ferreira"));
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal2 *>(f);
        EXPECT_FALSE(p->Panel1->Visible());
        Click(p->B_Cancela);
    });
    EXPECT_TRUE(P2->Open(Clientes, 1, 1, 1, pgSingle).isNull());
    EXPECT_THROW(P2->Open(QStringLiteral("SELECT NADA FROM ORLEX_FIN.CLIENTE"), 1, 1, 1, pgSingle),
                 EDatabaseError);
    EXPECT_TRUE(Script.ModalForms().size() == 2) << "the failing SQL showed nothing";
}

// The later search: its initial ordering, ROWID hidden (DefaultField counts it), Localizar only
// with a word, and a search that finds one row choosing it at once.
TEST_F(Pesquisas, PesquisaGlobal5HidesRowidAndChoosesASingleHit)
{
    P5.reset(TF_PesquisaGlobal5::Create(nullptr));
    const QString sql = QStringLiteral("SELECT ROWID, CODIGO_CLIENTE, RAZAO_SOCIAL FROM "
                                       "ORLEX_FIN.CLIENTE");
    Script.OnModal([](TForm *f) {
        auto *p = static_cast<TF_PesquisaGlobal5 *>(f);
        EXPECT_EQ(p->ComboBox1->Items(), (QStringList{"CODIGO_CLIENTE", "RAZAO_SOCIAL"}));
        EXPECT_EQ(p->ComboBox1->Text(), QStringLiteral("RAZAO_SOCIAL"));
        EXPECT_EQ(p->ComboBox2->Text(), QStringLiteral("Contendo"));
        EXPECT_FALSE(p->Query->FieldByName(QStringLiteral("ROWID"))->Visible());
        EXPECT_EQ(p->DBGrid1->VisibleColumnCount(), 2);
        EXPECT_EQ(p->Query->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(),
                  QStringLiteral("Agropecuária Vale do Ivaí Ltda"))
            << "ordered by the name";
        EXPECT_FALSE(p->B_Localiza->Enabled());
        Type(p->Word_Search, QStringLiteral("LTDA"));
        EXPECT_TRUE(p->B_Localiza->Enabled());
        Click(p->B_Localiza);
        EXPECT_EQ(Linhas(p->Query), 2);
        EXPECT_TRUE(p->Widget()->isVisible()) << "two rows: the first is current";
        EXPECT_FALSE(orlex::test::SavePicture(f, QStringLiteral("TF_PesquisaGlobal5")).isEmpty());
        p->Word_Search->SetText(QStringLiteral("souza"));
        orlex::test::Press(f, Qt::Key_Return); // one row: OK at once
    });
    EXPECT_EQ(P5->Open(sql, 2, 3, 3, pgWordSearch, QStringLiteral("RAZAO_SOCIAL")).toInt(), 4);
}

// The search dialogs show a CPF or CNPJ with its mask whatever the caller's query names it
// ("CGC", "CPF/CNPJ"), and answer the value as stored.
TEST_F(Pesquisas, TheSearchDialogsShowTaxNumbersWithTheirMasks)
{
    const QStringList mascarados = {"45.321.987/0001-84", "78.210.456/0001-73", "529.982.247-25",
                                    "111.444.777-35"};
    auto celulas = [](TDBGrid *grade, const QString &titulo) {
        const QAbstractItemModel *modelo = grade->View()->model();
        QStringList textos;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() == titulo)
                for (int r = 0; r < modelo->rowCount(); ++r)
                    textos << modelo->index(r, c).data().toString();
        return textos;
    };
    P1.reset(TF_PesquisaGlobal::Create(nullptr));
    P1->Query->SQL()->SetText(QStringLiteral(
        "SELECT RAZAO_SOCIAL, CGC FROM ORLEX_FIN.CLIENTE WHERE UPPER(RAZAO_SOCIAL) LIKE "
        ":WordSearch ORDER BY CODIGO_CLIENTE"));
    P1->ResultField = 2;
    P1->WordSearch = true;
    Script.OnModal([&](TForm *f) {
        EXPECT_EQ(celulas(static_cast<TF_PesquisaGlobal *>(f)->DBGrid1, "CGC"), mascarados);
        Click(static_cast<TF_PesquisaGlobal *>(f)->B_OK);
    });
    EXPECT_EQ(P1->Open().toString(), QStringLiteral("45321987000184"));

    P2.reset(TF_PesquisaGlobal2::Create(nullptr));
    Script.OnModal([&](TForm *f) {
        EXPECT_EQ(celulas(static_cast<TF_PesquisaGlobal2 *>(f)->DBGrid1, "CPF/CNPJ"), mascarados);
        Click(static_cast<TF_PesquisaGlobal2 *>(f)->B_OK);
    });
    EXPECT_EQ(P2->Open(QStringLiteral("SELECT RAZAO_SOCIAL, CGC \"CPF/CNPJ\" FROM "
                                      "ORLEX_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"),
                       2, 1, 1, pgSingle)
                  .toString(),
              QStringLiteral("45321987000184"));
}

// Title clicks of other screens' grids: ascending, then descending, the condition and its
// parameter kept; a query that cannot be reordered is put back with "Erro no filtro!"; a grid
// over no query is left alone.
TEST_F(Pesquisas, OrdenaGridPesquisaTogglesAndRecovers)
{
    TForm *tela = TForm::Create(nullptr);
    std::unique_ptr<TForm> dono(tela);
    auto *q = new TQuery(tela);
    q->SetDatabaseName(QStringLiteral("Data_Base"));
    q->SQL()->SetText(QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE\n"
                                     " WHERE CODIGO_CLIENTE > :minimo"));
    q->ParamByName(QStringLiteral("minimo"))->SetAsInteger(1);
    auto *fonte = new TDataSource(tela);
    fonte->SetDataSet(q);
    auto *grade = new TDBGrid(tela);
    grade->SetParent(tela);
    grade->SetDataSource(fonte);
    q->Open();
    OrdenaGridPesquisa(grade, grade->Columns(1));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), 2);
    EXPECT_EQ(q->RecordCount(), 3);
    OrdenaGridPesquisa(grade, grade->Columns(1));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsInteger(), 4);
    EXPECT_TRUE(Texto(q).contains(QStringLiteral("DESC /* ORDER DESC */")));
    EXPECT_EQ(q->RecordCount(), 3);

    q->Close();
    q->SQL()->SetText(QStringLiteral("SELECT 1 X FROM DUAL WHERE 'order by' IS NOT NULL"));
    q->Open();
    Script.Answer(mrOk);
    EXPECT_THROW(OrdenaGridPesquisa(grade, grade->Columns(0)), EAbort);
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(Texto(q), QStringLiteral("SELECT 1 X FROM DUAL WHERE 'order by' IS NOT NULL\n"));
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The multi-selection search: the SQL's SEL column as a check, select all, clear and invert,
// the ticked rows' ResultField; with exactly one row all its columns.
TEST_F(Pesquisas, MultiSelectionTicksRowsAndAnswersTheirColumn)
{
    R.reset(TF_PesquisaGlobal5Report::Create(nullptr));
    auto prepara = [this](const QString &sql) {
        R->parametrosPesquisa.Sql = sql;
        R->parametrosPesquisa.utilizaMultiplasSelecao = true;
        R->parametrosPesquisa.ResultField = 1;
    };
    prepara(QStringLiteral("SELECT 0 SEL, CODIGO_CLIENTE, RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE "
                           "ORDER BY CODIGO_CLIENTE"));
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_PesquisaGlobal5Report *>(f);
        EXPECT_TRUE(r->pnlMultiplasSelecao->Visible());
        EXPECT_FALSE(r->pnlAtivo->Visible());
        EXPECT_TRUE(r->Localizar1->Enabled());
        EXPECT_FALSE(r->B_Localiza->Enabled()) << "the edit holds no word";
        orlex::test::Type(r->Word_Search, QStringLiteral("a"));
        EXPECT_TRUE(r->B_Localiza->Enabled());
        r->Word_Search->Clear();
        EXPECT_FALSE(r->B_Localiza->Enabled());
        EXPECT_EQ(r->ComboBox1->Items(), (QStringList{"CODIGO_CLIENTE", "RAZAO_SOCIAL"}));
        EXPECT_TRUE(r->cxGrid1DBTableView1->Columns(0)->CheckBox());
        EXPECT_TRUE(r->cxGrid1DBTableView1->Columns(0)->Title().trimmed().isEmpty());
        Click(r->b_SelecionarTodos);
        Click(r->b_InverterSelecao); // none
        r->Query->RecNo() == 1 ? r->Query->Next() : r->Query->First();
        const int atual = r->Query->RecNo();
        Click(r->b_InverterSelecao); // all
        EXPECT_EQ(r->Query->RecNo(), atual) << "back on the row it was on";
        r->Query->First();
        r->Query->Edit(); // the user unticks the first row
        r->Query->FieldByName(QStringLiteral("SEL"))->SetAsInteger(0);
        r->Query->Post();
        EXPECT_FALSE(
            orlex::test::SavePicture(f, QStringLiteral("TF_PesquisaGlobal5Report")).isEmpty());
        Click(r->B_OK);
    });
    std::unique_ptr<TStringList> lista = R->Open();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Text(), QStringLiteral("2\r\n3\r\n4\r\n"));
    EXPECT_TRUE(R->parametrosPesquisa.Sql.isEmpty()) << "back to the defaults";
    EXPECT_FALSE(R->parametrosPesquisa.utilizaMultiplasSelecao);

    // Exactly one row: it is chosen at once (the window closes as it shows), with all its
    // columns.
    prepara(QStringLiteral("SELECT 0 SEL, CODIGO_CLIENTE, RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE "
                           "WHERE CODIGO_CLIENTE = 3"));
    Script.OnModal([](TForm *) {});
    lista = R->Open();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Text(), QStringLiteral("0\r\n3\r\nJoão Batista Ferreira\r\n"));

    // Cancel and a failing SQL: no list, the defaults back, no message.
    prepara(QStringLiteral("SELECT 0 SEL, CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE"));
    Script.OnModal([](TForm *f) { Click(static_cast<TF_PesquisaGlobal5Report *>(f)->B_Cancela); });
    EXPECT_EQ(R->Open(), nullptr);
    prepara(QStringLiteral("SELEC 0 SEL FROM DUAL"));
    EXPECT_EQ(R->Open(), nullptr);
    EXPECT_EQ(R->parametrosPesquisa.DefaultField.toInt(), 2);
}

// The active flag: a column ATIVO switches it on (a word that merely holds it does not), the
// boxes narrow the rows, inactive rows are red, and with neither box the search refuses.
TEST_F(Pesquisas, TheActiveFlagNarrowsTheRows)
{
    EXPECT_TRUE(orlex::frame::MencionaAtivo(QStringLiteral("select c.ativo from t c")));
    EXPECT_FALSE(
        orlex::frame::MencionaAtivo(QStringLiteral("select inativo, situacao_ativo from t")));
    R.reset(TF_PesquisaGlobal5Report::Create(nullptr));
    R->parametrosPesquisa.Sql =
        QStringLiteral("SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, DECODE(CIDADE, 'Cambé', 0, 1) ATIVO "
                       "FROM ORLEX_FIN.CLIENTE");
    R->parametrosPesquisa.DefaultField = 2;
    Script.Answer(mrOk); // "Informe uma das situações..."
    Script.OnModal([](TForm *f) {
        auto *r = static_cast<TF_PesquisaGlobal5Report *>(f);
        EXPECT_TRUE(r->pnlAtivo->Visible());
        EXPECT_EQ(r->ComboBox1->Items(), (QStringList{"CODIGO_CLIENTE", "RAZAO_SOCIAL"}));
        EXPECT_EQ(Linhas(r->Query), 3) << "only the active ones at first";
        Click(r->chkInativos);
        EXPECT_EQ(Linhas(r->Query), 4);
        TColor fundo = clWindow, texto = clDefault;
        r->Query->Locate(QStringLiteral("CODIGO_CLIENTE"), 3);
        r->Query->First();
        r->cxGrid1DBTableView1GetCellColors(nullptr, 3, nullptr, false, fundo, texto);
        EXPECT_EQ(texto, clRed);
        r->cxGrid1DBTableView1GetCellColors(nullptr, 1, nullptr, false, fundo, texto);
        EXPECT_EQ(texto, clBlack);
        Click(r->chkAtivos); // only the inactive
        EXPECT_EQ(Linhas(r->Query), 1);
        Click(r->chkInativos); // neither: refused, the list stays
        EXPECT_EQ(Linhas(r->Query), 1);
        r->cxGrid1DBTableView1DblClick(r->cxGrid1DBTableView1);
    });
    std::unique_ptr<TStringList> lista = R->Open();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->Strings(0), QStringLiteral("3"));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
}

} // namespace
