#include "frame/BaseFormKeys.h"

#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemModel>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace orlex::frame {

namespace {

QString &JanelaAtual()
{
    static QString nome;
    return nome;
}

// A grid view: a table or tree of rows and columns, the control's own widget or inside it.
// Lists and the drop-down lists of combo boxes are not grids.
bool EGradeVisao(TWinControl *control)
{
    if (!control || !control->Widget())
        return false;
    QWidget *widget = control->Widget();
    if (qobject_cast<QTableView *>(widget) || qobject_cast<QTreeView *>(widget))
        return true;
    return widget->findChild<QTableView *>() || widget->findChild<QTreeView *>();
}

bool EDBGrid(TWinControl *control)
{
    return dynamic_cast<TDBGrid *>(control) != nullptr;
}

} // namespace

bool ProximaColunaGrade(TWinControl *control)
{
    auto *grade = dynamic_cast<TDBGrid *>(control);
    if (!grade)
        return false;
    const QAbstractItemModel *modelo = grade->View() ? grade->View()->model() : nullptr;
    const int colunas = modelo ? modelo->columnCount() : 0;
    if (colunas <= 0)
        return true;
    const int atual = grade->SelectedIndex();
    grade->SetSelectedIndex(atual + 1 < colunas ? atual + 1 : 0);
    return true;
}

void TrataEnter(TForm *form, QChar &Key, const TEnterRegras &regras)
{
    if (Key != u'\r')
        return;
    TWinControl *ativo = form->ActiveControl();
    if (regras.ExigeFoco && !ativo)
        return;
    if (ProximaColunaGrade(ativo)) {
        if (!regras.GradeRecebeTecla)
            Key = QChar();
        return;
    }
    if (regras.DeixaMemo && dynamic_cast<TCustomMemo *>(ativo))
        return;
    if (regras.DeixaGradePacote && EGradeVisao(ativo) && !EDBGrid(ativo))
        return;
    Key = QChar();
    if (!regras.IgnoraFalha) {
        form->SelectNext(ativo, true, true);
        return;
    }
    try {
        form->SelectNext(ativo, true, true);
    } catch (const Exception &) {
        // This form's rule: a control that refuses to let the focus go keeps it, silently.
    }
}

void TiraFoco(TForm *form)
{
    form->SetActiveControl(nullptr);
    if (form->Widget())
        form->Widget()->setFocus(Qt::OtherFocusReason);
}

QString NomeJanelaAtual()
{
    return JanelaAtual();
}

void SetNomeJanelaAtual(const QString &nome)
{
    JanelaAtual() = nome;
}

} // namespace orlex::frame
