// "Detalhes Inconsistência": the problems the batch boleto issue logged for one title
// (ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA), in the order they were logged, opened from the title
// list's "Gerado" cell of a title that has them.
#pragma once

#include "frame/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrids.h"

class TF_Titulo_Receber_Inconsistencias : public TF_Single_Form {
    ORLEX_FORM(TF_Titulo_Receber_Inconsistencias, TF_Single_Form)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);

    TQuery *Q_Inconsistencia = nullptr;
    TDataSource *DS_Inconsistencia = nullptr;

    // Lists the title's logged problems and shows the window modally.
    void MostraInconsistencias(double sequencialTituloReceber);

protected:
    explicit TF_Titulo_Receber_Inconsistencias(TComponent *owner);
};
