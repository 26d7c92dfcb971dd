// The second shared search dialog: the caller passes its SQL; the dialog wraps it between the
// WHERE and ORDER BY markers and lets the user choose the column, the operator and the letter
// case of a search whose word is a bound parameter. Open answers one column of the chosen row,
// or Null when cancelled. Also the search condition that the later dialogs share.
#pragma once

#include "frame/C_PesquisaGlobal.h"

class TF_PesquisaGlobal2 : public TForm {
    ORLEX_FORM(TF_PesquisaGlobal2, TForm)
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TSpeedButton, B_OK);
    ORLEX_COMPONENT(TSpeedButton, B_Cancela);
    ORLEX_COMPONENT(TSpeedButton, B_Tabela);
    ORLEX_COMPONENT(TPanel, Panel1);
    ORLEX_COMPONENT(TSpeedButton, B_Pesquisa);
    ORLEX_COMPONENT(TComboBox, ComboBox1);
    ORLEX_COMPONENT(TComboBox, ComboBox2);
    ORLEX_COMPONENT(TEdit, Word_Search);
    ORLEX_COMPONENT(TRadioButton, RadioMaiuscula);
    ORLEX_COMPONENT(TRadioButton, RadioMinuscula);
    ORLEX_COMPONENT(TRadioButton, RadioIdentico);
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Pesquisar1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu2);

    TQuery *Query = nullptr;
    TDataSource *DataSource1 = nullptr;

    // ResultField and DefaultField are 1-based columns of the caller's SQL, DefaultOperator a
    // 1-based position in the operator list ("Contendo" first). A failing SQL raises before
    // anything shows; the query is closed afterwards.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style);
    // The predicate of an operator on the dialog's bound word ("LIKE :PALAVRA_PESQUISA");
    // its value (the word with the operator's % signs) stays in the dialog to be bound.
    QString Predicado(const QString &operador, const QString &valor);

    void FormShow(TObject *Sender);
    void B_PesquisaClick(TObject *Sender);
    void Localizar1Click(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void DBGrid1TitleClick(TColumn *Column);

protected:
    explicit TF_PesquisaGlobal2(TComponent *owner);

private:
    QString FValor; // the word as Predicado bound it
};

// The one dialog of the library, created at load (M47203_TX58196).
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;

namespace orlex::frame {

inline const QString ParametroPesquisa = QStringLiteral("PALAVRA_PESQUISA");

// How the typed word meets the column: both in capitals, both in small letters, or as typed.
enum class TCaixaPesquisa { Maiusculas, Minusculas, Identico };

// The predicate of a search operator ("Contendo", "Iniciado", "Finalizado" give LIKE; "=",
// "<", "<=", ">", ">=", "<>" compare) on the bound parameter, and the value to bind (the
// trimmed word with the LIKE operators' % signs).
QString PredicadoPesquisa(const QString &operador, const QString &palavra, QString &valor);

// The search condition of a dialog's SQL lines: the previous condition (between the last WHERE
// marker and the last ORDER BY marker) gives way to the WHERE marker and "WHERE " + the column
// in the letter case chosen + the predicate; valor receives what to bind.
void CondicaoPesquisa(QStringList &linhas, const QString &campo, TCaixaPesquisa caixa,
                      const QString &operador, const QString &palavra, QString &valor);

// The controls of a search panel: field, operator, word and letter case.
struct TPainelPesquisa {
    TComboBox *Campo;
    TComboBox *Operador;
    TEdit *Palavra;
    TRadioButton *Maiuscula;
    TRadioButton *Minuscula;
};
// Runs a dialog's search: the condition of the panel's choices in the query's lines (the word
// bound), the query reopened, with the hourglass meanwhile.
void Pesquisa(TQuery *query, const TPainelPesquisa &painel, QString &valor);

// The lines a search dialog wraps its caller's SQL in.
QStringList EnvolvePesquisa(const QString &sql,
                            const QString &abertura = QStringLiteral("SELECT * FROM ("),
                            const QString &fecho = QStringLiteral(")"));

} // namespace orlex::frame
