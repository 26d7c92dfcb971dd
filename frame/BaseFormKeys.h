// The keys and focus rules that the frame's base forms share: Enter moving to the next
// control (in a data grid to the next column, wrapping to the first), taking the focus away
// so that the current control's exit handler runs, and the current window's name.
#pragma once

#include <QChar>
#include <QString>

class TForm;
class TWinControl;

namespace orlex::frame {

struct TEnterRegras {
    bool DeixaMemo = false;        // Enter in a memo stays with the memo
    bool DeixaGradePacote = false; // Enter in a grid view (a table or tree, not a TDBGrid)
                                   // stays with it; lists and combo boxes are not grids
    bool IgnoraFalha = false;      // a failure to move the focus is ignored
    bool ExigeFoco = false;        // only when a control has the focus
    bool GradeRecebeTecla = false; // in a data grid the key still reaches the grid
};

// The Enter key previewed by a base form (Key is cleared when the form handles it).
void TrataEnter(TForm *form, QChar &Key, const TEnterRegras &regras);
// True when the control is a data grid (TDBGrid) and its selection moved to the next column.
bool ProximaColunaGrade(TWinControl *control);
// Takes the focus away from the form's current control: its exit handler runs.
void TiraFoco(TForm *form);

// The name of the window the user works in: set when a single-screen base is shown, cleared
// when one is destroyed.
QString NomeJanelaAtual();
void SetNomeJanelaAtual(const QString &nome);

} // namespace orlex::frame
