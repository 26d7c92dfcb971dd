// The record form of a receivable occurrence opened by the follow-up desk's transfers: the
// lawyer (for legal), the user and the text; its save writes the occurrence and, for legal and
// commercial loss, the document's write-off line, in one transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Titulo_Receber_Novo_Ocorrencia : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Titulo_Receber_Novo_Ocorrencia, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, b_Fornecedor);
    ORLEX_COMPONENT(TLabel, lbNomeFornecedor);
    ORLEX_COMPONENT(TDBText, DBText1);
    ORLEX_COMPONENT(TDBMemo, DBMemo1);

    void FormShow(TObject *Sender);
    void b_FornecedorClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void B_GravaClick(TObject *Sender);
    void Grava1Click(TObject *Sender);

protected:
    using inherited::inherited;
};
