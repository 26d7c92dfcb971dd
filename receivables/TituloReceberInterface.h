// The receivable title's opening for viewing that other subsystems call (the follow-up desk
// opens the title of a row it lists this way): the title list is created unseen on that one
// title and its detail shown modally, nothing can be typed or saved, and both are released when
// the detail closes.
#pragma once

class TComponent;

class IConsultaTituloReceber {
public:
    virtual ~IConsultaTituloReceber() = default;
    // Shows, modally and view-only, the detail of the receivable title with that key (the list
    // owned by `dono` meanwhile); returns once it is closed. A key that names no title shows
    // nothing and says so.
    virtual void ConsultaTituloReceber(TComponent *dono, double chave) = 0;
};

namespace orlex::receivables {

// The opening the receivables subsystem registered with its screens (null before).
inline IConsultaTituloReceber *&ConsultaTituloReceberRegistrada()
{
    static IConsultaTituloReceber *consulta = nullptr;
    return consulta;
}

} // namespace orlex::receivables
