/*
 * Runs the window for one field row of a bar-code layout. A column name is typed or picked in the
 * global search; both ways reach DBEdit_CampoExit, which checks it and may copy it into the
 * description.
 */
#include "banking/registers/U_Config_Boleto.h"

#include "banking/registers/BancoRegras.h"
#include "frame/C_PesquisaGlobal.h"
#include "platform/db/Fields.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Config_Boleto, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_PesquisaCampoClick),
               ORLEX_HANDLER(DBEdit_CampoExit), ORLEX_HANDLER(DBEdit_CampoKeyDown))

void TF_Config_Boleto::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit_Campo;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Config_Boleto::B_PesquisaCampoClick(TObject *)
{
    if (!MainTable || !F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL()->Clear();
    F_PesquisaGlobal->Query->SQL()->Add(
        QStringLiteral("SELECT /*PRG# 3467*/ COLUMN_NAME \"Nome do Campo\" FROM ALL_TAB_COLUMNS"));
    F_PesquisaGlobal->Query->SQL()->Add(
        QStringLiteral(" WHERE OWNER = 'ORLEX_FIN' AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'"));
    F_PesquisaGlobal->Query->SQL()->Add(QStringLiteral(" ORDER BY COLUMN_NAME"));
    // This list has a single column and no :WordSearch parameter, hence ResultField 1 and
    // WordSearch false.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    if (MainTable->State() != dsEdit && MainTable->State() != dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->SetValue(escolha);
    DBEdit_CampoExit(DBEdit_Campo);
}

void TF_Config_Boleto::DBEdit_CampoExit(TObject *)
{
    if (!MainTable)
        return;
    const QString campo = MainTable->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString();
    if (campo.trimmed().isEmpty())
        return;
    if (!orlex::banking::CampoDaModalidade(campo)) {
        // This only warns: the value stays and the focus is not moved. TF_TipoCodBar checks the
        // name again before a post and stops the post there.
        MessageDlg(QStringLiteral("Nome de Campo Inválido!"), mtError, {mbOK}, 0);
        return;
    }
    TField *descricao = MainTable->FieldByName(QStringLiteral("DESCRICAO"));
    // The column name becomes the description only on a new row whose description is blank, so a
    // text already entered is kept.
    if (MainTable->State() == dsInsert && descricao->AsString().isEmpty())
        descricao->SetAsString(campo);
}

void TF_Config_Boleto::DBEdit_CampoKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        B_PesquisaCampo->Click();
}
