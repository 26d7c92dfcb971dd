// How the supplier register's pages make their controls in code: a named control on the page
// at a place, a caption, a grid's pop-up menu whose "&Adiciona" (Ins), "&Modifica"
// (Alt+Enter) and "&Exclui" (Ctrl+Del) click the page's buttons while they are enabled.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QWidget>

namespace orlex::partners {

template <class T>
T *CriaNaPagina(TComponent *dono, TWinControl *pai, const char *nome, int x, int y, int w, int h)
{
    auto *c = new T(dono);
    c->SetName(QString::fromLatin1(nome));
    c->SetParent(pai);
    c->SetBounds(x, y, w, h);
    return c;
}

inline TLabel *RotuloNaPagina(TComponent *dono, TWinControl *pai, const QString &texto, int x,
                              int y, int w = 120)
{
    auto *l = new TLabel(dono);
    l->SetParent(pai);
    l->SetBounds(x, y, w, 16);
    l->SetCaption(texto);
    return l;
}

inline TSpeedButton *BotaoNaPagina(TComponent *dono, TWinControl *pai, const char *nome,
                                   const QString &texto, int x, int y, int w = 96)
{
    auto *b = CriaNaPagina<TSpeedButton>(dono, pai, nome, x, y, w, 24);
    b->SetCaption(texto);
    return b;
}

// The grid's pop-up menu with the three actions (a null button leaves its item out).
inline void MenuDaGrade(TComponent *dono, TDBGrid *grade, TSpeedButton *adiciona,
                        TSpeedButton *modifica, TSpeedButton *exclui)
{
    auto *menu = new TPopupMenu(dono);
    const struct {
        TSpeedButton *Botao;
        const char *Texto;
        TShortCut Atalho;
    } itens[] = {{adiciona, "&Adiciona", ShortCut(VK_INSERT, 0)},
                 {modifica, "&Modifica", ShortCut(VK_RETURN, ssAlt)},
                 {exclui, "&Exclui", ShortCut(VK_DELETE, ssCtrl)}};
    for (const auto &i : itens) {
        if (!i.Botao)
            continue;
        auto *item = new TMenuItem(dono);
        item->SetCaption(QString::fromUtf8(i.Texto));
        item->SetShortCut(i.Atalho);
        TSpeedButton *botao = i.Botao;
        item->OnClick = [botao](TObject *) {
            if (botao->Enabled())
                botao->Click();
        };
        menu->Items()->Add(item);
    }
    grade->SetPopupMenu(menu);
    menu->AddShortCutHost(grade->Widget(), false);
}

} // namespace orlex::partners
