/*
 * Runs a search dialog that hides ROWID columns, can start in a given order and accepts a single
 * hit by itself. Open wraps the SQL, adds the ordering, opens the query and shows the dialog;
 * B_LocalizaClick searches through the shared Pesquisa and then looks at the number of rows. Tag
 * carries the search style from Open to FormShow. Open does not clear the typed word, so the one
 * of the last use is offered again.
 */
#include "frame/C_PesquisaGlobal5.h"

#include "frame/MascarasLista.h"
#include "frame/U_ClausulasSQL.h"

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

ORLEX_HANDLERS(TF_PesquisaGlobal5, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(Word_SearchChange),
               ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(Localizar2Click),
               ORLEX_HANDLER(B_OKClick), ORLEX_HANDLER(B_CancelaClick),
               ORLEX_HANDLER(DBGrid1TitleClick))

namespace orlex::frame {

void EscondeRowid(TDataSet *dados)
{
    for (int i = 0; i < dados->FieldCount(); ++i)
        if (dados->Fields(i)->FieldName().toUpper() == QLatin1String("ROWID"))
            dados->Fields(i)->SetVisible(false);
}

int ListaCamposPesquisa(TComboBox *lista, const QStringList &campos, int escolhido)
{
    QStringList nomes = campos;
    // The name is taken before the removal, because the position counts the caller's columns with
    // ROWID among them. For ROWID, CODIGO, NOME and position 3, NOME is remembered, the list
    // becomes CODIGO, NOME and the index is 1. A position out of range selects nothing (-1).
    const QString selecionado = nomes.value(escolhido - 1);
    for (qsizetype i = nomes.size() - 1; i >= 0; --i)
        if (nomes[i].toUpper() == QLatin1String("ROWID")) {
            nomes.removeAt(i);
            break;
        }
    lista->SetItems(nomes);
    const int indice = int(nomes.indexOf(selecionado));
    lista->SetItemIndex(indice);
    return indice;
}

} // namespace orlex::frame

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent *owner) : TForm(owner)
{
    Query = new TQuery(this);
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("Data_Base"));
    // Hung on AfterOpen because each search reopens the query; hiding the columns once in Open
    // would not cover those.
    Query->AfterOpen = [](TDataSet *d) { orlex::frame::EscondeRowid(d); };
    // the tax numbers and bank codes of whatever the caller searches, as every list shows them
    orlex::frame::MascaraListas(Query, orlex::frame::ColunasDocumento, {"CODIGO_BANCO"});
    DataSource1 = new TDataSource(this);
    DataSource1->SetName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);
}

QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor)
{
    return orlex::frame::PredicadoPesquisa(operador, valor, FValor);
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString &OrderField)
{
    Query->Close();
    QStringList linhas = orlex::frame::EnvolvePesquisa(SQL);
    // Placed after the ORDER BY marker, so the ordering survives a search: CondicaoPesquisa
    // replaces only what lies between the two markers.
    if (!OrderField.trimmed().isEmpty())
        linhas.append(QStringLiteral("ORDER BY ") +
                      orlex::frame::CampoEntreAspas(OrderField.trimmed()));
    Query->SQL()->SetText(linhas.join(u'\n'));
    Query->Open();
    const bool busca = Style == pgWordSearch;
    Panel1->SetVisible(busca);
    B_Localiza->SetVisible(busca);
    Localizar1->SetEnabled(busca);
    if (busca) {
        orlex::frame::ListaCamposPesquisa(ComboBox1, Query->FieldNames(), DefaultField);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    SetTag(busca ? 1 : 0);
    // Needed besides Word_SearchChange, as a word kept from the last use causes no change event
    // now.
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
    QVariant valor;
    if (ShowModal() == mrOk && Query->Active() && !Query->IsEmpty() && ResultField >= 1 &&
        ResultField <= Query->FieldCount())
        valor = Query->Fields(ResultField - 1)->Value();
    Query->Close();
    return valor;
}

void TF_PesquisaGlobal5::FormShow(TObject *)
{
    if (Tag() == 1 && Word_Search->CanFocus()) {
        Word_Search->SetFocus();
        // The kept word is selected whole, so that typing replaces it.
        Word_Search->SelectAll();
    } else if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5::Word_SearchChange(TObject *)
{
    B_Localiza->SetEnabled(!Word_Search->Text().isEmpty());
}

// The search; exactly one row found is the choice at once, with more the first is current.
void TF_PesquisaGlobal5::B_LocalizaClick(TObject *)
{
    // Without a field chosen there is no column to build the condition on.
    if (!Panel1->Visible() || ComboBox1->ItemIndex() < 0)
        return;
    orlex::frame::Pesquisa(
        Query, {ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula}, FValor);
    // Pressing OK in code leaves the only row current for Open to read. When nothing is found the
    // dialog stays open for another word.
    if (Query->RecordCount() == 1)
        B_OK->Click();
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5::Localizar2Click(TObject *Sender)
{
    B_LocalizaClick(Sender);
    // The search may just have accepted its only row, so the focus moves only while the dialog is
    // still modal.
    if (Modal() && DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal5::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn *Column)
{
    orlex::frame::OrdenaGradePorColuna(Column, orlex::frame::TMarcaWhere::SemOrdem);
}
