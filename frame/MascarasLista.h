// How the module's lists show tax numbers and bank codes: a CPF or CNPJ with its mask and a
// bank code with three digits, in the grid and in the listing printed from it, whatever the
// database stores (the digits alone, as the entity detail saves them, or the masked text).
#pragma once

#include "platform/db/DB.h"

#include <QString>

#include <initializer_list>

namespace orlex::frame {

// A tax number as a list shows it: 14 digits as 99.999.999/9999-99, 11 as 999.999.999-99,
// taken from a text of digits, blanks and the masks' characters (. / -); any other text (a
// foreign document, "PY-80012345") as it stands.
QString DocumentoMascarado(const QString &texto);

// Whether the company's documents are Brazil's (CODIGO_PAIS_EMPRESA 55 in the suite's
// settings): only then are they CPF and CNPJ and shown with their masks.
bool DocumentosDoBrasil();

// After every open of the data set (its own after-open handler first), the named fields it has
// show their values so in grids and listings: documentos as DocumentoMascarado when brasil()
// says the company's documents are Brazil's (asked at each open), bancos with three digits
// ("001"). Only the display text changes: the value and the text an edit works on stay as
// stored.
void MascaraListas(TDataSet *dados, std::initializer_list<const char *> documentos,
                   std::initializer_list<const char *> bancos,
                   bool (*brasil)() = DocumentosDoBrasil);

// The names the suite gives its tax-number columns in the lists that show them (the search
// dialogs' queries): "CGC", "CPF_CNPJ", "CPF/CNPJ" and the like.
extern const std::initializer_list<const char *> ColunasDocumento;

} // namespace orlex::frame
