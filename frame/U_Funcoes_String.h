// String and boleto routines shared by every screen: digit extraction, blanks, zero-filling of
// codes and tax numbers, check digits of agencies, accounts, bar codes and digitable lines, the
// splitting of joined texts and the reversible text scrambler. Pure functions, no database.
#pragma once

#include "platform/rtl/Classes.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The characters 0 to 9 of the text, in order.
QString SomenteNumeros(const QString &texto);
// Without leading and trailing blanks (the space character only).
QString RemoveEspacos(const QString &texto);
QString RemoveEspacosEsquerda(const QString &texto);
QString RemoveEspacosDireita(const QString &texto);
// The character (or text) count times; empty for a count of 0 or less.
QString RepeteCaractere(QChar caractere, int quantidade);
QString RepeteTexto(const QString &texto, int quantidade);
QString GeraEspacos(int quantidade);
// n minus the length of the text as passed (blanks included) zeros, then the text without its
// surrounding blanks: " 12" with 5 gives "0012".
QString CompletaZerosEsquerda(const QString &texto, int tamanho);
// The digits of the text read as one number, written with at least 14 digits.
QString Documento14Digitos(const QString &texto);
// A typed number with thousands points and a decimal comma; the default when it is no number or
// when the workstation's decimal separator is not a comma.
double TextoParaNumero(const QString &texto, double padrao);
// The text with count characters deleted from the 1-based position.
QString RemoveTrecho(const QString &texto, int posicao, int quantidade);

// Check digit modulo 10 (weights 2,1 from the right, products' digits added) or modulo 11
// (weights 2..9 from the right); non-digits are skipped; any other modulus gives 0.
int CalculaDigitoModulo(const QString &digitos, int modulo);
// Check digit of a bank agency or account number of at most 7 digits (weights 2,7,6,5,4,3,2).
// A longer number, or one with blanks or other characters, raises EConvertError.
QString CalculaDigitoAgenciaConta(const QString &numero);
// The general check digit (position 5, modulo 11) of a 44-digit boleto bar code. Another length
// is invalid (false); a non-digit raises EConvertError.
bool ValidaDigitoCodigoBarras(const QString &codigoBarras);
// The three modulo-10 field check digits of a 47-digit digitable line. Another length is
// invalid (false); a non-digit raises EConvertError.
bool ValidaLinhaDigitavel(const QString &linhaDigitavel);

// Removes the line breaks of the text and splits it at each of the separator characters; the
// list is cleared first and receives the pieces in order, empty pieces included.
void SeparaTexto(const QString &texto, const QString &separadores, QStringList &lista);
void SeparaTexto(const QString &texto, const QString &separadores, TStrings &lista);

// The suite's reversible text scrambler, mode "E" (scramble) or "D" (read back); any other mode
// gives an empty text. It only hides values from casual reading: it is not encryption, and the
// fixed key is no secret. The caller's key is followed by a fixed key suffix of 47 characters,
// a deployment setting (environment variable ORLEX_CHAVE_TEXTO, else "texto/chave_fixa" of the
// settings file, or SetChaveFixaTexto) that must be the value the stored texts were written
// with; its default is a placeholder.
QString CriptografaTexto(const QString &modo, const QString &texto, const QString &chave);

namespace orlex::frame {
QString ChaveFixaTexto();
// An empty key restores the installation's (the environment's, the settings file's or the
// default), read again.
void SetChaveFixaTexto(const QString &chave);
} // namespace orlex::frame
