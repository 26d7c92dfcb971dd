/*
 * Runs a query list: opens it with the buttons set by the user's rights, filters it, orders it by
 * a clicked title and rereads single rows. FormShow stores the filter query's SQL text in
 * SQL_INICIAL_Filtro; Filtra hands that text to the dialog and AtualizaValueFields wraps it in a
 * query of its own, so both need the form to have been shown. Filters and title clicks share
 * ULTIMO_ORDER_BY_Filtro, which the dialog receives as its chosen ordering the next time.
 */
#include "frame/C_EntryGrid2.h"

#include "frame/C_FiltroGlobal.h"
#include "frame/U_ClausulasSQL.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Listagem.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ScopeGuards.h"

#include <memory>

ORLEX_HANDLERS(TF_EntryGrid2, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(B_FiltroClick), ORLEX_HANDLER(B_PrintClick),
               ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(Novo1Click), ORLEX_HANDLER(Altera1Click),
               ORLEX_HANDLER(Exclui1Click), ORLEX_HANDLER(Filtro1Click),
               ORLEX_HANDLER(Imprime1Click), ORLEX_HANDLER(Sair1Click),
               ORLEX_HANDLER(OnCliqueTitulo))

namespace {

// The hourglass while the work runs, the default cursor afterwards in every case.
template <class F> void ComAmpulheta(F &&trabalho)
{
    TCursorGuard ampulheta;
    trabalho();
}

// The query whose column was clicked (the data set of the column's field).
TQuery *QueryDaColuna(TColumn *Column)
{
    // A column without a field falls back to the grid's data set; a data set that is not a TQuery
    // gives null, and Reordena then does nothing.
    TField *campo = Column->Field();
    return dynamic_cast<TQuery *>(campo ? campo->DataSet() : Column->Grid()->DataSet());
}

void Reordena(TColumn *Column, bool alterna)
{
    TQuery *dados = QueryDaColuna(Column);
    if (!dados)
        return;
    const QString campo = Column->FieldName();
    ComAmpulheta([&] {
        dados->SQL()->SetText(
            orlex::frame::OrdenaTextoPorTitulo(dados->SQL()->Text(), campo, alterna));
        dados->Open();
        // Only a query owned by a list of this type, and used as its filter query, leaves its
        // ordering behind for the next filter; for other queries the order lives in the SQL text
        // alone.
        auto *lista = dynamic_cast<TF_EntryGrid2 *>(dados->Owner());
        if (lista && lista->MainTableFiltro == dados)
            lista->ULTIMO_ORDER_BY_Filtro = orlex::frame::CampoEntreAspas(campo);
    });
}

} // namespace

void OrdenaGrid(TDBGrid *, TColumn *Column)
{
    Reordena(Column, false);
}

void TF_EntryGrid2::FormCreate(TObject *) {}

void TF_EntryGrid2::FormShow(TObject *)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Taken at each show, before the user can filter or click a title; whatever text the query has
    // at that moment becomes the base of later filters.
    SQL_INICIAL_Filtro = MainTableFiltro ? MainTableFiltro->SQL()->Text() : QString();
    Application->ProcessMessages();
    LeDireitos();
    B_Novo->SetEnabled(!NO_Insert);
    // Without the update right the button stays usable, since the row may still be viewed; only
    // its caption changes.
    B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->SetEnabled(!NO_Delete);
    GemeosSeguemBotoes();
    if (MainTable)
        MainTable->Open();
}

void TF_EntryGrid2::FormKeyPress(TObject *, QChar &Key)
{
    if (Key != u'\r')
        return;
    // The key is cleared so that the focused control does not handle Enter as well.
    Key = QChar();
    SelectNext(ActiveControl(), true, true);
}

void TF_EntryGrid2::SetMaintableFiltro(TQuery *Query)
{
    MainTableFiltro = Query;
}

QString TF_EntryGrid2::GetCriterioFiltro() const
{
    return ULTIMO_CRITERIO_Filtro;
}

QString TF_EntryGrid2::GetSQLPrincipal() const
{
    return SQL_INICIAL_Filtro;
}

void TF_EntryGrid2::B_FiltroClick(TObject *)
{
    // The last extra condition goes along, so a filter chosen by the user stays within the limit
    // set through AplicaFiltro.
    Filtra(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString &Condicao)
{
    Filtra(true, Condicao);
}

// The dialog rewrites the filtered query's SQL from its initial text; a new text (or new
// values of the criterion's parameters) is applied and reopened, and the criterion and the
// ordering are remembered for the next time.
void TF_EntryGrid2::Filtra(bool oculto, const QString &condicaoExtra)
{
    const QString antigo = MainTableFiltro->SQL()->Text();
    std::unique_ptr<TF_FiltroGlobal> dialogo(TF_FiltroGlobal::Create(Application));
    // Starting from the initial text keeps a second filter from being wrapped around the first.
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = condicaoExtra;
    TStringList ordem;
    // Comma text keeps an entry with a space in quotes: "NOME desc",COD becomes the two entries
    // NOME desc and COD.
    ordem.SetCommaText(ULTIMO_ORDER_BY_Filtro);
    for (int i = 0; i < ordem.Count(); ++i)
        dialogo->ListFieldOrderSelect->AddItem(ordem.Get(i));
    const QString novo = dialogo->Filtro(MainTableFiltro, oculto);
    // Everything needed is copied out here, because the dialog is destroyed a few lines below.
    const std::vector<TParametroFiltro> parametros = dialogo->ParametersValues;
    const QString criterio = dialogo->MemoWhere->Text();
    TStringList escolhidos;
    escolhidos.AddStrings(dialogo->ListFieldOrderSelect->Items());
    const QString extra = dialogo->CONDICAO_EXTRA;
    dialogo.reset();

    bool mesmosValores = true;
    for (const TParametroFiltro &p : parametros) {
        // Literals travel as parameters, so an equal text does not prove an equal filter. A
        // parameter the query does not have yet counts as a difference.
        TParam *atual = MainTableFiltro->Params()->FindParam(p.Nome);
        mesmosValores = mesmosValores && atual && atual->Value() == p.Valor;
    }
    // The query's text ends with a line break that the dialog's text lacks.
    auto semQuebraFinal = [](QString t) {
        while (t.endsWith(u'\n') || t.endsWith(u'\r'))
            t.chop(1);
        return t;
    };
    if (semQuebraFinal(novo).compare(semQuebraFinal(antigo), Qt::CaseInsensitive) == 0 &&
        mesmosValores)
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = escolhidos.CommaText();
    if (oculto)
        ULTIMA_CONDICAO_EXTRA = extra;
    ComAmpulheta([&] {
        MainTableFiltro->SQL()->SetText(novo);
        // The values go in after the text, because the parameters belong to the new SQL. One that
        // the text no longer names, such as a leftover of the previous criterion, is skipped.
        for (const TParametroFiltro &p : parametros)
            if (TParam *param = MainTableFiltro->Params()->FindParam(p.Nome)) {
                param->SetDataType(p.Tipo);
                param->SetValue(p.Valor);
            }
        MainTableFiltro->Open();
    });
}

void TF_EntryGrid2::OnCliqueTitulo(TColumn *Column)
{
    Reordena(Column, true);
}

void TF_EntryGrid2::AtualizaValueFields(const QString &pChaveUnica)
{
    // The key name is joined into the SQL text and cannot be bound, so it must pass as a plain
    // name; the key's value is bound.
    if (!orlex::frame::NomeSqlValido(pChaveUnica))
        throw EDatabaseError(
            QStringLiteral("Nome inválido para a consulta: \"%1\"").arg(pChaveUnica));
    auto leitura = std::make_unique<TQuery>();
    leitura->SetDatabaseName(QStringLiteral("Data_Base"));
    leitura->SQL()->Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro +
                        QStringLiteral(" )"));
    leitura->SQL()->Add(QStringLiteral(" WHERE ") + pChaveUnica +
                        QStringLiteral(" = :pChaveUnica"));
    // The list's parameters come first in the text and are matched by position, the key by name.
    // With two list parameters, positions 0 and 1 are copied from MainTable and position 2 takes
    // the key of the current row.
    for (int i = 0; i < leitura->ParamCount(); ++i) {
        TParam *p = leitura->Params()->Items(i);
        if (p->Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0)
            p->AssignField(MainTable->FieldByName(pChaveUnica));
        else if (i < MainTable->ParamCount())
            p->Assign(*MainTable->Params()->Items(i));
    }
    leitura->Open();
    // When the row is gone from the database, the list keeps showing its old values.
    if (leitura->IsEmpty())
        return;
    TUpdateSQL *atualiza = MainTable->UpdateObject();
    if (!atualiza || !MainTable->CachedUpdates())
        throw EDatabaseError(QStringLiteral("%1: a lista precisa de atualizações em cache com um "
                                            "objeto de atualização")
                                 .arg(MainTable->Name()));
    const QString modifica = atualiza->ModifySQL()->Text();
    // Applying the cached edit runs this statement, which leaves DUAL as it was, in place of the
    // real update. The scope exit puts the real one back even when a later step throws.
    atualiza->ModifySQL()->SetText(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY"));
    TScopeExit restaura([&] { atualiza->ModifySQL()->SetText(modifica); });
    MainTable->Edit();
    // Fields are paired by position, so the wrapped query has to deliver them in MainTable's
    // order.
    for (int i = 0; i < leitura->FieldCount() && i < MainTable->FieldCount(); ++i)
        MainTable->Fields(i)->SetValue(leitura->Fields(i)->Value());
    MainTable->ApplyUpdates();
    // Clears the cached change, so the reread row no longer counts as modified by the user.
    MainTable->CommitUpdates();
}

// The listing of the grid's visible columns, previewed; freed also when it fails.
void TF_EntryGrid2::B_PrintClick(TObject *)
{
    ImprimeGrade<TF_Listagem>(QStringLiteral("Listagem ") + Caption());
}
