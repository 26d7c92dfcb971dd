// The library's unit initializations: an ordered list of named start and finish steps that
// the library runs once when it is loaded (in order) and when it finishes (in reverse order).
// Subsystems add their registrations here (SOAP bindings, bank classes, mapping lists).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orlex::frame {

struct TUnitInitialization {
    QString Name;
    std::function<void()> Initialize;
    std::function<void()> Finalize; // may be empty
};

class TUnitInitializations {
public:
    // The steps of this library, in the order the library runs them.
    static TUnitInitializations &Library();

    void Add(TUnitInitialization unit);
    // Runs every initialization not yet run, in order; stops at the first that fails (that
    // error propagates; the later ones stay to be run).
    void Initialize();
    // Runs the finalizations of the initialized units, last first.
    void Finalize();

    QStringList Names() const;
    // Names of the units initialized so far, in order.
    QStringList Initialized() const;

private:
    std::vector<TUnitInitialization> FUnits;
    size_t FDone = 0;
};

} // namespace orlex::frame
