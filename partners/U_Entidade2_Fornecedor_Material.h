// "Material": one material that a supplier supplies (ORLEX_MAT.MATERIAL_FORNECEDOR) with the
// supplier's own code, description, unit and classification, added or changed from the
// supplier register's "Fornecimento" tab on a query of the window's own, saved as one piece
// of the open work when the window saves.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Entidade2_Fornecedor_Material : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_Material, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1); // CODIGO_MATERIAL
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TLabel, lblMaterial);
    ORLEX_COMPONENT(TDBEdit, DBEdit2); // CODIGO_MATERIAL_FORNECEDOR
    ORLEX_COMPONENT(TDBEdit, DBEdit3); // DESCRICAO
    ORLEX_COMPONENT(TDBLookupComboBox, dblcUnidade);
    ORLEX_COMPONENT(TDBEdit, DBEdit4); // CATEGORIA
    ORLEX_COMPONENT(TDBEdit, DBEdit5); // SUBCATEGORIA
    ORLEX_COMPONENT(TDBEdit, DBEdit6); // GRUPO
    ORLEX_COMPONENT(TDBEdit, DBEdit7); // SUBGRUPO

    TQuery *qryFornecimento = nullptr;
    TUpdateSQL *usqlFornecimento = nullptr;
    TDataSource *dsFornecimento = nullptr;
    TQuery *Q_Unidade = nullptr;
    TDataSource *dsUnidade = nullptr;
    // Set by the register before showing: a change (the material itself stays as it is).
    bool modifica = false;
    // Called after each save with the saved row's supplier and material.
    std::function<void(double, double)> AtualizaGridMaterial;

    void PreparaDetalhe(double CFornec, double CFamilia, double CGrupo, double CMaterial,
                        bool Insere);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton1Click(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);

protected:
    explicit TF_Entidade2_Fornecedor_Material(TComponent *owner);

private:
    double FFornecedor = 0;
    double FFamilia = 0;
    double FGrupo = 0;
    double FMaterial = 0;
    bool GravaDetalhe();
    void AtualizaEstado();
};

extern TF_Entidade2_Fornecedor_Material *F_Entidade2_Fornecedor_Material;
