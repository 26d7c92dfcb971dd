// The window of one field row of a bar-code layout (caption "Detalhes Pagamento Eletrônico"):
// its order, the payable modality's column it fills ("Campo", searched with F3), description,
// position, length and whether the positions count in the bar code or the digitable line.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Config_Boleto : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Config_Boleto, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Ordem);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Campo);
    ORLEX_COMPONENT(TSpeedButton, B_PesquisaCampo);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Descricao);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Posicao);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Tamanho);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup_Tipo);

    void FormShow(TObject *Sender);
    void B_PesquisaCampoClick(TObject *Sender);
    void DBEdit_CampoExit(TObject *Sender);
    void DBEdit_CampoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};
