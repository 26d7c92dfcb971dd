// The record window of a customer's account per sales-order category ("Conta Categoria"): the
// company, the category, the account and the accounting history of one row of the customer
// register's category list, which it edits in place and saves as a piece of the entity
// detail's open transaction.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2ClienteContaCategoria : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2ClienteContaCategoria, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit4);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton4);
    ORLEX_COMPONENT(TDBText, DBText4);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton1);
    ORLEX_COMPONENT(TDBText, DBText1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton2);
    ORLEX_COMPONENT(TDBText, DBText2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TSpeedButton, SpeedButton3);
    ORLEX_COMPONENT(TDBText, DBText3);

    // Binds the edits and descriptions to the register's category list.
    void Liga(TDataSource *fonte);
    // VerificaContasCliente with its own text: none of the company's (or any, for 0) active
    // last-level customer accounts tells the user and goes on.
    void VerificaContasParametrizadas(double Empresa);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void EditKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void SpeedButton4Click(TObject *Sender);
    void DBEdit4Exit(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void DBEdit2Exit(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void DBEdit3Exit(TObject *Sender);

protected:
    using inherited::inherited;

private:
    TField *Campo(const char *nome) const;
    bool EmEdicao() const;
    // A value chosen in a search (Null when cancelled) into its field, then the edit's exit.
    void Escolhe(const QVariant &escolha, const char *campo,
                 void (TF_Entidade2ClienteContaCategoria::*saida)(TObject *), TDBEdit *edit);
};

extern TF_Entidade2ClienteContaCategoria *F_Entidade2ClienteContaCategoria;
