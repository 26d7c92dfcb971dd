// What the list and record bases share: the user's insert, update and delete rights from the
// suite's package, the view-only mode of a record window (the states of the buttons, menu
// items and grids it disabled, given back later) and the save and delete of the caller's row
// as cached updates inside one transaction.
#pragma once

#include "platform/ui/Controls.h"

#include <QString>

#include <functional>
#include <vector>

class TForm;
class TQuery;

namespace orlex::frame {

// The rights withheld from the current user (true = withheld), as ORLEX.PKG_ORLEX answers
// them for the session's program. A failing query raises its database error.
struct TDireitos {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
TDireitos LeDireitos();

// What a write asks of the user's rights.
enum class TDireito { Inclusao, Alteracao, Exclusao };
// The refusal of an action whose right is withheld ("Atenção! Usuário sem permissão para
// incluir registros neste programa! Verifique!", and alike for alterar and excluir).
QString MensagemSemDireito(TDireito direito);
// The refusal of a save or a delete on a data set opened for consultation only.
QString MensagemSomenteConsulta();
// Refuses the action when the right is withheld: its message in an error box, then a silent
// abort, before anything is written.
void ExigeDireito(const TDireitos &direitos, TDireito direito);

// OnCommit of a record window: called inside the transaction after a save (0) or a delete
// (1), to write dependent rows in the same transaction.
using TOnCommit = std::function<void(short)>;

// How a record window's save or delete ends its work. ConfirmaTransacao: the open transaction
// (also one the caller had opened) is committed. NoTrabalhoAberto: inside a transaction the
// caller opened, the work is one savepoint piece of it, kept on success and undone on failure,
// and the transaction stays the caller's to commit or roll back; with none open the work is
// its own transaction, as with ConfirmaTransacao.
enum class TFimEscrita { ConfirmaTransacao, NoTrabalhoAberto };

// The save of the current row of a query with cached updates: a transaction is started when
// none is open; the row is posted, the cache applied, onCommit(0) called and the open
// transaction (also one the caller had opened) committed; then the cache is marked committed.
// On any failure the open transaction is rolled back, the query goes back into edit (so the
// user can correct the row) and the error is raised again: nothing reaches the database.
// First the user's rights are read and what the save would write is refused (ExigeDireito)
// unless each is granted: a new row (being inserted, or inserted into the cache and not yet
// written) the insert right, a changed row the update right, a deleted row waiting in the
// cache the delete right; a read-only data set (a consultation) refuses any save. A refusal
// leaves the row and the cache as they were.
void GravaRegistro(TQuery *query, const TOnCommit &onCommit,
                   TFimEscrita fim = TFimEscrita::ConfirmaTransacao);
// The delete of the current row, alike with onCommit(1); on failure the transaction is rolled
// back, every cached update of the query cancelled (the row is back) and the error raised.
// Refused as a save is, and without the delete right.
void ExcluiRegistro(TQuery *query, const TOnCommit &onCommit,
                    TFimEscrita fim = TFimEscrita::ConfirmaTransacao);

// The close question of a record window on its query: nothing is asked unless the query uses
// cached updates and has updates pending or its current row changed (RegistroAlterado);
// otherwise `pergunta` with Sim, Não and Cancelar: Sim saves through grava (a failure keeps
// the window open with the error shown), Não cancels the query's cached updates, Cancelar
// keeps the window open.
void PerguntaAoFechar(TQuery *query, const QString &pergunta, const std::function<void()> &grava,
                      int &action);

} // namespace orlex::frame

// One component that view-only mode changed: what it was before. SavedObjects' entry 0 holds
// the window's own show handler instead.
struct TSavedObject {
    TComponent *SavedObject = nullptr;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
};

// The recorded states: entry 0 and one entry per component, as many as the window has (the
// table grows instead of stopping at a fixed size).
class TSavedObjects {
public:
    int Count() const { return int(FItems.size()); }
    TSavedObject &operator[](int index) { return FItems.at(size_t(index)); }
    const TSavedObject &operator[](int index) const { return FItems.at(size_t(index)); }

    // Enters view-only mode on the window: keeps its show handler (which it clears) in entry
    // 0, then, in component order, every component of exactly the class TSpeedButton but
    // B_Sair and TMenuItem but Sair1 (their Enabled, then disabled) and TDBGrid (its ReadOnly,
    // then read-only). A recording still standing from an earlier use is given back first,
    // so that the states kept are always those the window had before any view-only use.
    void Save(TForm *form);
    // Leaves view-only mode: the window's kept show handler and every recorded state, given
    // back; the table is emptied.
    void Restore(TForm *form);
    // Gives the window its kept show handler back when it has none (the table stays).
    void RestoreOnShow(TForm *form);

private:
    std::vector<TSavedObject> FItems;
};
