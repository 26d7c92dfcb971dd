// "Detalhes Recebimento": the settlement of titles by received cheques. It shows the work rows
// being settled and the cheques entered for them, corrects a title line through the line
// detail, adds, changes and deletes cheques through the cheque entry, and on OK, once the
// cheques add up to the titles' net total to the cent, writes one cheque settlement line per
// title and ties every line to every cheque. It runs inside the settle action's transaction:
// it never commits or rolls back; leaving it without OK undoes the cheques it saved.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/CompletaBaixa.h"

class TF_Recebimento_Titulo_Cheque_Detalhe;

namespace orlex::receivables {
class TListaChequeRecebimento;
}

class TF_Recebimento_Titulo_Cheque : public TFilter {
    ORLEX_FORM(TF_Recebimento_Titulo_Cheque, TFilter)
public:
    ORLEX_COMPONENT(TEdit, Edit3);
    ORLEX_COMPONENT(TSpeedButton, b_conta);
    ORLEX_COMPONENT(TLabel, L_NomeConta);
    ORLEX_COMPONENT(TLabel, L_Banco);
    ORLEX_COMPONENT(TLabel, L_Agencia);
    ORLEX_COMPONENT(TDBGrid, DBGridTitulos);
    ORLEX_COMPONENT(TButton, B_ModificaTitulo);
    ORLEX_COMPONENT(TButton, B_ExcluiTitulo);
    ORLEX_COMPONENT(TLabel, lbTotalTitulo);
    ORLEX_COMPONENT(TDBGrid, DBGridCheques);
    ORLEX_COMPONENT(TButton, B_Adiciona);
    ORLEX_COMPONENT(TButton, B_ModificaCheque);
    ORLEX_COMPONENT(TButton, B_ExcluiCheque);
    ORLEX_COMPONENT(TLabel, lbTotalCheque);
    ORLEX_COMPONENT(TPopupMenu, PopupTitulos);
    ORLEX_COMPONENT(TMenuItem, ModificaTitulo1);
    ORLEX_COMPONENT(TMenuItem, ExcluiTitulo1);
    ORLEX_COMPONENT(TPopupMenu, PopupCheques);
    ORLEX_COMPONENT(TMenuItem, AdicionaCheque1);
    ORLEX_COMPONENT(TMenuItem, ModificaCheque1);
    ORLEX_COMPONENT(TMenuItem, ExcluiCheque1);

    // "N" while a cheque is being added, "A" while one is changed.
    QString operacao;
    // "N" for a new settlement.
    QString operacao_cheque = QStringLiteral("N");

    orlex::receivables::ContextoBaixa Contexto;
    TDataSource *DS_Titulos = nullptr;
    TQuery *Q_Total = nullptr;
    orlex::receivables::TListaChequeRecebimento *Cheques = nullptr;
    TDataSource *DS_Cheques = nullptr;
    TF_Recebimento_Titulo_Cheque_Detalhe *F_Recebimento_Titulo_Cheque_Detalhe = nullptr;

    // Shows the dialog on the settlement; true when OK wrote it.
    bool Completa(const orlex::receivables::ContextoBaixa &contexto);

    // The cheque total below the cheques.
    void Valor_Total_Cheque();
    // The account of the settlement by its number: false (after the message, when `avisa`)
    // when it is not an active account that the type may move.
    bool ContaValida(bool avisa);

    void FormShow(TObject *Sender);
    void FormKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void Edit3Exit(TObject *Sender);
    void Edit3KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_contaClick(TObject *Sender);
    void B_ModificaTituloClick(TObject *Sender);
    void B_ExcluiTituloClick(TObject *Sender);
    void B_AdicionaClick(TObject *Sender);
    void B_ModificaChequeClick(TObject *Sender);
    void B_ExcluiChequeClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);

protected:
    explicit TF_Recebimento_Titulo_Cheque(TComponent *owner);

private:
    void AbreTotal();
    void RegraUmCheque();
    void GravaLinhas();
    QVariant SequencialConta;
};

namespace orlex::receivables {

// The completion of a settlement of letter "C": the dialog shown modally and released.
bool CompletaBaixaCheque(const ContextoBaixa &contexto);

} // namespace orlex::receivables
