/*
 * Builds and runs a list around a query that it creates itself, with cached updates, an update
 * object and a data source. FormShow opens the criteria rows, reads the rights and then opens the
 * list; from there the query's open, post and delete events keep the buttons in step with rights
 * and rows. The filter dialog works on its own copy of the criteria, which CopiaCriterios carries
 * in before the dialog runs and back out after it.
 */
#include "frame/C_EntryGrid5.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_FiltroGlobal2.h"
#include "frame/U_ClausulasSQL.h"
#include "frame/U_Listagem5.h"
#include "platform/rtl/ScopeGuard.h"

#include <memory>

ORLEX_HANDLERS(TF_EntryGrid5, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(FormClose),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(FormKeyPress), ORLEX_HANDLER(B_NovoClick),
               ORLEX_HANDLER(B_AlteraClick), ORLEX_HANDLER(B_ExcluiClick),
               ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(B_FiltroClick),
               ORLEX_HANDLER(B_PrintClick), ORLEX_HANDLER(B_SairClick), ORLEX_HANDLER(Novo1Click),
               ORLEX_HANDLER(Altera1Click), ORLEX_HANDLER(Exclui1Click),
               ORLEX_HANDLER(Filtro1Click), ORLEX_HANDLER(Imprime1Click), ORLEX_HANDLER(Sair1Click),
               ORLEX_HANDLER(CliqueTitulo))

namespace orlex::frame {

void CopiaCriterios(TQuery *destino, TQuery *origem)
{
    destino->Close();
    destino->Open();
    // A source that is not open leaves the target open and empty, ready for new criteria.
    if (!origem->Active())
        return;
    // The walk moves the source's own cursor and leaves it at the end.
    for (origem->First(); !origem->Eof(); origem->Next()) {
        destino->Append();
        for (int i = 0; i < origem->FieldCount() && i < destino->FieldCount(); ++i)
            destino->Fields(i)->SetValue(origem->Fields(i)->Value());
        destino->Post();
    }
}

} // namespace orlex::frame

TF_EntryGrid5::TF_EntryGrid5(TComponent *owner) : TListBase(owner)
{
    // The components are created with the form as owner, so they live as long as it does and are
    // not deleted by hand.
    MainTable = new TQuery(this);
    MainTable->SetName(QStringLiteral("MainTable"));
    MainTable->SetDatabaseName(QStringLiteral("Data_Base"));
    MainTable->SetCachedUpdates(true);
    UPD_MainTable = new TUpdateSQL(this);
    UPD_MainTable->SetName(QStringLiteral("UPD_MainTable"));
    MainTable->SetUpdateObject(UPD_MainTable);
    // A descendant that puts its own handler on one of these events has to call
    // Ativa_Desativa_Botoes from it, or the buttons stop following the rows.
    MainTable->AfterOpen = [this](TDataSet *d) { MainTableAfterOpen(d); };
    MainTable->AfterPost = [this](TDataSet *d) { MainTableAfterPost(d); };
    MainTable->AfterDelete = [this](TDataSet *d) { MainTableAfterDelete(d); };
    DS_MainTable = new TDataSource(this);
    DS_MainTable->SetName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);
    Q_Criterio_Filtro2 = new TQuery(this);
    Q_Criterio_Filtro2->SetName(QStringLiteral("Q_Criterio_Filtro2"));
    Upd_Criterio = new TUpdateSQL(this);
    Upd_Criterio->SetName(QStringLiteral("Upd_Criterio"));
    orlex::frame::PreparaCriterios(Q_Criterio_Filtro2, Upd_Criterio);
}

void TF_EntryGrid5::FormShow(TObject *)
{
    Q_Criterio_Filtro2->Open();
    Application->ProcessMessages();
    // The rights must be read before the list opens, because the open event already sets the
    // buttons from them.
    LeDireitos();
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->SetEnabled(!NO_Insert);
    // A closed list counts as one without rows, and IsEmpty is not asked of it.
    const bool linhas = MainTable->Active() && !MainTable->IsEmpty();
    auto define = [](TSpeedButton *b, bool enabled) {
        if (b->Visible())
            b->SetEnabled(enabled);
    };
    // The update right plays no part here: a user without it can still open the row, and
    // TF_DetailGrid5 then shows it view-only.
    define(B_Altera, linhas);
    define(B_Exclui, linhas && !NO_Delete);
    define(B_Print, linhas);
    // Comes last, because the menu items take over the state the buttons have just been given.
    GemeosSeguemBotoes();
}

void TF_EntryGrid5::MainTableAfterOpen(TDataSet *)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(TDataSet *)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterDelete(TDataSet *)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(TObject *, TCloseAction &)
{
    // The accepted criteria are held only while this query is open, so the next show starts from
    // what Open delivers.
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {});
}

void TF_EntryGrid5::B_LocalizaClick(TObject *)
{
    // The base does no search of its own; it only takes the focus away, so that the current
    // control's value is posted.
    orlex::frame::TiraFoco(this);
}

// The criteria the user accepted last come back in the dialog, and go back to the list only
// when the dialog applied a filter.
void TF_EntryGrid5::B_FiltroClick(TObject *)
{
    std::unique_ptr<TF_FiltroGlobal2> dialogo(TF_FiltroGlobal2::Create(this));
    F_FiltroGlobal2 = dialogo.get();
    // Declared after the dialog and therefore run before its destruction, so the member does not
    // point to a freed dialog, even after an exception.
    TScopeExit esquece([&] { F_FiltroGlobal2 = nullptr; });
    orlex::frame::CopiaCriterios(dialogo->Q_Criterio, Q_Criterio_Filtro2);
    dialogo->Filtro(MainTable);
    if (dialogo->OK)
        orlex::frame::CopiaCriterios(Q_Criterio_Filtro2, dialogo->Q_Criterio);
}

// The listing of every column of the grid, under the translated "Listagem " and the caption.
void TF_EntryGrid5::B_PrintClick(TObject *)
{
    ImprimeGrade<TF_Listagem5>(siLang_F_EntryGrid5->GetText(QStringLiteral("Strings"),
                                                            QStringLiteral("IDS_0"),
                                                            siLang_F_EntryGrid5->ActiveLanguage()) +
                               Caption());
}

void TF_EntryGrid5::CliqueTitulo(TColumn *Column)
{
    orlex::frame::OrdenaGradePorColuna(Column, orlex::frame::TMarcaWhere::SemWhere);
}
