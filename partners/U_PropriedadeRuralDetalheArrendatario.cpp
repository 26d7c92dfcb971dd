#include "partners/U_PropriedadeRuralDetalheArrendatario.h"

#include "frame/U_Funcoes.h"

#include <QDate>

#include <cmath>

ORLEX_HANDLERS(TF_PropriedadeRuralDetalheArrendatario, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(DBEdit1Exit))

TF_PropriedadeRuralDetalheArrendatario *F_PropriedadeRuralDetalheArrendatario = nullptr;

void TF_PropriedadeRuralDetalheArrendatario::FormShow(TObject *Sender)
{
    FirstTabField = dbeNumeroRegistro;
    TF_DetailGrid5::FormShow(Sender);
}

// The due date proposed from the server's date and the validity in calendar months (the
// same day of the month, or the month's last day); the user may still change it.
void TF_PropriedadeRuralDetalheArrendatario::DBEdit1Exit(TObject *)
{
    if (!MainTable || !(MainTable->State() == dsEdit || MainTable->State() == dsInsert))
        return;
    TField *validade = MainTable->FieldByName(QStringLiteral("VALIDADE_CONTRATO"));
    if (validade->IsNull())
        return;
    const QDate base(1899, 12, 30);
    const QDate hoje = base.addDays(qint64(std::floor(double(PegaDataServidor()))));
    MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO"))
        ->SetAsFloat(double(base.daysTo(hoje.addMonths(validade->AsInteger()))));
}
