// Where a test finds the checkout's files and the build's products. Both are found at run time
// from the test executable's place in the build folder (the folder that holds CMakeCache.txt),
// so that no path of the checkout reaches the compiler and a clone in another folder reuses
// the compiler cache; a test runs the same from CTest, from its folder or from anywhere.
#pragma once

#include <QString>

namespace orlex::test {

// The checkout's root, or a file under it: SourcePath("suite/schema/ORLEX.sql").
QString SourcePath(const QString &relative = QString());
// The build folder, or a file under it: BuildPath("bin/orlex-host").
QString BuildPath(const QString &relative = QString());
// A file of the tests' reference data: TestData("collection/retorno-custodia.txt") is
// SourcePath("tests/data/collection/retorno-custodia.txt").
QString TestData(const QString &relative);

} // namespace orlex::test
