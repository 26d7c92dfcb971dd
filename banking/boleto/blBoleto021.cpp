/*
 * Adds one ASBACE key label to three bands of the page the base class has built, and writes the
 * title's key into them at the end of a filling.
 */
#include "banking/boleto/blBoleto021.h"

TBoleto021::TBoleto021(TComponent *AOwner) : TBoleto(AOwner, TVariante::Banco021)
{
    auto chave = [&](TFaixaBoleto::TTipo ATipo, const char *ANome, double AY) {
        TQRLabel *rotulo = Rotulo(Faixa(ATipo).Banda, QString::fromLatin1(ANome), 5, AY, 504, 12, 8,
                                  QString(), taLeftJustify, true);
        return rotulo;
    };
    txtChaveASBACE1 = chave(TFaixaBoleto::Recibo, "txtChaveASBACE1", 240);
    txtChaveASBACE2 = chave(TFaixaBoleto::Registro, "txtChaveASBACE2", 236);
    txtChaveASBACE3 = chave(TFaixaBoleto::Compensacao, "txtChaveASBACE3", 239);
}

// Runs last in Preencher, after RestauraMolde has put the empty captions back.
void TBoleto021::PreencheVariante(TblTitulo *ATitulo)
{
    const QString texto = QStringLiteral("CHAVE ASBACE: ") + ATitulo->ChaveASBACE();
    for (TQRLabel *rotulo : {txtChaveASBACE1, txtChaveASBACE2, txtChaveASBACE3})
        rotulo->SetCaption(texto);
}
