/*
 * Splits a cheque code by fixed positions, joins the parts again and checks its form.
 */
#include "collection/CodigoCMC7.h"

#include "platform/rtl/SysUtils.h"

TCodigoCMC7 TCodigoCMC7::Decompoe(const QString &codigo)
{
    TCodigoCMC7 c;
    // Copy counts from 1. Characters after the 30th go into no part, so Codigo() does not give
    // them back.
    c.Banco = Copy(codigo, 1, 3);
    c.Agencia = Copy(codigo, 4, 4);
    c.DigitoC2 = Copy(codigo, 8, 1);
    c.Comp = Copy(codigo, 9, 3);
    c.NumeroCheque = Copy(codigo, 12, 6);
    c.TipoCheque = Copy(codigo, 18, 1);
    c.DigitoC1 = Copy(codigo, 19, 1);
    c.Conta = Copy(codigo, 20, 10);
    c.DigitoC3 = Copy(codigo, 30, 1);
    return c;
}

QString TCodigoCMC7::Codigo() const
{
    return Banco + Agencia + DigitoC2 + Comp + NumeroCheque + TipoCheque + DigitoC1 + Conta +
           DigitoC3;
}

bool CodigoCMC7Valido(const QString &codigo)
{
    if (codigo.size() != TamanhoCodigoCMC7)
        return false;
    for (QChar c : codigo)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
