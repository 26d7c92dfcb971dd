// Collection instructions given to receivable titles: the catalogue row that decides how an
// instruction is entered (what it changes, whether and in which form it takes a complement), the
// user's permission with its refusal text, the check of a typed complement, the batch of pending
// instructions written as one piece of work, and the species change that rewrites the title's
// fine and daily interest. The instruction page of the title detail and the batch screen
// "Instruções" both read the catalogue through here.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace orlex::receivables {

// How an instruction's complement is typed.
enum class FormaComplemento {
    Nenhum, // fixed to "." and not editable
    Data,   // mask "99/99/0000", must convert to a date
    Numero, // a decimal number of the user's locale, not negative
    Texto,  // free text
};

// One row of ORLEX_FIN.INSTRUCAO_COBRANCA with the user's permission on it.
struct InstrucaoCatalogo {
    bool Existe = false;
    double Codigo = 0;
    QString Descricao;
    QString CampoModificacao; // "I", "A", "V", "L", "T" ... (blank when unset)
    bool Complemento = false; // COMPLEMENTO = 1
    QString TipoComplemento;  // "N", "D", "C", "V"
    bool GeraRemessa = false;
    bool AtualizaTitulo = false;
    QString TipoModificacao;
    bool VisivelTituloReceber = true; // VISIVEL_TITULO_RECEBER: offered on the title detail
    int Permissao = 0;                // PERMISSAO_USUARIO

    bool Permitida() const { return Permissao == 1; }
    // A change of the title's collection species (letter "I").
    bool AlteraEspecie() const { return CampoModificacao == u"I"; }
    FormaComplemento Forma() const;
};

// The catalogue row of the code (Existe false when there is none).
InstrucaoCatalogo LeInstrucaoCobranca(double codigo);

// "Instrução cobrança inválida !"
QString MensagemInstrucaoInvalida();
// The refusal text when the user may not use the instruction.
QString MensagemSemPermissao(const QString &usuario, const QString &descricao);
// The mask of the complement edit for the form ("99/99/0000;1;_" for a date, else none).
QString MascaraComplemento(FormaComplemento forma);

// Checks a typed complement against its form: empty when it is accepted, else the message to
// show ("Data inválida. Por favor, verifique!", "Não são permitidos valores negativos!", or the
// conversion error of a number that is not one).
QString RecusaComplemento(FormaComplemento forma, const QString &complemento);
// The complement as it is stored: "." for an instruction that takes none, else as typed.
QString ComplementoGravado(FormaComplemento forma, const QString &complemento);

// One pending instruction of the batch screen.
struct InstrucaoPendente {
    double Titulo = 0; // SEQUENCIAL_TITULO_RECEBER
    double Codigo = 0; // CODIGO_INSTRUCAO_COBRANCA
    TDateTime Data = 0;
    QString Complemento = QStringLiteral(".");
    QString Observacao = QStringLiteral(".");
    QString DescricaoInstrucao;
    QVariant Especie; // ID_ESPECIE_COBRANCA of a species change, else null
    QVariant Conta;   // SEQUENCIAL_CONTA_CORRENTE, else null
    QString NumeroTitulo;
    QString NumeroTituloBanco;
    TDateTime Vencimento = 0;
    double Valor = 0;
    QString Favorecido;
};

// Writes the pending instructions, in order, as one piece of work on "Data_Base": each gets its
// key from ORLEX_FIN.SQ_INSTRUCAO_TITULO and the database user's uid. Outside a goods return a
// row with a species applies AplicaMoraMultaEspecie to its title; in a goods return each new key
// goes to relaciona (the return's link), and no species rule runs. With no transaction open the
// work is its own transaction, committed at the end; inside the caller's transaction it is a
// savepoint, never committed here. Any failure undoes every row of the batch and propagates.
// Answers the new keys in order.
QVector<double> GravaInstrucoes(const QVector<InstrucaoPendente> &pendentes, bool devolucao,
                                const std::function<void(double chave)> &relaciona = {});

// The species change's rule: for a title of origin "D" still open, changed to a bank-collection
// species ("CO") of another bank than the title's, MORA_DIARIA and MULTA are rewritten from the
// species (a percentage or an amount by CALCULO_MORA / CALCULO_MULTA being "METODO_C" in
// capitals). Nothing happens otherwise. Answers true when the title was rewritten.
bool AplicaMoraMultaEspecie(double titulo, double especie);

// The batch screen's list columns a search may name; a column outside this list is refused.
const QStringList &ColunasPesquisaInstrucao();
// The search condition on a column of the fixed list (quoted as an identifier) with the
// operator ("Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>") and the
// parameter :WORD, whose value is the word, with the wildcards the operator asks for, in valor.
// An unknown column or operator raises an error in Portuguese.
QString PredicadoInstrucao(const QString &coluna, const QString &operador, QString &valor);

// Rounds to cents as the goods-return rebate does: the third decimal 5 or more raises a cent.
double Truncar(double Valor);

// The figures of a goods return the batch screen reads in return mode.
struct DadosDevolucao {
    double IdDevolucaoPedido = 0;
    double SequencialPedido = 0;
    QString Tipo;     // "Devolução", "Refaturamento", "Classificação", "Bonificação", ...
    QString Extensao; // "Integral" or "Parcial"
    bool QuebraPeso = false; // "Quebra de Peso" ticked
    bool PedidoPlataforma = false;
    QString ComposicaoComissao; // "O" or other
    double TotalDesconto = 0;
    double TotalDesconto2 = 0;
    double TotalValorIcmsSt = 0;
    double TotalGeral = 0;
    double DescontoSobrepreco = 0;
    double CodigoInstrucaoIntegral = 0;
};

// The instruction code a return proposes once the collection species is chosen: a column of
// the company's ORLEX_FIN.PARAMETROS by the return's kind, extent and weight-loss mark, the
// "com envio" one when the species' COBRANCA_ELETRONICA is 1. No value when nothing is
// proposed (a species that does not exist, or a kind no rule names); a null value when the
// company leaves the proposed code empty.
std::optional<QVariant> InstrucaoPropostaDevolucao(const DadosDevolucao &d, double especie,
                                                   double empresa);

// The complement a return proposes for a title (its open value, amount and rebate).
QString ComplementoDevolucao(const DadosDevolucao &d, double valorAberto, double valor,
                             double abatimento);

// Whether the return screen may close: when the return is an integral "Devolução" or
// "Refaturamento" of a non-platform order whose commission composition is not "O" and the sum of
// the order's integral instructions differs from the return's TOTAL_DESCONTO, pergunta is asked
// the text; on No those instructions are deleted (inside the caller's transaction) and the
// answer is false.
bool PodeFecharDevolucao(const DadosDevolucao &d,
                         const std::function<bool(const QString &texto)> &pergunta);

} // namespace orlex::receivables
