/*
 * Wraps the caller's SQL as a subquery and rewrites its condition at each search. EnvolvePesquisa
 * lays down the two markers, CondicaoPesquisa replaces what stands between them with the help of
 * PredicadoPesquisa, and Pesquisa puts the new lines into the query, binds the word and reopens
 * it. The dialog's Open shows the unfiltered rows first, and the button handlers call these
 * functions while it is modal.
 */
#include "frame/C_PesquisaGlobal2.h"

#include "frame/MascarasLista.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/ui/ScopeGuards.h"

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

ORLEX_HANDLERS(TF_PesquisaGlobal2, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_PesquisaClick),
               ORLEX_HANDLER(Localizar1Click), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_CancelaClick), ORLEX_HANDLER(DBGrid1TitleClick))

namespace orlex::frame {

QString PredicadoPesquisa(const QString &operador, const QString &palavra, QString &valor)
{
    // The word goes into valor and not into the SQL: " ana " with "Iniciado" answers "LIKE
    // :PALAVRA_PESQUISA" and sets valor to "ana%".
    const QString v = palavra.trimmed();
    const QString parametro = u':' + ParametroPesquisa;
    if (operador == QLatin1String("Contendo"))
        valor = u'%' + v + u'%';
    else if (operador == QLatin1String("Iniciado"))
        valor = v + u'%';
    else if (operador == QLatin1String("Finalizado"))
        valor = u'%' + v;
    else {
        static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),
                                                QStringLiteral("<="), QStringLiteral(">"),
                                                QStringLiteral(">="), QStringLiteral("<>")};
        valor = v;
        // An operator outside the list is taken as "=", so no other text from the operator box
        // gets into the SQL.
        return (comparacoes.contains(operador) ? operador : QStringLiteral("=")) + u' ' + parametro;
    }
    return QStringLiteral("LIKE ") + parametro;
}

void CondicaoPesquisa(QStringList &linhas, const QString &campo, TCaixaPesquisa caixa,
                      const QString &operador, const QString &palavra, QString &valor)
{
    // The last markers are the ones that count, because the caller's SQL stands before them and
    // may hold markers of its own.
    qsizetype w = UltimaLinhaCom(linhas, MarcaWhere);
    const qsizetype o = UltimaLinhaCom(linhas, MarcaOrderBy);
    // Without a WHERE marker the condition goes in just before the ORDER BY marker, or at the end
    // when that is missing too.
    if (w < 0)
        w = o >= 0 ? o : linhas.size();
    if (o > w)
        linhas.erase(linhas.begin() + w, linhas.begin() + o);
    QString coluna = CampoEntreAspas(campo);
    QString palavraCaixa = palavra;
    if (caixa == TCaixaPesquisa::Maiusculas) {
        coluna = QStringLiteral("Upper(") + coluna + u')';
        // The word must change case along with the column: Upper() on the column alone would never
        // equal a word typed in small letters.
        palavraCaixa = palavra.toUpper();
    } else if (caixa == TCaixaPesquisa::Minusculas) {
        coluna = QStringLiteral("Lower(") + coluna + u')';
        palavraCaixa = palavra.toLower();
    }
    const QString predicado = PredicadoPesquisa(operador, palavraCaixa, valor);
    linhas.insert(w, MarcaWhere);
    linhas.insert(w + 1, QStringLiteral("WHERE ") + coluna + u' ' + predicado);
}

void Pesquisa(TQuery *query, const TPainelPesquisa &painel, QString &valor)
{
    TCursorGuard ampulheta;
    QStringList linhas;
    for (int i = 0; i < query->SQL()->Count(); ++i)
        linhas.append(query->SQL()->Get(i));
    const auto caixa = painel.Maiuscula->Checked()   ? TCaixaPesquisa::Maiusculas
                       : painel.Minuscula->Checked() ? TCaixaPesquisa::Minusculas
                                                     : TCaixaPesquisa::Identico;
    CondicaoPesquisa(linhas, painel.Campo->Text(), caixa, painel.Operador->Text(),
                     painel.Palavra->Text(), valor);
    query->Close();
    query->SQL()->SetText(linhas.join(u'\n'));
    // The parameter comes from the new text, so it can be bound only after SetText, and must be
    // before Open.
    query->ParamByName(ParametroPesquisa)->SetAsString(valor);
    query->Open();
}

QStringList EnvolvePesquisa(const QString &sql, const QString &abertura, const QString &fecho)
{
    // The caller's SQL may span several lines; once joined, the markers still stand on lines of
    // their own after it.
    return {abertura, sql, fecho, MarcaWhere, MarcaOrderBy};
}

} // namespace orlex::frame

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent *owner) : TForm(owner)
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

QString TF_PesquisaGlobal2::Predicado(const QString &operador, const QString &valor)
{
    // The value lands in FValor, which the panel's next search overwrites.
    return orlex::frame::PredicadoPesquisa(operador, valor, FValor);
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style)
{
    Query->Close();
    Query->SQL()->SetText(orlex::frame::EnvolvePesquisa(SQL).join(u'\n'));
    Query->Open();
    const bool busca = Style == pgWordSearch;
    B_Pesquisa->SetVisible(busca);
    Panel1->SetVisible(busca);
    Pesquisar1->SetEnabled(busca);
    if (busca) {
        // The column names come from the opened result, which is why the query is opened before
        // the panel is filled.
        ComboBox1->SetItems(Query->FieldNames());
        // From 1-based to 0-based: 1 selects the first column, while 0 gives -1, no selection, and
        // B_PesquisaClick then does nothing.
        ComboBox1->SetItemIndex(DefaultField - 1);
        ComboBox2->SetItemIndex(DefaultOperator - 1);
    }
    QVariant valor;
    // A search that failed to reopen leaves the query closed, hence the test of Active before a
    // field is read.
    if (ShowModal() == mrOk && Query->Active() && !Query->IsEmpty() && ResultField >= 1 &&
        ResultField <= Query->FieldCount())
        valor = Query->Fields(ResultField - 1)->Value();
    Query->Close();
    return valor;
}

void TF_PesquisaGlobal2::FormShow(TObject *)
{
    if (Panel1->Visible() && Word_Search->CanFocus())
        Word_Search->SetFocus();
    else if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject *)
{
    if (Panel1->Visible() && ComboBox1->ItemIndex() >= 0)
        orlex::frame::Pesquisa(
            Query, {ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula}, FValor);
}

void TF_PesquisaGlobal2::Localizar1Click(TObject *Sender)
{
    B_PesquisaClick(Sender);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal2::B_OKClick(TObject *)
{
    SetModalResult(mrOk);
}

void TF_PesquisaGlobal2::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn *Column)
{
    orlex::frame::OrdenaGradePorColuna(Column, orlex::frame::TMarcaWhere::SemOrdem);
}
