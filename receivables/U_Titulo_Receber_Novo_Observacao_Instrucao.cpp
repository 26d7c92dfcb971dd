/*
 * Ties a memo window to the instruction dataset of the title detail that owns it, and sets the
 * memo's scroll bar from the length of the remark whenever FormShow runs.
 */
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include "platform/db/Fields.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

ORLEX_HANDLERS(TF_Titulo_Receber_Novo_Observacao_Instrucao, ORLEX_HANDLER(FormShow))

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(
    TComponent *owner)
    : TFilter(owner)
{
    DSQ_Instrucao_Titulo = new TDataSource(this);
    DSQ_Instrucao_Titulo->SetName(QStringLiteral("DSQ_Instrucao_Titulo"));
    // With another kind of owner no dataset is attached, and FormShow then takes the length as 0.
    if (auto *detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(owner))
        DSQ_Instrucao_Titulo->SetDataSet(detalhe->Q_Instrucao);
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(TObject *)
{
    TDataSet *d = DSQ_Instrucao_Titulo->DataSet();
    const int tamanho =
        d && d->Active() ? d->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().size() : 0;
    DBMemo1->SetScrollBars(tamanho > 500 ? ssVertical : ssNone);
}
