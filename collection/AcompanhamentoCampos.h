// The desk's reads of a row's column by name: the number it holds, 0 when it is Null.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"

#include <QLatin1String>

namespace orlex::collection {

inline double Real(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsFloat();
}

inline int Inteiro(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

} // namespace orlex::collection
