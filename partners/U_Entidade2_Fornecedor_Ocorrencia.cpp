#include "partners/U_Entidade2_Fornecedor_Ocorrencia.h"

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_Ocorrencia, ORLEX_HANDLER(FormCreate),
               ORLEX_HANDLER(FormShow))

void TF_Entidade2_Fornecedor_Ocorrencia::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    // The row is a piece of the partner window's open transaction: saved and deleted inside
    // it, never committing it.
    FimEscrita = orlex::frame::TFimEscrita::NoTrabalhoAberto;
}

void TF_Entidade2_Fornecedor_Ocorrencia::Liga(TDataSource *dsOcorrencia)
{
    for (TDBEdit *e : {dbeNumero, dbeCriacao, dbeData, dbeBaixado, dbeDataLeitura})
        e->SetDataSource(dsOcorrencia);
    dbmHistorico->SetDataSource(dsOcorrencia);
}

void TF_Entidade2_Fornecedor_Ocorrencia::FormShow(TObject *Sender)
{
    FirstTabField = dbmHistorico;
    dbmHistorico->SetEnabled(true);
    TF_DetailGrid2::FormShow(Sender);
    if (MainTable &&
        !MainTable->FieldByName(QStringLiteral("USUARIO_LEITURA"))->AsString().trimmed().isEmpty())
        dbmHistorico->SetEnabled(false);
}
