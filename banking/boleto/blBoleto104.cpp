/*
 * Turns the general layout into the page of bank 104 by editing what the base constructor has
 * built. In three bands it removes the CIP box, redraws the rules of the currency row and changes
 * captions; then it rearranges the payer's receipt and the compensation head. It has to happen in
 * the constructor, because the first filling records the layout that later fillings start from.
 */
#include "banking/boleto/blBoleto104.h"

#include <cmath>

namespace {

// The vertical rule of the band at x that starts at y.
TQRShape *RegraVertical(TQRCustomBand *ABanda, double AX, double AY)
{
    for (int i = 0; i < ABanda->PrintableCount(); ++i) {
        auto *linha = dynamic_cast<TQRShape *>(ABanda->Printables(i));
        // Linha centres its one-unit box on x, so the centre is compared and not the left edge:
        // the rule at 96 has Left 95.5. The tolerance absorbs floating-point rounding.
        if (linha && linha->Shape() == qrsVertLine &&
            std::abs(linha->Left() + linha->Width() / 2 - AX) < 0.01 &&
            std::abs(linha->Top() - AY) < 0.01)
            return linha;
    }
    // Remove accepts null, but the SetHeight call below does not, so the rule at 125 must exist in
    // the grid.
    return nullptr;
}

} // namespace

TBoleto104::TBoleto104(TComponent *AOwner) : TBoleto(AOwner, TVariante::Banco104)
{
    // Dy repeats the shift MontaRegistro gives its grid; with -4 the rule sought at 109 is found
    // at 105.
    const struct {
        TFaixaBoleto::TTipo Tipo;
        const char *Sufixo;
        double Dy;
    } faixas[] = {{TFaixaBoleto::Recibo, "", 0},
                  {TFaixaBoleto::Registro, "2", -4},
                  {TFaixaBoleto::Compensacao, "3", 0}};
    for (const auto &faixa : faixas) {
        TFaixaBoleto &f = Faixa(faixa.Tipo);
        const QString s = QString::fromLatin1(faixa.Sufixo);
        auto rotulo = [&](const char *nome) -> TQRLabel * {
            return Componente<TQRLabel>(QString::fromLatin1(nome) + s);
        };
        // The logo in front of the name label.
        for (auto &logo : f.Logos)
            logo.second->BringToFront();
        // Five boxes in the currency row: no CIP box.
        Remove(rotulo("lblCIP"));
        // Also clears f.CIP, so the filling skips the label.
        Remove(f.CIP);
        Remove(RegraVertical(f.Banda, 96, 109 + faixa.Dy));
        Remove(RegraVertical(f.Banda, 180, 109 + faixa.Dy));
        // The rule ran from 85 to 133 through two rows; cut to 24, it ends at 109, where the
        // currency row starts.
        RegraVertical(f.Banda, 125, 85 + faixa.Dy)->SetHeight(24);
        Linha(f.Banda, 110, 109 + faixa.Dy, 110, 133 + faixa.Dy);
        Linha(f.Banda, 170, 109 + faixa.Dy, 170, 133 + faixa.Dy);
        rotulo("lblCarteira")->SetLeft(113);
        f.Carteira->SetBounds(113, f.Carteira->Top(), 53, f.Carteira->Height());
        rotulo("lblEspecieMoeda")->SetBounds(172, rotulo("lblEspecieMoeda")->Top(), 55, 9);
        rotulo("lblEspecieMoeda")->SetCaption(QStringLiteral("Espécie Moeda"));
        f.EspecieMoeda->SetBounds(172, f.EspecieMoeda->Top(), 55, f.EspecieMoeda->Height());
        rotulo("lblQuantidadeMoeda")->SetCaption(QStringLiteral("Quantidade Moeda "));
        rotulo("lblValorMoeda")->SetCaption(QStringLiteral("xValor"));
        // The bank's captions.
        rotulo("lblDescontoAbatimento")->SetCaption(QStringLiteral("(-) Desconto"));
        rotulo("lblOutrasDeducoes")->SetCaption(QStringLiteral("(-) Outras Deduções/Abatimentos"));
        rotulo("lblMoraMulta")->SetCaption(QStringLiteral("(+) Mora/Multa/Juros"));
    }

    // The payer's receipt: a small title, the digitable line and the bank's service numbers.
    TFaixaBoleto &recibo = Faixa(TFaixaBoleto::Recibo);
    recibo.Banda->SetHeight(390);
    recibo.LblReciboSacado->SetBounds(581, 1, 125, 12);
    orlex::banking::AlturaFonte(recibo.LblReciboSacado, 11);
    Remove(recibo.LblReciboPagador);
    // Must come before the new label is stored in the field, or the old one would stay on the
    // page.
    Remove(recibo.LinhaDigitavel);
    txtLinhaDigitavel4 = Rotulo(recibo.Banda, QStringLiteral("txtLinhaDigitavel4"), 224, 16, 481,
                                18, 16, QString(), taCenter);
    recibo.LinhaDigitavel = txtLinhaDigitavel4;
    QRMemo1 = new TQRMemo(this);
    QRMemo1->SetName(QStringLiteral("QRMemo1"));
    QRMemo1->SetParent(recibo.Banda);
    QRMemo1->SetBounds(43, 343, 633, 36);
    QRMemo1->SetAlignment(taCenter);
    orlex::banking::TamanhoFonte(QRMemo1, 7);
    QRMemo1->Lines()->Add(
        QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"));
    QRMemo1->Lines()->Add(
        QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"));
    QRMemo1->Lines()->Add(QStringLiteral("Ouvidoria: 0800 725 7474    www.caixa.gov.br"));
    // Moves the cut line below the memo, which ends at 343 + 36 = 379.
    Componente<TQRShape>(QStringLiteral("linCorte"))->SetTop(379.5);

    // The compensation section's head.
    TFaixaBoleto &compensacao = Faixa(TFaixaBoleto::Compensacao);
    compensacao.Banda->SetHeight(380);
    compensacao.NomeBanco->SetBounds(0, 10, 136, 19);
    compensacao.LinhaDigitavel->SetTop(17);
}
