/*
 * Maintains the postal-code table through a list, a record window and a report that share one
 * query with cached updates, Q_Cep. The list opens Q_Cep each time it is shown and passes it to
 * the record window for adding, changing and deleting, and to the report for printing. The record
 * window writes the city's code and looks up the city's name for display. FormCreate makes the
 * record window and FormDestroy frees it, so the list's buttons work only between the two.
 */
#include "partners/U_CepCadastro.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Funcoes.h"

#include <memory>

ORLEX_HANDLERS(TF_CepCadastro, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(B_NovoClick), ORLEX_HANDLER(B_AlteraClick),
               ORLEX_HANDLER(B_ExcluiClick), ORLEX_HANDLER(B_PrintClick))
ORLEX_HANDLERS(TF_CepCadastroDetalhe, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(b_cepClick),
               ORLEX_HANDLER(DBEdit3Exit), ORLEX_HANDLER(DBEdit3KeyDown))
ORLEX_HANDLERS(TF_Relatorio_Cep)

TF_CepCadastro *F_CepCadastro = nullptr;
TF_CepCadastroDetalhe *F_CepCadastroDetalhe = nullptr;

TF_CepCadastro::TF_CepCadastro(TComponent *owner) : TF_EntryGrid2(owner)
{
    Q_Cep = new TQuery(this);
    Q_Cep->SetName(QStringLiteral("Q_Cep"));
    Q_Cep->SetDatabaseName(QStringLiteral("Data_Base"));
    Q_Cep->SetCachedUpdates(true);
    // The join sits in an inner select so that CIDADE is a plain column outside it: a condition or
    // order at the marks can name it directly. The left join keeps postal codes whose city is
    // missing.
    Q_Cep->SQL()->SetText(
        QStringLiteral("SELECT * FROM (\n"
                       "SELECT CEP.CEP, CEP.LOGRADOURO, CEP.CODIGO_CIDADE, C.DESCRICAO CIDADE\n"
                       "  FROM ORLEX_FIN.CEP CEP\n"
                       "  LEFT JOIN ORLEX_FIN.CIDADE C ON CEP.CODIGO_CIDADE = C.ID_CIDADE\n"
                       ")\n"
                       "/* Clausula WHERE */\n"
                       "/* Clausula ORDER BY */"));
    Upd_Cep = new TUpdateSQL(this);
    Upd_Cep->SetName(QStringLiteral("Upd_Cep"));
    Upd_Cep->InsertSQL()->SetText(
        QStringLiteral("INSERT INTO ORLEX_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE)"
                       " VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE)"));
    // CIDADE comes from the join and is not written. The row is found by :OLD_CEP because CEP
    // itself can be edited: changing 12345-678 to 12345-679 must still find the row under
    // 12345-678.
    Upd_Cep->ModifySQL()->SetText(
        QStringLiteral("UPDATE ORLEX_FIN.CEP SET CEP = :CEP, LOGRADOURO = :LOGRADOURO,"
                       " CODIGO_CIDADE = :CODIGO_CIDADE WHERE CEP = :OLD_CEP"));
    Upd_Cep->DeleteSQL()->SetText(QStringLiteral("DELETE FROM ORLEX_FIN.CEP WHERE CEP = :OLD_CEP"));
    Q_Cep->SetUpdateObject(Upd_Cep);
    Q_Cep->AfterOpen = [this](TDataSet *d) { Q_CepAfterOpen(d); };
    DS_Cep = new TDataSource(this);
    DS_Cep->SetName(QStringLiteral("DS_Cep"));
    DS_Cep->SetDataSet(Q_Cep);
}

void TF_CepCadastro::FormCreate(TObject *Sender)
{
    TF_EntryGrid2::FormCreate(Sender);
    MainTable = Q_Cep;
    F_CepCadastroDetalhe = TF_CepCadastroDetalhe::Create(this);
}

void TF_CepCadastro::FormShow(TObject *Sender)
{
    TF_EntryGrid2::FormShow(Sender);
    // Closing first makes Open run the select again, so each showing reads fresh rows.
    Q_Cep->Close();
    Q_Cep->Open();
}

void TF_CepCadastro::FormDestroy(TObject *Sender)
{
    TF_EntryGrid2::FormDestroy(Sender);
    delete F_CepCadastroDetalhe;
    F_CepCadastroDetalhe = nullptr;
}

void TF_CepCadastro::Q_CepAfterOpen(TDataSet *DataSet)
{
    // Five digits, a fixed hyphen and three digits; the 1 keeps the hyphen in the value, so it is
    // stored as 12345-678 and not 12345678.
    DataSet->FieldByName(QStringLiteral("CEP"))->SetEditMask(QStringLiteral("00000\\-000;1;_"));
}

void TF_CepCadastro::B_NovoClick(TObject *)
{
    F_CepCadastroDetalhe->NovoRegistro(Q_Cep);
}

void TF_CepCadastro::B_AlteraClick(TObject *Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    F_CepCadastroDetalhe->AlteraRegistro(Q_Cep);
}

void TF_CepCadastro::B_ExcluiClick(TObject *Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    F_CepCadastroDetalhe->ExcluiRegistro(Q_Cep);
}

void TF_CepCadastro::B_PrintClick(TObject *Sender)
{
    TF_EntryGrid2::B_PrintClick(Sender);
    std::unique_ptr<TF_Relatorio_Cep> relatorio(TF_Relatorio_Cep::Create(this));
    relatorio->Liga(Q_Cep);
    relatorio->QuickRep->Preview();
}

void TF_CepCadastroDetalhe::FormShow(TObject *Sender)
{
    // Set before the inherited handler, so that it is already in place when that runs.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_CepCadastroDetalhe::b_cepClick(TObject *)
{
    if (DBEdit3->CanFocus())
        DBEdit3->SetFocus();
    const QVariant escolha =
        F_PesquisaGlobal2->Open(QStringLiteral("select id_cidade \"Código\", descricao "
                                               "\"Descrição\", uf \"UF\" from orlex_fin.cidade"),
                                1, 2, 1, pgWordSearch);
    if (escolha.isNull() || !MainTable)
        return;
    // A field can be written only while its dataset is editing or inserting.
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("CODIGO_CIDADE"))->SetValue(escolha);
    // Setting the code from here does not make the user leave the box, so the name's lookup is
    // called directly.
    DBEdit3Exit(DBEdit3);
}

// Runs on leaving the box and after a choice in b_cepClick. Outside editing or inserting it
// returns at once, because CIDADE could not be written then.
void TF_CepCadastroDetalhe::DBEdit3Exit(TObject *)
{
    if (!MainTable || (MainTable->State() != dsEdit && MainTable->State() != dsInsert))
        return;
    MainTable->FieldByName(QStringLiteral("CIDADE"))
        ->SetValue(
            PegaValorCampo(QStringLiteral("ORLEX_FIN.CIDADE"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("ID_CIDADE"), QString(),
                           MainTable->FieldByName(QStringLiteral("CODIGO_CIDADE"))->Value()));
}

void TF_CepCadastroDetalhe::DBEdit3KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        b_cep->Click();
}

void TF_Relatorio_Cep::Liga(TDataSet *dados)
{
    QuickRep->SetDataSet(dados);
    QRDBTextCep->SetDataSet(dados);
    QRDBTextCidade->SetDataSet(dados);
    QRLabel1->SetCaption(QStringLiteral("Cep"));
}
