/*
 * Holds the query and data source behind the window of a customer's earlier due dates. Nothing
 * here opens the query: the desk's b_VencimentoClick binds its parameters, opens it and then shows
 * the window.
 */
#include "collection/U_Consulta_Inadimplente.h"
#include "frame/C_EntryGrid2.h"

#include "collection/AcompanhamentoSql.h"
#include "frame/U_Funcoes.h"

ORLEX_HANDLERS(TF_Consulta_Inadimplente, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(cxGrid1TitleClick))

TF_Consulta_Inadimplente::TF_Consulta_Inadimplente(TComponent *owner) : TF_Consult_Form(owner)
{
    Q_Inadimplente = new TQuery(this);
    Q_Inadimplente->SetName(QStringLiteral("Q_Inadimplente"));
    Q_Inadimplente->SetDatabaseName(QStringLiteral("Data_Base"));
    Q_Inadimplente->SQL()->SetText(orlex::collection::SqlVencimentosAnteriores().join(u'\n'));
    // Hooked to the opening because the desk closes and reopens the query for each customer.
    Q_Inadimplente->AfterOpen = [](TDataSet *ds) {
        for (const char *campo :
             {"VALOR", "SALDO_DEVEDOR", "SALDO_DEVEDOR_TOTAL", "VALOR_RECEBIDO"})
            if (TField *f = ds->FindField(QLatin1String(campo)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Inadimplente = new TDataSource(this);
    DS_Inadimplente->SetName(QStringLiteral("DS_Inadimplente"));
    DS_Inadimplente->SetDataSet(Q_Inadimplente);
}

void TF_Consulta_Inadimplente::FormShow(TObject *Sender)
{
    inherited::FormShow(Sender);
    // Hidden after the inherited show, so anything it does to these buttons is overridden.
    b_legenda->SetVisible(false);
    b_grafico->SetVisible(false);
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
}

void TF_Consulta_Inadimplente::cxGrid1TitleClick(TColumn *Column)
{
    OrdenaGrid(cxGrid1, Column);
}
