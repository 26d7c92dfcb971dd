// The cancellation and change of settled items of the page "Títulos Liquidados", without its
// window: a whole settled item cancelled (a direct write-off line; a bank movement with its
// lines; a cheque settlement through ORLEX_FIN.PKG_CHEQUE_PRE.EXCLUIR; a conversion), one
// title removed from a bank movement, the work-row list aimed at one settled line to change its
// four ledger accounts, and the new titles of a conversion.
//
// Each cancellation or removal is one piece of work: a savepoint inside the caller's open
// transaction (the goods return's), else a transaction of its own that it commits; a failure
// anywhere in it, the cheque procedure's included, undoes it whole and reaches the caller. Only a
// user whose ORLEX_RH.FUNCIONARIO row has CANCELAR_LIQUIDACAO 1 may cancel or remove.
#pragma once

#include <QString>
#include <QVector>

class TQuery;

namespace orlex::engine {
class Connection;
}

namespace orlex::receivables {

// A row of the settled list: the keys that say what it is (0 when not set).
struct ItemBaixa {
    double Fatura = 0;    // SEQUENCIAL_RECEBIMENTO_FATURA: the write-off line or the conversion
    double Titulo = 0;    // TITULO: the title of a direct write-off
    double Movimento = 0; // MOVIMENTO_BANCARIO
    double Cheque = 0;    // CHEQUE_PRE
};

enum class TipoItemBaixa { Nenhum, Fatura, Movimento, Cheque, Conversao };

TipoItemBaixa TipoDoItem(const ItemBaixa &item);

// 1 when the session's user may cancel settlements, 0 otherwise (no employee row included).
int PermiteCancelar(orlex::engine::Connection &c);

// The refusal of a user without the right to cancel.
QString SemPermissaoCancelar();

// Cancels the whole settled item. Raises EDatabaseError when the user may not cancel or the
// item is of no kind; nothing of it stays then.
void CancelaBaixa(orlex::engine::Connection &c, const ItemBaixa &item);

struct RemocaoMovimento {
    int LinhasRestantes = 0; // lines left on the movement
    double Valor = 0;        // their net values summed: the movement's VALOR now
    bool MovimentoExcluido = false;
};

// Removes the title's line from the bank movement, resets the title's own settlement columns
// and deletes the movement when it has no line left, else sets its VALOR to the sum of the
// lines left.
RemocaoMovimento RemoveTituloMovimento(orlex::engine::Connection &c, double movimento,
                                       double titulo);

// One settled line whose accounts are changed: its kind and the key of its table
// (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_MOVIMENTO_BANCARIO or ID_RECEBIMENTO_TITULO_CHEQUE)
// with the title for a bank line.
struct LinhaLiquidada {
    TipoItemBaixa Tipo = TipoItemBaixa::Nenhum;
    double Chave = 0;
    double Titulo = 0;
};

// Aims the work-row list (NovaListaTrabalho) at the settled line: the same columns read from the
// line's table, and an update statement that writes only CONTA_ACRESCIMO1, CONTA_ACRESCIMO2,
// CONTA_DESCONTO1 and CONTA_DESCONTO2 of that line (the account numbers still become keys before
// the row is posted). Opens it on that one row. The list keeps this aim until
// RestauraListaTrabalho.
void AbreListaLinhaLiquidada(TQuery *lista, const LinhaLiquidada &linha);

// Gives the work-row list back its work-table update statements (its designed SQL is set by
// AbreListaTrabalho).
void RestauraListaTrabalho(TQuery *lista);

// The new titles of the conversion (SEQUENCIAL_TITULO_DESTINO of its items), by key.
QVector<double> TitulosNovosConversao(orlex::engine::Connection &c, double conversao);

} // namespace orlex::receivables
