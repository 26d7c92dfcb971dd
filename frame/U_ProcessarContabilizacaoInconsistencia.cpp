/*
 * Lists the recorded accounting inconsistencies in a grid and prints them as a report. The
 * constructor builds the query and its data source in code, FormCreate opens the query and
 * prepares the company and period texts, and the report's before-print handler copies those texts
 * into its header.
 */
#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include "frame/U_Funcoes.h"
#include "platform/rtl/DateUtils.h"

#include <QHeaderView>
#include <QTableView>

ORLEX_HANDLERS(TF_ProcessarContabilizacaoInconsistencia, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(B_ImprimeClick), ORLEX_HANDLER(RelatorioBeforePrint))

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    TComponent *owner)
    : TF_Single_Form5(owner)
{
    orlex::report::RegisterReportClasses();
    Q_Inconsistencia = new TQuery(this);
    Q_Inconsistencia->SetName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->SetDatabaseName(QStringLiteral("Data_Base"));
    Q_Inconsistencia->SQL()->SetText(
        QStringLiteral("select i.*,\n"
                       "       substr(i.descricao_erro, 1, 250) descricao\n"
                       "  from orlex_fis.inconsistencia_contabilizacao i\n"
                       " order by i.data, i.especie"));
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->SetName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);
    // Set before FormCreate opens the query, so the total label follows that opening and later
    // ones. The label is checked for null before it is written.
    Q_Inconsistencia->AfterOpen = [this](TDataSet *) {
        if (L_Total)
            L_Total->SetCaption(Rodape());
    };
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(TObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    cxGrid1->View()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // One line per row: a long description is cut at the column's edge, not at its first space.
    cxGrid1->View()->setWordWrap(false);
    Q_Inconsistencia->Open();
    sEmpresaContabil = PegaNomeEmpresa(PegaEmpresa().toDouble());
    // Both ends of the period are the same server date, read once so that they cannot differ
    // around midnight.
    const QString hoje = DateToStr(PegaDataServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

QString TF_ProcessarContabilizacaoInconsistencia::Rodape() const
{
    // RecordCount is asked for only while the query is open; a closed one counts as 0 rows.
    return FormatFloat(QStringLiteral("Total:,0"),
                       Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(TObject *, bool &)
{
    lblEmpresa->SetCaption(sEmpresaContabil);
    lblPeriodo->SetCaption(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(TObject *)
{
    Relatorio->SetDeviceType(QStringLiteral("Printer"));
    Relatorio->PrintToDevices();
}
