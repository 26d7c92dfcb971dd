// "Vencimentos da Nota de Entrada": every due date (payable title) of an inbound invoice, the
// invoice's own titles and those linked to it as its due dates, with their open and settled
// amounts, in a read-only grid.
#pragma once

#include "frame/C_Form5.h"
#include "platform/db/DBTables.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrids.h"

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
    ORLEX_FORM(TF_Titulo_Pagar_Vencimentos_Notas_Entrada, TF_Single_Form5)
public:
    ORLEX_COMPONENT(TDBGrid, DBGrid1);

    TQuery *Q_Vencimentos = nullptr;
    TDataSource *DS_Vencimentos = nullptr;
    // The invoice whose due dates are shown; the show reopens the query for it.
    int pb_Sequencial_Nota_Entrada = 0;

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);

protected:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(TComponent *owner);

private:
    void Q_VencimentosBeforeOpen(TDataSet *DataSet);
    void Q_VencimentosAfterOpen(TDataSet *DataSet);
};
