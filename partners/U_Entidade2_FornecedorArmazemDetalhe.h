// A warehouse of the supplier register (TF_Entidade2_FornecedorArmazemDetalhe, "Armazém
// Detalhe"): the record window that adds, changes or deletes the current row of the
// register's warehouses in place; the postal code fills the address and the unit of measure
// is checked against its register.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_FornecedorArmazemDetalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_FornecedorArmazemDetalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeCodigoFornecedor);
    ORLEX_COMPONENT(TSpeedButton, b_fornecedor);
    ORLEX_COMPONENT(TDBEdit, dbeRazaoSocial);
    ORLEX_COMPONENT(TDBEdit, dbeNome);
    ORLEX_COMPONENT(TDBEdit, dbeEndereco);
    ORLEX_COMPONENT(TDBEdit, dbeBairro);
    ORLEX_COMPONENT(TDBEdit, dbeCEP);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaCEP);
    ORLEX_COMPONENT(TSpeedButton, sbCadastraCEP);
    ORLEX_COMPONENT(TDBEdit, dbeCidade);
    ORLEX_COMPONENT(TDBEdit, dbeUF);
    ORLEX_COMPONENT(TDBEdit, dbeFone);
    ORLEX_COMPONENT(TDBEdit, dbeUnidade);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaUnidade);
    ORLEX_COMPONENT(TSpeedButton, sbCadastraUnidade);
    ORLEX_COMPONENT(TDBEdit, dbeCapacidade);
    ORLEX_COMPONENT(TDBMemo, mmObservacao);

    void FormShow(TObject *Sender);
    void dbeCodigoFornecedorExit(TObject *Sender);
    void b_fornecedorClick(TObject *Sender);
    void dbeCEPExit(TObject *Sender);
    void sbPesquisaCEPClick(TObject *Sender);
    void sbCadastraCEPClick(TObject *Sender);
    void dbeUnidadeExit(TObject *Sender);
    void sbPesquisaUnidadeClick(TObject *Sender);
    void sbCadastraUnidadeClick(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void FormDestroy(TObject *Sender);

protected:
    using inherited::inherited;

private:
    TField *Campo(const char *nome) const;
    bool Editando() const;
};

extern TF_Entidade2_FornecedorArmazemDetalhe *F_Entidade2_FornecedorArmazemDetalhe;
