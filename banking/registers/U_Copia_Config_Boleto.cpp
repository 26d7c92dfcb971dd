/*
 * Copies a bar-code layout to another bank through a modal dialog. Prepara comes first: it stores
 * the source layout's key and clears the result of an earlier copy. B_OKClick then checks the
 * destination and hands the key and the two insert queries to CopiaTipoCodBar. After mrOk,
 * NovoTipoCodBar holds what that call returned. The destination is kept only as text in the edit,
 * and CodigoDestino parses it whenever it is needed.
 */
#include "banking/registers/U_Copia_Config_Boleto.h"

#include "banking/registers/BancoRegras.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

ORLEX_HANDLERS(TF_Copia_Config_Boleto, ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(B_PesquisaBancoClick), ORLEX_HANDLER(Edit_BancoDestinoExit),
               ORLEX_HANDLER(Edit_BancoDestinoKeyDown))

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(TComponent *owner) : TFilter(owner)
{
    // CODIGO_BARRA_PADRAO is a literal 0 rather than a parameter, so the copy does not take over
    // the source layout's value.
    Q_InsereTipo = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_InsereTipo"),
        {
            QStringLiteral("INSERT /*PRG# 3467*/ INTO ORLEX_FIN.TIPO_CODBAR"),
            QStringLiteral("  (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)"),
            QStringLiteral("VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, 0)"),
        });
    Q_InsereCampo = orlex::frame::NovaConsulta(
        this, QStringLiteral("Q_InsereCampo"),
        {
            QStringLiteral("INSERT /*PRG# 3467*/ INTO ORLEX_FIN.CONFIG_BOLETO"),
            QStringLiteral("  (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,"),
            QStringLiteral("   DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)"),
            QStringLiteral(
                "VALUES (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :ORDEM,"),
            QStringLiteral("   :DESCRICAO, :NOME_CAMPO, :POSICAO, :TAMANHO, :TIPO)"),
        });
}

void TF_Copia_Config_Boleto::Prepara(const QVariant &codigoBanco, const QString &nomeBanco,
                                     const QVariant &idTipo, const QString &descricaoTipo)
{
    CodigoBancoOrigem = codigoBanco;
    IdTipoCodBar = idTipo;
    // Cleared so that, if the dialog is used again, a cancelled or failed copy does not show the
    // previous key.
    NovoTipoCodBar = QVariant();
    Edit_BancoOrigem->SetText(codigoBanco.toString() + QStringLiteral(" - ") + nomeBanco);
    Edit_TipoCodBar->SetText(idTipo.toString() + QStringLiteral(" - ") + descricaoTipo);
    Edit_BancoDestino->SetText(QString());
    Label_NomeBancoDestino->SetCaption(QString());
}

QVariant TF_Copia_Config_Boleto::CodigoDestino() const
{
    bool ok = false;
    // Spaces around the number are ignored: ' 12 ' gives 12, while '12a' or an empty text gives
    // Null.
    const qlonglong codigo = Edit_BancoDestino->Text().trimmed().toLongLong(&ok);
    return ok ? QVariant(codigo) : QVariant();
}

void TF_Copia_Config_Boleto::B_PesquisaBancoClick(TObject *)
{
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL()->Clear();
    F_PesquisaGlobal->Query->SQL()->Add(QStringLiteral(
        "SELECT /*PRG# 3467*/ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM ORLEX_FIN.BANCO"));
    F_PesquisaGlobal->Query->SQL()->Add(QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch"));
    F_PesquisaGlobal->Query->SQL()->Add(QStringLiteral(" ORDER BY NOME"));
    // Column 2, the bank code, is returned, as the destination edit takes the code and not the
    // name.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    if (escolha.isNull())
        return;
    Edit_BancoDestino->SetText(escolha.toString());
    Edit_BancoDestinoExit(Edit_BancoDestino);
}

void TF_Copia_Config_Boleto::Edit_BancoDestinoExit(TObject *)
{
    const QVariant codigo = CodigoDestino();
    QString nome;
    // Null and zero codes skip the lookup, and an unknown code finds nothing; in these cases the
    // name label is emptied.
    if (!codigo.isNull() && codigo.toLongLong() != 0)
        nome = PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("NOME"),
                              QStringLiteral("CODIGO_BANCO"), QString(), codigo)
                   .toString();
    Label_NomeBancoDestino->SetCaption(nome);
}

void TF_Copia_Config_Boleto::Edit_BancoDestinoKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        B_PesquisaBanco->Click();
}

void TF_Copia_Config_Boleto::B_OKClick(TObject *)
{
    const QVariant destino = CodigoDestino();
    // The bank is looked up again instead of relying on the name label, which is only a display.
    const bool existe =
        !destino.isNull() &&
        !PegaValorCampo(QStringLiteral("ORLEX_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"),
                        QStringLiteral("CODIGO_BANCO"), QString(), destino)
             .isNull();
    if (!existe) {
        orlex::ui::ShowMessageBox(
            QStringLiteral("Banco Destino informado (") + Edit_BancoDestino->Text() +
                QStringLiteral(") não encontrado !\nInforme um Banco válido!"),
            QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        return;
    }
    try {
        NovoTipoCodBar =
            orlex::banking::CopiaTipoCodBar(IdTipoCodBar, destino, Q_InsereTipo, Q_InsereCampo);
    } catch (const EAbort &) {
        // EAbort is the silent cancel exception, passed on without a message; its handler must
        // come before the one for Exception, which would catch it too.
        throw;
    } catch (const Exception &e) {
        orlex::ui::ShowMessageBox(
            QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") + e.Message(),
            QStringLiteral(".:: Advertência ::."), MB_OK | MB_ICONWARNING);
        // The modal result is not set, so the dialog stays open for another try.
        return;
    }
    SetModalResult(mrOk);
}
