// The partner register's smaller windows on a copy of the demo database: the change history,
// the pre-registration queue, the units of measure and the postal-code register's report.
#include "partners/U_CepCadastro.h"
#include "partners/U_ConsultaPreCadastroEntidade.h"
#include "partners/U_Entidade2_Detalhe.h"
#include "partners/U_Historico_Entidade.h"
#include "partners/U_Unidade_Medida.h"
#include "tests/partners/PartnersFixture.h"

#include "platform/report/QuickRpt.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>

namespace {

// Fixture for the change-history tests. It owns one history window per test, writes log rows
// straight into the database and runs the search through the window's own controls, so a test sees
// what the screen would list.
class Historico : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        // Created after the base set-up, which has by then opened the database copy and set the
        // session's user and company.
        H.reset(TF_Historico_Entidade::Create(nullptr));
    }
    void TearDown() override
    {
        // The window goes first, because the base tear-down then rolls back an open transaction
        // and destroys the Database object.
        H.reset();
        Parceiros::TearDown();
    }
    // Adds one log row at the given moment, a day number whose fraction is the time of day. The
    // literals 'A' and 'B' are the old and new values that the VALORES text is later compared
    // with. The INSERT names no columns, so its values must follow the table's column order.
    void Log(double quando, const QString &tabela, const QString &chave, const QString &campo)
    {
        Executa(QStringLiteral("INSERT INTO ORLEX.PARAMETRO_LOG VALUES "
                               "(ORLEX.SQ_PARAMETRO_LOG.NEXTVAL, :D, 'TESTE',"
                               " :T, :C, :F, 'A', 'B')"),
                {{QStringLiteral("D"), quando},
                 {QStringLiteral("T"), tabela},
                 {QStringLiteral("C"), chave},
                 {QStringLiteral("F"), campo}});
    }
    // Runs a search as a user would: both dates as text, a table from the list, then the button.
    // The table's name must match an item exactly, since indexOf gives -1 for a text that the list
    // lacks.
    void Periodo(const QString &de, const QString &ate, const QString &tabela)
    {
        H->dtAlteracaoInicial->SetText(de);
        H->dtAlteracaoFinal->SetText(ate);
        H->cboTabela->SetItemIndex(H->cboTabela->Items().indexOf(tabela));
        H->b_executa->Click();
    }
    std::unique_ptr<TF_Historico_Entidade> H;
};

// Each table's rows are matched by that table's own key: a partner's row by its id, a
// customer's by its code, each shown with the code of the partner it belongs to.
TEST_F(Historico, ChangesMatchedByEachTablesOwnKey)
{
    // The record counts below are exact, so the log must hold nothing but the rows this test
    // writes.
    Executa(QStringLiteral("DELETE FROM ORLEX.PARAMETRO_LOG"));
    // This id serves as the log key and is later compared with CODIGO_ENTIDADE, so the test relies
    // on the demo data giving this partner the same id and code.
    const QVariant transportadora = Valor(QStringLiteral(
        "SELECT ID_ENTIDADE FROM ORLEX_VEN.ENTIDADE WHERE NOME = 'TRANSPORTES RODOVIA SUL LTDA'"));
    const QVariant cliente =
        Valor(QStringLiteral("SELECT MIN(CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE"));
    // The customer's log row carries CODIGO_CLIENTE, but the list must show the partner's code, so
    // the expected value is found by joining on ID_ENTIDADE.
    const QVariant doCliente =
        Valor(QStringLiteral(
                  "SELECT E.CODIGO_ENTIDADE FROM ORLEX_FIN.CLIENTE C JOIN ORLEX_VEN.ENTIDADE E ON"
                  " E.ID_ENTIDADE = C.ID_ENTIDADE WHERE C.CODIGO_CLIENTE = :C"),
              {{QStringLiteral("C"), cliente}});
    const TDateTime dia = EncodeDate(2026, 1, 5);
    // With midnight as the base, + 0.9 is 21:36 and + 0.1 is 02:24 of 5 January, while - 3 is 2
    // January. The first row shows that the final date covers its whole day.
    Log(dia + 0.9, QStringLiteral("ORLEX_VEN.ENTIDADE"), transportadora.toString(),
        QStringLiteral("NOME"));
    Log(dia + 0.1, QStringLiteral("ORLEX_FIN.CLIENTE"), cliente.toString(),
        QStringLiteral("LIMITE_CREDITO"));
    Log(dia - 3, QStringLiteral("ORLEX_FIN.CLIENTE"), cliente.toString(), QStringLiteral("UF"));
    // This row lies within the period, but the count of 2 requires it to be left out, as no
    // customer has the code 999999.
    Log(dia, QStringLiteral("ORLEX_FIN.CLIENTE"), QStringLiteral("999999"), QStringLiteral("UF"));
    Periodo(QStringLiteral("05/01/2026"), QStringLiteral("05/01/2026"),
            QStringLiteral("<<TODAS>>"));
    TQuery *q = H->MainTable;
    // An assertion that stops the test, because the checks that follow read the first and second
    // rows by position.
    ASSERT_EQ(q->RecordCount(), 2);
    q->First(); // newest first
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME_TABELA"))->AsString(),
              QStringLiteral("ORLEX_VEN.ENTIDADE"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsString(),
              transportadora.toString());
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALORES"))->AsString(),
              QStringLiteral("Campo: NOME Valor Anterior: A Valor Atual: B"));
    q->Next();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_ENTIDADE"))->AsString(), doCliente.toString());
    // From 1 January the customer row of the 2nd joins the one of the 5th, making 2. The partner's
    // row drops out by its table, and the row with key 999999 stays out.
    Periodo(QStringLiteral("01/01/2026"), QStringLiteral("05/01/2026"),
            QStringLiteral("ORLEX_FIN.CLIENTE"));
    EXPECT_EQ(q->RecordCount(), 2);
}

TEST_F(Historico, PeriodIsRequiredAndInOrder)
{
    // The answer is queued before the search because the message box opens inside the button's
    // click.
    Script.Answer(mrOk);
    // Blanks between the slashes are the text of a date left unfilled, so this is the case of a
    // missing initial date.
    Periodo(QStringLiteral("  /  /    "), QStringLiteral("05/01/2026"),
            QStringLiteral("<<TODAS>>"));
    EXPECT_EQ(Script.Last().Request.Text, QStringLiteral("Informe uma data inicial e final."));
    Script.Answer(mrOk);
    Periodo(QStringLiteral("06/01/2026"), QStringLiteral("05/01/2026"),
            QStringLiteral("<<TODAS>>"));
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("A data inicial não pode ser maior que a data final."));
    // Neither refused search may have opened the query.
    EXPECT_FALSE(H->MainTable->Active());
    EXPECT_FALSE(H->B_Novo->Visible());
    EXPECT_TRUE(H->B_Sair->Visible());
}

// ---- The pre-registration queue ----------------------------------------------------------

class Fila : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        F.reset(TF_ConsultaPreCadastroEntidade::Create(nullptr));
        // The show handler is called directly, so the window is prepared without being displayed.
        F->FormShow(F.get());
    }
    void TearDown() override
    {
        F.reset();
        Parceiros::TearDown();
    }
    // Runs a new search on each call and returns its row count, so a change of user or filter made
    // just before takes effect without recreating the window.
    int Linhas()
    {
        F->B_Localiza->Click();
        return F->MainTable->RecordCount();
    }
    std::unique_ptr<TF_ConsultaPreCadastroEntidade> F;
};

TEST_F(Fila, WhoSeesWhichPendingRows)
{
    EXPECT_FALSE(F->MainTable->Active()); // empty until "Localiza"
    EXPECT_EQ(Linhas(), 3);
    Session->Context().User = orlex::test::DemoUsers().Users[1].Name; // without the right: own rows
    EXPECT_EQ(Linhas(), 2);
    Session->Context().User = QStringLiteral("NINGUEM"); // no employee row
    EXPECT_EQ(Linhas(), 0);
    // Back to the user who saw 3 rows, so that the next counts depend on the filter alone.
    Session->Context().User = orlex::test::DemoUsers().Users.first().Name;
    F->cmbCampo->SetItemIndex(F->cmbCampo->Items().indexOf(QStringLiteral("Razão Social")));
    F->edtConteudo->SetText(QStringLiteral("vale verde"));
    EXPECT_EQ(Linhas(), 1);
    // The new field and text replace the earlier filter. Were the name still applied, the count
    // could not rise from 1 back to 3.
    F->cmbCampo->SetItemIndex(F->cmbCampo->Items().indexOf(QStringLiteral("Agente")));
    F->edtConteudo->SetText(QStringLiteral("1001"));
    EXPECT_EQ(Linhas(), 3);
}

// Tries three reasons in one opening of the window: two blanks, nine characters, then a valid
// text. The first two are refused with different messages and leave the window open for the next
// attempt.
TEST_F(Fila, CancelNeedsAReasonOfTenCharacters)
{
    ASSERT_EQ(Linhas(), 3);
    const QVariant id =
        F->MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PRE_CADASTRO"))->Value();
    // The handler is registered before the click on B_Cancelar, since it runs while that click is
    // still waiting for the modal window to close.
    Script.OnModal([this](TForm *f) {
        auto *d = static_cast<TF_PreCadastroEntidadeMotivoCancelamento *>(f);
        d->mmMotivoCancelamento->SetText(QStringLiteral("  "));
        Script.Answer(mrOk);
        d->B_Confirmar->Click();
        d->mmMotivoCancelamento->SetText(QStringLiteral("123456789"));
        Script.Answer(mrOk);
        d->B_Confirmar->Click();
        // The outer blanks are deliberate: the reason is expected in the database with them, as
        // "C/ CLIENTE DESISTIU ".
        d->mmMotivoCancelamento->SetText(QStringLiteral(" CLIENTE DESISTIU "));
        Script.Answer(mrOk); // the confirmation
        d->B_Confirmar->Click();
    });
    F->B_Cancelar->Click();
    // Guards the indexing below: two refusals and the confirmation make at least three boxes, kept
    // in the order they were shown.
    ASSERT_GE(Script.Shown().size(), 3u);
    EXPECT_EQ(Script.Shown()[0].Request.Text,
              QStringLiteral(
                  "ATENÇÃO! O Motivo de Cancelamento deve ser preenchido. Por favor verifique."));
    EXPECT_EQ(
        Script.Shown()[1].Request.Text,
        QStringLiteral(
            "ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) caracteres. Por "
            "favor verifique."));
    EXPECT_EQ(
        Valor(
            QStringLiteral(
                "SELECT SITUACAO || '/' || MOTIVO_CANCELAMENTO FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO"
                " WHERE ID_ENTIDADE_PRE_CADASTRO = :I"),
            {{QStringLiteral("I"), id}}),
        QStringLiteral("C/ CLIENTE DESISTIU "));
    // Linhas is not called again here, so the drop from 3 to 2 shows that the window refreshes its
    // own list after a cancellation.
    EXPECT_EQ(F->MainTable->RecordCount(), 2);
}

// The procedure's work and the partner's window are one action: committed at the window's
// close, and nothing of it remains when it fails.
TEST_F(Fila, EffectivationCommitsOnlyAtTheEndOfTheAction)
{
    ASSERT_EQ(Linhas(), 3);
    // Kept now because the row leaves the list once it is made effective, and its status is read
    // by this id afterwards.
    const QVariant id =
        F->MainTable->FieldByName(QStringLiteral("ID_ENTIDADE_PRE_CADASTRO"))->Value();
    const int entidades = Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE"));
    bool emTransacao = false;
    // The transaction's state has to be captured inside the modal window. When the click on
    // B_Efetivar returns, the transaction is already over and its earlier state could not be seen.
    Script.OnModal([&](TForm *f) {
        auto *d = static_cast<TF_Entidade2_Detalhe *>(f);
        emTransacao = Database->InTransaction();
        EXPECT_EQ(d->qryEntidade->FieldByName(QStringLiteral("NOME"))->AsString(),
                  QStringLiteral("MERCADO BOA SAFRA LTDA"));
        d->B_Sair->Click();
    });
    F->B_Efetivar->Click();
    EXPECT_TRUE(emTransacao);
    EXPECT_FALSE(Database->InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE")), entidades + 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO"
                                   " WHERE ID_ENTIDADE_PRE_CADASTRO = :I"),
                    {{QStringLiteral("I"), id}}),
              QStringLiteral("E"));
    EXPECT_EQ(F->MainTable->RecordCount(), 2);
    // An empty grid passes 0, which the procedure refuses: the box, and nothing written.
    F->edtConteudo->SetText(QStringLiteral("NAO EXISTE"));
    ASSERT_EQ(Linhas(), 0);
    Script.Answer(mrOk);
    F->B_Efetivar->Click();
    EXPECT_TRUE(Script.Last().Request.Text.startsWith(
        QStringLiteral("Falha ao efetivar Pré Cadastro de Cliente.")));
    // Still one more than at the start: the row from the successful run remains, and the refused
    // run adds none.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ENTIDADE")), entidades + 1);
    EXPECT_FALSE(Database->InTransaction());
}

// ---- Units of measure ---------------------------------------------------------------------

class Unidades : public Parceiros {
protected:
    void SetUp() override
    {
        Parceiros::SetUp();
        // The global and U point to the same window, and U owns it.
        F_Unidade_Medida = TF_Unidade_Medida::Create(nullptr);
        U.reset(F_Unidade_Medida);
        U->FormShow(U.get());
    }
    void TearDown() override
    {
        U.reset();
        Parceiros::TearDown();
    }
    std::unique_ptr<TF_Unidade_Medida> U;
};

// Follows one new unit through a refused post and a corrected one, then edits an existing unit to
// show that the check does not count a row against itself.
TEST_F(Unidades, DefaultsCapitalsAndOneUnitPerCteUnit)
{
    TQuery *q = U->Query1;
    q->Append();
    EXPECT_EQ(q->FieldByName(QStringLiteral("FATOR"))->AsString(), QStringLiteral("D"));
    q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->SetAsString(QStringLiteral("mt"));
    q->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("METRO"));
    q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->SetAsString(QStringLiteral("01"));
    Script.Answer(mrOk);
    // A refused Post shows the box and raises EAbort, but the new row stays in insertion. The test
    // can therefore change just the CT-e unit from 01, held by KG, to 05 and post again.
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(
        Script.Last().Request.Text,
        QStringLiteral(
            "Operação Não Permitida! A Unidade de Medida KG-\"QUILOGRAMA\" já está vinculada a "
            "esta Unidade de Medida CTe.\r\nSomente é permitido vincular a Unidade de Medida de "
            "CTe a apenas uma Unidade de Medida!"));
    q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->SetAsString(QStringLiteral("05"));
    q->Post();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))->AsString(),
              QStringLiteral("MT"));
    // A unit may keep the CT-e unit it holds.
    ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("KG")));
    q->Edit();
    q->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("QUILO"));
    q->Post();
    // ApplyUpdates sends the posted changes to the database and CommitUpdates clears them from the
    // cache. The value below is then read by separate SQL, so it proves what was written: factor D
    // and unit 05 give "D05".
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT FATOR || UNIDADE_MEDIDA_CTE FROM ORLEX_MAT.UNIDADE_MEDIDA"
                             " WHERE CODIGO_UNIDADE_MEDIDA = 'MT'")),
        QStringLiteral("D05"));
}

// A click on a column's title orders the list by that column, also by "Descrição", a name
// that both joined tables have; the list keeps its rows.
TEST_F(Unidades, TitleClickOrdersTheJoinedList)
{
    orlex::test::ShowActive(U.get());
    TQuery *q = U->Query1;
    const int linhas = q->RecordCount();
    ASSERT_GT(linhas, 3);
    // Reads one column from first row to last in the list's present order, leaving the query at
    // its end.
    auto coluna = [q](const char *campo) {
        QStringList valores;
        for (q->First(); !q->Eof(); q->Next())
            valores << q->FieldByName(QLatin1String(campo))->AsString();
        return valores;
    };
    for (const char *campo : {"DESCRICAO", "CODIGO_UNIDADE_MEDIDA"}) {
        SCOPED_TRACE(campo);
        orlex::test::ClickTitle(U->DBGrid1, QLatin1String(campo) == QLatin1String("DESCRICAO"));
        // An ambiguous column name in the ORDER BY could make the query fail to reopen, so its
        // state and row count are checked before the order.
        EXPECT_TRUE(q->Active());
        EXPECT_EQ(q->RecordCount(), linhas);
        QStringList ordenados = coluna(campo);
        // std::sort compares by character code, so the check holds as long as the database orders
        // these values in the same way.
        std::sort(ordenados.begin(), ordenados.end());
        EXPECT_EQ(coluna(campo), ordenados);
    }
}

TEST_F(Unidades, UnknownCteUnitIsCleared)
{
    TQuery *q = U->Query1;
    ASSERT_TRUE(q->Locate(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QStringLiteral("CX")));
    // The record window works on the query it is given, so this must be set before its exit
    // handler is called, or the handler would not act on the row edited here.
    F_Unidade_Medida_Detalhe->MainTable = q;
    q->Edit();
    q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->SetAsString(QStringLiteral("77"));
    Script.Answer(mrOk);
    // Calls the field's exit handler directly. Code 77 matches no CT-e unit, so the handler shows
    // the box and empties the field.
    F_Unidade_Medida_Detalhe->DBUnidMedCteExit(nullptr);
    EXPECT_EQ(Script.Last().Request.Text,
              QStringLiteral("ATENÇÃO! Unidade Medida não localizada, por favor verifique!"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->IsNull());
    q->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->SetAsString(QStringLiteral("03"));
    // Code 03 is found, so no answer is queued this time, and the handler fills in the
    // description.
    F_Unidade_Medida_Detalhe->DBUnidMedCteExit(nullptr);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_UNIDADE_CTE"))->AsString(),
              QStringLiteral("UNIDADE"));
    // Drops the edit, so the CX row keeps its former values.
    q->Cancel();
}

// ---- The postal-code register's report -----------------------------------------------------

TEST_F(Parceiros, PostalCodeReportListsTheRegistersRows)
{
    F_CepCadastro = TF_CepCadastro::Create(nullptr);
    std::unique_ptr<TF_CepCadastro> lista(F_CepCadastro);
    lista->FormShow(lista.get());
    ASSERT_GT(lista->Q_Cep->RecordCount(), 20);
    std::unique_ptr<TF_Relatorio_Cep> relatorio(TF_Relatorio_Cep::Create(lista.get()));
    // Liga ties the report to the list's own query, so it must come before Prepare, which builds
    // the pages from those rows.
    relatorio->Liga(lista->Q_Cep);
    EXPECT_GE(relatorio->QuickRep->Prepare(), 1);
    // In C++ the doubled backslash is a single one. The mask takes five digits, a literal hyphen
    // and three digits; the 1 keeps the hyphen in the stored value, and the underscore marks
    // unfilled places.
    EXPECT_EQ(lista->Q_Cep->FieldByName(QStringLiteral("CEP"))->EditMask(),
              QStringLiteral("00000\\-000;1;_"));
    // The report goes before the list. The list is its owner and would otherwise free it first,
    // leaving this pointer to delete it a second time.
    relatorio.reset();
    lista.reset();
    F_CepCadastro = nullptr;
}

// ---- Novo and Imprime of the two registers' lists, through their buttons ----------------

// Novo opens the record window on a new row, which Grava writes; Imprime (enabled, as its menu
// twin) previews the list's report.
TEST_F(Parceiros, RegisterListsCreateThroughNovoAndPrintThroughImprime)
{
    const QString cidade =
        Valor(QStringLiteral("SELECT MIN(ID_CIDADE) FROM ORLEX_FIN.CIDADE")).toString();
    QStringList relatorios;
    // Takes the place of the preview and notes the class name of each report's owner, or an empty
    // text if it has none. The handler holds references to local variables, so it is removed
    // before the test ends.
    orlex::report::SetPreviewHandler(
        [&](TQuickRep *r) { relatorios.append(r->Owner() ? r->Owner()->ClassName() : QString()); });
    {
        F_Unidade_Medida = TF_Unidade_Medida::Create(nullptr);
        std::unique_ptr<TF_Unidade_Medida> lista(F_Unidade_Medida);
        orlex::test::ShowActive(lista.get());
        Script.OnModal([](TForm *m) {
            auto *d = dynamic_cast<TF_Unidade_Medida_Detalhe *>(m);
            // Within the handler a failed assertion leaves just the lambda; it records the failure
            // and avoids using a null window.
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->MainTable->State(), dsInsert);
            orlex::test::Type(d->DBEdit2, QStringLiteral("mt"));
            orlex::test::Type(d->DBEdit3, QStringLiteral("METRO"));
            orlex::test::Click(d->B_Grava);
        });
        orlex::test::Click(lista->B_Novo);
        // Only the code and description were typed. "METROD" is METRO followed by the default
        // factor D, and finding the row under 'MT' shows that the code was stored in capitals.
        EXPECT_EQ(Valor(QStringLiteral("SELECT DESCRICAO || FATOR FROM ORLEX_MAT.UNIDADE_MEDIDA"
                                       " WHERE CODIGO_UNIDADE_MEDIDA = 'MT'")),
                  QStringLiteral("METROD"));
        EXPECT_TRUE(lista->Imprime1->Enabled());
        orlex::test::Click(lista->B_Print);
        // Cleared before the block ends, when lista deletes the window the global points to.
        F_Unidade_Medida = nullptr;
    }
    {
        F_CepCadastro = TF_CepCadastro::Create(nullptr);
        std::unique_ptr<TF_CepCadastro> lista(F_CepCadastro);
        orlex::test::ShowActive(lista.get());
        Script.OnModal([&](TForm *m) {
            auto *d = dynamic_cast<TF_CepCadastroDetalhe *>(m);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->MainTable->State(), dsInsert);
            orlex::test::Type(d->DBEdit1, QStringLiteral("87999123"));
            orlex::test::Type(d->DBEdit2, QStringLiteral("rua do teste"));
            orlex::test::Type(d->DBEdit3, cidade);
            orlex::test::Click(d->B_Grava);
        });
        orlex::test::Click(lista->B_Novo);
        // The code typed as 87999123 is stored as 87999-123, the street in capitals, and the city
        // as typed.
        EXPECT_EQ(Valor(QStringLiteral("SELECT LOGRADOURO || '/' || CODIGO_CIDADE"
                                       " FROM ORLEX_FIN.CEP WHERE CEP = '87999-123'")),
                  QStringLiteral("RUA DO TESTE/") + cidade);
        EXPECT_TRUE(lista->Imprime1->Enabled());
        orlex::test::Click(lista->B_Print);
        F_CepCadastro = nullptr;
    }
    orlex::report::SetPreviewHandler(nullptr);
    // Comparing the whole list proves that each Imprime click gave exactly one preview, units
    // first and postal codes second.
    EXPECT_EQ(relatorios,
              (QStringList{QStringLiteral("TF_Listagem"), QStringLiteral("TF_Relatorio_Cep")}));
}

} // namespace
