// A lease contract of the rural property ("Detalhes do Arrendatário"): its validity in
// months, which proposes the due date, the registration number, the lessor and the value.
#pragma once

#include "frame/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_PropriedadeRuralDetalheArrendatario : public TF_DetailGrid5 {
    ORLEX_FORM(TF_PropriedadeRuralDetalheArrendatario, TF_DetailGrid5)
public:
    ORLEX_COMPONENT(TDBEdit, DBEdit1);
    ORLEX_COMPONENT(TDBDateEdit, dbeVencimento);
    ORLEX_COMPONENT(TDBEdit, dbeNumeroRegistro);
    ORLEX_COMPONENT(TDBEdit, dbeNome);
    ORLEX_COMPONENT(TDBEdit, dbeValor);

    void FormShow(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);

protected:
    using inherited::inherited;
};

extern TF_PropriedadeRuralDetalheArrendatario *F_PropriedadeRuralDetalheArrendatario;
