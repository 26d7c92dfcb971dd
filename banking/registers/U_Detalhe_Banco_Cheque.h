// The print-position windows of the bank's cheque form: each edits, in the bank list's current
// row, the line and column of one item of the cheque (the year window also the year's digits,
// the due-date window its caption). Exit takes the focus off the fields first, so that a
// typed value reaches the row.
#pragma once

#include "frame/C_Form.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Detalhe_Banco_Cheque_Valores : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Valores, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Extenso, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Extenso2, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Nominal, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Data : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Data, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Ano : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Ano, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);
    ORLEX_COMPONENT(TDBRadioGroup, DBRadioGroup_Casas);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};

class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Single_Form {
    ORLEX_FORM(TF_Detalhe_Banco_Cheque_Vencimento, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit_Linha);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Coluna);
    ORLEX_COMPONENT(TDBEdit, DBEdit_Descricao);

    void FormShow(TObject *Sender);
    void B_SairClick(TObject *Sender);

protected:
    using inherited::inherited;
};
