/*
 * Edits one plot row in MainTable and keeps a description beside the codes of its area unit, crops
 * and varieties. A search button or F3 leads to PesquisaCodigo, which puts the chosen code in the
 * row and then runs that edit's exit handler. The exit handler has DescricaoDoCodigo look the code
 * up and write the description field. Leaving the edit by hand runs the same handler, so typed and
 * searched codes are described alike.
 */
#include "partners/U_PropriedadeRuralTalhaoDetalhe.h"

#include "partners/U_PropriedadeRuralDetalhe.h"

using namespace orlex::partners;

ORLEX_HANDLERS(TF_PropriedadeRuralTalhaoDetalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(sbUnidadeAreaClick), ORLEX_HANDLER(sbCulturaAnteriorClick),
               ORLEX_HANDLER(sbCulturaAtualClick), ORLEX_HANDLER(sbVariedadeAnteriorClick),
               ORLEX_HANDLER(sbVariedadeAtualClick), ORLEX_HANDLER(dbeUnidadeAreaExit),
               ORLEX_HANDLER(dbeCulturaAnteriorExit), ORLEX_HANDLER(dbeCulturaAtualExit),
               ORLEX_HANDLER(dbeVariedadeAnteriorExit), ORLEX_HANDLER(dbeVariedadeAtualExit),
               ORLEX_HANDLER(CodigoKeyDown))

TF_PropriedadeRuralTalhaoDetalhe *F_PropriedadeRuralTalhaoDetalhe = nullptr;

void TF_PropriedadeRuralTalhaoDetalhe::FormShow(TObject *Sender)
{
    FirstTabField = dbeNome;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_PropriedadeRuralTalhaoDetalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // Sender picks the row of this table. A new code edit needs a row here too, or F3 does nothing
    // in it.
    const std::pair<TObject *, TSpeedButton *> botoes[] = {
        {dbeUnidadeArea, sbUnidadeArea},
        {dbeCulturaAnterior, sbCulturaAnterior},
        {dbeCulturaAtual, sbCulturaAtual},
        {dbeVariedadeAnterior, sbVariedadeAnterior},
        {dbeVariedadeAtual, sbVariedadeAtual}};
    // Click runs the button's own handler, so the key and the mouse share one path.
    for (const auto &[edit, botao] : botoes)
        if (Sender == edit)
            botao->Click();
}

void TF_PropriedadeRuralTalhaoDetalhe::sbUnidadeAreaClick(TObject *)
{
    dbeUnidadeArea->SetFocus();
    // The search writes the dataset field, not the edit, so the exit handler is passed along to
    // bring the description up to date. A cancelled search leaves both as they were.
    PesquisaCodigo(MainTable, "Unidade Área", PesquisaUnidade(), 2, 1, 1, false,
                   QStringLiteral("Unidade Medida"),
                   [this] { dbeUnidadeAreaExit(dbeUnidadeArea); });
}

void TF_PropriedadeRuralTalhaoDetalhe::sbCulturaAnteriorClick(TObject *)
{
    dbeCulturaAnterior->SetFocus();
    PesquisaCodigo(MainTable, "Cultura Anterior", PesquisaCultura(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"),
                   [this] { dbeCulturaAnteriorExit(dbeCulturaAnterior); });
}

void TF_PropriedadeRuralTalhaoDetalhe::sbCulturaAtualClick(TObject *)
{
    dbeCulturaAtual->SetFocus();
    // Same search as for the previous crop; only the receiving field and the exit handler differ,
    // so the two crops stay independent.
    PesquisaCodigo(MainTable, "Cultura Atual", PesquisaCultura(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"),
                   [this] { dbeCulturaAtualExit(dbeCulturaAtual); });
}

void TF_PropriedadeRuralTalhaoDetalhe::sbVariedadeAnteriorClick(TObject *)
{
    dbeVariedadeAnterior->SetFocus();
    PesquisaCodigo(MainTable, "Variedade Anterior", PesquisaVariedade(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"),
                   [this] { dbeVariedadeAnteriorExit(dbeVariedadeAnterior); });
}

void TF_PropriedadeRuralTalhaoDetalhe::sbVariedadeAtualClick(TObject *)
{
    dbeVariedadeAtual->SetFocus();
    PesquisaCodigo(MainTable, "Variedade Atual", PesquisaVariedade(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"),
                   [this] { dbeVariedadeAtualExit(dbeVariedadeAtual); });
}

void TF_PropriedadeRuralTalhaoDetalhe::dbeUnidadeAreaExit(TObject *)
{
    // A cleared code also clears the description, so no text of the former unit stays in the row.
    DescricaoDoCodigo(MainTable, "Unidade Área", "Desc Unidade Área",
                      QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
}

void TF_PropriedadeRuralTalhaoDetalhe::dbeCulturaAnteriorExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Cultura Anterior", "Descrição Cultura Anterior",
                      QStringLiteral("ORLEX_AGR.CULTURA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_CULTURA"));
}

void TF_PropriedadeRuralTalhaoDetalhe::dbeCulturaAtualExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Cultura Atual", "Descrição Cultura Atual",
                      QStringLiteral("ORLEX_AGR.CULTURA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_CULTURA"));
}

void TF_PropriedadeRuralTalhaoDetalhe::dbeVariedadeAnteriorExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Variedade Anterior", "Descrição Variedade Anterior",
                      QStringLiteral("ORLEX_AGR.VARIEDADE"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_VARIEDADE"));
}

void TF_PropriedadeRuralTalhaoDetalhe::dbeVariedadeAtualExit(TObject *)
{
    // Both varieties are looked up in one table. The two field names must match those of MainTable
    // exactly, accents included.
    DescricaoDoCodigo(MainTable, "Variedade Atual", "Descrição Variedade Atual",
                      QStringLiteral("ORLEX_AGR.VARIEDADE"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_VARIEDADE"));
}
