// The boleto homologation's divergences that other subsystems reach (the receivable-title
// list's batch boleto issue shows the report after a batch in which a title failed the check):
// whether the session's latest check found any, and the divergence report shown in the preview.
#pragma once

class TComponent;

class IDivergenciaHomologacao {
public:
    virtual ~IDivergenciaHomologacao() = default;
    // True when the session's divergence table holds a row.
    virtual bool ExisteDivergenciaHomologacao() = 0;
    // Creates the report form TF_Rel_DivergenciaHomologacao owned by `dono`, shows the report
    // in the preview window (modal) and frees the form.
    virtual void ImprimeDivergenciaHomologacao(TComponent *dono) = 0;
};

namespace orlex::banking {

// What the banking subsystem registered with its forms (null before).
inline IDivergenciaHomologacao *&DivergenciaHomologacaoRegistrada()
{
    static IDivergenciaHomologacao *divergencia = nullptr;
    return divergencia;
}

// Registers the homologation's divergences (called with the engine's forms).
void RegistraDivergenciaHomologacao();

} // namespace orlex::banking
