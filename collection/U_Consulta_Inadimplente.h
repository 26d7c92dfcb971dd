// The earlier due dates of the follow-up desk's current customer: its open titles due before
// the window chosen on the desk, with their total.
#pragma once

#include "frame/C_Consult_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Consulta_Inadimplente : public TF_Consult_Form {
    ORLEX_FORM(TF_Consulta_Inadimplente, TF_Consult_Form)
public:
    ORLEX_COMPONENT(TLabel, lbRegiao);
    ORLEX_COMPONENT(TLabel, lbNomeRegiao);
    ORLEX_COMPONENT(TLabel, lbAgente);
    ORLEX_COMPONENT(TLabel, lbNomeAgente);
    ORLEX_COMPONENT(TLabel, lbDataCaption);
    ORLEX_COMPONENT(TLabel, lbData);
    ORLEX_COMPONENT(TLabel, lbVencidoMenos);
    ORLEX_COMPONENT(TLabel, lbQuantosDias);
    ORLEX_COMPONENT(TLabel, lbDias);
    ORLEX_COMPONENT(TDBGrid, cxGrid1);
    ORLEX_COMPONENT(TDBText, dbtTotal);

    TQuery *Q_Inadimplente;
    TDataSource *DS_Inadimplente;

    void FormShow(TObject *Sender);
    void cxGrid1TitleClick(TColumn *Column);

protected:
    explicit TF_Consulta_Inadimplente(TComponent *owner);
};
