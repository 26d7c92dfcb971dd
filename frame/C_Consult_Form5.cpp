#include "frame/C_Consult_Form5.h"

#include "frame/BaseFormKeys.h"
#include "frame/U_ClausulasSQL.h"
#include "platform/db/DBTables.h"

ORLEX_HANDLERS(TF_Consult_Form5, ORLEX_HANDLER(B_LocalizaClick), ORLEX_HANDLER(CliqueTitulo))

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
