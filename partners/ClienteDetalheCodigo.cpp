/*
 * Guards the closing of a record window whose row is in edit, and fills that row's code from the
 * shared global search. Both paths rest on the same test of the data set's state, which is false
 * for a null table.
 */
#include "partners/ClienteDetalheCodigo.h"

#include "frame/C_PesquisaGlobal.h"
#include "platform/ui/Dialogs.h"

namespace orlex::partners {

namespace ClienteDetalheCodigo {
bool EmEdicao(const TDataSet *tabela)
{
    return tabela && (tabela->State() == dsEdit || tabela->State() == dsInsert);
}
} // namespace ClienteDetalheCodigo

void PerguntaGravarDetalhe(TF_DetailGrid2 &janela, bool &CanClose)
{
    if (!ClienteDetalheCodigo::EmEdicao(janela.MainTable))
        return;
    switch (Application->MessageBox(QStringLiteral("Deseja gravar os dados?"),
                                    QStringLiteral("Mensagem"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        janela.Grava();
        break;
    case IDCANCEL:
        CanClose = false;
        break;
    // "Não" leaves CanClose as it came and the row still in edit.
    default:
        break;
    }
}

bool EscolheCodigoDetalhe(TF_DetailGrid2 &janela, const QString &sql, const QString &campo)
{
    TQuery *q = F_PesquisaGlobal->Query;
    // The search window's query is reused by each call, so it is closed before its SQL is
    // replaced.
    q->Close();
    q->SQL()->SetText(sql);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    TQuery *tabela = janela.MainTable;
    if (escolha.isNull() || !tabela)
        return false;
    if (!ClienteDetalheCodigo::EmEdicao(tabela))
        tabela->Edit();
    tabela->FieldByName(campo)->SetValue(escolha);
    return true;
}

} // namespace orlex::partners
