// The receivable title list's query and its criteria search, without a window: the template of
// the list query Q_Titulo_Receber (an outer select over the titles aliased TITULO_RECEBER, the
// optional blocks "CRITERIO-xx" and the ordering marker "/*ORDENACAO*/"), the search's column and
// operator lists, the status boxes' blocks, and the step that switches the blocks on, binds the
// criterion's value and puts the grid's sort into the query before it opens. Values are always
// bound; the grid's sort only names columns of a fixed list.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TDataSet;
class TQuery;

namespace orlex::receivables {

// The template of the list query, one string a line, every optional block switched off.
QStringList SqlTituloReceber();

// The captions of the search's column list, in order; the block of the caption at position i
// is "CRITERIO-" + i in two digits.
enum ColunaPesquisaTitulo {
    PesquisaNumeroTitulo = 0,
    PesquisaChave = 1,
    PesquisaCodigoEspecie = 2,
    PesquisaNumeroTituloBanco = 3,
    PesquisaFavorecido = 4,
    PesquisaNomeFantasia = 5,
    PesquisaNotaSaida = 6,
    PesquisaDataEmissao = 7,
    PesquisaDataVencimento = 8,
    PesquisaVencimentoOriginal = 9,
    PesquisaDataBaixa = 10,
    PesquisaValor = 11,
    PesquisaAgente = 12,
    PesquisaEmpenho = 13,
    PesquisaBordero = 14,
    PesquisaCodigoCliente = 15,
    PesquisaInvoice = 16,
    PesquisaOrdemVenda = 17,
    PesquisaReferenciaFrigorifico = 18,
    PesquisaReferenciaCliente = 19,
    PesquisaBoletoGerado = 20,
    PesquisaPeriodoVencimento = 21,
};
QStringList ColunasPesquisaTitulo();
QString BlocoDaColuna(int coluna);

// The operators the search offers for a column, the first one chosen: comparisons only for the
// key, the invoice number, the four dates, the value, the bordereau and the sales order; "Entre"
// alone for the due-date period; else "Contendo", "Iniciado", "Finalizado" and the comparisons.
QStringList OperadoresDaColuna(int coluna);

// The word of the column "Boleto Gerado" as the search reads it: "sim" in any case is "Sim",
// "não" or "nao" in any case is "Não", anything else stays as typed.
QString NormalizaBoletoGerado(const QString &palavra);

enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// What one opening of the list searches for.
struct PesquisaTitulos {
    double Empresa = 0; // 0: every company the user may use
    double Chave = 0;   // not 0: that title alone, whatever the status boxes
    bool Abertos = true;
    bool Liquidados = false;
    bool Vencidos = false;
    int Coluna = PesquisaNumeroTitulo;
    QString Operador;   // one of OperadoresDaColuna(Coluna); empty: the first
    QString Palavra;    // blank: no column criterion
    CaixaPesquisa Caixa = CaixaPesquisa::Maiusculas;
    TDateTime DataInicial = 0; // the period column's dates
    TDateTime DataFinal = 0;
    TDateTime Hoje = 0;        // the server's date
    QString Usuario;           // the database user
    bool SoTitulosDoUsuario = false; // the user sees only the titles he created
    QString Ordenacao;         // the grid's sort (OrdenacaoDaGrade), empty: the template's order
};

// Prepares the list query for opening: every block off, then the blocks of the search on, the
// operator put into the column's block, and every parameter bound (":ABERTO", ":LIQUIDADO",
// ":VENCIDO" "S" or "N", ":CHAVE", ":EMPRESA", ":HOJE", ":USUARIO" and the criterion's). A
// number or date typed for a column that wants one raises the platform's conversion error; on
// "Borderô" and "No. Ordem Venda" such a word searches for 0. An operator the column does not
// offer, or a sort not of OrdenacaoDaGrade's form, raises EDatabaseError. The query's SQL is the template
// (or the template after an earlier preparation); it is not opened.
void PreparaListaTitulos(TQuery *query, const PesquisaTitulos &pesquisa);

// True when the user may see only the titles he created: his employee row's
// VISUALIZAR_TITULO_RECEBER is not 1, or he has no employee row (read from the session's
// database each time the list searches).
bool VeSoTitulosQueCriou(const QString &usuario);

// Logs one inconsistency of the batch boleto issue for the title: one row of
// ORLEX_FIN.TITULO_RECEB_INCONSISTENCIA with the next key, by one statement inside whatever
// transaction is open; a database error propagates.
void InsereInconsistencia(const QString &msg, double sequencialTituloReceber);

// The columns of the list the grid may sort by.
const QStringList &ColunasOrdenaveisTitulo();

// The grid's sort expression from its sorted columns in sort order: each column's field name
// followed by " ASC" or " DESC ", joined by ","; empty without sorted columns. A name outside
// ColunasOrdenaveisTitulo raises EDatabaseError.
struct OrdemColuna {
    QString Campo;
    bool Descendente = false;
};
QString OrdenacaoDaGrade(const QVector<OrdemColuna> &colunas);

// The SQL with its ordering put in: the marker "/*ORDENACAO*/" restored when a filter rewrote
// it (at the end when there is no "ORDER BY", else in place of the text from the first
// "ORDER BY" on, keeping a wrapping ") X" after it), then, with a sort, replaced by
// " ORDER BY " + ordenacao + two blanks.
QString AplicaOrdenacao(const QString &sql, const QString &ordenacao);

// The display formats of the open list: ",0.00" for the money columns, ",0.0000" for the rates.
void FormataColunasLista(TDataSet *lista);
// The columns of each format, for the screens that show the list.
const QStringList &ColunasMonetariasLista();
const QStringList &ColunasTaxasLista();

} // namespace orlex::receivables
