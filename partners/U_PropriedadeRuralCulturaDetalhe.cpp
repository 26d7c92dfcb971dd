/*
 * Turns the codes of one crop row into the descriptions shown beside them. Each of the four code
 * edits has two handlers: its search button writes the chosen code into MainTable and then runs
 * the exit handler, which fills the description field. F3 in an edit clicks its button, so a typed
 * code and a searched one end in the same exit handler. The row's list, its statements and the
 * lookup helpers come from the property window, which also creates this window and binds its
 * controls.
 */
#include "partners/U_PropriedadeRuralCulturaDetalhe.h"

#include "partners/U_PropriedadeRuralDetalhe.h"

using namespace orlex::partners;

ORLEX_HANDLERS(TF_PropriedadeRuralCulturaDetalhe, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(sbCulturaClick), ORLEX_HANDLER(sbVariedadeClick),
               ORLEX_HANDLER(sbUnidadePlantioClick), ORLEX_HANDLER(sbUnidadeProdutividadeClick),
               ORLEX_HANDLER(dbeCulturaExit), ORLEX_HANDLER(dbeVariedadeExit),
               ORLEX_HANDLER(dbeUnidadePlantioExit), ORLEX_HANDLER(dbeUnidadeProdutividadeExit),
               ORLEX_HANDLER(CodigoKeyDown))

TF_PropriedadeRuralCulturaDetalhe *F_PropriedadeRuralCulturaDetalhe = nullptr;

void TF_PropriedadeRuralCulturaDetalhe::FormShow(TObject *Sender)
{
    // Set ahead of the base's show, so that it is already in place when that runs.
    FirstTabField = dbeCultura;
    TF_DetailGrid5::FormShow(Sender);
}

void TF_PropriedadeRuralCulturaDetalhe::CodigoKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    if (Sender == dbeCultura)
        sbCultura->Click();
    else if (Sender == dbeVariedade)
        sbVariedade->Click();
    else if (Sender == dbeUnidadePlantio)
        sbUnidadePlantio->Click();
    else if (Sender == dbeUnidadeProdutividade)
        sbUnidadeProdutividade->Click();
}

void TF_PropriedadeRuralCulturaDetalhe::sbCulturaClick(TObject *)
{
    dbeCultura->SetFocus();
    // The 2 is the place of the code in PesquisaCultura, which lists the description first. The
    // exit handler is passed along because a value set by program must bring its description with
    // it.
    PesquisaCodigo(MainTable, "Cultura", PesquisaCultura(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"), [this] { dbeCulturaExit(dbeCultura); });
}

void TF_PropriedadeRuralCulturaDetalhe::sbVariedadeClick(TObject *)
{
    dbeVariedade->SetFocus();
    PesquisaCodigo(MainTable, "Variedade", PesquisaVariedade(), 2, 1, 1, false,
                   QString::fromUtf8("Descrição"), [this] { dbeVariedadeExit(dbeVariedade); });
}

void TF_PropriedadeRuralCulturaDetalhe::sbUnidadePlantioClick(TObject *)
{
    dbeUnidadePlantio->SetFocus();
    PesquisaCodigo(MainTable, "Unidade Plantio", PesquisaUnidade(), 2, 1, 1, false,
                   QStringLiteral("Unidade Medida"),
                   [this] { dbeUnidadePlantioExit(dbeUnidadePlantio); });
}

void TF_PropriedadeRuralCulturaDetalhe::sbUnidadeProdutividadeClick(TObject *)
{
    dbeUnidadeProdutividade->SetFocus();
    PesquisaCodigo(MainTable, "Unidade Produtividade", PesquisaUnidade(), 2, 1, 1, false,
                   QStringLiteral("Unidade Medida"),
                   [this] { dbeUnidadeProdutividadeExit(dbeUnidadeProdutividade); });
}

void TF_PropriedadeRuralCulturaDetalhe::dbeCulturaExit(TObject *)
{
    // Does nothing while MainTable is only being browsed; a blank code clears the description.
    DescricaoDoCodigo(MainTable, "Cultura", "Descrição Cultura",
                      QStringLiteral("ORLEX_AGR.CULTURA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_CULTURA"));
}

void TF_PropriedadeRuralCulturaDetalhe::dbeVariedadeExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Variedade", "Descrição Variedade",
                      QStringLiteral("ORLEX_AGR.VARIEDADE"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_VARIEDADE"));
}

void TF_PropriedadeRuralCulturaDetalhe::dbeUnidadePlantioExit(TObject *)
{
    // Both units of the row are looked up in the same table; only the pair of fields differs from
    // dbeUnidadeProdutividadeExit.
    DescricaoDoCodigo(MainTable, "Unidade Plantio", "Desc Unidade Plantio",
                      QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
}

void TF_PropriedadeRuralCulturaDetalhe::dbeUnidadeProdutividadeExit(TObject *)
{
    DescricaoDoCodigo(MainTable, "Unidade Produtividade", "Desc Unidade Produtividade",
                      QStringLiteral("ORLEX_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
}
