// The boleto homologation divergence report: every divergence the session's latest
// homologation check wrote, with the title's company, bank, agency, account and species, shown
// in the preview window.
#pragma once

#include "frame/C_Filter.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/report/QuickRpt.h"

class TF_Rel_DivergenciaHomologacao : public TFilter {
    ORLEX_FORM(TF_Rel_DivergenciaHomologacao, TFilter)
public:
    ORLEX_COMPONENT(TQuickRep, ppR_DivergenciaHomologacao);
    ORLEX_COMPONENT(TQRBand, ppHeaderBand1);
    ORLEX_COMPONENT(TQRImage, ppLogoEmpresa);
    ORLEX_COMPONENT(TQRLabel, ppLbl_TituRelatorio);
    ORLEX_COMPONENT(TQRDBText, ppDBText_RazaoSocial);
    ORLEX_COMPONENT(TQRDBText, ppDBText_Banco);
    ORLEX_COMPONENT(TQRDBText, ppDBText_Agencia);
    ORLEX_COMPONENT(TQRDBText, ppDBText_Conta);
    ORLEX_COMPONENT(TQRDBText, ppDBText_Especie);
    ORLEX_COMPONENT(TQRBand, ppDetailBand1);
    ORLEX_COMPONENT(TQRDBText, ppDBText_CampoAlterado);
    ORLEX_COMPONENT(TQRDBText, ppDBMemo_ValorAntigo);
    ORLEX_COMPONENT(TQRDBText, ppDBMemo_ValorNovo);
    ORLEX_COMPONENT(TQRBand, ppFooterBand1);
    ORLEX_COMPONENT(TQRLabel, ppabl_USUARIO);
    ORLEX_COMPONENT(TQRLabel, ppLbl_Emissao);
    ORLEX_COMPONENT(TQRSysData, ppSystemVariable_Pagina);
    ORLEX_COMPONENT(TQRSysData, ppSystemVariable_Paginas);

    TQuery *Q_DivergenciaHomologacaoBoleto = nullptr;
    TDataSource *DS_DivergenciaHomologacaoBoleto = nullptr;

    // Shows the report of the session's divergence table in the preview window.
    void Pr_ImprimeDivergenciaHomologacao();

    void ppR_DivergenciaHomologacaoBeforePrint(TObject *Sender, bool &PrintReport);

protected:
    explicit TF_Rel_DivergenciaHomologacao(TComponent *owner);
};
