// The postal-code register: the list TF_CepCadastro of ORLEX_FIN.CEP with its record window
// TF_CepCadastroDetalhe, and the report TF_Relatorio_Cep of the list's rows.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "frame/C_EntryGrid2.h"
#include "frame/U_Relatorio_Default.h"
#include "platform/ui/DBCtrls.h"

class TF_CepCadastroDetalhe;

// Owns the query, its update statements and its data source, all built in the constructor, so they
// exist before FormCreate assigns Q_Cep to MainTable.
class TF_CepCadastro : public TF_EntryGrid2 {
    ORLEX_FORM(TF_CepCadastro, TF_EntryGrid2)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);
    // Shared with the record window and the report: closing it or changing its SQL affects all
    // three.
    TQuery *Q_Cep = nullptr;
    TUpdateSQL *Upd_Cep = nullptr;
    TDataSource *DS_Cep = nullptr;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_PrintClick(TObject *Sender);
    // Attached to Q_Cep by the constructor, not by the handler list, so renaming it means changing
    // that assignment too.
    void Q_CepAfterOpen(TDataSet *DataSet);

protected:
    explicit TF_CepCadastro(TComponent *owner);
};

class TF_CepCadastroDetalhe : public TF_DetailGrid2 {
    ORLEX_FORM(TF_CepCadastroDetalhe, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBEdit, DBEdit2);
    ORLEX_COMPONENT(TDBEdit, DBEdit3);
    ORLEX_COMPONENT(TSpeedButton, b_cep);
    ORLEX_COMPONENT(TDBEdit, DBEditCidade);

    void FormShow(TObject *Sender);
    void b_cepClick(TObject *Sender);
    // Also called by b_cepClick, which relies on it to bring CIDADE in line with CODIGO_CIDADE.
    void DBEdit3Exit(TObject *Sender);
    void DBEdit3KeyDown(TObject *Sender, int &Key, TShiftState Shift);

protected:
    using inherited::inherited;
};

class TF_Relatorio_Cep : public TF_Relatorio_Default {
    ORLEX_FORM(TF_Relatorio_Cep, TF_Relatorio_Default)
public:
    ORLEX_COMPONENT(TQRBand, QRBandTitulos);
    ORLEX_COMPONENT(TQRBand, QRBandDetalhe);
    ORLEX_COMPONENT(TQRDBText, QRDBTextCep);
    ORLEX_COMPONENT(TQRDBText, QRDBTextCidade);
    // Binds the report to the register's list query.
    void Liga(TDataSet *dados);

protected:
    using inherited::inherited;
};

extern TF_CepCadastro *F_CepCadastro;
// Null until TF_CepCadastro::FormCreate makes the window and null again after FormDestroy; the
// list's buttons use it without a check.
extern TF_CepCadastroDetalhe *F_CepCadastroDetalhe;
