// "Gráfico Pedido": the invoiced value per month of the customer history's customer scope (key
// list 1) in one company and period, as a line chart with point markers, months in
// chronological order.
#pragma once

#include "frame/C_Form.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Chart.h"

class TF_Grafico_Pedido : public TF_Single_Form {
    ORLEX_FORM(TF_Grafico_Pedido, TF_Single_Form)
public:
    TChart *DBChart1 = nullptr;
    TSpeedButton *b_imprime = nullptr;
    // Parameters EMPRESA, DATA_INI, DATA_FIM; columns LABEL ("MM/YYYY"), ANO_MES (YYYYMM), VALOR.
    TQuery *QueryGrafico = nullptr;

    // Opens QueryGrafico and draws its rows.
    void AbreGrafico();
    void DefineTitulo(const QString &linha);
    void FormCreate(TObject *Sender);
    void b_imprimeClick(TObject *Sender);

protected:
    explicit TF_Grafico_Pedido(TComponent *owner);
};
