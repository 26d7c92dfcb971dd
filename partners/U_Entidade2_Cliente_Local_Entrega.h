// A delivery place of the customer register (TF_Entidade2_Cliente_Local_Entrega, "Local de
// entrega"): the record window that adds, changes or deletes the current row of the
// register's delivery places in place. The postal code fills the address, from the
// postal-code service or the postal-code table; the document label and mask follow the
// entity's legal form; the country comes from its code.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_Local_Entrega : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Cliente_Local_Entrega, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeCEP);
    ORLEX_COMPONENT(TSpeedButton, sbPesquisaCEP);
    ORLEX_COMPONENT(TDBEdit, dbeEndereco);
    ORLEX_COMPONENT(TDBEdit, DBENUMERO);
    ORLEX_COMPONENT(TDBEdit, dbeBairro);
    ORLEX_COMPONENT(TDBEdit, dbeCidade);
    ORLEX_COMPONENT(TDBEdit, dbeUF);
    ORLEX_COMPONENT(TDBEdit, dbeTelefone);
    ORLEX_COMPONENT(TLabel, Label1);
    ORLEX_COMPONENT(TDBEdit, dbeCnpj);
    ORLEX_COMPONENT(TLabel, Label5);
    ORLEX_COMPONENT(TDBEdit, dbeInscricaoEstadual);
    ORLEX_COMPONENT(TDBEdit, dbeItinerario);
    ORLEX_COMPONENT(TDBEdit, dbeNumeroMatricula);
    ORLEX_COMPONENT(TDBEdit, dbeRazaoSocial);
    ORLEX_COMPONENT(TDBEdit, edtLatitude);
    ORLEX_COMPONENT(TDBEdit, edtLongitude);
    ORLEX_COMPONENT(TDBEdit, DBEPONTOREFERENCIA);
    ORLEX_COMPONENT(TDBEdit, DBEPais);
    ORLEX_COMPONENT(TSpeedButton, b_pais);
    ORLEX_COMPONENT(TDBText, dbtPais);
    TQuery *qryCEP = nullptr;
    TQuery *qryCidade = nullptr;

    // Binds every data control of the window to the register's delivery places.
    void LigaFonte(TDataSource *fonte);

    // The base's save; a write the database refused was shown by the list and is abandoned
    // silently, the window staying on the place.
    void Grava() override;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void dbeCEPExit(TObject *Sender);
    void dbeCEPKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void sbPesquisaCEPClick(TObject *Sender);
    void DBEPaisExit(TObject *Sender);
    void DBEPaisKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void b_paisClick(TObject *Sender);

protected:
    using inherited::inherited;

private:
    TField *Campo(const char *nome) const;
    bool Editando() const;
    void EditaSePreciso();
    // Street and district typed (white) or filled by the service (clMenu).
    void HabilitaEndereco(TDBEdit *edit, bool habilita);
    void PreencheDoServico(bool comCep);
};
