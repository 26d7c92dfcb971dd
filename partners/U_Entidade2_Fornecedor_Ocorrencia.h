// "Fornecedor Ocorrência": one note on a supplier, on the register's occurrence list (the
// record base edits its current row in place and saves it under the user's rights as one
// piece of the open work); an occurrence already read elsewhere shows its text disabled.
#pragma once

#include "frame/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_Entidade2_Fornecedor_Ocorrencia : public TF_DetailGrid2 {
    ORLEX_FORM(TF_Entidade2_Fornecedor_Ocorrencia, TF_DetailGrid2)
public:
    ORLEX_COMPONENT(TDBEdit, dbeNumero);
    ORLEX_COMPONENT(TDBEdit, dbeCriacao);
    ORLEX_COMPONENT(TDBEdit, dbeData);
    ORLEX_COMPONENT(TDBMemo, dbmHistorico);
    ORLEX_COMPONENT(TDBEdit, dbeBaixado);
    ORLEX_COMPONENT(TDBEdit, dbeDataLeitura);

    // Binds the controls to the register's occurrence list.
    void Liga(TDataSource *dsOcorrencia);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    using inherited::inherited;
};
