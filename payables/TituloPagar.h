// The payable-title store: the text of the list query Q_TituloPagar (every column of
// ORLEX_FIN.TITULO_PAGAR with its derived columns, the optional criterion blocks "CRITERIO-xx"
// and the ordering marker), the update object that writes its cached rows back with their
// null and "." rules, the search's fields, operators and status blocks, the step that switches
// the blocks and binds the criterion before the query opens, and the audit texts of the list.
// Values are always bound; an operator goes only where its block holds "==".
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringList>

class TComponent;
class TDataSet;
class TQuery;
class TUpdateSQL;

namespace orlex::payables {

// The list query's text, one string a line, every optional block switched off.
QStringList SqlTituloPagar();
// The statements of the update object, in the column order of the record.
QStringList SqlInsereTituloPagar();
QStringList SqlAlteraTituloPagar();
QStringList SqlExcluiTituloPagar();
// The update object "UpdateSQL1" of the list query, owned by owner; the query gets cached
// updates through it.
TUpdateSQL *NovaAtualizacaoTituloPagar(TComponent *owner, TQuery *lista);

// The search's fields (ComboBox1), in order; field nn selects the block "CRITERIO-nn".
enum CampoPesquisaPagar {
    PesquisaNumeroTitulo = 0,
    PesquisaChave = 1,
    PesquisaCodigoEspecie = 2,
    PesquisaNumeroTituloBanco = 3,
    PesquisaFavorecido = 4,
    PesquisaNomeFantasia = 5,
    PesquisaDataEmissao = 6,
    PesquisaDataVencimento = 7,
    PesquisaDataBaixa = 8,
    PesquisaValor = 9,
    PesquisaCodigoFornecedor = 10,
    PesquisaOrdemVenda = 11,
    PesquisaReferenciaFrigorifico = 12,
    PesquisaReferenciaCliente = 13,
};
QStringList CamposPesquisaPagar();
QString BlocoDoCampo(int campo);
// The operators of a field: comparisons only for the key, the three dates and the value; the
// others add "Contendo", "Iniciado" and "Finalizado" in front.
QStringList OperadoresDoCampo(int campo);
// Every optional block of the query (the 23 of the list).
const QStringList &BlocosTituloPagar();

enum class CaixaPesquisaPagar { Maiusculas, Minusculas, Identico };

// What one opening of the list searches for.
struct PesquisaTitulosPagar {
    double Empresa = 0; // 0: every permitted company
    double Chave = 0;   // not 0: that title alone, no status block
    bool Abertos = true, Liquidados = false, Vencidos = false;
    bool PagFor = false; // open titles awaiting the bank's return
    int Campo = PesquisaNumeroTitulo;
    QString Operador;    // one of OperadoresDoCampo(Campo); empty: the first
    QString Palavra;     // empty: no field criterion
    CaixaPesquisaPagar Caixa = CaixaPesquisaPagar::Maiusculas;
    TDateTime Hoje = 0;  // the server's date
    QString Usuario;     // the database user
    bool SoTitulosDoUsuario = false;
};

// Prepares the list query (whose SQL is the template, or the template after an earlier
// preparation) for opening: every block off, then the search's on, the operator put where the
// field's block holds "==", every parameter bound. A number or date that does not convert
// raises the platform's conversion message; a code (key, supplier code) left blank raises
// Exception "Informe o código a pesquisar!"; an operator the field does not offer raises
// EDatabaseError. The query is not opened.
void PreparaListaTitulosPagar(TQuery *query, const PesquisaTitulosPagar &pesquisa);

// True when the user sees only the titles he created: his employee row's
// VISUALIZAR_TITULO_PAGAR is 0, or he has no employee row.
bool RestringeTitulosUsuario(const QString &usuario);

// The audit texts of the current row: of a title opened, and of a title deleted.
QString TextoAuditoriaAbertura(TDataSet *titulo);
QString TextoAuditoriaExclusao(TDataSet *titulo);

// The display formats of the open list: ",0.00" for amounts, ",0.0000" for rates.
void FormataColunasTituloPagar(TDataSet *lista);

} // namespace orlex::payables
