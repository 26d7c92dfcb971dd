// The ground of the PIX support library: its exceptions, the kinds of PIX key and the API
// versions, the component base, and the checks every PIX piece shares (key classifier, CPF,
// CNPJ, e-mail, random key, state code), the txid and correlation identifiers and the folding
// of texts to what a BR Code may carry.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QString>

// Every failure of the PIX library; the message is the user's text.
class EPixException : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EPixException"); }
};

enum TPIXTipoChave { tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular, tchAleatoria };

// Versions of the central bank's PIX API (2.0.0 up to 2.6.2).
enum TPIXAPIVersion {
    verNenhuma,
    ver200,
    ver210,
    ver220,
    ver230,
    ver240,
    ver250,
    ver260,
    ver261,
    ver262
};

// The base of the library's components.
class TPixComponent : public TComponent {
    ORLEX_CLASS(TPixComponent)
public:
    explicit TPixComponent(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
};

// The kind of a PIX key, trimmed: 11 digits of a valid CPF, 14 digits of a valid CNPJ, "+55"
// and digits 14 characters in all (mobile), a valid e-mail address, a random key (a UUID in
// its 36-character form); tchNenhuma for anything else.
TPIXTipoChave DetectarTipoChave(const QString &AChave);

// The check digits of CPF and CNPJ (digits only; repeated digits are no document).
bool ValidarCPF(const QString &ADigitos);
bool ValidarCNPJ(const QString &ADigitos);
// An address the directory accepts as a key: at most 77 characters, a local part of letters,
// digits and the signs .!#$&'*+/=?^_`{|}~- and a domain of labels.
bool ValidarEmail(const QString &AEmail);
// A UUID in its 36-character text form (8-4-4-4-12 hexadecimal digits).
bool ValidarChaveAleatoria(const QString &AChave);
// Empty when the text is one of the 27 state codes (capitals), else the reason.
QString ValidarUF(const QString &AUF);

// The digits of a text, in order.
QString ApenasNumeros(const QString &ATexto);
// The text with its accents taken off (á becomes a, Ç becomes C); other characters stay.
QString RemoverAcentos(const QString &ATexto);

// A new txid: a fresh GUID as 32 hexadecimal digits in capitals, no braces or hyphens.
QString CriarTxId();
// A fresh GUID in its braced text form, in capitals: "{0F8FAD5B-D9CB-469F-A165-70867728950E}".
QString CriarGUIDTexto();

// The amount in plain decimal notation with "." and no thousands separator ("1234.5", "10").
QString ValorDecimalTexto(const Currency &AValor);
