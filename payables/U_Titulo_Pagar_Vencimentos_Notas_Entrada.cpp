/*
 * Lists the instalments of one inbound invoice in a window, querying them afresh at each show; the
 * caller sets pb_Sequencial_Nota_Entrada beforehand, because the query's before-open hook reads it
 * as the filter.
 */
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "frame/Consultas.h"
#include "payables/ConsultasHistoricoPagar.h"
#include "platform/db/Fields.h"

ORLEX_HANDLERS(TF_Titulo_Pagar_Vencimentos_Notas_Entrada, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow))

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(
    TComponent *owner)
    : TF_Single_Form5(owner)
{
    Q_Vencimentos = orlex::frame::NovaConsulta(this, QStringLiteral("Q_Vencimentos"),
                                               orlex::payables::SqlVencimentosNotaEntrada());
    // Hooked up here so that any open of the query, not just the one in FormShow, gets its
    // parameter and its money formats.
    Q_Vencimentos->BeforeOpen = [this](TDataSet *d) { Q_VencimentosBeforeOpen(d); };
    Q_Vencimentos->AfterOpen = [this](TDataSet *d) { Q_VencimentosAfterOpen(d); };
    DS_Vencimentos = new TDataSource(this);
    DS_Vencimentos->SetName(QStringLiteral("DS_Vencimentos"));
    DS_Vencimentos->SetDataSet(Q_Vencimentos);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(TObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Without the close, a window shown again could keep the previous invoice's rows.
    Q_Vencimentos->Close();
    Q_Vencimentos->Open();
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosBeforeOpen(TDataSet *)
{
    Q_Vencimentos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
        ->SetAsInteger(pb_Sequencial_Nota_Entrada);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Q_VencimentosAfterOpen(TDataSet *)
{
    // Display only, the values stay unrounded: 1234.5 shows as 1,234.50, with the locale's
    // separators. The SQL must keep these three column names.
    for (const char *campo : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
        Q_Vencimentos->FieldByName(QString::fromLatin1(campo))
            ->SetDisplayFormat(QStringLiteral(",0.00"));
}
