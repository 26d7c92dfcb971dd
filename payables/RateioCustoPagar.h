// The cost apportionment of a payable title: its cost lines (ORLEX_FIN.CUSTO_TITULO_PAGAR),
// each an amount given to a commitment ("empenho", with the unified chart of accounts the number
// of a ledger account) and optionally a cost object. Every operation works on the stored title
// by its key on the session's database, checks the user's rights here, in the data layer, and
// writes as one piece of work inside whatever transaction the caller has open (it commits
// nothing of the caller's: the caller's rollback undoes it too), or in one of its own when none
// is open. A refusal writes nothing and says why, with the kind of message box it is shown in.
#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace orlex::payables {

struct RecusaPagar {
    QString Mensagem; // empty: allowed
    TMsgDlgType Tipo = mtInformation;
    bool Recusada() const { return !Mensagem.isEmpty(); }
    explicit operator bool() const { return Recusada(); }
};

enum class TAcaoDistribuicaoPagar { Adicionar = 0, Alterar = 1, Excluir = 2 };

// The user's right to add, change or delete the title's cost lines: PERMITE_EXCLUIR_DISTRIB_FIN
// of the user's employee row for all three (no row: no right), and under the approval workflow
// for an approved or visaed title that is not a forecast, ALTERAR_DISTRIBUICAO too.
RecusaPagar VerificaPermissaoDistribuicaoPagar(TAcaoDistribuicaoPagar acao, double sequencialTitulo);

// The ledger account of a commitment for a company (the company's own, or one of a company
// that has it as a branch), and the cost objects it allows.
struct ContaContabilEmpenhoPagar {
    bool Existe = false;
    int PossuiCentroCusto = 0;
    int PossuiObjetoCusto = 0;   // the cost objects listed for the account
    double ObjetoUnico = 0;      // the only one when there is exactly one, else 0
    QString DescricaoObjetoUnico;
    double CodigoContaContabil = 0;
    double Conta = 0;
};
ContaContabilEmpenhoPagar LeContaContabilEmpenhoPagar(double empenho, double empresa);

// What the account makes of a line's cost object: fixed to the only one (and locked), free,
// or cleared and locked.
struct ObjetoPelaContaPagar {
    std::optional<double> Objeto; // the line's object to set (0 clears it); none: unchanged
    QString Descricao;            // its plain description when it is set
    bool ObjetoLiberado = false;  // the object edit and its search may be used
};
// origemA: the line is of ORIGEM 'A' (its commitment and object stay as they are).
ObjetoPelaContaPagar ObjetoPelaContaContabilPagar(const ContaContabilEmpenhoPagar &conta, bool origemA);

// One cost line as the dialog holds it.
struct LinhaCustoPagar {
    double Id = 0;          // 0: a new line, whose key is taken when it is written
    double Titulo = 0;      // SEQUENCIAL_TITULO_PAGAR
    double Empenho = 0;     // CODIGO_EMPENHO, 0 when empty
    double ObjetoCusto = 0; // CODIGO_OBJETO_CUSTO, 0 when none
    double Valor = 0;
    QString Observacao;
    QVariant CodigoHistorico; // CODIGO_HISTORICO of ORLEX_FIS.HISTORICO, null when none
};

// The checks of a line before it is stored, in order: the commitment and the object are the
// user's (not under billing method C), the pair is allowed for the company, the object is the
// user's for the commitment, the commitment's group is of expenses or non-operating, the title's
// due term is not shorter than the commitment's or the company's minimum unless released, with
// the unified chart the account's cost-object rules, and an invoice-born title's lines keep their
// commitment and object. The line may come back changed (its cost object fixed or cleared by the
// account). The first refusal is returned.
RecusaPagar VerificaLinhaCustoPagar(LinhaCustoPagar &linha);

struct GravacaoCustoPagar {
    RecusaPagar Recusa;
    double Id = 0; // the line's key once written
};
// The rights, the checks and the write of one line (insert or modify; the accounting history's
// key taken from its code; an empty value stored as 0), as one piece of work.
GravacaoCustoPagar GravaLinhaCustoPagar(LinhaCustoPagar linha);

struct ExclusaoCustoPagar {
    RecusaPagar Recusa;
    QString Aviso; // after the delete, the warning that something remains to distribute
};
// The rights, the invoice lock and the delete of one line, as one piece of work.
ExclusaoCustoPagar ExcluiLinhaCustoPagar(double idCusto);

// The title's value, what its stored lines distribute and what remains (the value when it has
// no line).
struct TotaisCustoPagar {
    double Valor = 0;
    double Distribuido = 0;
    double ADistribuir = 0;
    bool TemLinhas = false;
};
TotaisCustoPagar LeTotaisCustoPagar(double sequencialTitulo);

// A new line's proposal: the whole remaining amount.
double ValorPropostoCustoPagar(double sequencialTitulo);

// The apportionment check before a save: for a title that may be edited, of a value other than
// 0 and of a species that requires apportionment, the stored lines must add up to the value at
// two decimals.
RecusaPagar VerificaRateioPagar(double sequencialTitulo, bool ativaOuDesativa);

// The rebuild of an invoice-born title's lines from its invoice, when the title has an invoice
// whose lines the suite manages from CONFIG_ORLEX.DATA_SISTEMA_CUSTO_NE on (not after the
// title's issue date), and the title has no line yet or its value changed. `valorAtual`: the
// title's value as the window holds it, written to the stored title in the same piece of work.
// Returns the message of a failure ("Erro ao atualizar a Distribuição Financeira. (...)"), empty
// when it worked or had nothing to do; a failure undoes the rebuild only, and the caller goes on.
struct RecomposicaoCustoPagar {
    bool Executada = false;
    QString Erro;
};
RecomposicaoCustoPagar GeraCustoTituloPagar(double sequencialTitulo, TDateTime vencimento, bool valorAlterado,
                                             std::optional<double> valorAtual = std::nullopt);

// The title's lines made from an apportionment table typed in the table edit (text): a text that
// is not a whole number is refused; errors of the database reach the caller.
RecusaPagar IncluiCustoTabelaRateioPagar(const QString &tabela, double sequencialTitulo);

// The description of an apportionment table, for the question before it is applied.
QString DescricaoTabelaRateioPagar(const QString &tabela);

} // namespace orlex::payables
