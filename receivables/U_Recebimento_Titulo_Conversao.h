// "Detalhes Recebimento" of a conversion: one customer's titles of the settlement being
// prepared ("Origem", the settlement's work rows) replaced by new titles ("Destino") of the same
// total, which the user creates one by one in the title editor. "&OK" records the conversion
// when both totals agree to the cent and settles the old titles; everything is written in the
// settle action's open transaction, which keeps it or undoes it as a whole.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/CompletaBaixa.h"

class TF_Recebimento_Titulo_Conversao_Detalhe;

class TF_Recebimento_Titulo_Conversao : public TFilter {
    ORLEX_FORM(TF_Recebimento_Titulo_Conversao, TFilter)
public:
    ORLEX_COMPONENT(TLabel, L_Cliente);
    ORLEX_COMPONENT(TLabel, lbCliente);
    ORLEX_COMPONENT(TLabel, L_Origem);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Origem);
    ORLEX_COMPONENT(TSpeedButton, b_exclui_origem);
    ORLEX_COMPONENT(TLabel, L_Total_Origem);
    ORLEX_COMPONENT(TDBText, lbTotalOrigem);
    ORLEX_COMPONENT(TLabel, L_Destino);
    ORLEX_COMPONENT(TDBGrid, DBGrid_Destino);
    ORLEX_COMPONENT(TSpeedButton, b_adiciona);
    ORLEX_COMPONENT(TSpeedButton, b_modifica);
    ORLEX_COMPONENT(TSpeedButton, b_exclui);
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TLabel, L_Total_Destino);
    ORLEX_COMPONENT(TLabel, lbTotalTitulo);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu_Origem);
    ORLEX_COMPONENT(TMenuItem, Exclui_Origem1);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu_Destino);
    ORLEX_COMPONENT(TMenuItem, Adiciona1);
    ORLEX_COMPONENT(TMenuItem, Modifica1);
    ORLEX_COMPONENT(TMenuItem, Exclui1);

    // The settlement's work-row list (the settlement screen's), shown read-only.
    TQuery *Q_Recebimento_Titulo = nullptr;
    TDataSource *DS_Recebimento_Titulo = nullptr;
    // The sum of VALOR_BRUTO over the work table, as VALOR.
    TQuery *Q_Total = nullptr;
    TDataSource *DS_Total = nullptr;
    // The new titles of this window (cached updates written by the title editor).
    TQuery *Q_Titulo_Destino = nullptr;
    TUpdateSQL *U_Titulo_Destino = nullptr;
    TDataSource *DS_Titulo_Destino = nullptr;
    // The title editor, owned by this window.
    TF_Recebimento_Titulo_Conversao_Detalhe *Detalhe = nullptr;

    // The value the next new title proposes: the origin total less the new titles'.
    double ValorProposto = 0;

    // Opens the destination list afresh on the settlement's work rows and shows the window
    // modally; true when the conversion was recorded.
    bool Executa(const orlex::receivables::ContextoBaixa &contexto);

    void FormShow(TObject *Sender);
    void b_exclui_origemClick(TObject *Sender);
    void b_adicionaClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void Exclui_Origem1Click(TObject *Sender);
    void Adiciona1Click(TObject *Sender);
    void Modifica1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);

    // The new titles' total, shown in lbTotalTitulo; the list back on its first row.
    double Total_Titulo();

protected:
    explicit TF_Recebimento_Titulo_Conversao(TComponent *owner);

private:
    void AbreTotal();
    double TotalOrigem() const;
    void Q_Titulo_DestinoBeforeInsert(TDataSet *DataSet);
    void Q_Titulo_DestinoAfterInsert(TDataSet *DataSet);
    void Q_Titulo_DestinoBeforePost(TDataSet *DataSet);
    void GravaConversao();
};

namespace orlex::receivables {

// The conversion window over the settle action's work rows of letter "V": true when the user
// recorded the conversion, false when the window was left another way (the settle action then
// undoes the new titles saved meanwhile).
bool CompletaBaixaConversao(const ContextoBaixa &contexto);

// The sql of the destination list as designed (no title: key -1).
QStringList SqlTituloDestino();

} // namespace orlex::receivables
