// "Família / Grupo": links a supplier at once to one group, to every group of a family or to
// every group of every family, through the suite's package, as one piece of the open work (all
// the links or none).
#pragma once

#include "frame/C_Filter5.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include <functional>

class TF_Entidade2_Fornecedor_Grupo_Adiciona : public TFilter5 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_Grupo_Adiciona, TFilter5)
public:
    ORLEX_COMPONENT(TCurrencyEdit, edtFamilia);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TLabel, lblFamilia);
    ORLEX_COMPONENT(TCurrencyEdit, edtGrupo);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TLabel, lblGrupo);

    // The register's current supplier (CODIGO_FORNECEDOR).
    double CodigoFornecedor = 0;
    // The register's supplier-group list closed and reopened after the links.
    std::function<void()> AtualizaGrupos;

    // The package's procedure with the three values bound by name, all or nothing.
    void Incluir(double codigo_familia, double codigo_fornecedor, double codigo_grupo);

    void FormShow(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void edtFamiliaChange(TObject *Sender);
    void edtFamiliaExit(TObject *Sender);
    void edtGrupoExit(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);

protected:
    using inherited::inherited;

private:
    void HabilitaGrupo(bool habilita);
};

extern TF_Entidade2_Fornecedor_Grupo_Adiciona *F_Entidade2_Fornecedor_Grupo_Adiciona;
