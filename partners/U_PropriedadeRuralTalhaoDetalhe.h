// A plot of the rural property ("Propriedade Rural Talhão"): name, area and its unit, its
// coordinates, the previous and current crop and variety, each code with its search.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralTalhaoDetalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralTalhaoDetalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbeNome);
    ORLEX_COMPONENT(TDBEdit, dbeArea);
    ORLEX_COMPONENT(TDBEdit, dbeUnidadeArea);
    ORLEX_COMPONENT(TSpeedButton, sbUnidadeArea);
    ORLEX_COMPONENT(TDBEdit, dbeDescUnidadeArea);
    ORLEX_COMPONENT(TDBEdit, dbeCoordenada);
    ORLEX_COMPONENT(TDBEdit, dbeCulturaAnterior);
    ORLEX_COMPONENT(TSpeedButton, sbCulturaAnterior);
    ORLEX_COMPONENT(TDBEdit, dbeDescCulturaAnterior);
    ORLEX_COMPONENT(TDBEdit, dbeCulturaAtual);
    ORLEX_COMPONENT(TSpeedButton, sbCulturaAtual);
    ORLEX_COMPONENT(TDBEdit, dbeDescCulturaAtual);
    ORLEX_COMPONENT(TDBEdit, dbeVariedadeAnterior);
    ORLEX_COMPONENT(TSpeedButton, sbVariedadeAnterior);
    ORLEX_COMPONENT(TDBEdit, dbeDescVariedadeAnterior);
    ORLEX_COMPONENT(TDBEdit, dbeVariedadeAtual);
    ORLEX_COMPONENT(TSpeedButton, sbVariedadeAtual);
    ORLEX_COMPONENT(TDBEdit, dbeDescVariedadeAtual);

    void FormShow(TObject *Sender);
    void sbUnidadeAreaClick(TObject *Sender);
    void sbCulturaAnteriorClick(TObject *Sender);
    void sbCulturaAtualClick(TObject *Sender);
    void sbVariedadeAnteriorClick(TObject *Sender);
    void sbVariedadeAtualClick(TObject *Sender);
    void dbeUnidadeAreaExit(TObject *Sender);
    void dbeCulturaAnteriorExit(TObject *Sender);
    void dbeCulturaAtualExit(TObject *Sender);
    void dbeVariedadeAnteriorExit(TObject *Sender);
    void dbeVariedadeAtualExit(TObject *Sender);
    // F3 in a code edit clicks its search button.
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};

extern TF_PropriedadeRuralTalhaoDetalhe *F_PropriedadeRuralTalhaoDetalhe;
