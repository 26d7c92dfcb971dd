// The tab "Distribuição Financeira" of the payable-title detail, built on the page the detail
// gives it: the title's cost lines (a read-only grid of "Valor", "Objeto Custo" and "Empenho"; a
// double click modifies), "A&diciona", "M&odifica" and "E&xclui" through the cost line dialog
// and the data layer's rights and checks, the totals "Valor Título", "Distribuído" and
// "A Distribuir", and the apportionment table ("Tabela", its search and its application).
#pragma once

#include "payables/DetalheCustoPagar.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TPaginaCustoPagar {
public:
    // owner owns what is built; pai is the page. The detail sets Titulo (the title's key),
    // Dialogo (its one cost line dialog) and, when it has one, GravaTitulo (stores a new or
    // changed title before a line is written, so that the stored title and its lines agree).
    TPaginaCustoPagar(TComponent *owner, TWinControl *pai);

    std::function<double()> Titulo;
    std::function<void()> GravaTitulo;
    TF_Titulo_Pagar_Detalhe_Custo *Dialogo = nullptr;

    TQuery *Q_Custo_Titulo_Pagar = nullptr;
    TDataSource *DS_Custo_Titulo_Pagar = nullptr;
    TDBGrid *DBGrid2 = nullptr;
    TSpeedButton *b_adiciona = nullptr;
    TSpeedButton *b_modifica = nullptr;
    TSpeedButton *b_exclui = nullptr;
    TLabel *L_ValorTitulo = nullptr;
    TLabel *L_Distribuido = nullptr;
    TLabel *L_ADistribuir = nullptr;
    TEdit *Edit2 = nullptr; // the apportionment table's number
    TSpeedButton *SpeedButton4 = nullptr; // its search
    TSpeedButton *SpeedButton5 = nullptr; // apply
    TLabel *L_Tabela = nullptr;           // the table's description

    // The title's lines and totals (again).
    void Abre();
    void b_adicionaClick(TObject *Sender);
    void b_modificaClick(TObject *Sender);
    void b_excluiClick(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void SpeedButton5Click(TObject *Sender);

private:
    void AtualizaTotais();
};
