/*
 * Turns the general boleto page into the unregistered-collection one by editing the components
 * that the base constructor has already built. Captions are reworded first, then the three
 * payer-side bands lose and gain boxes, and last the receipt gets room for the address. The order
 * matters because pieces are found by their built positions, which the later shift changes. The
 * labels kept here are filled by PreencheVariante, which the base filling calls at its end.
 */
#include "banking/boleto/blBoleto5SemRegistro.h"

TBoletoSemRegistro::TBoletoSemRegistro(TComponent *AOwner) : TBoleto(AOwner, TVariante::SemRegistro)
{
    // The wording of the unregistered collection, in every band.
    const struct {
        const char *De, *Para;
    } palavras[] = {{"Beneficiário", "Cedente"},
                    {"Pagador", "Sacado"},
                    {"CPF/CNPJ do Pagador", "CPF/CNPJ do Sacado"},
                    {"Agência/Código Beneficiário", "Agência/Código Cedente"},
                    {"Agência/Código Beneficiario", "Agência/Código Cedente"},
                    {"Data do Documento", "Data de Emissão"},
                    {"Recibo do Pagador", "Recibo do Sacado"},
                    {"banco pagador.", "banco sacado."}};
    // A caption is replaced when the whole text matches, so "Recibo do Pagador" needs its own pair
    // and is not touched by "Pagador". No replacement is itself a text to search for, so the order
    // of the pairs does not matter.
    for (int b = 0; b < BandCount(); ++b) {
        TQRCustomBand *banda = Bands(b);
        for (int i = 0; i < banda->PrintableCount(); ++i)
            if (auto *rotulo = dynamic_cast<TQRLabel *>(banda->Printables(i)))
                for (const auto &p : palavras)
                    if (rotulo->Caption() == QString::fromUtf8(p.De))
                        rotulo->SetCaption(QString::fromUtf8(p.Para));
    }

    const struct {
        TFaixaBoleto::TTipo Tipo;
        const char *Sufixo;
        double Dy;
    } faixas[] = {{TFaixaBoleto::Recibo, "", 0},
                  {TFaixaBoleto::Registro, "2", -4},
                  {TFaixaBoleto::Compensacao, "3", 0}};
    // The bands share one grid; Dy carries the registration section's offset, so a box at y 38 in
    // the others goes to 34 there.
    for (const auto &faixa : faixas) {
        TFaixaBoleto &f = Faixa(faixa.Tipo);
        const QString s = QString::fromLatin1(faixa.Sufixo);
        const double dy = faixa.Dy;
        // No beneficiary address line and no CIP box: the bank-use box takes its place.
        Remove(f.EnderecoCedente);
        Remove(Componente<TQRLabel>(QStringLiteral("lblCIP") + s));
        Remove(f.CIP);
        // Linha takes no name, so the divider is found by its shape and place: top 109, or 105 in
        // the registration section. The loop stops right after the removal, since the list it
        // walks has just changed.
        for (int i = 0; i < f.Banda->PrintableCount(); ++i) {
            auto *linha = dynamic_cast<TQRShape *>(f.Banda->Printables(i));
            if (linha && linha->Shape() == qrsVertLine && qAbs(linha->Left() - 95.5) < 0.01 &&
                qAbs(linha->Top() - (109 + dy)) < 0.01) {
                Remove(linha);
                break;
            }
        }
        f.UsoBanco->SetWidth(117);
        // The instalment box before the due date.
        Rotulo(f.Banda, QStringLiteral("lblParcela") + s, 516, 38 + dy, 80, 9, 8,
               QStringLiteral("Parcela"));
        TQRLabel *parcela = Rotulo(f.Banda, QStringLiteral("txtParcela") + s, 519, 46 + dy, 78, 14,
                                   12, QString(), taCenter, true);
        // The divider at 603 falls between the instalment text, which ends at 519 + 78 = 597, and
        // the due date label moved to 608.
        Linha(f.Banda, 603, 37 + dy, 603, 59 + dy);
        Componente<TQRLabel>(QStringLiteral("lblVencimento") + s)->SetLeft(608);
        f.DataVencimento->SetBounds(615, f.DataVencimento->Top(), 98, f.DataVencimento->Height());
        f.DataVencimento->SetAlignment(taCenter);
        if (faixa.Tipo == TFaixaBoleto::Recibo)
            txtParcela = parcela;
        else if (faixa.Tipo == TFaixaBoleto::Registro)
            txtParcela2 = parcela;
        else
            txtParcela3 = parcela;
    }

    // The payer's receipt: its head titles, a beneficiary block of three lines and every row
    // below it 30 pixels lower.
    TFaixaBoleto &recibo = Faixa(TFaixaBoleto::Recibo);
    recibo.Banda->SetHeight(388);
    Remove(recibo.LinhaDigitavel);
    Remove(recibo.LblReciboPagador);
    Rotulo(recibo.Banda, QString(), 225, 14, 285, 18, 16,
           QStringLiteral("CNR - COBRANÇA NÃO REGISTRADA"), taRightJustify);
    recibo.LblReciboSacado->SetBounds(406, 12, 296, 18);
    // This must follow the loop above, which looks for the divider at its unshifted height, and
    // precede the address lines, which are given in final coordinates. The third line ends at 100
    // + 13 = 113, exactly 83 + 30.
    Desloca(recibo.Banda, 83, 30);
    recibo.NomeCedente->SetBounds(8, 71, 502, 13);
    recibo.LblNomeCedente->SetTop(61);
    txtCedenteRuaNumeroComplementoBairro =
        Rotulo(recibo.Banda, QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), 8, 86, 502, 13,
               11, QString());
    txtCedenteCEPEstado =
        Rotulo(recibo.Banda, QStringLiteral("txtCedenteCEPEstado"), 8, 100, 502, 13, 11, QString());
    Rotulo(recibo.Banda, QString(), 516, 86, 195, 9, 8, QStringLiteral("Para Uso do Banco"));
    // Set outright after the shift, so that the line stays inside the band's height of 388.
    Componente<TQRShape>(QStringLiteral("linCorte"))->SetTop(382.5);

    // The compensation section: the beneficiary's name alone.
    TFaixaBoleto &compensacao = Faixa(TFaixaBoleto::Compensacao);
    compensacao.NomeCedente->SetBounds(6, 72, 502, 13);
    compensacao.LblNomeCedente->SetTop(61);
    Faixa(TFaixaBoleto::Registro).NomeCedente->SetBounds(8, 68, 502, 13);
}

void TBoletoSemRegistro::PreencheVariante(TblTitulo *ATitulo)
{
    // The instalment goes to all three bands, while the address lines below exist in the receipt
    // alone.
    for (TQRLabel *parcela : {txtParcela, txtParcela2, txtParcela3})
        parcela->SetCaption(ATitulo->Parcela());
    txtCedenteRuaNumeroComplementoBairro->SetCaption(ATitulo->Cedente()->Endereco()->Rua());
    txtCedenteCEPEstado->SetCaption(ATitulo->Cedente()->Endereco()->Complemento());
}
