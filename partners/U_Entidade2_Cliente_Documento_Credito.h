// The record window of a customer's credit document (caption "Cliente - Documento Crédito"):
// the document kind by its code, with its search (the kinds of the customer's registration
// type it does not have yet) and F3, refused when the kind belongs to another registration
// type; a new document is due the kind's days after the server's clock. It edits the customer
// register's document list in place; its save and delete are pieces of the register's open
// transaction.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Documento_Credito : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Documento_Credito, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TPanel, Panel_Dados);
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TSpeedButton, b_documento);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);

    // The register's document list.
    TDataSource *dsDocumentacao = nullptr;
    // The customer's registration type and code, which the search and the check read.
    QVariant IdTipoCadastro;
    QVariant CodigoCliente;

    void Grava() override;
    void FormShow(TObject *Sender);
    void b_documentoClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    explicit TF_Entidade2_Cliente_Documento_Credito(TComponent *owner);

private:
    // The typed kind belongs to the customer's registration type; otherwise the message, the
    // focus in the code and a silent abort.
    void ConfereTipo();
};

extern TF_Entidade2_Cliente_Documento_Credito *F_Entidade2_Cliente_Documento_Credito;
