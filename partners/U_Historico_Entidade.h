// The change history of the partner register, TF_Historico_Entidade: the changes the suite's log
// recorded for the partner and role tables in a period, by table, newest first, each with the
// code of the partner its row belongs to.
#pragma once

#include "frame/C_EntryGrid5.h"
#include "platform/ui/StdCtrls.h"

class TF_Historico_Entidade : public TF_EntryGrid5 {
    ORLEX_FORM(TF_Historico_Entidade, TF_EntryGrid5)
public:
    ORLEX_COMPONENT(TComboBox, cboTabela);
    ORLEX_COMPONENT(TMaskEdit, dtAlteracaoInicial);
    ORLEX_COMPONENT(TMaskEdit, dtAlteracaoFinal);
    ORLEX_COMPONENT(TSpeedButton, b_executa);
    ORLEX_COMPONENT(TDBGrid, cxGrid1);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void b_executaClick(TObject *Sender);
    void dtAlteracaoFinalExit(TObject *Sender);
    void cboTabelaKeyPress(TObject *Sender, QChar &Key);
    void ev_Data_Inicial(TObject *Sender, QChar &Key);
    void ev_Data_Final(TObject *Sender, QChar &Key);
    void Sair1Click(TObject *Sender);

protected:
    explicit TF_Historico_Entidade(TComponent *owner);
};

extern TF_Historico_Entidade *F_Historico_Entidade;

namespace orlex::partners {
// The tables of the history in their order, each with the key its log rows carry and the
// statement that gives the partner of such a key (:CHAVE).
struct TTabelaHistorico {
    const char *Tabela;
    const char *Entidade;
};
extern const TTabelaHistorico TabelasHistorico[17];
} // namespace orlex::partners
