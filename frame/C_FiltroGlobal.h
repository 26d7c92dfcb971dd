// The filter dialog of the first-generation list base: the user writes a selection criterion
// (helped by field and operator buttons) and an ordering; the dialog wraps the list's SQL with
// them, checks the result as a read-only query and tries it without fetching rows, and hands
// the rewritten SQL and its parameters back. It can also run hidden, to apply the remembered
// criterion with an extra condition. Values reach the database as bound parameters.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

// One parameter of the rewritten SQL: the list query's own, then the criterion's values.
struct TParametroFiltro {
    QVariant Valor;
    QString Nome;
    TFieldType Tipo = ftUnknown;
};

class TF_FiltroGlobal : public TForm {
    ORLEX_FORM(TF_FiltroGlobal, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TPageControl, PageControl1);
    ORLEX_COMPONENT(TTabSheet, TabSheet1);
    ORLEX_COMPONENT(TListBox, ListFieldWhere);
    ORLEX_COMPONENT(TMemo, MemoWhere);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TGroupBox, GroupBox1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton6);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton14);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton16);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton13);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton15);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton7);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton11);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton10);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton12);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton9);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton8);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton5);
    ORLEX_COMPONENT(TTabSheet, TabSheet2);
    ORLEX_COMPONENT(TListBox, ListFieldOrder);
    ORLEX_COMPONENT(TListBox, ListFieldOrderSelect);
    ORLEX_COMPONENT(TSpeedButton, B_adiciona);
    ORLEX_COMPONENT(TSpeedButton, B_Remove);
    ORLEX_COMPONENT(TCheckBox, ckDesc);

    TQuery *Query1 = nullptr; // tries the rewritten SQL

    QString SQLCommand;
    // The rewritten SQL after OK.
    QString ResultCommand;
    // The parameters of ResultCommand: the list query's (value, name, type), then one text
    // parameter per value of the criterion.
    std::vector<TParametroFiltro> ParametersValues;
    int ParametersCount = 0;
    QString Valor;
    // Set by the caller: the list's initial SQL and an extra condition (SQL of the screen,
    // never what a user typed).
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // Before the call the caller sets SQL_MAINTABLE, CONDICAO_EXTRA, the memo's text and the
    // ordering list; Filtro shows the dialog (or, with Oculto, runs its OK at once) and answers
    // the rewritten SQL, or MainTable's own SQL when cancelled. MainTable is not changed.
    QString Filtro(TQuery *MainTable, bool Oculto);
    // Behind the comparison buttons: asks the value, then appends the field, the operator and
    // the value to the criterion; answers what was appended.
    QString Expressao(const QString &titulo, const QString &operador);
    // Behind the pattern buttons (1 "Iniciado por", 2 "Contendo", 3 "Finalizado por").
    QString ExpressaoLike(int opcao);

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void ComparacaoClick(TObject *Sender);
    void PadraoClick(TObject *Sender);
    void PeriodoClick(TObject *Sender);
    void ConectorClick(TObject *Sender);
    void ListFieldWhereDblClick(TObject *Sender);
    void B_adicionaClick(TObject *Sender);
    void B_RemoveClick(TObject *Sender);

protected:
    explicit TF_FiltroGlobal(TComponent *owner);

private:
    QString CampoSelecionado() const;
    // A value typed for the selected field as the criterion's text: a literal in single
    // quotes (a date as TO_DATE of dd/mm/yyyy); the literal becomes a bound parameter at OK.
    QString FormataValorCampo(const QString &valor);
    void Acrescenta(const QString &texto);

    TQuery *MTable = nullptr;
    QString StrWhere;
    int ParametrosDaLista = 0; // ParametersValues' leading entries that are the list's own
};

namespace orlex::frame {
// The ordering list's comma text with the closing quote of each "FIELD desc" entry moved
// before " desc" ("\"CODIGO desc\"" gives "\"CODIGO\" desc").
QString FormataClassificacao(const QString &classificacao);
} // namespace orlex::frame
