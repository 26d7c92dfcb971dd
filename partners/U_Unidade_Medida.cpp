/*
 * Keeps the rows of ORLEX_MAT.UNIDADE_MEDIDA in a cached-updates query shown as a list, and edits
 * them in a separate record window that works on that same query. The list's constructor builds
 * the query, its insert, update and delete statements and its two events; FormCreate then creates
 * the record window, so the button handlers depend on FormCreate having run. In the record window
 * a CT-e unit is typed or picked from a search, checked against a view, and its description copied
 * into the row. Before a post the list upper-cases the code and stops the post when another unit
 * already holds the CT-e unit.
 */
#include "partners/U_Unidade_Medida.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Unidade_Medida, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormDestroy),
               ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(B_PrintClick),
               ORLEX_HANDLER(DBGrid1DblClick))
ORLEX_HANDLERS(TF_Unidade_Medida_Detalhe, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(b_unidadeCTEClick),
               ORLEX_HANDLER(DBUnidMedCteExit), ORLEX_HANDLER(DBUnidMedCteKeyDown))

TF_Unidade_Medida *F_Unidade_Medida = nullptr;
TF_Unidade_Medida_Detalhe *F_Unidade_Medida_Detalhe = nullptr;

TF_Unidade_Medida::TF_Unidade_Medida(TComponent *owner) : TF_EntryGrid2(owner)
{
    Query1 = new TQuery(this);
    Query1->SetName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("Data_Base"));
    Query1->SetCachedUpdates(true);
    // The outer join keeps units that have no CT-e unit in the list. DESCRICAO_UNIDADE_CTE comes
    // from the view for display, so the insert and update statements below leave it out.
    Query1->SQL()->SetText(QStringLiteral(
        "SELECT U.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO, U.FATOR, U.UNIDADE_MEDIDA_CTE,\n"
        "       V.DESCRICAO DESCRICAO_UNIDADE_CTE\n"
        "  FROM ORLEX_MAT.UNIDADE_MEDIDA U\n"
        "  LEFT JOIN ORLEX_FIS.V_CTE_UNIDADE_MEDIDA V ON V.CODIGO_UNIDADE_MEDIDA = "
        "U.UNIDADE_MEDIDA_CTE\n"
        "/* Clausula WHERE */\n"
        "/* Clausula ORDER BY */"));
    UpdateSQL1 = new TUpdateSQL(this);
    UpdateSQL1->SetName(QStringLiteral("UpdateSQL1"));
    UpdateSQL1->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO, FATOR, "
        "UNIDADE_MEDIDA_CTE)"
        " VALUES (:CODIGO_UNIDADE_MEDIDA, :DESCRICAO, :FATOR, :UNIDADE_MEDIDA_CTE)"));
    // The code itself may be edited, so the row is found by its OLD_ value, the one it had when
    // read. Searching by the new code would match no row after a change from "KG" to "KGM".
    UpdateSQL1->ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_MAT.UNIDADE_MEDIDA SET CODIGO_UNIDADE_MEDIDA = "
                       ":CODIGO_UNIDADE_MEDIDA, DESCRICAO ="
                       " :DESCRICAO, FATOR = :FATOR, UNIDADE_MEDIDA_CTE = :UNIDADE_MEDIDA_CTE"
                       " WHERE CODIGO_UNIDADE_MEDIDA = :OLD_CODIGO_UNIDADE_MEDIDA"));
    UpdateSQL1->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = "
                       ":OLD_CODIGO_UNIDADE_MEDIDA"));
    Query1->SetUpdateObject(UpdateSQL1);
    Query1->AfterInsert = [this](TDataSet *d) { Query1AfterInsert(d); };
    Query1->BeforePost = [this](TDataSet *d) { Query1BeforePost(d); };
    DataSource1 = new TDataSource(this);
    DataSource1->SetName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);
}

void TF_Unidade_Medida::FormCreate(TObject *)
{
    MainTable = Query1;
    F_Unidade_Medida_Detalhe = TF_Unidade_Medida_Detalhe::Create(this);
}

void TF_Unidade_Medida::FormDestroy(TObject *Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    // The global is cleared after the delete so that it does not keep pointing at a freed window.
    delete F_Unidade_Medida_Detalhe;
    F_Unidade_Medida_Detalhe = nullptr;
}

void TF_Unidade_Medida::B_NovoClick(TObject *)
{
    F_Unidade_Medida_Detalhe->NovoRegistro(Query1);
}

void TF_Unidade_Medida::B_AlteraClick(TObject *Sender)
{
    // The inherited handler runs first: if it raises, the record window is not opened.
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Unidade_Medida_Detalhe->AlteraRegistro(Query1);
}

void TF_Unidade_Medida::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Unidade_Medida_Detalhe->ExcluiRegistro(Query1);
}

void TF_Unidade_Medida::B_PrintClick(TObject *Sender)
{
    // Grid has to be set before the inherited handler runs, since the call itself passes no grid.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Unidade_Medida::DBGrid1DblClick(TObject *Sender)
{
    B_AlteraClick(Sender);
}

void TF_Unidade_Medida::Query1AfterInsert(TDataSet *DataSet)
{
    // Gives a new row a starting FATOR; editing an existing row does not pass through here.
    DataSet->FieldByName(QStringLiteral("FATOR"))->SetAsString(QStringLiteral("D"));
}

void TF_Unidade_Medida::Query1BeforePost(TDataSet *DataSet)
{
    TField *codigo = DataSet->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    // Upper-cased before the query below, so "kg" is both stored and compared as "KG".
    codigo->SetAsString(codigo->AsString().toUpper());
    TField *cte = DataSet->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"));
    // A unit without a CT-e unit skips the check, so any number of units may leave it empty.
    if (cte->IsNull())
        return;
    TQuery outra;
    outra.SetDatabaseName(QStringLiteral("Data_Base"));
    outra.SQL()->SetText(
        QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA, DESCRICAO FROM ORLEX_MAT.UNIDADE_MEDIDA"
                       " WHERE UNIDADE_MEDIDA_CTE = :CTE AND CODIGO_UNIDADE_MEDIDA <> :CODIGO"));
    outra.ParamByName(QStringLiteral("CTE"))->SetAsString(cte->AsString());
    outra.ParamByName(QStringLiteral("CODIGO"))->SetAsString(codigo->AsString());
    outra.Open();
    if (outra.IsEmpty())
        return;
    // Both texts go into one arg call, so a "%1" inside a description is not replaced again.
    MessageDlg(QStringLiteral(
                   "Operação Não Permitida! A Unidade de Medida %1-\"%2\" já está vinculada a esta "
                   "Unidade de Medida CTe.\r\nSomente é permitido vincular a Unidade de Medida de "
                   "CTe a apenas uma Unidade de Medida!")
                   .arg(outra.Fields(0)->AsString(), outra.Fields(1)->AsString()),
               mtWarning, {mbOK}, 0);
    // Abort raises a silent exception, which keeps the row from being posted; the message above is
    // what tells the user why.
    Abort();
}

void TF_Unidade_Medida_Detalhe::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Unidade_Medida_Detalhe::b_unidadeCTEClick(TObject *)
{
    if (DBUnidMedCte->CanFocus())
        DBUnidMedCte->SetFocus();
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral(
            "SELECT /*PRG# 9111*/ U.CODIGO_UNIDADE_MEDIDA \"Código\", U.DESCRICAO \"Descrição\""
            " FROM ORLEX_FIS.V_CTE_UNIDADE_MEDIDA U ORDER BY U.DESCRICAO"),
        1, 2, 3, pgWordSearch, QString());
    // A null choice means nothing was picked, and the row stays as it was.
    if (escolha.isNull() || !MainTable)
        return;
    // A field can be written only in edit or insert state, so a row being browsed is put in edit
    // first.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"))->SetValue(escolha);
    if (DBUnidMedCte->CanFocus())
        DBUnidMedCte->SetFocus();
    // Called directly so that a picked code gets the same check as a typed one and its description
    // appears at once.
    DBUnidMedCteExit(DBUnidMedCte);
}

void TF_Unidade_Medida_Detalhe::DBUnidMedCteExit(TObject *)
{
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    TField *cte = MainTable->FieldByName(QStringLiteral("UNIDADE_MEDIDA_CTE"));
    // Blanks become null, because Query1BeforePost tests IsNull and would take spaces for a real
    // unit.
    if (cte->AsString().trimmed().isEmpty()) {
        cte->Clear();
        return;
    }
    const QVariant descricao = PegaValorCampo(
        QStringLiteral("ORLEX_FIS.V_CTE_UNIDADE_MEDIDA U"), QStringLiteral("U.DESCRICAO"),
        QStringLiteral("U.CODIGO_UNIDADE_MEDIDA"), QString(), cte->AsString());
    if (!descricao.isNull()) {
        MainTable->FieldByName(QStringLiteral("DESCRICAO_UNIDADE_CTE"))->SetValue(descricao);
        return;
    }
    // The unknown code is removed before the message, so it cannot be posted afterwards.
    cte->Clear();
    MessageDlg(QStringLiteral("ATENÇÃO! Unidade Medida não localizada, por favor verifique!"),
               mtWarning, {mbOK}, 0);
}

void TF_Unidade_Medida_Detalhe::DBUnidMedCteKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        b_unidadeCTE->Click();
}
