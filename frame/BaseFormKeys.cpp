#include "frame/BaseFormKeys.h"

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QWidget>

namespace orlex::frame {

namespace {

QString &JanelaAtual()
{
    static QString nome;
    return nome;
}

QAbstractItemView *VisaoDaGrade(TWinControl *control)
{
    if (!control || !control->Widget())
        return nullptr;
    if (auto *view = qobject_cast<QAbstractItemView *>(control->Widget()))
        return view;
    return control->Widget()->findChild<QAbstractItemView *>();
}

bool EDBGrid(TWinControl *control)
{
    return control && control->ClassName() == QLatin1String("TDBGrid");
}

} // namespace

bool ProximaColunaGrade(TWinControl *control)
{
    if (!EDBGrid(control))
        return false;
    QAbstractItemView *view = VisaoDaGrade(control);
    if (!view || !view->model())
        return true;
    const int colunas = view->model()->columnCount();
    if (colunas <= 0)
        return true;
    QModelIndex atual = view->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    const int proxima = atual.isValid() && atual.column() + 1 < colunas ? atual.column() + 1 : 0;
    view->setCurrentIndex(view->model()->index(linha, proxima));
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
        Key = QChar();
        return;
    }
    if (regras.DeixaMemo && dynamic_cast<TCustomMemo *>(ativo))
        return;
    if (regras.DeixaGradePacote && VisaoDaGrade(ativo) && !EDBGrid(ativo))
        return;
    Key = QChar();
    if (!regras.IgnoraFalha) {
        form->SelectNext(ativo, true, true);
        return;
    }
    try {
        form->SelectNext(ativo, true, true);
    } catch (const Exception &) {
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
