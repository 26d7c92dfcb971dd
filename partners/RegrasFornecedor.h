// The supplier register's payment rules that hold without a window: the checks of a supplier's
// and of a bank account's payment data before a post (which field is missing or malformed,
// with its message), the PIX key's format check on leaving it, its greatest length by key
// type, and the filter of the keys typed into it (digits only for a phone or tax-number key,
// the phone's "+55" country code put in front once).
#pragma once

#include <QChar>
#include <QString>

namespace orlex::partners {

// PIX key types as stored in TIPO_CHAVE.
inline const QString ChaveTelefone = QStringLiteral("01");
inline const QString ChaveEmail = QStringLiteral("02");
inline const QString ChaveCpfCnpj = QStringLiteral("03");
inline const QString ChaveAleatoria = QStringLiteral("04");
inline const QString ChaveDadosBancarios = QStringLiteral("05");

// The control a refusal focuses.
enum class TCampoPagamento { Nenhum, Banco, Agencia, Conta, DigitoConta, TipoChave, ChavePix };

// The payment data of a row, as text (empty for null).
struct TDadosPagamento {
    QString Banco, Agencia, Conta, DigitoConta;
    QString TipoChave, ChavePix;
};

struct TRecusaPagamento {
    TCampoPagamento Campo = TCampoPagamento::Nenhum;
    QString Mensagem;
    bool Recusada() const { return Campo != TCampoPagamento::Nenhum; }
};

// The supplier row's payment check of its post: with FORMA_LANCAMENTO 'D', or key type
// "Dados Bancários", the bank, agency, account and account digit are required; with 'P' the
// key type and the key, and the key's format by its type; with 'B' nothing.
TRecusaPagamento VerificaPagamentoFornecedor(const QString &formaLancamento,
                                             const TDadosPagamento &dados);
// A bank account row's check of its post: TIPO_CONTA other than 3 (PIX), or 3 with key type
// "Dados Bancários", requires the bank data; 3 with another key type requires the key type,
// the key and its format.
TRecusaPagamento VerificaPagamentoConta(int tipoConta, const TDadosPagamento &dados);

// The check on leaving a key: an e-mail key without "@" and a CPF/CNPJ key whose trimmed
// length is neither 11 nor 14 give their message; an empty key and the other types pass
// (empty answer).
QString VerificaFormatoChave(const QString &tipoChave, const QString &chave);

// The greatest length of a key of the type: phone 14, e-mail 77, CPF/CNPJ 14, random 40;
// 0 (no limit of its own) for the others.
int TamanhoMaximoChave(const QString &tipoChave);

// One key typed into the key of that type holding `texto` (the caret at its end): whether the
// key goes in, and the text before it goes in. A phone or CPF/CNPJ key takes only the digits
// and backspace. A phone key of one digit gets "+55" before it at the next digit typed; when
// the digits typed are the country code itself ("5" then "5") the key becomes "+55" and the
// second "5" is not added, so the code is never doubled.
struct TTeclaChave {
    bool Aceita = true;
    QString Texto;
};
TTeclaChave DigitaChave(const QString &tipoChave, const QString &texto, QChar tecla);

} // namespace orlex::partners
