// A crop of the rural property per season ("Propriedade Rural Cultura"): crop, variety,
// season, planted area and estimated yield with their units, each code with its search.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralCulturaDetalhe : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralCulturaDetalhe, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, dbeCultura);
    ORLEX_COMPONENT(TSpeedButton, sbCultura);
    ORLEX_COMPONENT(TDBEdit, dbeDescCultura);
    ORLEX_COMPONENT(TDBEdit, dbeVariedade);
    ORLEX_COMPONENT(TSpeedButton, sbVariedade);
    ORLEX_COMPONENT(TDBEdit, dbeDescVariedade);
    ORLEX_COMPONENT(TDBRadioGroup, RgPlantio);
    ORLEX_COMPONENT(TDBEdit, dbeAreaPlantio);
    ORLEX_COMPONENT(TDBEdit, dbeUnidadePlantio);
    ORLEX_COMPONENT(TSpeedButton, sbUnidadePlantio);
    ORLEX_COMPONENT(TDBEdit, dbeDescUnidadePlantio);
    ORLEX_COMPONENT(TDBEdit, dbeProdutividade);
    ORLEX_COMPONENT(TDBEdit, dbeUnidadeProdutividade);
    ORLEX_COMPONENT(TSpeedButton, sbUnidadeProdutividade);
    ORLEX_COMPONENT(TDBEdit, dbeDescUnidadeProdutividade);

    void FormShow(TObject *Sender);
    void sbCulturaClick(TObject *Sender);
    void sbVariedadeClick(TObject *Sender);
    void sbUnidadePlantioClick(TObject *Sender);
    void sbUnidadeProdutividadeClick(TObject *Sender);
    void dbeCulturaExit(TObject *Sender);
    void dbeVariedadeExit(TObject *Sender);
    void dbeUnidadePlantioExit(TObject *Sender);
    void dbeUnidadeProdutividadeExit(TObject *Sender);
    // F3 in a code edit clicks its search button.
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};

extern TF_PropriedadeRuralCulturaDetalhe *F_PropriedadeRuralCulturaDetalhe;
