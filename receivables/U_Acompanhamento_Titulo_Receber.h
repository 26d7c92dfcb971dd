// "Acompanhamento de Cobrança": one collection comment of the title detail's comment list,
// edited in place (its text, its collection situation when "Modificar Situação Cobrança" is
// ticked, its next follow-up date when "Próximo Acompanhamento em" is); saving is the record
// base's, with the detail's rules run before the comment is posted.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Acompanhamento_Titulo_Receber, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBMemo, DBRichEdit1);
    ORLEX_COMPONENT(TCheckBox, chkModificarSituacaoCobranca);
    ORLEX_COMPONENT(TDBLookupComboBox, dblcbSituacaoCobranca);
    ORLEX_COMPONENT(TCheckBox, cbProxAcompanhamento);
    ORLEX_COMPONENT(TDBDateEdit, DBEDATA_PROX_OCORRENCIA);

    // The detail's comment list, and every collection situation for the lookup.
    TDataSource *Ds_Comentario = nullptr;
    TQuery *qrySituacaoCobranca = nullptr;
    TDataSource *DS_SituacaoCobranca = nullptr;

    void FormShow(TObject *Sender);
    void cbProxAcompanhamentoClick(TObject *Sender);
    void chkModificarSituacaoCobrancaClick(TObject *Sender);

protected:
    explicit TF_Acompanhamento_Titulo_Receber(TComponent *owner);

private:
    static void Habilita(TWinControl *controle, bool habilita);
};
