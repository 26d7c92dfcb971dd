// Shared routines of the module: lookups of codes, configuration, sequences, user, company and
// server date on the connection "Data_Base"; the query text tools and the key-list work table;
// validators of state registrations and e-mail; files, PDF merge, preferences and grid export.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Controls.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TControl;
class TDBGrid;
class TDataSet;
class TField;
class TParams;
class TQuery;
class TWinControl;

// Every routine below that reads the database runs one statement of its own on the database
// "Data_Base", with the values bound as parameters, and raises the database's error. Table,
// column and sequence names given by the caller must be names ("SCHEMA.TABELA T", "T.CAMPO");
// anything else raises EDatabaseError before a statement is built. An extra condition is SQL
// text of the calling screen and must never hold what a user typed: values go in the key.

// ---- Lookups, configuration, sequences, user, company ----------------------------------

// The field of the first row whose key field equals the key value (sent as text, as numeric
// codes are compared); Null when there is none.
QVariant PegaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                        const QString &condicao, const QVariant &valorChave);
// The comma-separated fields of the first matching row (key with its own type) as a list of
// input-output parameters named after the columns, values as text (empty for Null); no list
// when there is no row.
std::unique_ptr<TParams> PegaValoresCampos(const QString &tabela, const QString &campos,
                                           const QString &campoChave, const QString &condicao,
                                           const QVariant &valorChave);
// A column of the one-row table ORLEX.CONFIG_ORLEX; Null when the table is empty.
QVariant PegaConfiguracao(const QString &coluna);
// The session's current company, a whole number.
QVariant PegaEmpresa();
// The company's name in capitals; "<Todas>" for 0 or less; empty when it does not exist.
QString PegaNomeEmpresa(double codigoEmpresa);
// The current company's logo; a null image when there is none or it cannot be read.
QImage PegaLogotipoEmpresa();
QString PegaRamoAtividade(double codigoEmpresa);
QString PegaUsuario();
int PegaCodigoUsuario();
TDateTime PegaDataServidor();
// The next value of a sequence; any failure raises "Sequence <nome> não existe!".
double PegaSequencial(const QString &nomeSequencia);
// True when the current user holds a direct grant of the role.
bool UsuarioPossuiRole(const QString &role);
// True when the account and collection species have a homologation row; otherwise, with the
// warn flag, tells the user that boletos cannot be issued.
bool BoletoHomologado(const QString &conta, bool avisa, double sequencialContaCorrente,
                      double idEspecieCobranca);
// 0 is accepted; a missing or deactivated category is reported and refused.
bool CategoriaPedidoAtiva(double sequencialCategoriaPedido);
double LayoutExportacaoAtivo(double idLayoutExp);
int EntidadeAtiva(double idEntidade);
bool ConsultaSefazEntidade(double idEntidade);
// Whether the taxpayer lookup must run for the process ("ENTIDADE", "PEDIDO", ...) of the
// company (0: the session's) for the entity.
bool ConsultaSefazAtiva(const QString &processo, double codigoEmpresa, double idEntidade);
int PegaLiberacaoVencimentoPagar(double codigoEmpresa, double codigoFornecedor,
                                 const QString &numeroTitulo, const QString &usuarioLiberado,
                                 TDateTime dataVencimento);
QString FormataNumeroTituloReceber(double codigoEmpresa, const QString &numeroTitulo,
                                   double parcela, const QString &separador,
                                   const QString &formato);
// The connection parameters the host left in ORLEX.ORLEX_SESSION ("*BDE*" rows), one
// name=value line each, in order; the rows are deleted (no commit).
void PegaParametrosSessao(QString &parametros);

// ---- Query text and key lists ------------------------------------------------------------

// Each line of the query's SQL with SubstituiTexto applied.
void SubstituiTextoSQL(TQuery *query, const QString &antigo, const QString &novo);
// The value to that number of decimal places: the whole number nearest to value times ten to
// the places, a tie (as the stored floating-point value lies) going to the even neighbour,
// divided back by ten to the same places.
double ArredondaValor(int casas, double valor);
// Switches the named optional blocks of the query's SQL on or off.
void AtivaBlocosSQL(TQuery *query, const QStringList &nomes, bool ativa);
// A new open query (without owner) on "Data_Base" with the SQL text, also stored in the
// variable; the caller frees it. When it fails to open it is freed and the variable cleared.
TQuery *AbreQuery(TQuery *&query, const QString &sql);
TQuery *AbreQuery(const QString &sql);
// Empties one key of the session's key list ORLEX.CLAUSULA_IN and adds a value to it: numbers
// go to NUMERO, dates to DATA, texts to CARACTER; any other type raises "Tipo de dado
// inválido!". Neither commits.
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor);

// ---- Controls and records ----------------------------------------------------------------

// Turns a window (or any container) read-only or editable again: plain and data-aware edits
// become read-only and stay enabled, the other edits, buttons, check boxes, radio groups,
// lookups and grids are disabled; panels, labels and pages are only walked into.
void HabilitaControles(TWinControl *container, bool habilita);
// mode 1 editable, 0 read-only, for the edits, buttons and check boxes of the container; a
// container with more than one control is walked into.
void HabilitaEdicaoControles(TWinControl *container, int modo);
// Switches one edit of exactly the classes of the module's forms between editable (white,
// enabled, in the tab order) and read-only (menu colour, out of the tab order, memos kept in
// it); any other class, descendants included, is left as it is.
void HabilitaEdicaoControle(TControl *controle, int modo);
void HabilitaCampo(TControl *controle, bool editavel);

// Moves the grid's data set to the first row whose value in the selected column begins with the
// typed character, ignoring case; only text and number columns; errors are ignored.
void LocalizaTeclaGrid(TDBGrid *grid, QChar tecla);

// Keep the state of every check box inside the container, at any depth, per database user and
// window in ORLEX.PREFERENCIA_USUARIO (no commit), and give it back; a window without a stored
// row, or a check box without a readable value, keeps its state.
void GravaPreferenciaUsuario(const QString &janela, TWinControl *container);
void CarregaPreferenciaUsuario(const QString &janela, TWinControl *container);

// True when the current record of the query, in edit or insert, holds unsaved values.
bool RegistroAlterado(TQuery *query);

// ---- Validations -------------------------------------------------------------------------

// 0 when the registration is valid for the state (or "ISENTO", or a state without a rule),
// 1 when it is not. Dots, dashes, slashes and blanks are ignored.
int ValidaInscricaoEstadual(const QString &inscricao, const QString &uf);
// True when the address is empty or well-formed.
bool ValidaEmail(const QString &email);
// True when the text holds only letters A to Z and a to z, digits, "_", "-" and ".".
bool CaracteresEmailValidos(const QString &texto);

namespace orlex::frame {
// True for a name that may be placed in SQL text: identifiers joined by "." (quoted ones
// too), for a table optionally followed by an alias.
bool NomeSqlValido(const QString &nome, bool aceitaApelido = false);
} // namespace orlex::frame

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
TColor HexParaCor(const QString &texto);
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
// Hands a web page's address (http or https, with a host) to the desktop's handler, which
// opens it in the browser; false for any other address or when it could not be handed over.
bool AbreEnderecoWeb(const QString &endereco);
// Merges the PDF files, in list order, into the named file of the temporary folder and returns
// its full path. A name holding a folder has the folder signs replaced; a file that cannot be
// read or written raises Exception.
QString JuntaArquivosPDF(const QStringList &arquivos, const QString &nomeArquivo);
// The workstation's name in capitals: the remote-desktop client name when there is a usable
// one, else the name the database session knows, else the computer's name.
QString PegaNomeEstacao();

// Exports the grid's visible columns and rows to a spreadsheet file the user chooses.
void ExportaGridExcel(TDBGrid *grid);
// The file the user chooses for a grid export (title "Exportar dados do grid"); empty when the
// user cancels or will not replace an existing file. A name typed without extension is given
// ".xlsx".
QString PegaArquivoExportacao();
// Loads a picture file into a blob field of a query that is editing or inserting: a ".BMP" is
// converted to JPEG, any other file must be a JPEG picture (else Exception).
void CarregaImagemCampo(TQuery *query, const QString &campo, const QString &arquivo);

namespace orlex::frame {

// A column of a grid as the export writes it: its title and the field it shows.
struct TColunaExportacao {
    QString Titulo;
    TField *Campo = nullptr;
};
// The rows of the data set under the column titles, as an ".xlsx" spreadsheet: numbers and
// dates as values in the columns' display formats, the rest as the text the grid shows.
void GravaPlanilhaXlsx(const QString &arquivo, TDataSet *dados,
                       const std::vector<TColunaExportacao> &colunas);
// The export of a grid's columns: the file chosen, the extension checked ("Extensão de
// arquivo não suportada!"), the sheet written and "Exportação do grid concluída." shown.
void ExportaColunasExcel(TDataSet *dados, const std::vector<TColunaExportacao> &colunas);

// The save dialog of PegaArquivoExportacao and of the report export: title and filter in,
// chosen file out (empty when cancelled). Tests replace it; an empty function restores the
// desktop's dialog.
using TEscolheArquivo = std::function<QString(const QString &titulo, const QString &filtro)>;
void SetEscolheArquivo(TEscolheArquivo escolhe);
QString EscolheArquivoSalvar(const QString &titulo, const QString &filtro);
// The open dialog of a file the user attaches: title and filter in, chosen existing file out
// (empty when cancelled). Tests replace it; an empty function restores the desktop's dialog.
void SetEscolheArquivoAbrir(TEscolheArquivo escolhe);
QString EscolheArquivoAbrir(const QString &titulo, const QString &filtro);

// How files are handed to the desktop: verb "open" or "print" and the absolute file name, or
// verb "url" and a web address (encoded); true when handed over. Tests replace it; an empty
// function restores the desktop's handler.
using TManipuladorArquivo = std::function<bool(const QString &verbo, const QString &arquivo)>;
void SetManipuladorArquivo(TManipuladorArquivo manipulador);

// The optional blocks of an SQL text switched on or off (the work of AtivaBlocosSQL).
QString AtivaBlocosTexto(const QString &sql, const QStringList &nomes, bool ativa);
// The workstation name from a remote-desktop client name and the computer's own name, in
// capitals: the client name unless it is empty, "Console", "MS Sans Serif", shorter than four
// characters or holds "?" or "ÿ".
QString EscolheNomeEstacao(const QString &nomeCliente, const QString &nomeComputador);

} // namespace orlex::frame
