// The title search of the follow-up desk: the overdue titles and cheques of a document number,
// a customer or a company, shown in the desk's list.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

class TF_Consulta_Acompanhamento_Operacional_Titulo : public TFilter {
    ORLEX_FORM(TF_Consulta_Acompanhamento_Operacional_Titulo, TFilter)
public:
    ORLEX_COMPONENT(TDBLookupComboBox, cbEmpresa);
    ORLEX_COMPONENT(TEdit, edtDocumento);
    ORLEX_COMPONENT(TCurrencyEdit, edtCliente);
    ORLEX_COMPONENT(TSpeedButton, b_Cliente);
    ORLEX_COMPONENT(TLabel, lbNomeCliente);

    TQuery *Q_Empresas;
    TDataSource *DS_Empresas;

    void FormShow(TObject *Sender);
    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    void b_ClienteClick(TObject *Sender);
    void edtClienteExit(TObject *Sender);
    void edtClienteKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Consulta_Acompanhamento_Operacional_Titulo(TComponent *owner);
};
