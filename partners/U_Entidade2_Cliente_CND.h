// A debt clearance certificate of the customer register (TF_Entidade2_Cliente_CND,
// "Certidão de Negatividade de Débitos"): the record window, made once by the register, that
// adds, changes or deletes the current row of the register's certificates in place.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Cliente_CND : public TF_DetailGrid5 {
    ORLEX_FORM(TF_Entidade2_Cliente_CND, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBText, dbtCodigo);
    ORLEX_COMPONENT(TDBEdit, edtNome);
    ORLEX_COMPONENT(TDBEdit, edtProtocolo);
    ORLEX_COMPONENT(TDBDateEdit, edtDataValidade);

    // Binds every data control of the window to the register's certificates.
    void LigaFonte(TDataSource *fonte);

    void FormShow(TObject *Sender);
    // The base's save and close; a write the database refused was shown by the list and is
    // abandoned silently, the window staying on the certificate.
    void B_GravaClick(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_Entidade2_Cliente_CND *F_Entidade2_Cliente_CND;
