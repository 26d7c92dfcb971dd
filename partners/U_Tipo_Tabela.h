// The register of price-table kinds (ORLEX_VEN.TIPO_TABELA): the list TF_Tipo_Tabela and its
// record window TF_Tipo_Tabela_Detalhe, with the flags of a kind (approval, price change in an
// order, cost table, sales table, sales campaign).
#pragma once

#include "frame/C_DetailGrid2.h"
#include "frame/C_EntryGrid2.h"
#include "platform/ui/DBCtrls.h"

class TF_Tipo_Tabela : public TF_EntryGrid2 {
    ORLEX_FORM(TF_Tipo_Tabela, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    TQuery *Q_Tipo_Tabela = nullptr;
    TUpdateSQL *Upd_Tipo_Tabela = nullptr;
    TDataSource *DS_Tipo_Tabela = nullptr;

    void FormCreate(TObject *Sender);
    // "&Novo", "&Altera" (and a double click on the grid) and "&Exclui": the sender decides.
    void B_NovoClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    void Q_Tipo_TabelaAfterInsert(TDataSet *DataSet);
    void Q_Tipo_TabelaBeforePost(TDataSet *DataSet);

protected:
    explicit TF_Tipo_Tabela(TComponent *owner);
};

class TF_Tipo_Tabela_Detalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Tipo_Tabela_Detalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBText, DBT_Codigo);
    ORLEX_COMPONENT(TDBEdit, DBE_Descricao);
    ORLEX_COMPONENT(TDBCheckBox, DBCB_NecessitaAprovacao);
    ORLEX_COMPONENT(TDBCheckBox, DBCB_PermitirAlterarPreco);
    ORLEX_COMPONENT(TDBCheckBox, DBCB_TabelaCusto);
    ORLEX_COMPONENT(TDBCheckBox, DBCB_TabelaVenda);
    ORLEX_COMPONENT(TDBCheckBox, DBCB_CampanhaVenda);

    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_Tipo_Tabela *F_Tipo_Tabela;
extern TF_Tipo_Tabela_Detalhe *F_Tipo_Tabela_Detalhe;
