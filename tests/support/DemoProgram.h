// The demo database as a user's programs meet it: made by orlex-demo in a process of its own
// (once per test process, with a settings file of its own that this process then reads too,
// ORLEX_CONFIG), so that the tests open a file no schema of theirs was loaded into, as the host
// does. Each test takes a copy; the demo's users come with their roles and the passwords that
// orlex-demo kept in the settings file.
#pragma once

#include <QString>
#include <QVector>

namespace orlex::test {

struct TDemoProgramUser {
    QString Name;
    QString Profile; // as orlex-demo printed it: "..., gerente: ...", "..., cobrança: ..."
    QString Password;
};

struct TDemoProgram {
    QString File;     // the database orlex-demo made (never opened by the tests)
    QString Settings; // the settings file it wrote (the role's and the users' passwords)
    QVector<TDemoProgramUser> Users; // in orlex-demo's order: the manager first, the auditor last
};

// Runs orlex-demo on first use (a failure ends the test program) and points ORLEX_CONFIG at
// its settings file.
const TDemoProgram &DemoProgram();
// A copy of the demo database in a file of its own (with the custody return file beside it).
QString DemoProgramCopy();
// The manager, the first collector and the auditor of the demo.
const TDemoProgramUser &DemoManager();
const TDemoProgramUser &DemoCollector();
const TDemoProgramUser &DemoAuditor();

} // namespace orlex::test
