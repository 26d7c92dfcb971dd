// The window of one statement history of a bank (caption "Banco Extrato Bancário"): the
// statement text, the credit and debit bank histories (each of its movement kind, searched
// with F3, its description beside it), whether the statement is updated and how the text is
// matched.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Banco_Detalhe_Extrato_Bancario, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Descricao);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Credito);
    ORLEX_COMPONENT(TSpeedButton, B_PesquisaCredito);
    ORLEX_COMPONENT(TLabel, Label_DescCredito);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Debito);
    ORLEX_COMPONENT(TSpeedButton, B_PesquisaDebito);
    ORLEX_COMPONENT(TLabel, Label_DescDebito);
    ORLEX_COMPONENT(TDBCheckBox, DBCheckBox_Atualiza);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup_FormaBusca);

    void FormShow(TObject *Sender);
    void B_PesquisaHistoricoClick(TObject *Sender);
    void DBEdit_HistoricoExit(TObject *Sender);
    void DBEdit_HistoricoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

    // Reads the bank's histories again, keeping the current row when it is still there.
    void ReleLista();

protected:
    using inherited::inherited;

private:
    // The check of a history code edit on leaving it: false when it refused the code (the
    // message shown, the focus back on the edit).
    bool VerificaHistorico(TDBEdit *edit);
    void MostraDescricoes();
};
