/*
 * Hands the window's key presses to the shared TrataEnter and sets the provider flags of a data
 * set's fields from lists of names. SetFlagKey rewrites the flags of every field, SetFlagField
 * only those of the fields named, so a later SetFlagField overrides what SetFlagKey gave them.
 */
#include "frame/C_Global_Form7.h"

#include "frame/BaseFormKeys.h"

ORLEX_HANDLERS(TCF_Global_Form7, ORLEX_HANDLER(FormKeyPress))

void TCF_Global_Form7::FormKeyPress(TObject *, QChar &Key)
{
    orlex::frame::TrataEnter(this, Key, {});
}

namespace {

bool Listado(const QStringList &nomes, const QString &nome)
{
    return nomes.contains(nome, Qt::CaseInsensitive);
}

} // namespace

void TCF_Global_Form7::SetFlagKey(TDataSet *DataSet, const QStringList &Keys)
{
    // Walks the fields, not Keys, so a name that matches no field is passed over without an error.
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField *campo = DataSet->Fields(i);
        if (Listado(Keys, campo->FieldName()))
            campo->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        else
            campo->SetProviderFlags(campo->ProviderFlags() & ~TProviderFlags(pfInWhere));
    }
}

void TCF_Global_Form7::SetFlagField(TDataSet *DataSet, const QStringList &Field,
                                    TProviderFlags Flags)
{
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField *campo = DataSet->Fields(i);
        if (Listado(Field, campo->FieldName())) {
            campo->SetProviderFlags(Flags);
            campo->SetRequired(false);
        }
    }
}
