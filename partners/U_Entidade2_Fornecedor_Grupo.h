// "Família/Grupo": one family and group that a supplier supplies (ORLEX_MAT.GRUPO_FORNECEDOR),
// added or changed from the supplier register's "Fornecimento" tab, on a query of the window's
// own, saved as one piece of the open work when the window saves.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

class TF_Entidade2_Fornecedor_Grupo : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_Grupo, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1); // CODIGO_FAMILIA
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TLabel, lblFamilia);
    ORLEX_COMPONENT(TDBEdit, DBEdit2); // CODIGO_GRUPO
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TLabel, lblGrupo);

    TQuery *qryGrupoFornecedor = nullptr;
    TUpdateSQL *usqlGrupoFornecedor = nullptr;
    TDataSource *dsGrupoFornecedor = nullptr;
    // Called after each save with the saved row's supplier, family and group (the register's
    // groups list goes to it).
    std::function<void(double, double, double)> AtualizaGridFamiliaGrupo;

    void PreparaDetalhe(double CFornec, double CFamilia, double CGrupo, bool Insere);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void B_NovoClick(TObject *Sender);
    void B_GravaClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton1Click(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);

protected:
    explicit TF_Entidade2_Fornecedor_Grupo(TComponent *owner);

private:
    double FFornecedor = 0;
    double FFamilia = 0;
    double FGrupo = 0;
    bool GravaDetalhe();
    void AtualizaEstado();
};

extern TF_Entidade2_Fornecedor_Grupo *F_Entidade2_Fornecedor_Grupo;
