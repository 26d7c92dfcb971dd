// Payment receipts of payable titles: what a receipt says, read from the titles listed under
// key 0 of ORLEX.CLAUSULA_IN. One receipt per payee (the title's customer when it has one,
// else its supplier) and settled state in layouts B to F, one per title in layout A; the
// amounts, charges and discounts, the wording of layouts C and D and the payment lines.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace orlex::payables {

enum class TLayoutRecibo { A, B, C, D, E, F };

// By the configuration's IMPRIME_RECIBO_PAGAR: "LAYOUT_B" to "LAYOUT_F"; anything else is A.
TLayoutRecibo LayoutRecibo(const QString &configuracao);
// Layouts C and D ask for the payment date first.
bool PedeDataPagamento(TLayoutRecibo layout);
// Layouts B to F print only for a payee that was paid something.
bool ConfereValorPago(TLayoutRecibo layout);

// "janeiro" to "dezembro".
QString NomeMesRecibo(int mes);
// "05 de março de 2024".
QString DataRecibo(TDateTime data);
// "(" + the amount in words with "real", "reais", "centavo", "centavos" + ")".
QString ExtensoRecibo(double valor);
// A receipt date counts between 01/01/1970 and today plus 3650 days; outside it is no date.
bool DataReciboValida(TDateTime data, TDateTime hoje);
// The wording of layouts C and D by the first payment of the day: one settlement of the title
// "total" when the title was settled that day, else "parcial"; several, "final" or "parcial"
// the same way; none, no wording.
QString ReferenciaPagamento(int qtdBaixas, TDateTime dataBaixa, TDateTime dataPagamento);

// A title's charges and discounts on a receipt, on the day `hoje`.
struct TTituloRecibo {
    double Valor = 0;
    double ValorLiquido = 0;
    double Multa = 0;
    double MoraDiaria = 0;
    double ValorJuros = 0;
    double Desconto = 0;
    QString TipoDesconto; // "P" a percentage of the value, else an amount
    double Abatimento = 0;
    double DescontoDiario = 0;
    TDateTime VencimentoOriginal = 0;
    TDateTime Vencimento = 0;
    TDateTime DataDesconto = 0; // 0: the due date limits the discount
    TDateTime Baixa = 0;        // 0 while open
};
struct TEncargosRecibo {
    double Acrescimos = 0; // fine once late, late interest by the days, interest
    double Descontos = 0;  // discount, rebate, daily discount by the days early
};
// Fine when `hoje` is after the first agreed due date; late interest the days after it times
// the daily rate; the title's interest. The discount only when the value is not the net value
// and the title was settled (or, open, is today) on or before its discount date (else its due
// date): the percentage of the value or the amount as its kind says, never multiplied by days;
// the rebate; the daily discount times the days before the first agreed due date.
TEncargosRecibo EncargosRecibo(const TTituloRecibo &titulo, TDateTime hoje);
// The amount a title's discount stands for: a percentage of the value or an amount.
double ValorDescontoTitulo(double valor, double desconto, const QString &tipoDesconto);

struct TEmpresaRecibo {
    QString RazaoSocial;
    QString Filial;   // address and number
    QString Endereco; // city and postal code
    QString Cidade;
    QString CidadeUf;
    QString Fax;
    QString Cgc;
    QString CgcFormatado;
    QString InscricaoEstadual;
};
TEmpresaRecibo CarregaEmpresaRecibo(double empresa);

struct TFormaPagamentoRecibo {
    QString Tipo, Documento, Data, Valor;
};
struct THistoricoRecibo {
    double Titulo = 0;
    QString NumeroTitulo; // "Título No. " + number + ": "
    QString Descricao;
    QString Observacao;
};

struct TReciboPagar {
    bool Cliente = false; // the payee is a customer
    double CodigoPagador = 0;
    QString TipoPessoa, RazaoSocial, Endereco, Uf, Cidade, Cgc, Fone, Banco, Agencia, Conta;
    bool Liquidada = false;
    QString AtualEmissao; // the receipt's date in words
    QString Numeros, Emissoes, Vencimentos, Observacoes;
    double ValorTotal = 0;  // the values of the receipt's titles
    double ValorTitulo = 0; // the values of all the payee's selected titles
    double ValorLiquido = 0;
    double Acrescimos = 0;
    double Descontos = 0;
    QList<double> Titulos;
    // What the receipt prints: the amount and the amount its words say (the same amount), and
    // the wording.
    double Valor = 0;
    double ValorExtenso = 0;
    QString Referencia;
    QList<TFormaPagamentoRecibo> Formas; // layout F
    QList<THistoricoRecibo> Historico;   // layouts C and D
    // Layout A (one title).
    QString NumeroTitulo;
    QString VencimentoDesc;
    QString RecebemosDe;
};

// The receipts of the titles under key 0 of the permitted companies, for the layout; `data` is
// the payment date (layouts C and D: only titles paid that day) or 0. Layouts B to F carry
// what the payee was paid (Valor), C and D the day's payments and wording, F the payment lines.
QList<TReciboPagar> CarregaRecibos(TLayoutRecibo layout, TDateTime data, TDateTime hoje);
// What the payee was paid on its titles under key 0: title payments, payments of several
// titles at once and rebate occurrences.
double ValorPagoPagador(bool cliente, double codigo);
// The latest payment of the title by a paying settlement type of kind "B", "C" or "D"; null
// when there is none.
QVariant UltimaDataPagamento(double titulo);

} // namespace orlex::payables
