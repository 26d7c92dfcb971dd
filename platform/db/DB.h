// The data-set protocol the module's screens and routines are written against: TDataSet with
// its states, navigation, editing, events, filters, bookmarks and calculated and lookup fields;
// the TField family; TParams; TDataSource and TDataLink, through which data-aware controls
// and detail queries follow a data set. Each part has its own header; this one brings them all.
#pragma once

#include "platform/db/DBTypes.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
