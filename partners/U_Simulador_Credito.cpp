/*
 * Turns a requested value into the quantity of a crop it is worth at a base date, then that
 * quantity into hectares and kilograms, with the arithmetic done in SQL on orlex_agr.cultura.
 * Leaving the crop or the base date runs CalculaQuantidade, which fills the quantity and goes on
 * to CalculaConversao; leaving the quantity runs CalculaConversao alone, so a typed quantity is
 * converted as it stands. The steps pass their results on through the screen's fields.
 */
#include "partners/U_Simulador_Credito.h"

#include "frame/C_PesquisaGlobal5.h"
#include "frame/U_Funcoes.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

ORLEX_HANDLERS(TF_Simulador_Credito, ORLEX_HANDLER(FormShow), ORLEX_HANDLER(B_OKClick),
               ORLEX_HANDLER(edCulturaExit), ORLEX_HANDLER(edCulturaKeyDown),
               ORLEX_HANDLER(SpeedButton1Click), ORLEX_HANDLER(edDataBaseExit),
               ORLEX_HANDLER(edQuantidadeExit))

TF_Simulador_Credito *F_Simulador_Credito = nullptr;

void TF_Simulador_Credito::FormShow(TObject *)
{
    edValor->SetValue(valor);
    // The floor drops the time of day from the server's date and time: 45000.75 becomes 45000.
    edDataBase->SetDate(std::floor(PegaDataServidor()));
}

void TF_Simulador_Credito::SpeedButton1Click(TObject *)
{
    if (edCultura->CanFocus())
        edCultura->SetFocus();
    const QVariant codigo = F_PesquisaGlobal5->Open(
        QString::fromUtf8("SELECT codigo_cultura \"Código\", descricao \"Descrição\" FROM "
                          "orlex_agr.cultura"),
        1, 2, 1, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    edCultura->SetValue(codigo.toDouble());
    // The code was set by the program, not typed, so the exit handler is called here to refresh
    // the crop's name and the figures.
    edCulturaExit(edCultura);
}

void TF_Simulador_Credito::edCulturaKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        SpeedButton1->Click();
}

void TF_Simulador_Credito::edCulturaExit(TObject *)
{
    lbCultura->SetCaption(
        PegaValorCampo(QStringLiteral("orlex_agr.cultura"), QStringLiteral("descricao"),
                       QStringLiteral("codigo_cultura"), QString(), edCultura->Value())
            .toString());
    CalculaQuantidade();
}

void TF_Simulador_Credito::edDataBaseExit(TObject *)
{
    CalculaQuantidade();
}

void TF_Simulador_Credito::edQuantidadeExit(TObject *)
{
    CalculaConversao();
}

void TF_Simulador_Credito::CalculaQuantidade()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL()->SetText(QStringLiteral(
        "SELECT orlex_agr.pkg_cpr.converte_valor_unidade(id_cultura, :valor, :data_base)"
        " quantidade, codigo_unidade_medida\n"
        "  FROM orlex_agr.cultura\n"
        " WHERE codigo_cultura = :codigo_cultura"));
    q.ParamByName(QStringLiteral("valor"))->SetAsFloat(edValor->Value());
    q.ParamByName(QStringLiteral("data_base"))->SetAsDateTime(edDataBase->Date());
    q.ParamByName(QStringLiteral("codigo_cultura"))->SetAsFloat(edCultura->Value());
    q.Open();
    // A code that matches no crop gives quantity 0 and an empty unit, so the figures of the crop
    // chosen before do not stay on the screen.
    edQuantidade->SetValue(q.IsEmpty() ? 0
                                       : q.FieldByName(QStringLiteral("quantidade"))->AsFloat());
    lbUnidade->SetCaption(q.IsEmpty()
                              ? QString()
                              : q.FieldByName(QStringLiteral("codigo_unidade_medida"))->AsString());
    // Must follow the SetValue above, since the conversion reads edQuantidade and not this query.
    CalculaConversao();
    q.Close();
}

// DECODE's arguments are all evaluated before it chooses (on both engines), so the division is
// kept from a yield of 0 itself: such a crop gives 0 hectares, not a division error.
void TF_Simulador_Credito::CalculaConversao()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    // With a quantity of 1000, a yield of 60 and a factor of 60 this gives ROUND(16.67) = 17
    // hectares and 60000 kilograms.
    q.SQL()->SetText(QStringLiteral("SELECT ROUND(DECODE(media_produtividade_ha, 0, 0,"
                                    " :quantidade / NULLIF(media_produtividade_ha, 0)))"
                                    " Quantidade_HA,\n"
                                    "       (:quantidade * fator_conversao_kg) Quantidade_KG\n"
                                    "  FROM orlex_agr.cultura\n"
                                    " WHERE codigo_cultura = :codigo_cultura"));
    q.ParamByName(QStringLiteral("quantidade"))->SetAsFloat(edQuantidade->Value());
    q.ParamByName(QStringLiteral("codigo_cultura"))->SetAsFloat(edCultura->Value());
    q.Open();
    edQuantidadeHA->SetValue(
        q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("Quantidade_HA"))->AsFloat());
    edQuantidadeKG->SetValue(
        q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("Quantidade_KG"))->AsFloat());
    q.Close();
}

void TF_Simulador_Credito::B_OKClick(TObject *Sender)
{
    // FormShow only reads valor, so a dialog left without OK leaves the caller's amount as it was.
    valor = edValor->Value();
    SetModalResult(mrOk);
    TFilter::B_OKClick(Sender);
}
