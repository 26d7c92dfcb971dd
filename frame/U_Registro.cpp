/*
 * Guards and performs the writing of a record, and switches a window into and out of view-only
 * mode. A save or delete first checks the user's rights against what would be written, then runs
 * its steps through a shared transaction wrapper that puts the query back into a usable state on
 * failure. The close question decides whether to call the save it is given, drop the cached
 * changes or keep the window open. Apart from that, TSavedObjects records control states in Save
 * for Restore to put back.
 */
#include "frame/U_Registro.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <memory>

namespace orlex::frame {

TDireitos LeDireitos()
{
    // NVL turns an unset answer into 0, and only 1 withholds a right, so a null from the package
    // leaves the action allowed.
    auto query =
        NovaConsulta({QStringLiteral("SELECT NVL(orlex.pkg_orlex.get_NO_INSERT,0) NO_INSERT, "
                                     "NVL(orlex.pkg_orlex.get_NO_UPDATE,0) NO_UPDATE, "
                                     "NVL(orlex.pkg_orlex.get_NO_DELETE,0) NO_DELETE from DUAL")});
    query->Open();
    TDireitos direitos;
    direitos.NO_Insert = query->FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    direitos.NO_Update = query->FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    direitos.NO_Delete = query->FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return direitos;
}

QString MensagemSemDireito(TDireito direito)
{
    const char *verbo = direito == TDireito::Inclusao    ? "incluir"
                        : direito == TDireito::Alteracao ? "alterar"
                                                         : "excluir";
    return QStringLiteral("Atenção! Usuário sem permissão para %1 registros neste programa! "
                          "Verifique!")
        .arg(QLatin1String(verbo));
}

QString MensagemSomenteConsulta()
{
    return QStringLiteral("Atenção! Registro aberto somente para consulta: nada pode ser gravado "
                          "ou excluído!");
}

namespace {

[[noreturn]] void Recusa(const QString &mensagem)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

// What a save (or, with `exclui`, a delete of the current row) would write, each against the
// user's rights read now; the first withheld right refuses the whole action.
void ExigeDireitosDaEscrita(TQuery *query, bool exclui)
{
    if (query->ReadOnly())
        Recusa(MensagemSomenteConsulta());
    // What a control still holds counts as written: the post would take it.
    if (!exclui && (query->State() == dsEdit || query->State() == dsInsert))
        query->UpdateRecord();
    const TDireitos direitos = LeDireitos();
    if (exclui) {
        ExigeDireito(direitos, TDireito::Exclusao);
    } else if (query->State() == dsInsert ||
               (query->State() == dsEdit && query->UpdateStatus() == usInserted)) {
        // A row inserted into the cache and then edited again is still new to the database, so it
        // needs the insert right, not the update right.
        ExigeDireito(direitos, TDireito::Inclusao);
    } else if (query->State() == dsEdit && query->Modified()) {
        ExigeDireito(direitos, TDireito::Alteracao);
    }
    // ApplyUpdates sends the whole cache, not just the current row, so the other waiting rows are
    // checked too, for a delete as well. Deleting one row while an edited one waits needs both the
    // delete and the update right.
    if (query->UpdatesPending(usInserted))
        ExigeDireito(direitos, TDireito::Inclusao);
    if (query->UpdatesPending(usModified))
        ExigeDireito(direitos, TDireito::Alteracao);
    if (query->UpdatesPending(usDeleted))
        ExigeDireito(direitos, TDireito::Exclusao);
}

// Runs the writing steps inside the query's transaction (started when none is open) and
// commits what is open afterwards; on failure rolls back what is open, runs desfaz and raises
// the error again. With NoTrabalhoAberto the steps are one savepoint piece of the open
// transaction instead: kept or undone, never committed or rolled back as a whole.
void NaTransacao(TQuery *query, const std::function<void()> &passos,
                 const std::function<void()> &desfaz, TFimEscrita fim)
{
    // Declared before the transaction guard, so on an exception the rollback comes first and
    // desfaz runs afterwards, when the database work is already undone.
    TScopeExit desfazSeFalhar([&desfaz] { desfaz(); });
    if (fim == TFimEscrita::NoTrabalhoAberto) {
        TSavepointGuard trabalho(query->Database(), QStringLiteral("orlex_registro"));
        passos();
        trabalho.Keep();
    } else {
        TTransactionGuard transacao(query->Database(), trOpen);
        passos();
        transacao.Commit();
    }
    // Reached only after the commit or the kept savepoint. Marking the cache committed any earlier
    // would lose the pending rows if the commit failed.
    desfazSeFalhar.Dismiss();
    query->CommitUpdates();
}

} // namespace

void ExigeDireito(const TDireitos &direitos, TDireito direito)
{
    const bool negado = direito == TDireito::Inclusao    ? direitos.NO_Insert
                        : direito == TDireito::Alteracao ? direitos.NO_Update
                                                         : direitos.NO_Delete;
    if (negado)
        Recusa(MensagemSemDireito(direito));
}

void GravaRegistro(TQuery *query, const TOnCommit &onCommit, TFimEscrita fim)
{
    ExigeDireitosDaEscrita(query, false);
    NaTransacao(
        query,
        [&] {
            query->Post();
            query->ApplyUpdates();
            // Called after ApplyUpdates, so the row has already been sent to the database when
            // dependent rows are written, still inside the transaction.
            if (onCommit)
                onCommit(0);
        },
        [query] { query->Edit(); }, fim);
}

void ExcluiRegistro(TQuery *query, const TOnCommit &onCommit, TFimEscrita fim)
{
    ExigeDireitosDaEscrita(query, true);
    NaTransacao(
        query,
        [&] {
            // With cached updates Delete only records the removal; ApplyUpdates carries it to the
            // database, and CancelUpdates can therefore bring the row back.
            query->Delete();
            query->ApplyUpdates();
            if (onCommit)
                onCommit(1);
        },
        [query] { query->CancelUpdates(); }, fim);
}

void PerguntaAoFechar(TQuery *query, const QString &pergunta, const std::function<void()> &grava,
                      int &action)
{
    // Both early returns leave action untouched, so the close goes on as the caller set it.
    if (!query || !query->CachedUpdates())
        return;
    if (!query->UpdatesPending() && !RegistroAlterado(query))
        return;
    switch (MessageDlg(pergunta, mtConfirmation, {mbYes, mbNo, mbCancel}, 0)) {
    case mrYes:
        grava();
        break;
    case mrNo:
        query->CancelUpdates();
        break;
    default:
        action = caNone;
        break;
    }
}

} // namespace orlex::frame

void TSavedObjects::Save(TForm *form)
{
    if (!FItems.empty())
        Restore(form);
    TSavedObject janela;
    janela.OnShow = form->OnShow;
    form->OnShow = nullptr;
    // Entry 0 goes in even when the window has no show handler, so a non-empty table means that a
    // view-only recording is standing.
    FItems.push_back(janela);
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent *c = form->Components(i);
        const QString classe = c->ClassName();
        TSavedObject salvo;
        salvo.SavedObject = c;
        salvo.SavedClass = classe;
        if (classe == QLatin1String("TSpeedButton") && c->Name() != QLatin1String("B_Sair")) {
            auto *botao = static_cast<TSpeedButton *>(c);
            salvo.Enabled = botao->Enabled();
            FItems.push_back(salvo);
            botao->SetEnabled(false);
        } else if (classe == QLatin1String("TMenuItem") && c->Name() != QLatin1String("Sair1")) {
            auto *item = static_cast<TMenuItem *>(c);
            salvo.Enabled = item->Enabled();
            FItems.push_back(salvo);
            item->SetEnabled(false);
        } else if (classe == QLatin1String("TDBGrid")) {
            auto *grade = static_cast<TDBGrid *>(c);
            salvo.ReadOnly = grade->ReadOnly();
            FItems.push_back(salvo);
            grade->SetReadOnly(true);
        }
    }
}

void TSavedObjects::Restore(TForm *form)
{
    // The table holds plain pointers, so the recorded components must still exist when this runs.
    // SavedClass selects the cast, and the old value is given back rather than a fixed one: a
    // button disabled before Save stays disabled.
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TSavedObject &salvo = FItems[i];
        if (i == 0) {
            form->OnShow = salvo.OnShow;
            continue;
        }
        if (salvo.SavedClass == QLatin1String("TSpeedButton"))
            static_cast<TSpeedButton *>(salvo.SavedObject)->SetEnabled(salvo.Enabled);
        else if (salvo.SavedClass == QLatin1String("TMenuItem"))
            static_cast<TMenuItem *>(salvo.SavedObject)->SetEnabled(salvo.Enabled);
        else if (salvo.SavedClass == QLatin1String("TDBGrid"))
            static_cast<TDBGrid *>(salvo.SavedObject)->SetReadOnly(salvo.ReadOnly);
    }
    // Emptying the table makes a second Restore do nothing and lets the next Save record afresh.
    FItems.clear();
}

void TSavedObjects::RestoreOnShow(TForm *form)
{
    // A handler assigned since Save is not overwritten. Entry 0 stays, so a later Restore still
    // works.
    if (!FItems.empty() && !form->OnShow)
        form->OnShow = FItems[0].OnShow;
}
