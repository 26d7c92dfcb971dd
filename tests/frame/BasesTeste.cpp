/*
 * Builds two customer lists over ORLEX_FIN.CLIENTE and hands their button clicks to a record
 * window that works on the list's own data set. Each constructor sets up the query, the statements
 * that write its rows and the defaults of a new row; FormCreate then creates the record window,
 * which must exist before New, Change or Delete is clicked. The first list makes its own query and
 * gives it to the base as MainTable, while the second fills in the one its base already has.
 */
#include "tests/frame/BasesTeste.h"

#include "frame/U_Funcoes.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_TesteClientes, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(B_PrintClick))
ORLEX_HANDLERS(TF_TesteCliente, ORLEX_HANDLER(FormShow))
ORLEX_HANDLERS(TF_TesteClientes5, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(B_PrintClick))
ORLEX_HANDLERS(TF_TesteCliente5)

TF_TesteClientes::TF_TesteClientes(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Clientes = new TQuery(this);
    Q_Clientes->SetName(QStringLiteral("Q_Clientes"));
    Q_Clientes->SetDatabaseName(QStringLiteral("Data_Base"));
    // Posted rows stay in memory until the updates are applied; only then do the statements of
    // UPD_Clientes reach the database.
    Q_Clientes->SetCachedUpdates(true);
    Q_Clientes->SQL()->SetText(
        QStringLiteral("SELECT /*PRG #TESTE*/ CODIGO_CLIENTE, RAZAO_SOCIAL,\n"
                       "       TIPO_PESSOA, CGC, CIDADE, UF\n"
                       "  FROM ORLEX_FIN.CLIENTE"));
    UPD_Clientes = new TUpdateSQL(this);
    UPD_Clientes->SetName(QStringLiteral("UPD_Clientes"));
    // The :OLD_ parameter carries the key as it was read, so the row is still found if the field
    // has changed since. Only the columns named in SET are written for an existing row.
    UPD_Clientes->ModifySQL()->SetText(QStringLiteral(
        "UPDATE ORLEX_FIN.CLIENTE SET RAZAO_SOCIAL = :RAZAO_SOCIAL, CIDADE = :CIDADE, UF = :UF\n"
        " WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"));
    UPD_Clientes->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CIDADE, UF)\n"
        " VALUES (:CODIGO_CLIENTE, :RAZAO_SOCIAL, :TIPO_PESSOA, :CIDADE, :UF)"));
    UPD_Clientes->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"));
    Q_Clientes->SetUpdateObject(UPD_Clientes);
    // Runs as the row is started, before the user types. These defaults already count as changes,
    // so closing an untouched new row still brings up the close question.
    Q_Clientes->OnNewRecord = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE")));
        d->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetAsString(QStringLiteral("J"));
    };
    // Abort raises a silent exception, so the message has to be shown first. The post stops there
    // and the row stays in insert or edit; a name of three spaces trims to empty and is refused
    // too.
    Q_Clientes->BeforePost = [](TDataSet *d) {
        if (d->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString().trimmed().isEmpty()) {
            MessageDlg(QStringLiteral("Informe a razão social."), mtWarning, {mbOK}, 0);
            Abort();
        }
    };
    DS_Clientes = new TDataSource(this);
    DS_Clientes->SetName(QStringLiteral("DS_Clientes"));
    DS_Clientes->SetDataSet(Q_Clientes);
}

void TF_TesteClientes::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Clientes;
    // Owned by the list and reused for each record, so its state, such as Preparacoes, carries
    // over from one opening to the next.
    F_Cliente = TF_TesteCliente::Create(this);
}

void TF_TesteClientes::B_NovoClick(TObject *)
{
    F_Cliente->NovoRegistro(MainTable);
}

void TF_TesteClientes::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_Cliente->AlteraRegistro(MainTable);
}

void TF_TesteClientes::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_Cliente->ExcluiRegistro(MainTable);
}

void TF_TesteClientes::B_PrintClick(TObject *Sender)
{
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_TesteCliente::FormShow(TObject *Sender)
{
    // Set before the base handler runs, so that the focus lands on the name when the window opens.
    FirstTabField = E_Razao;
    TF_DetailGrid2::FormShow(Sender);
    ++Preparacoes;
}

TF_TesteClientes5::TF_TesteClientes5(TComponent *owner) : TF_EntryGrid5(owner)
{
    // HOJE is the server's current date with the time cut off; being computed, it has no place in
    // the write statements below.
    MainTable->SQL()->SetText(
        QStringLiteral("SELECT /*PRG #TESTE5*/ CODIGO_CLIENTE, RAZAO_SOCIAL,\n"
                       "       TIPO_PESSOA, CIDADE, UF,\n"
                       "       TRUNC(SYSDATE) HOJE\n"
                       "  FROM ORLEX_FIN.CLIENTE\n"
                       "/* Clausula WHERE */\n"
                       "/* Clausula ORDER BY */\n"
                       "ORDER BY CODIGO_CLIENTE"));
    UPD_MainTable->ModifySQL()->SetText(QStringLiteral(
        "UPDATE ORLEX_FIN.CLIENTE SET RAZAO_SOCIAL = :RAZAO_SOCIAL, CIDADE = :CIDADE\n"
        " WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"));
    UPD_MainTable->InsertSQL()->SetText(QStringLiteral(
        "INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, CIDADE)\n"
        " VALUES (:CODIGO_CLIENTE, :RAZAO_SOCIAL, :TIPO_PESSOA, :CIDADE)"));
    UPD_MainTable->DeleteSQL()->SetText(
        QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"));
    MainTable->OnNewRecord = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("CODIGO_CLIENTE"))
            ->SetAsFloat(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CLIENTE")));
        d->FieldByName(QStringLiteral("TIPO_PESSOA"))->SetAsString(QStringLiteral("J"));
    };
}

void TF_TesteClientes5::FormCreate(TObject *)
{
    F_Cliente = TF_TesteCliente5::Create(this);
}

void TF_TesteClientes5::B_NovoClick(TObject *)
{
    F_Cliente->NovoRegistro(MainTable);
}

void TF_TesteClientes5::B_AlteraClick(TObject *)
{
    F_Cliente->AlteraRegistro(MainTable);
}

void TF_TesteClientes5::B_ExcluiClick(TObject *)
{
    F_Cliente->ExcluiRegistro(MainTable, true, 0);
}

void TF_TesteClientes5::B_PrintClick(TObject *Sender)
{
    Grid = cxGrid1;
    TF_EntryGrid5::B_PrintClick(Sender);
}
