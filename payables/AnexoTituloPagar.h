// The attachments of a payable title (ORLEX_FIN.TITULO_PAGAR_ANEXOS): a description, the file's
// base name and its whole content, stored on the session's own connection. An attachment row and
// its content are written as one piece of work, so a failure keeps neither; a modification that
// chose no new file keeps the stored content. Opening writes the content, whole, into the user's
// own folder (0700) under a cleaned base name and hands it to the desktop's program for its type;
// nothing is ever run.
#pragma once

#include "payables/RateioCustoPagar.h"

#include <QString>
#include <QStringList>

namespace orlex::payables {

// The name a stored file name is opened under: its base name (any folder dropped), the
// extension kept, and in the rest every blank, double quote, percent sign, asterisk, comma, full
// stop, slash, colon, less-than, greater-than, question mark, backslash and vertical bar made an
// underscore ("nota.fiscal.pdf" -> "nota_fiscal.pdf"); "anexo" when nothing is left.
QString NomeArquivoAnexoPagar(const QString &nomeGuardado);

// The user's own folder for opened attachments ("TAVROLEN" in the user's temporary folder),
// made 0700 when missing.
QString PastaAnexosPagar();

// The tab's rows of a title (:SEQUENCIAL_TITULO_PAGAR): key, title, description, file name;
// never the content.
QStringList SqlAnexosPagar();

struct AnexoPagar {
    double Id = 0;        // 0: a new attachment
    double Titulo = 0;
    QString Descricao;    // at most 250 characters are kept
    QString NomeArquivo;  // the name stored; its base name is kept
    QString Arquivo;      // the chosen file's full path; empty: the stored content stays
};
struct GravacaoAnexoPagar {
    RecusaPagar Recusa;
    double Id = 0;
};
// Stores the row and, when a file was chosen, its whole content: a missing name or description,
// or a file that cannot be read whole, is refused with nothing written.
GravacaoAnexoPagar GravaAnexoPagar(const AnexoPagar &anexo);

// Deletes an attachment.
void ExcluiAnexoPagar(double idAnexo);

struct AberturaAnexoPagar {
    QString Arquivo; // the file written
    QString Erro;    // why it was not written or opened; empty when it was
};
// Writes the stored content into PastaAnexosPagar() (a file of that name replaced) and opens it
// with the desktop's program.
AberturaAnexoPagar AbreAnexoPagar(double idAnexo);

} // namespace orlex::payables
