// The kind of follow-up report to print: "Analítico" (the detailed report, optionally with the
// collection comments) or "Sintético" (the summary); exactly one kind is always ticked. The
// most recent dialog's comment choice is what the detailed report reads when it prints.
#pragma once

#include "frame/C_Filter.h"
#include "platform/ui/StdCtrls.h"

class TF_Tipos_Relatorio : public TFilter {
    ORLEX_FORM(TF_Tipos_Relatorio, TFilter)
public:
    ORLEX_COMPONENT(TGroupBox, GroupBox1);
    ORLEX_COMPONENT(TCheckBox, CheckBox1);
    ORLEX_COMPONENT(TCheckBox, CheckBox2);
    ORLEX_COMPONENT(TCheckBox, CheckBox3);

    // "mrOK" after OK, "mrCancel" after Cancel, empty when the window closed otherwise.
    QString resultado;

    void B_OKClick(TObject *Sender);
    void B_CancelaClick(TObject *Sender);
    // After "Analítico" (or "Imprimir Comentários") changed.
    void CheckBox1Click(TObject *Sender);
    // After "Sintético" changed.
    void CheckBox2Click(TObject *Sender);

protected:
    explicit TF_Tipos_Relatorio(TComponent *owner);
};

namespace orlex::collection {
// Whether the detailed report prints comment lines: the "Imprimir Comentários" box of the
// latest dialog shown (by RegistraTiposRelatorio); false before any.
bool ImprimeComentarios();
// Keeps the dialog (made with the application as its owner) as the latest one; the one it
// replaces is freed.
void RegistraTiposRelatorio(TF_Tipos_Relatorio *dialogo);
} // namespace orlex::collection
