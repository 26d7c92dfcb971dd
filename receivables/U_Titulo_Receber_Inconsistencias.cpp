/*
 * Shows the messages logged for one title in a modal window. The query is built with the form and
 * reopened for each title, while the data source stays attached to it.
 */
#include "receivables/U_Titulo_Receber_Inconsistencias.h"

#include "frame/Consultas.h"

ORLEX_HANDLERS(TF_Titulo_Receber_Inconsistencias)

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(TComponent *owner)
    : TF_Single_Form(owner)
{
    Q_Inconsistencia = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Inconsistencia"),
        {QStringLiteral("SELECT /*PRG #4049*/ ID_TITULO_RECEB_INCONSISTENCIA, MENSAGEM"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
         QStringLiteral(" ORDER BY ID_TITULO_RECEB_INCONSISTENCIA")});
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->SetName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);
}

void TF_Titulo_Receber_Inconsistencias::MostraInconsistencias(double sequencialTituloReceber)
{
    Q_Inconsistencia->Close();
    Q_Inconsistencia->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        ->SetAsFloat(sequencialTituloReceber);
    Q_Inconsistencia->Open();
    // ShowModal returns only when the user has closed the window, so the query stays open as long
    // as the grid shows it.
    ShowModal();
    Q_Inconsistencia->Close();
}
