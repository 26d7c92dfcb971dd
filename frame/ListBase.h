// What the list bases of both generations (TF_EntryGrid2, TF_EntryGrid5) share: the
// components of their layouts' tool bar and menu, the list query, the user's rights with the
// menu twins following their buttons, the listing of the grid and the buttons' and twins'
// handlers. Each base keeps its own filter, ordering, keys and rules of its buttons.
// Not a form of its own: it has no layout, and its handlers are listed in each base's table.
#pragma once

#include "platform/db/DBTables.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QList>

#include <memory>

namespace orlex::frame {

class TListBase : public TForm {
public:
    ORLEX_COMPONENT(TPanel, Panel_ToolBar);
    ORLEX_COMPONENT(TPanel, Panel_TopToolBar);
    ORLEX_COMPONENT(TToolBar, ToolBar1);
    ORLEX_COMPONENT(TBevel, Bevel_Panel);
    ORLEX_COMPONENT(TSpeedButton, B_Novo);
    ORLEX_COMPONENT(TSpeedButton, B_Altera);
    ORLEX_COMPONENT(TSpeedButton, B_Exclui);
    ORLEX_COMPONENT(TSpeedButton, B_Filtro);
    ORLEX_COMPONENT(TSpeedButton, B_Print);
    ORLEX_COMPONENT(TSpeedButton, B_Sair);
    ORLEX_COMPONENT(TPopupMenu, PopupMenu1);
    ORLEX_COMPONENT(TMenuItem, Novo1);
    ORLEX_COMPONENT(TMenuItem, Altera1);
    ORLEX_COMPONENT(TMenuItem, Exclui1);
    ORLEX_COMPONENT(TMenuItem, Filtro1);
    ORLEX_COMPONENT(TMenuItem, Imprime1);
    ORLEX_COMPONENT(TMenuItem, Sair1);

    TComponent *Report = nullptr; // declared for descendants
    // The grid that Imprime lists; the descendant sets it in its B_PrintClick.
    TDBGrid *Grid = nullptr;
    // The list query.
    TQuery *MainTable = nullptr;
    QList<TField *> ReportFields; // declared for descendants
    // Where a descendant composes an audit-log entry.
    QString Log_Orlex;

    // Closes MainTable.
    void FormDestroy(TObject *Sender);
    void B_NovoClick(TObject *Sender);
    void B_AlteraClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void B_SairClick(TObject *Sender);
    void Novo1Click(TObject *Sender);
    void Altera1Click(TObject *Sender);
    void Exclui1Click(TObject *Sender);
    void Filtro1Click(TObject *Sender);
    void Imprime1Click(TObject *Sender);
    void Sair1Click(TObject *Sender);

protected:
    explicit TListBase(TComponent *owner) : TForm(owner) {}

    // The rights withheld from the current user, read from the suite's package.
    void LeDireitos();
    // Novo1, Altera1, Exclui1 and Imprime1 take their buttons' enabled state.
    void GemeosSeguemBotoes();
    // The listing of Grid under the title, previewed, freed also when it fails; nothing
    // without a grid.
    template <class TListagemForm> void ImprimeGrade(const QString &titulo)
    {
        if (!Grid)
            return;
        std::unique_ptr<TListagemForm> listagem(TListagemForm::Create(Application));
        listagem->CriaRelatorio(Grid);
        listagem->QRLabel1->SetCaption(titulo);
        listagem->QuickRep->Preview();
    }

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

} // namespace orlex::frame
