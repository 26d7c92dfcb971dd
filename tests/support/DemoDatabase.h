// The demo database for screen tests: orlex-demo's small data (seed 1), made once per test
// process by orlex-demo run in a process of its own (as a user makes it for the host) in a
// temporary folder, and a fresh copy of it for each test, so that tests run on the data a user
// sees, opened as the host opens it, without paying for the users' password hashes every time.
#pragma once

#include "platform/db/engine/Engine.h"
#include "suite/demo/DemoData.h"

#include <QString>

#include <memory>

namespace orlex::test {

// The demo's users with their passwords (the manager first, the auditor last).
const orlex::suite::DemoSummary &DemoUsers();
// A copy of the demo database in its own file, opened as the host opens it (the session user
// is the schema owner until a test sets another). The file's path goes to *path.
std::shared_ptr<orlex::engine::Connection> OpenDemoCopy(QString *path = nullptr);

} // namespace orlex::test
