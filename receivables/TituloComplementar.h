// A complementary or substitute title of a receivable title whose boleto can no longer simply
// be issued again: which titles may have one (the two buttons of the detail's "Boleto" tab),
// the number proposed for it, and its generation and removal through the title package, each
// one piece of work of the user's action.
#pragma once

#include "platform/rtl/DateUtils.h"

#include <QString>

#include <optional>

namespace orlex::receivables {

// "C": a complementary title, for a title already partly paid; "S": a substitute title, for
// a title without receipts.
enum class TipoComplemento { Complementar, Substituir };

// What the buttons read of the worked title.
struct SituacaoComplemento {
    bool TemBoleto = false;         // a stored boleto (ORLEX_FIN.TITULO_RECEBER_BOLETO)
    QString NotaNaoAutorizada;      // number of its electronic invoice when not authorised
    bool OriginadoDeBoleto = false; // generated itself by a complementary / substitute boleto
    bool TemRecebimento = false;    // settlement lines
    int RetiradaBanco = 0;          // PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO
    double ValorAtualizado = 0;     // the title's updated value
    QString InstrucaoCancelamento;  // the bank-withdrawal instruction's code
};

// The buttons' answer: open the dialog, or a refusal in a message box (an error box when
// Erro, an information box otherwise), or nothing at all.
struct DecisaoComplemento {
    bool Abre = false;
    bool Erro = false;
    QString Mensagem;
};

// The refusal matrix of the two buttons over the title's situation.
DecisaoComplemento DecideComplemento(TipoComplemento tipo, const SituacaoComplemento &s);

// The invoice number of the title's electronic invoice when there is one that is not
// authorised (SITUACAO other than "A"); empty otherwise.
QString NotaFiscalNaoAutorizada(double sequencialTitulo);
// The parts of SituacaoComplemento that only the database knows: the invoice, the boleto
// conversion that generated it, the bank-withdrawal instruction.
void LeSituacaoComplemento(double sequencialTitulo, SituacaoComplemento &s);

// A title number split as the company writes its instalments: "/" and "-" read as the
// company's separator; the prefix before the first separator, the instalment (a whole number,
// 1 when absent or not a number) up to the next one, the suffix after that.
struct PartesNumeroTitulo {
    QString Prefixo;
    double Parcela = 1;
    QString Sufixo;
};
PartesNumeroTitulo SeparaNumeroTitulo(const QString &numero, const QString &separador);

// The number proposed for the new title: the worked title's number with the next instalment
// (prefix and suffix kept), passed over while a title of the same company, customer and title
// species holds it. Raises an error when a candidate does not advance.
QString ProximoNumeroTitulo(double sequencialTitulo);

struct PedidoComplemento {
    double Titulo = 0;
    QString Numero;
    double ContaContabil = 0;
    double EspecieCobranca = 0;
    double Banco = 0;
    double ContaCorrente = 0; // the account's key
    TDateTime Vencimento = 0;
    TipoComplemento Tipo = TipoComplemento::Complementar;
    bool ValorAtualizado = true; // "VT"; false: the open value, "VA"
};

// Generates the new title and its links in one piece of work (its own transaction, or a
// savepoint inside the caller's open one): a failure leaves nothing written and is raised.
// Answers the new title's key.
double GeraTituloComplemento(const PedidoComplemento &pedido);
// Removes what GeraTituloComplemento made for the worked title, the same way.
void ExcluiTituloComplemento(double sequencialTitulo);
// The first title generated from the worked title by a complementary or substitute boleto;
// 0 when there is none.
double TituloComplementoGerado(double sequencialTitulo);
// Whether a title has a stored boleto.
bool TituloTemBoleto(double sequencialTitulo);

} // namespace orlex::receivables
