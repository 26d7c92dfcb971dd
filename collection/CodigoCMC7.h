// The CMC-7 code of a cheque (the 30 characters of the line at its foot, without the reader's
// separators, as CHEQUE_PRE.CODIGO_BARRA keeps it): its parts by position, and the code put
// together again from its parts, as the custody files carry them.
#pragma once

#include <QString>

// Positions in the code: bank 1-3, agency 4-7, C2 8, clearing house 9-11, cheque number 12-17,
// cheque type 18, C1 19, account 20-29, C3 30. The check digits are carried, not verified.
struct TCodigoCMC7 {
    QString Banco;        // 3
    QString Agencia;      // 4
    QString DigitoC2;     // 1
    QString Comp;         // 3, clearing-house code of origin
    QString NumeroCheque; // 6
    QString TipoCheque;   // 1
    QString DigitoC1;     // 1
    QString Conta;        // 10
    QString DigitoC3;     // 1

    // The parts of a code, taken at their positions; a short code gives short (or empty)
    // parts.
    static TCodigoCMC7 Decompoe(const QString &codigo);
    // The parts in the code's order.
    QString Codigo() const;
};

inline constexpr int TamanhoCodigoCMC7 = 30;

// True for exactly 30 digits.
bool CodigoCMC7Valido(const QString &codigo);
