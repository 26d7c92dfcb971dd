/*
 * Runs a modal search over a query whose SQL the caller has set before Open, and reorders grid
 * queries by a clicked column. Open binds the word, opens the query, shows the dialog and, on
 * mrOk, copies the current row into Results before closing the query, so GetResults still answers
 * afterwards. The search handlers rebind WordSearch and reopen the same Query. OrdenaGridPesquisa
 * edits the SQL text of the grid's query and uses no state of the dialog.
 */
#include "frame/C_PesquisaGlobal.h"

#include "frame/MascarasLista.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScopeGuards.h"

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

ORLEX_HANDLERS(TF_PesquisaGlobal, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_PesquisaClick),
               ORLEX_HANDLER(Localizar1Click), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(DBGrid1TitleClick))

namespace orlex::frame {

QString PalavraMaiuscula(const QString &palavra)
{
    return palavra.trimmed().toUpper();
}

} // namespace orlex::frame

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent *owner) : TForm(owner)
{
    Query = new TQuery(this);
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("Data_Base"));
    // the tax numbers and bank codes of whatever the caller searches, as every list shows them
    orlex::frame::MascaraListas(Query, orlex::frame::ColunasDocumento, {"CODIGO_BANCO"});
    DataSource1 = new TDataSource(this);
    DataSource1->SetName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query);
}

void TF_PesquisaGlobal::DefinePalavra()
{
    const QString t = orlex::frame::PalavraMaiuscula(Word_Search->Text());
    // With neither RadioButton2 nor RadioButton3 checked the word may stand anywhere. A typed "
    // ana " gives "%ANA%", with RadioButton2 "ANA%", with RadioButton3 "%ANA".
    QString valor = u'%' + t + u'%';
    if (RadioButton2->Checked())
        valor = t + u'%';
    else if (RadioButton3->Checked())
        valor = u'%' + t;
    Query->ParamByName(QStringLiteral("WordSearch"))->SetAsString(valor);
}

QVariant TF_PesquisaGlobal::Open()
{
    // Emptied first, so that after a cancelled or failed search GetResults answers Null and not a
    // value of the previous row.
    Results.clear();
    Query->Close();
    Word_Search->Clear();
    // The edit has just been cleared, so this binds only % signs and the first list is not
    // narrowed to a word.
    if (WordSearch)
        DefinePalavra();
    Query->Open();
    const TModalResult resultado = ShowModal();
    QVariant valor;
    // The row current when the dialog closes is the choice; mrOk over an empty list answers Null.
    if (resultado == mrOk && Query->Active() && !Query->IsEmpty()) {
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results.push_back(Query->Fields(i)->Value());
        valor = GetResults(ResultField);
    }
    Query->Close();
    return valor;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && size_t(index) <= Results.size() ? Results[size_t(index - 1)] : QVariant();
}

void TF_PesquisaGlobal::FormShow(TObject *)
{
    Pesquisar1->SetEnabled(WordSearch);
    Panel1->SetVisible(WordSearch);
    if (WordSearch && Word_Search->CanFocus())
        Word_Search->SetFocus();
    else if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject *)
{
    if (!WordSearch)
        return;
    Query->Close();
    DefinePalavra();
    Query->Open();
}

// Enter in the search panel: search, then the grid.
void TF_PesquisaGlobal::Localizar1Click(TObject *Sender)
{
    B_PesquisaClick(Sender);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn *Column)
{
    OrdenaGridPesquisa(DBGrid1, Column);
}

// The query's text split at its first "where" and "order by" (in any letter case): the head,
// the condition kept, then the ordering by the column, whose direction toggles.
void OrdenaGridPesquisa(TDBGrid *Grid, TColumn *Column)
{
    auto *dados = dynamic_cast<TQuery *>(Grid->DataSet());
    if (!dados)
        return;
    const QString t = dados->SQL()->Text();
    TParams parametros;
    // The values are copied before the SQL text changes and put back after it, on the normal path
    // and on the failure path alike.
    parametros.Assign(*dados->Params());
    const QString minusculo = t.toLower();
    const qsizetype w = minusculo.indexOf(QLatin1String("where"));
    const qsizetype o = minusculo.indexOf(QLatin1String("order by"));
    QString fim = t;
    while (fim.endsWith(u'\n') || fim.endsWith(u'\r'))
        fim.chop(1);
    const QString cabeca = w >= 0 ? t.left(w) : o >= 0 ? t.left(o) : t;
    QString condicao, ordem;
    // The offsets 6 and 9 step over "where" and "order by" with one separator each: "select * from
    // T where A = 1 order by B" gives the head "select * from T ", the condition "A = 1 " and the
    // ordering "B".
    if (w >= 0)
        condicao = o > w ? t.mid(w + 6, o - w - 6) : fim.mid(w + 6);
    if (o >= 0)
        ordem = fim.mid(o + 9);
    QString novo = cabeca;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    const QString campo = orlex::frame::CampoEntreAspas(Column->FieldName());
    // The direction is read from the SQL text itself: only a text already holding this column's
    // ordering as written below, with OrdemAsc, turns to OrdemDesc. Another column therefore
    // starts ascending.
    const QString direcao =
        t.contains(QStringLiteral(" order by ") + campo + orlex::frame::OrdemAsc)
            ? orlex::frame::OrdemDesc
            : orlex::frame::OrdemAsc;
    if (ordem != campo)
        novo += QStringLiteral(" order by ") + campo + direcao;
    try {
        TCursorGuard ampulheta;
        dados->Close();
        dados->SQL()->SetText(novo);
        dados->Params()->AssignValues(parametros);
        dados->Open();
    } catch (const Exception &) {
        // The text that fails is told and the grid reads its old one again.
        MessageDlg(QStringLiteral("Erro no filtro!"), mtError, {mbOK}, 0);
        dados->Close();
        dados->SQL()->SetText(t);
        dados->Params()->AssignValues(parametros);
        dados->Open();
        // Raised only after the old query is open again, so the click ends quietly with the grid
        // filled.
        Abort();
    }
}
