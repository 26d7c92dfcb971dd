// The print bases: report screens whose Visualiza (preview) and Imprime (print) buttons run
// the descendant's handlers through a guard that ignores a second click while one runs.
#pragma once

#include "frame/C_Global_Form.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Menus.h"

namespace orlex::frame {
// The guard of a print base's two buttons: takes the focus away from the current control,
// ignores the click while another runs, and runs the kept handler with the button as sender.
class TGuardaBotoes {
public:
    void Guarda(TForm *form, TSpeedButton *botao, TNotifyEvent &filho);
    // Binds the buttons' guards, keeping their current handlers in the two fields.
    void Instala(TForm *form, TSpeedButton *visualiza, TSpeedButton *imprime,
                 TNotifyEvent &eventoVisualiza, TNotifyEvent &eventoImprime);
    bool BotaoClicado = false;
};
} // namespace orlex::frame

class TF_Print_Form : public TF_Global_Form {
    ORLEX_FORM(TF_Print_Form, TF_Global_Form)
public:
    ORLEX_COMPONENT(TSpeedButton, B_Visualiza);
    ORLEX_COMPONENT(TSpeedButton, B_Imprime);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void FormKeyPress(TObject *Sender, QChar &Key);
    void B_VisualizaClick(TObject *Sender);
    void B_ImprimeClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    // The printer set-up (the print dialog); the choice is kept in PrintDialog1.
    void B_ConfiguraClick(TObject *Sender);

    orlex::report::TPrintChoice PrintDialog1;

protected:
    using inherited::inherited;

private:
    orlex::frame::TGuardaBotoes FGuarda;
    TNotifyEvent EventoVisualizaFilho, EventoImprimeFilho;
};
