// Shared routines of the module: lookups of codes, configuration, sequences, user, company and
// server date on the connection "Data_Base"; the query text tools and the key-list work table;
// validators of state registrations and e-mail; files, PDF merge, preferences and grid export.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// ---- Validations -------------------------------------------------------------------------

// 0 when the registration is valid for the state (or "ISENTO", or a state without a rule),
// 1 when it is not. Dots, dashes, slashes and blanks are ignored.
int ValidaInscricaoEstadual(const QString &inscricao, const QString &uf);
// True when the address is empty or well-formed.
bool ValidaEmail(const QString &email);
// True when the text holds only letters A to Z and a to z, digits, "_", "-" and ".".
bool CaracteresEmailValidos(const QString &texto);

// ---- Text --------------------------------------------------------------------------------

// The digits written as a company tax number of at least 14 digits, masked 99.999.999/9999-99.
// A text without digits raises EConvertError.
void FormataCNPJ(QString &texto);
// Without the separators of the CMC-7 text of the cheque reader.
QString LimpaCMC7(const QString &texto);
// Each character that a file name may not hold becomes "-".
QString NomeArquivoValido(const QString &texto);
// Six hexadecimal digits RRGGBB as a colour value (red in the lowest byte); EConvertError when
// they are not hexadecimal.
int HexParaCor(const QString &texto);
// Each occurrence of the old part (case-sensitive) replaced, scanning only the given text.
QString SubstituiTexto(const QString &texto, const QString &antigo, const QString &novo);

// Every action is allowed.
bool PermiteAcesso(const QString &acao, const QString &nomeJanela);
// a when the condition, as a Boolean, is true, otherwise b.
QVariant ValorCondicional(const QVariant &condicao, const QVariant &a, const QVariant &b);

// ---- Files and workstation -----------------------------------------------------------------

// The user's private temporary folder (created with owner-only rights), ending in "/".
QString PegaDiretorioTemp();
// The full file name of the library (or program) that holds these routines.
QString PegaNomeModulo();
// True when a shared library of that name can be loaded (it is unloaded again at once).
bool DllDisponivel(const QString &nomeDll);
// Hands an existing file to the desktop's handler to open it, or to the print system; false
// when the file does not exist or could not be handed over. Neither waits.
bool AbreArquivo(const QString &arquivo);
bool ImprimeArquivo(const QString &arquivo);
// Merges the PDF files, in list order, into the named file of the temporary folder and returns
// its full path. A name holding a folder has the folder signs replaced; a file that cannot be
// read or written raises Exception.
QString JuntaArquivosPDF(const QStringList &arquivos, const QString &nomeArquivo);
// The workstation's name in capitals: the remote-desktop client name when there is a usable
// one, else the name the database session knows, else the computer's name.
QString PegaNomeEstacao();

namespace orlex::frame {

// How files are handed to the desktop: verb "open" or "print" and the absolute file name; true
// when handed over. Tests replace it; an empty function restores the desktop's handler.
using TManipuladorArquivo = std::function<bool(const QString &verbo, const QString &arquivo)>;
void SetManipuladorArquivo(TManipuladorArquivo manipulador);

// The optional blocks of an SQL text switched on or off (the work of AtivaBlocosSQL).
QString AtivaBlocosTexto(const QString &sql, const QStringList &nomes, bool ativa);
// The workstation name from a remote-desktop client name and the computer's own name, in
// capitals: the client name unless it is empty, "Console", "MS Sans Serif", shorter than four
// characters or holds "?" or "ÿ".
QString EscolheNomeEstacao(const QString &nomeCliente, const QString &nomeComputador);

} // namespace orlex::frame
