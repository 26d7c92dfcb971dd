/*
 * One cursor, FDone, splits the list: units before it are initialized, the rest are waiting.
 * Initialize moves it up and Finalize moves it back to zero, so a unit added late is picked up by
 * the next Initialize.
 */
#include "frame/UnitInitializations.h"

namespace orlex::frame {

TUnitInitializations &TUnitInitializations::Library()
{
    static TUnitInitializations units;
    return units;
}

void TUnitInitializations::Add(TUnitInitialization unit)
{
    FUnits.push_back(std::move(unit));
}

void TUnitInitializations::Initialize()
{
    while (FDone < FUnits.size()) {
        if (FUnits[FDone].Initialize)
            FUnits[FDone].Initialize();
        ++FDone;
    }
}

void TUnitInitializations::Finalize()
{
    while (FDone > 0) {
        // Stepped back before the call, so a finalization that throws is not run again.
        --FDone;
        if (FUnits[FDone].Finalize)
            FUnits[FDone].Finalize();
    }
}

QStringList TUnitInitializations::Names() const
{
    QStringList names;
    for (const TUnitInitialization &unit : FUnits)
        names.append(unit.Name);
    return names;
}

QStringList TUnitInitializations::Initialized() const
{
    QStringList names;
    for (size_t i = 0; i < FDone; ++i)
        names.append(FUnits[i].Name);
    return names;
}

} // namespace orlex::frame
