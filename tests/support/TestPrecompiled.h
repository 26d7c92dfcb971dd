// The headers that nearly every test unit reads, compiled once per build and read by every test
// program's units before their own includes (ORLEX_TEST_PCH). A unit still includes what it
// uses: the build with ORLEX_TEST_PCH=OFF compiles each unit without this header.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
