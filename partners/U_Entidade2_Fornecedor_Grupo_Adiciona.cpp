/*
 * Asks for a family and a group, where zero stands for all of them, and links the matching groups
 * to CodigoFornecedor. The caller sets that supplier before the window is used, as both searches
 * and the linking depend on it. The group controls stay closed while the family is zero, so a
 * group is not given without its family. The change and exit handlers keep this state and the
 * names, and SpeedButton2Click turns the two codes into one call to Incluir, then refreshes the
 * register's list and lets the base class finish.
 */
#include "partners/U_Entidade2_Fornecedor_Grupo_Adiciona.h"

#include "frame/BaseFormKeys.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/U_Funcoes.h"
#include "partners/DadosFornecedorAbas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Entidade2_Fornecedor_Grupo_Adiciona, ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(SpeedButton2Click), ORLEX_HANDLER(EditKeyDown),
               ORLEX_HANDLER(edtFamiliaChange), ORLEX_HANDLER(edtFamiliaExit),
               ORLEX_HANDLER(edtGrupoExit), ORLEX_HANDLER(SpeedButton3Click),
               ORLEX_HANDLER(SpeedButton4Click))

TF_Entidade2_Fornecedor_Grupo_Adiciona *F_Entidade2_Fornecedor_Grupo_Adiciona = nullptr;

// The order is family, supplier, group. All three are doubles, so swapped arguments would still
// compile. A zero family or group widens the link: (12, supplier, 0) takes the whole of family 12.
void TF_Entidade2_Fornecedor_Grupo_Adiciona::Incluir(double codigo_familia,
                                                     double codigo_fornecedor, double codigo_grupo)
{
    orlex::partners::IncluiGruposFornecedor(codigo_familia, codigo_fornecedor, codigo_grupo);
}

// The edit, its search button and its colour change together, so a closed group also looks closed.
void TF_Entidade2_Fornecedor_Grupo_Adiciona::HabilitaGrupo(bool habilita)
{
    edtGrupo->SetEnabled(habilita);
    SpeedButton4->SetEnabled(habilita);
    edtGrupo->SetColor(habilita ? clWindow : clMenu);
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::FormShow(TObject *)
{
    // The opening state matches zero codes: no family, so no group can be picked, and both names
    // read as all.
    HabilitaGrupo(false);
    lblFamilia->SetCaption(QStringLiteral("<Todas>"));
    lblGrupo->SetCaption(QStringLiteral("<Todos>"));
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::EditKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    if (Sender == edtFamilia)
        SpeedButton3->Click();
    else if (Sender == edtGrupo)
        SpeedButton4->Click();
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::edtFamiliaChange(TObject *)
{
    // The change event can fire while the window is still being built, before these controls
    // exist.
    if (!edtGrupo || !lblFamilia)
        return;
    // While a code is being typed the name is not looked up: typing 12 passes through 1 and 12,
    // and the family's name is read once, on exit. Until then the caption shows the neutral text.
    if (edtFamilia->AsInteger() != 0) {
        HabilitaGrupo(true);
        lblFamilia->SetCaption(QStringLiteral("<Todas>"));
        return;
    }
    // With no family a group code would have no meaning, so it is cleared before its controls are
    // closed.
    edtGrupo->SetValue(0);
    lblGrupo->SetCaption(QStringLiteral("<Todos>"));
    lblFamilia->SetCaption(QStringLiteral("<Todas>"));
    HabilitaGrupo(false);
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::edtFamiliaExit(TObject *)
{
    // The one place where the family's name is read; the search calls it too.
    if (edtFamilia->AsInteger() != 0) {
        lblFamilia->SetCaption(
            PegaValorCampo(QStringLiteral("ORLEX_MAT.FAMILIA"), QStringLiteral("NOME"),
                           QStringLiteral("CODIGO_FAMILIA"), QString(), edtFamilia->AsInteger())
                .toString());
        return;
    }
    // The same reset as in the change handler, repeated for an exit with the code still at zero,
    // when no change may have happened.
    lblFamilia->SetCaption(QStringLiteral("<Todas>"));
    edtGrupo->SetValue(0);
    lblGrupo->SetCaption(QStringLiteral("<Todos>"));
    HabilitaGrupo(false);
    if (edtFamilia->CanFocus())
        edtFamilia->SetFocus();
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::edtGrupoExit(TObject *)
{
    if (edtGrupo->AsInteger() <= 0) {
        lblGrupo->SetCaption(QStringLiteral("<Todos>"));
        return;
    }
    // The family goes into the condition because the group is identified within it, so this reads
    // the family edit as it stands now.
    lblGrupo->SetCaption(
        PegaValorCampo(QStringLiteral("ORLEX_MAT.GRUPO"), QStringLiteral("NOME"),
                       QStringLiteral("CODIGO_GRUPO"),
                       QStringLiteral("CODIGO_FAMILIA = %1").arg(edtFamilia->AsInteger()),
                       edtGrupo->AsInteger())
            .toString());
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::SpeedButton3Click(TObject *)
{
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // The join gives a row for each open group, and DISTINCT folds them into one per family. A
    // family with groups 1 and 2 is still listed when just 1 is linked, and drops out once both
    // are. A null ATIVO counts as active.
    q->SQL()->SetText(QStringLiteral(
        "SELECT /*PRG # 7652*/ DISTINCT F.CODIGO_FAMILIA \"Código\", F.NOME \"Familia\""
        "  FROM ORLEX_MAT.FAMILIA F"
        "  JOIN ORLEX_MAT.GRUPO G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
        " WHERE NVL(G.ATIVO, 1) = 1"
        "   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.GRUPO_FORNECEDOR GF"
        "                    WHERE GF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
        "                      AND GF.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
        "                      AND GF.CODIGO_GRUPO = G.CODIGO_GRUPO)"
        " ORDER BY F.CODIGO_FAMILIA"));
    q->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CodigoFornecedor);
    // The code comes first in this list, so the result is column 1.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    edtFamilia->SetValue(double(qint64(escolha.toDouble())));
    // Runs after SetValue, whose change handler puts the neutral text in the caption; in the other
    // order the name would be overwritten.
    edtFamiliaExit(edtFamilia);
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::SpeedButton4Click(TObject *)
{
    // The list below is bound to one family, so a search without one stops here.
    if (edtFamilia->AsInteger() <= 0) {
        Application->MessageBox(QStringLiteral("O código da família não é válido."),
                                QStringLiteral("Mensagem"), MB_OK | MB_ICONINFORMATION);
        if (edtFamilia->CanFocus())
            edtFamilia->SetFocus();
        return;
    }
    TQuery *q = F_PesquisaGlobal->Query;
    q->Close();
    // The same rule as the family search, active and not yet linked to this supplier, now within
    // the chosen family.
    q->SQL()->SetText(
        QStringLiteral("SELECT /*PRG # 7652*/ G.CODIGO_GRUPO \"Código\", G.NOME \"Grupo\""
                       "  FROM ORLEX_MAT.GRUPO G"
                       " WHERE G.CODIGO_FAMILIA = :CODIGO_FAMILIA AND NVL(G.ATIVO, 1) = 1"
                       "   AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.GRUPO_FORNECEDOR GF"
                       "                    WHERE GF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"
                       "                      AND GF.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
                       "                      AND GF.CODIGO_GRUPO = G.CODIGO_GRUPO)"
                       " ORDER BY G.CODIGO_GRUPO, G.CODIGO_FAMILIA"));
    q->ParamByName(QStringLiteral("CODIGO_FAMILIA"))->SetAsFloat(edtFamilia->AsInteger());
    q->ParamByName(QStringLiteral("CODIGO_FORNECEDOR"))->SetAsFloat(CodigoFornecedor);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    edtGrupo->SetValue(double(qint64(escolha.toDouble())));
    edtGrupoExit(edtGrupo);
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::SpeedButton2Click(TObject *Sender)
{
    // 1. The active control's exit runs first.
    orlex::frame::TiraFoco(this);
    // Read after the focus has left, so that a code just typed is counted and the family's name in
    // the question below is up to date.
    const int familia = edtFamilia->AsInteger();
    const int grupo = edtGrupo->AsInteger();
    // 2. to 4.
    if (familia > 0 && grupo > 0) {
        // A single group is linked without a question; the two wider choices ask first, as they
        // may add many links.
        Incluir(familia, CodigoFornecedor, grupo);
    } else if (familia == 0 && grupo == 0) {
        if (MessageDlg(QStringLiteral("Deseja incluir todas as familias e grupos ?"), mtInformation,
                       {mbYes, mbNo}, 0) == mrYes)
            Incluir(0, CodigoFornecedor, 0);
    } else if (familia > 0 && grupo == 0) {
        if (MessageDlg(QStringLiteral("Deseja incluir todos os registros da familia \"%1\" ?")
                           .arg(lblFamilia->Caption()),
                       mtInformation, {mbYes, mbNo}, 0) == mrYes)
            Incluir(familia, CodigoFornecedor, 0);
    }
    // 5.
    if (AtualizaGrupos)
        AtualizaGrupos();
    // Reached after a "No" as well, so the list is refreshed and the base handler runs even when
    // nothing was linked. An exception from Incluir skips both.
    TFilter5::SpeedButton2Click(Sender);
}
