// The record window of one occurrence of the customer register's "Ocorrências" tab
// (TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia): date, text, type, the SCPC Boa Vista
// reason and at most one attached file, edited in place on the register's Q_Ocorrencia and
// saved inside the entity detail's transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeData);
    ORLEX_COMPONENT(TDBMemo, dbmHistorico);
    ORLEX_COMPONENT(TDBRadioGroup, dbrgTipoOcorrencia);
    ORLEX_COMPONENT(TDBLookupComboBox, dblcMotivoOcorrencia);
    ORLEX_COMPONENT(TDBEdit, dbeNomeArquivo);
    ORLEX_COMPONENT(TSpeedButton, B_AnexarArquivo);

    TQuery *Q_Motivo = nullptr;
    TDataSource *DS_Motivo = nullptr;

    // Date, type choice and text editable (an occurrence of the tax authority's check keeps
    // them as they are).
    void EditaDadosPrincipais(bool edita);

    void FormShow(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void dbrgTipoOcorrenciaClick(TObject *Sender);
    void B_AnexarArquivoClick(TObject *Sender);

protected:
    explicit TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent *owner);

private:
    // The occurrence's cached updates applied (the base's save without closing).
    void SalvaOcorrencia();
    void HabilitaMotivo();
};
