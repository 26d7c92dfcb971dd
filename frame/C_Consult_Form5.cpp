#include "frame/C_Consult_Form5.h"

#include "frame/BaseFormKeys.h"
#include "platform/db/DBTables.h"

ORLEX_HANDLERS(TF_Consult_Form5, ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(CliqueTitulo))

namespace orlex::frame {

void OrdenaSQLPorCampo(QStringList &linhas, const QString &fieldName)
{
    const QString marcaOrdem = QStringLiteral("/* Clausula ORDER BY */");
    qsizetype achada = -1;
    for (qsizetype i = linhas.size() - 1; i >= 1; --i)
        if (linhas[i].contains(marcaOrdem)) {
            achada = i;
            break;
        }
    if (achada >= 1)
        linhas.erase(linhas.begin() + achada, linhas.end());
    else
        linhas.append(QStringLiteral("/* Clausula WHERE */"));
    linhas.append(marcaOrdem);
    linhas.append(QStringLiteral("ORDER BY \"") + fieldName + u'"');
}

} // namespace orlex::frame

void TF_Consult_Form5::B_LocalizaClick(TObject *)
{
    orlex::frame::TiraFoco(this);
}

void TF_Consult_Form5::CliqueTitulo(TColumn *Column)
{
    auto *query = dynamic_cast<TQuery *>(Column->Grid()->DataSet());
    if (!query)
        return;
    Screen->SetCursor(crHourGlass);
    try {
        QStringList linhas;
        for (int i = 0; i < query->SQL()->Count(); ++i)
            linhas.append(query->SQL()->Get(i));
        orlex::frame::OrdenaSQLPorCampo(linhas, Column->FieldName());
        query->Close();
        query->SQL()->SetText(linhas.join(u'\n'));
        query->Open();
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
}
