/*
 * Checks payment data field by field and answers with the first refusal, whose field tells the
 * window where to put the focus; a default answer, with the field Nenhum, means the data passes.
 * The supplier and account checks only choose between two shared chains, one for bank data and one
 * for a PIX key. The key chain reuses VerificaFormatoChave, the same test the window runs on
 * leaving the field. DigitaChave and TamanhoMaximoChave act earlier, while the key is being typed.
 */
#include "partners/RegrasFornecedor.h"

namespace orlex::partners {

namespace {

TRecusaPagamento Recusa(TCampoPagamento campo, const QString &mensagem)
{
    return {campo, mensagem};
}

// The bank data a deposit needs; `fim` ends the messages of bank, agency and account ("!!" on
// the supplier row, "!" on an account row).
TRecusaPagamento ExigeDadosBancarios(const TDadosPagamento &d, const QString &fim)
{
    // The fields are tested in a fixed order and trimmed first, so spaces count as missing and
    // only the first gap is reported.
    if (d.Banco.trimmed().isEmpty())
        return Recusa(
            TCampoPagamento::Banco,
            QStringLiteral("Atenção! É obrigatório informar o Banco! Por favor, verifique") + fim);
    if (d.Agencia.trimmed().isEmpty())
        return Recusa(TCampoPagamento::Agencia,
                      QStringLiteral("Atenção! É obrigatório informar a Agência! Por favor, "
                                     "verifique") +
                          fim);
    if (d.Conta.trimmed().isEmpty())
        return Recusa(
            TCampoPagamento::Conta,
            QStringLiteral("Atenção! É obrigatório informar a Conta! Por favor, verifique") + fim);
    // This message carries its own ending and ignores `fim`.
    if (d.DigitoConta.trimmed().isEmpty())
        return Recusa(
            TCampoPagamento::DigitoConta,
            QStringLiteral("Atenção! É obrigatório informar o Dígito da Conta! Por favor, "
                           "verifique!"));
    return {};
}

// The key of a PIX payment: its type, the key, the key's format.
TRecusaPagamento ExigeChave(const TDadosPagamento &d, const QString &fim)
{
    if (d.TipoChave.trimmed().isEmpty())
        return Recusa(TCampoPagamento::TipoChave,
                      QStringLiteral("Atenção! É obrigatório informar o Tipo Chave Pix! Por favor, "
                                     "verifique") +
                          fim);
    if (d.ChavePix.trimmed().isEmpty())
        return Recusa(TCampoPagamento::ChavePix,
                      QStringLiteral("Atenção! É obrigatório informar a Chave Pix! Por favor, "
                                     "verifique") +
                          fim);
    // VerificaFormatoChave passes an empty key, so the test for a missing key has to come before
    // it.
    const QString formato = VerificaFormatoChave(d.TipoChave, d.ChavePix);
    if (!formato.isEmpty())
        return Recusa(TCampoPagamento::ChavePix, formato);
    // The length of a phone key is tested only here, not on leaving the field. "+5511987654321"
    // has 14 characters and passes; "+551133334444" has 13 and is refused.
    if (d.TipoChave == ChaveTelefone && d.ChavePix.trimmed().size() < 14)
        return Recusa(TCampoPagamento::ChavePix,
                      QStringLiteral("Padrão tipo chave Telefone está incorreto! Por favor, "
                                     "verifique!"));
    return {};
}

} // namespace

TRecusaPagamento VerificaPagamentoFornecedor(const QString &formaLancamento,
                                             const TDadosPagamento &dados)
{
    const QString fim = QStringLiteral("!!");
    // The key type is looked at before form "P", so a PIX supplier whose key type stands for bank
    // data must give the bank fields and no key.
    if (formaLancamento == u"D" || dados.TipoChave == ChaveDadosBancarios)
        return ExigeDadosBancarios(dados, fim);
    if (formaLancamento == u"P")
        return ExigeChave(dados, fim);
    return {};
}

TRecusaPagamento VerificaPagamentoConta(int tipoConta, const TDadosPagamento &dados)
{
    const QString fim = QStringLiteral("!");
    // The key type matters only for account type 3; other types need the bank data whatever key is
    // filled in.
    if (tipoConta != 3 || dados.TipoChave == ChaveDadosBancarios)
        return ExigeDadosBancarios(dados, fim);
    return ExigeChave(dados, fim);
}

QString VerificaFormatoChave(const QString &tipoChave, const QString &chave)
{
    const QString aparada = chave.trimmed();
    if (aparada.isEmpty())
        return {};
    if (tipoChave == ChaveEmail && !aparada.contains(u'@'))
        return QStringLiteral("Padrão tipo chave E-mail está incorreto! Por favor, verifique!");
    // Only the length is judged, 11 for a CPF or 14 for a CNPJ; the check digits are not computed.
    if (tipoChave == ChaveCpfCnpj && aparada.size() != 11 && aparada.size() != 14)
        return QStringLiteral("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!");
    return {};
}

int TamanhoMaximoChave(const QString &tipoChave)
{
    // A phone key reaches 14 with "+55", two digits of area code and nine of number.
    if (tipoChave == ChaveTelefone || tipoChave == ChaveCpfCnpj)
        return 14;
    if (tipoChave == ChaveEmail)
        return 77;
    if (tipoChave == ChaveAleatoria)
        return 40;
    // Callers must take 0 as no limit, not as a field that accepts nothing.
    return 0;
}

TTeclaChave DigitaChave(const QString &tipoChave, const QString &texto, QChar tecla)
{
    TTeclaChave r{true, texto};
    // Other key types take every key and leave the text as it was.
    if (tipoChave != ChaveTelefone && tipoChave != ChaveCpfCnpj)
        return r;
    const bool apaga = tecla == QChar(u'\b');
    if (!apaga && !(tecla >= u'0' && tecla <= u'9')) {
        r.Aceita = false;
        return r;
    }
    // Acts only when the field holds a single digit, so a key that already starts with "+55" is
    // left alone. With "1" in the field and "1" typed, the text becomes "+551" and the accepted
    // key completes "+5511".
    if (tipoChave == ChaveTelefone && !apaga && texto.size() == 1 && texto[0].isDigit()) {
        if (texto == u"5" && tecla == u'5') {
            // The user is typing the country code: it is put once.
            r.Texto = QStringLiteral("+55");
            // The typed digit is already part of the new text, so letting it in would give "+555".
            r.Aceita = false;
        } else {
            r.Texto = QStringLiteral("+55") + texto;
        }
    }
    return r;
}

} // namespace orlex::partners
