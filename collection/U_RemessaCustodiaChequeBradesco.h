// The check-custody remittance file for bank 237: one fixed-width text file of 250-character
// records ended by CR LF (header "0", one detail "1" per cheque of the batch, trailer "9"),
// written from the host's remittance screen.
#pragma once

#include <QString>

class ICustodiaRemessa;

// Writes the remittance file of the batch that the host's screen holds (the argument is the
// address of the host's variable holding it; see CustodiaInterface.h). A file name of more
// than 21 characters (or an empty one), or a cheque without a 30-digit CMC-7 code, is refused
// with a message and a silent abort before the file is touched; a file that cannot be written
// raises Exception and leaves any earlier file of that name as it was.
void GeraArquivoRemessaCustodia(ICustodiaRemessa *const *tela);

// A field of a record: kind "N" puts zeros in front of the trimmed value, kind "A" blanks
// behind it, up to the width; with the cut flag only the first `tamanho` characters are kept.
// Any other kind gives the trimmed value.
QString FormataCampoRemessa(const QString &valor, const QString &tipo, int tamanho, bool corta);

// True when the trimmed name is not empty and the name has at most 21 characters.
bool NomeArquivoRemessaValido(const QString &nomeArquivo);
