// The settle action of the settlement screen, without its window: the work row of each title
// (gross and net value, increments and discounts by the company's settlement parameters, the
// ledger accounts), the checks that stop a settlement, and the completion by the letter of the
// settlement type.
//
// The work rows live in ORLEX_FIN.WORK_RECEBIMENTO, private to the session; each settle action
// empties it first. A settle action is one transaction: it runs under a savepoint of its own
// inside the caller's open transaction (the goods return's) and otherwise in a transaction it
// opens and commits; whatever stops it undoes its own writes only.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace orlex::engine {
class Connection;
}

namespace orlex::receivables {

// The company's settlement parameters: the default accounts of increment 1 and 2 and discount
// 1 and 2 as account numbers (null when not set), and what goes into each amount.
struct ParametrosBaixa {
    QVariant ContaAcrescimo1, ContaAcrescimo2, ContaDesconto1, ContaDesconto2;
    bool Acrescimo1Multa = false, Acrescimo1Mora = false;
    bool Acrescimo2Multa = false, Acrescimo2Mora = false;
    bool Desconto1DescontoAte = false, Desconto1Abatimento = false;
    bool Desconto2DescontoAte = false, Desconto2Abatimento = false;
};

// An open title as the settlement reads it at the base date.
struct TituloAberto {
    double Chave = 0;
    QString Numero;
    double CodigoEmpresa = 0, CodigoEmpresaLocal = 0, CodigoCliente = 0;
    double ValorAberto = 0, ValorAtualizado = 0, ValorMulta = 0, ValorMora = 0;
    double DiasAtraso = 0;
    QVariant DataDesconto;     // null: no early-payment discount
    double Desconto = 0;       // early-payment discount, per cent of the open value
    double Abatimento = 0;     // rebate amount
    QVariant IdEspecieCobranca;
};

// One settlement line (a work row). The accounts are account numbers in the Conta* fields
// until the row is posted, and keys in the Chave* fields after.
struct LinhaBaixa {
    double Titulo = 0;
    int TipoBaixa = 0;
    double ValorBruto = 0, ValorLiquido = 0;
    double Acrescimo1 = 0, Acrescimo2 = 0, Desconto1 = 0, Desconto2 = 0;
    QVariant ContaAcrescimo1, ContaAcrescimo2, ContaDesconto1, ContaDesconto2;
    QVariant ChaveAcrescimo1, ChaveAcrescimo2, ChaveDesconto1, ChaveDesconto2;
    TDateTime Data = 0;
    QString Observacao;
};

// The work row of one title at the base date, in full precision (the work table keeps two
// decimals). A full return settles the title with every amount 0 and no accounts.
LinhaBaixa CalculaLinha(const TituloAberto &titulo, const ParametrosBaixa &parametros,
                        int tipoBaixa, TDateTime dataBase, bool devolucaoIntegral = false);

// Money as the work table and the line tables store it: two decimals, half away from zero.
double Centavos(double valor);

// The reads and writes of the settlement, in the connection's current transaction.
std::optional<ParametrosBaixa> LeParametrosBaixa(orlex::engine::Connection &c, double empresa);
std::optional<TituloAberto> LeTituloAberto(orlex::engine::Connection &c, double chave,
                                           TDateTime dataBase);
// The key of the ledger account of that number of the company or of a company listed for it
// as a branch; null when the number is empty or 0 or there is none.
QVariant ChaveContaContabil(orlex::engine::Connection &c, const QVariant &numero,
                            double empresa);
// The numbers of the titles whose collection species forbids the type, in the order given.
QStringList TitulosProibidos(orlex::engine::Connection &c, int tipoBaixa,
                             const QVector<double> &chaves);
void EsvaziaTrabalho(orlex::engine::Connection &c);
// Writes the work row (placeholder movement and cheque 1): an account whose amount is 0 is
// stored null, the date without its time.
void GravaTrabalho(orlex::engine::Connection &c, const LinhaBaixa &linha);
// Deletes the title's work row of the settlement being prepared.
void ExcluiTrabalho(orlex::engine::Connection &c, double titulo);
// Reads back the work row of the title.
std::optional<LinhaBaixa> LeTrabalho(orlex::engine::Connection &c, double titulo);
// Inserts the direct write-off line of the work row; an empty account is written as 0.
void GravaRecebimentoFatura(orlex::engine::Connection &c, const LinhaBaixa &linha);

// One press of "&Baixar".
struct PedidoBaixa {
    int TipoBaixa = 0;
    double TituloAtual = 0;           // the current open title (0: none)
    QVector<double> Marcados;         // the marked titles, in the order of the list
    bool MarcaAtual = false;          // the criterion picks titles one by one (the current is
                                      // marked for the types that settle several titles)
    TDateTime DataBase = 0;
    double Empresa = 0;               // the company of the settlement
    bool DevolucaoIntegral = false;
    // "D", "F", "N": the line detail; edits the work row, true when the user saved it.
    std::function<bool(LinhaBaixa &)> Detalhe;
    // "B", "C", "V": the sub-screen that completes the settlement over the work rows; false
    // when it was left without completing.
    std::function<bool(const QVector<LinhaBaixa> &, double totalLiquido)> Completa;
};

struct ResultadoBaixa {
    enum class Situacao { Baixado, Abandonado, Recusado };
    Situacao Resultado = Situacao::Recusado;
    QString Mensagem;                 // the refusal's message (empty: stopped silently)
    bool Aviso = false;               // the message is a warning, not information
    QString Letra;
    QVector<LinhaBaixa> Linhas;       // the work rows written
    double TotalLiquido = 0;
};

// The letter of an accepted settlement type that the session's user may use, empty otherwise.
QString LetraTipoBaixa(orlex::engine::Connection &c, int tipoBaixa);

ResultadoBaixa Baixa(orlex::engine::Connection &c, const PedidoBaixa &pedido);

} // namespace orlex::receivables
