// The headers that most units of the module's screens read (the platform's controls, data sets
// and dialogs, the frame's shared routines and queries), compiled once per build and read by
// every library of the module built with the same options and definitions before its units'
// own includes (ORLEX_MODULE_PCH, cmake/Orlex.cmake). A unit still includes what it uses: the
// build with ORLEX_MODULE_PCH=OFF compiles each unit without this header.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolEdit.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
