// A bank account or PIX key of the supplier register (TF_Entidade2_Fornecedor_ContasBancarias,
// "Dados Financeiros"): the record window that adds, changes or deletes the current row of the
// register's accounts in place, with the payee ("Favorecido") looked up among the active
// suppliers, the state of the bank fields by the account type and the PIX key's typing rules.
// The rules of a row's post are the register's (its account query's before-post handler).
#pragma once

#include "frame/C_DetailGrid5.h"
#include "partners/RegrasFornecedor.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Fornecedor_ContasBancarias : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_ContasBancarias, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TPanel, pnlFavorecido);
    ORLEX_COMPONENT(TDBCheckBox, ckTerceiro);
    ORLEX_COMPONENT(TDBEdit, dbeFavorecido);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaFavorecido);
    ORLEX_COMPONENT(TDBEdit, dbeRazao);
    ORLEX_COMPONENT(TLabel, lblDocumento);
    ORLEX_COMPONENT(TDBEdit, dbeDocumento);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoPessoa);
    ORLEX_COMPONENT(TPanel, pnlConta);
    ORLEX_COMPONENT(TDBEdit, dbeBanco);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaBanco);
    ORLEX_COMPONENT(TDBEdit, dbeNomeBanco);
    ORLEX_COMPONENT(TDBEdit, dbeAgencia);
    ORLEX_COMPONENT(TDBEdit, dbeDigitoAgencia);
    ORLEX_COMPONENT(TDBEdit, dbeConta);
    ORLEX_COMPONENT(TDBEdit, dbeDigitoConta);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoConta);
    ORLEX_COMPONENT(TDBRadioGroup, rgAtiva);
    ORLEX_COMPONENT(TDBRadioGroup, rgTipoChave);
    ORLEX_COMPONENT(TDBMemo, mmChavePix);

    // The label and edit mask of the payee's tax number by its person type.
    void setarMascara();
    // The control a refusal of the post focuses.
    TWinControl *Controle(orlex::partners::TCampoPagamento campo) const;

    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void ckTerceiroClick(TObject *Sender);
    void dbeFavorecidoExit(TObject *Sender);
    void sbPesquisaFavorecidoClick(TObject *Sender);
    void dbeBancoExit(TObject *Sender);
    void sbPesquisaBancoClick(TObject *Sender);
    void rgTipoPessoaClick(TObject *Sender);
    void rgTipoContaClick(TObject *Sender);
    void mmChavePixKeyPress(TObject *Sender, QChar &Key);
    void mmChavePixExit(TObject *Sender);
    void CodigoKeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;

private:
    TField *Campo(const char *nome) const;
    bool Editando() const;
    void EstadoFavorecido();
    // The bank fields, the key type and the key by the account type and the key type.
    void EstadoTipoConta();
    bool FMostrado = false;
    bool FPode = true;
};

extern TF_Entidade2_Fornecedor_ContasBancarias *F_Entidade2_Fornecedor_ContasBancarias;
