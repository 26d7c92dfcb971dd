/*
 * Edits one comment of the owner's list, with two check boxes deciding whether its date and its
 * situation can be entered. On show, the boxes are derived from the row: a filled column ticks its
 * box and enables its control. From then on the click handlers carry the state from box to
 * control. They differ when a box is cleared, because the situation is removed from the row while
 * the date is left there.
 */
#include "receivables/U_Acompanhamento_Titulo_Receber.h"

#include "frame/Consultas.h"
#include "platform/db/Fields.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

ORLEX_HANDLERS(TF_Acompanhamento_Titulo_Receber, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(cbProxAcompanhamentoClick),
               ORLEX_HANDLER(chkModificarSituacaoCobrancaClick))

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(TComponent *owner)
    : TF_DetailGrid5(owner)
{
    Ds_Comentario = new TDataSource(this);
    Ds_Comentario->SetName(QStringLiteral("Ds_Comentario"));
    // The comments belong to the title detail, so the source is linked just when that detail is
    // the owner; with another owner it stays without a data set.
    if (auto *detalhe = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe *>(owner))
        Ds_Comentario->SetDataSet(detalhe->Q_Comentario);
    qrySituacaoCobranca =
        orlex::frame::NovaConsulta(this, "qrySituacaoCobranca",
                                   {QStringLiteral("SELECT ID_SITUACAO_COBRANCA, DESCRICAO"),
                                    QStringLiteral("  FROM ORLEX_FIN.SITUACAO_COBRANCA"),
                                    QStringLiteral(" ORDER BY DESCRICAO")});
    DS_SituacaoCobranca = new TDataSource(this);
    DS_SituacaoCobranca->SetName(QStringLiteral("DS_SituacaoCobranca"));
    DS_SituacaoCobranca->SetDataSet(qrySituacaoCobranca);
}

void TF_Acompanhamento_Titulo_Receber::Habilita(TWinControl *controle, bool habilita)
{
    controle->SetEnabled(habilita);
    controle->SetColor(habilita ? clWindow : clBtnFace);
}

void TF_Acompanhamento_Titulo_Receber::FormShow(TObject *Sender)
{
    // Set before the base's FormShow runs, so that the base already finds the first field.
    FirstTabField = DBRichEdit1;
    TF_DetailGrid5::FormShow(Sender);
    // Closed and opened again at each show, so situations registered since the last one appear in
    // the lookup.
    qrySituacaoCobranca->Close();
    qrySituacaoCobranca->Open();
    const bool data =
        MainTable && !MainTable->FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA"))->IsNull();
    const bool situacao =
        MainTable && !MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))->IsNull();
    cbProxAcompanhamento->SetChecked(data);
    Habilita(DBEDATA_PROX_OCORRENCIA, data);
    chkModificarSituacaoCobranca->SetChecked(situacao);
    Habilita(dblcbSituacaoCobranca, situacao);
}

// The date follows the box; a date already entered stays when the box is cleared.
void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick(TObject *)
{
    Habilita(DBEDATA_PROX_OCORRENCIA, cbProxAcompanhamento->Checked());
}

// The situation follows the box; clearing it stores the comment without a situation.
void TF_Acompanhamento_Titulo_Receber::chkModificarSituacaoCobrancaClick(TObject *)
{
    const bool marcado = chkModificarSituacaoCobranca->Checked();
    Habilita(dblcbSituacaoCobranca, marcado);
    // A field can be changed just while its data set is in edit or insert; in browse state the
    // Clear would raise an error.
    if (!marcado && MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert))
        MainTable->FieldByName(QStringLiteral("ID_SITUACAO_COBRANCA"))->Clear();
}
