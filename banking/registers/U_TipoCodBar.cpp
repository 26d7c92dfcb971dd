/*
 * Edits a bar-code layout together with its field rows. MainTable holds the layout and
 * Q_Config_Boleto its fields, read from a view and written to the table through UPD_Config_Boleto.
 * ChamaCadastroConfigBoleto passes the query to F_Config_Boleto for the actual edit; on the way
 * the AfterInsert handler fills a new row's keys and the BeforePost handler refuses a bad column
 * name. FormCreate must run before the field buttons are used, as it creates that window.
 */
#include "banking/registers/U_TipoCodBar.h"

#include "banking/registers/BancoRegras.h"
#include "banking/registers/U_Config_Boleto.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_TipoCodBar, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(ChamaCadastroConfigBoleto))

TF_TipoCodBar::TF_TipoCodBar(TComponent *owner) : TF_DetailGrid2(owner)
{
    Q_Config_Boleto = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_Config_Boleto"),
        {
            QStringLiteral("SELECT /*PRG# 3467*/ C.* FROM ORLEX_FIN.V_CONFIG_BOLETO C"),
            QStringLiteral(" WHERE C.ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
            QStringLiteral(" ORDER BY C.TIPO, C.ORDEM"),
        });
    // Posted rows stay in the cache until the updates are applied. The statements below apply
    // them, since the query selects from a view while the rows are written to CONFIG_BOLETO.
    Q_Config_Boleto->SetCachedUpdates(true);
    UPD_Config_Boleto = new TUpdateSQL(this);
    UPD_Config_Boleto->SetName(QStringLiteral("UPD_Config_Boleto"));
    UPD_Config_Boleto->InsertSQL()->SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO ORLEX_FIN.CONFIG_BOLETO\n"
        "  (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO,\n"
        "   POSICAO, TAMANHO, TIPO)\n"
        "VALUES (:SEQUENCIAL_CONFIG_BOLETO, :CODIGO_BANCO, :ID_TIPO_CODBAR, :ORDEM, :DESCRICAO,\n"
        "   :NOME_CAMPO, :POSICAO, :TAMANHO, :TIPO)"));
    // The OLD_ parameter carries the key as it was read, so the row is still found if the key
    // itself changes in the same update.
    UPD_Config_Boleto->ModifySQL()->SetText(QStringLiteral(
        "UPDATE /*PRG# 3467*/ ORLEX_FIN.CONFIG_BOLETO\n"
        "   SET SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO = "
        ":CODIGO_BANCO,\n"
        "       ID_TIPO_CODBAR = :ID_TIPO_CODBAR, ORDEM = :ORDEM, DESCRICAO = :DESCRICAO,\n"
        "       NOME_CAMPO = :NOME_CAMPO, POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO\n"
        " WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
    UPD_Config_Boleto->DeleteSQL()->SetText(
        QStringLiteral("DELETE /*PRG# 3467*/ FROM ORLEX_FIN.CONFIG_BOLETO\n"
                       " WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
    Q_Config_Boleto->SetUpdateObject(UPD_Config_Boleto);
    Q_Config_Boleto->AfterInsert = [this](TDataSet *d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto->BeforePost = [this](TDataSet *d) { Q_Config_BoletoBeforePost(d); };
    DS_Config_Boleto = new TDataSource(this);
    DS_Config_Boleto->SetName(QStringLiteral("DS_Config_Boleto"));
    DS_Config_Boleto->SetDataSet(Q_Config_Boleto);
}

void TF_TipoCodBar::FormCreate(TObject *Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    F_Config_Boleto = TF_Config_Boleto::Create(this);
}

void TF_TipoCodBar::FormShow(TObject *Sender)
{
    FirstTabField = DBEdit_Descricao;
    TF_DetailGrid2::FormShow(Sender);
    AbreCampos();
}

void TF_TipoCodBar::AbreCampos()
{
    Q_Config_Boleto->Close();
    // With no MainTable the parameter is Null, and as a comparison with Null is never true in SQL,
    // the list opens empty.
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))
        ->SetValue(MainTable ? MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value()
                             : QVariant());
    Q_Config_Boleto->Open();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(TObject *Sender)
{
    const bool emEdicao = MainTable->State() == dsEdit || MainTable->State() == dsInsert;
    if (Sender == B_Exclui) {
        if (Q_Config_Boleto->IsEmpty())
            return;
        F_Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
        // A deletion also puts a browsed layout into edit state, then returns without the reload
        // done for the other buttons.
        if (MainTable->State() == dsBrowse)
            MainTable->Edit();
        return;
    }
    if (emEdicao) {
        // Grava runs for a layout already under edit before its fields are touched; Edit follows,
        // so both branches ask for edit state before the field window opens.
        Grava();
        MainTable->Edit();
    } else {
        MainTable->Edit();
    }
    // Taken before the field window opens, as AbreCampos rereads the rows and loses the position.
    // After an addition the list goes back to the row that was current before, not to the new one.
    const QVariant atual =
        Q_Config_Boleto->IsEmpty()
            ? QVariant()
            : Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->Value();
    if (Sender == B_Adiciona)
        F_Config_Boleto->NovoRegistro(Q_Config_Boleto);
    else if (!Q_Config_Boleto->IsEmpty())
        F_Config_Boleto->AlteraRegistro(Q_Config_Boleto);
    AbreCampos();
    if (!atual.isNull())
        Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

void TF_TipoCodBar::Q_Config_BoletoAfterInsert(TDataSet *DataSet)
{
    // The layout's key is both the new row's parent key and the input from which ProximaOrdemCampo
    // gives the next ORDEM.
    const QVariant tipo = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    DataSet->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
        ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CONFIG_BOLETO")));
    DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(tipo);
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))
        ->SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    DataSet->FieldByName(QStringLiteral("TIPO"))->SetAsInteger(0);
    DataSet->FieldByName(QStringLiteral("ORDEM"))
        ->SetAsInteger(orlex::banking::ProximaOrdemCampo(tipo));
}

void TF_TipoCodBar::Q_Config_BoletoBeforePost(TDataSet *DataSet)
{
    if (!orlex::banking::CampoDaModalidade(
            DataSet->FieldByName(QStringLiteral("NOME_CAMPO"))->AsString())) {
        MessageDlg(QStringLiteral("Nome de Campo Inválido!"), mtError, {mbOK}, 0);
        // Abort raises the silent EAbort, which stops the post with no second message; without it
        // the row would be posted after the warning.
        Abort();
    }
}
