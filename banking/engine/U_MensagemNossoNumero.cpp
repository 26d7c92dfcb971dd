/*
 * Compares a boleto counter with the end of the account's nosso-número range and warns the user in
 * a modal window. One query brings the counter, the limit and the warning settings; the comparison
 * picks the end message, the near-end warning or silence. The window is shown before the answer
 * goes back, so the caller waits until the user closes it.
 */
#include "banking/engine/U_MensagemNossoNumero.h"

#include "frame/Consultas.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

ORLEX_HANDLERS(TF_MensagemNossoNumero)

namespace {

void MostraMensagem(const QString &AMensagem, const QVariant &ASeqConta)
{
    TF_MensagemNossoNumero *janela = nullptr;
    Application->CreateForm(janela);
    janela->lblMensagem->SetCaption(AMensagem);
    janela->SeqNumeroConta = ASeqConta;
    // The guard releases the window even when ShowModal throws.
    TScopeExit libera([&] { janela->Release(); });
    janela->ShowModal();
}

} // namespace

bool VerificaFaixaNossoNumero(const QVariant &CodigoBanco, const QVariant &SeqContaCorrente,
                              bool *ForaDaFaixa)
{
    if (ForaDaFaixa)
        *ForaDaFaixa = false;
    try {
        // A bank with no numbering type counts as 'B'. Type 'B' takes the counter from the bank
        // row, any other type from the account row, and a null counter becomes 0. The joins return
        // no row when the account belongs to another bank.
        auto q = orlex::frame::NovaConsulta({QStringLiteral(
            "/*PRG# 4405*/\n"
            "select nvl(b.tipo_numeracao_boleto, 'B') tipo_numeracao_boleto,\n"
            "       nvl(decode(nvl(b.tipo_numeracao_boleto, 'B'), 'B', b.numero_boleto,\n"
            "                  c.numero_boleto), 0) numero_boleto,\n"
            "       b.nome nome_banco,\n"
            "       c.numero_conta || '-' || c.digito || '(' || c.nome || ')' nome_conta,\n"
            "       c.nosso_numero_ini, c.nosso_numero_fim, c.flag_mensagem,\n"
            "       c.quantidade_resta_msg\n"
            "  from orlex_fin.banco b\n"
            "  join orlex_fin.agencia a on a.codigo_banco = b.codigo_banco\n"
            "  join orlex_fin.conta_corrente c on c.sequencial_agencia = a.sequencial_agencia\n"
            " where b.codigo_banco = :codigo_banco\n"
            "   and c.sequencial_conta_corrente = :sequencial_conta_corrente")});
        q->ParamByName(QStringLiteral("codigo_banco"))->SetValue(CodigoBanco);
        q->ParamByName(QStringLiteral("sequencial_conta_corrente"))->SetValue(SeqContaCorrente);
        q->Open();
        TField *fim = q->FieldByName(QStringLiteral("NOSSO_NUMERO_FIM"));
        // Without a row or a range end there is nothing to compare, so no message appears.
        if (q->IsEmpty() || fim->IsNull())
            return false;
        const bool porBanco = q->FieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO"))->AsString() ==
                              QLatin1String("B");
        const double atual = q->FieldByName(QStringLiteral("NUMERO_BOLETO"))->AsFloat();
        const double proximo = atual + 1;
        const double limite = fim->AsFloat();
        // With a limit of 100, a counter of 100 is still inside the range and 101 is outside.
        if (ForaDaFaixa)
            *ForaDaFaixa = limite < atual;
        const QString conta = QStringLiteral("da conta corrente ") +
                              q->FieldByName(QStringLiteral("NOME_CONTA"))->AsString();
        QString primeira;
        bool acabou = false;
        // With a limit of 100, counter 99 makes 100 the next number: the end message appears but
        // the answer is false. Counter 100 makes it 101, and the answer is true.
        if (limite <= proximo) {
            primeira = QStringLiteral("A faixa de nosso-número ") +
                       (porBanco ? QStringLiteral("acabou!") : conta + QStringLiteral(" acabou!"));
            acabou = limite < proximo;
        } else if (limite <=
                       atual + q->FieldByName(QStringLiteral("QUANTIDADE_RESTA_MSG"))->AsFloat() &&
                   q->FieldByName(QStringLiteral("FLAG_MENSAGEM"))->AsInteger() == 1) {
            // With a limit of 100 and a remaining quantity of 10, the warning starts at counter
            // 90; at 89 the sum is 99 and nothing is shown.
            primeira = QStringLiteral("A faixa de nosso-número atual ") +
                       (porBanco ? QStringLiteral("está acabando!!")
                                 : conta + QStringLiteral(" está acabando!!"));
        } else {
            return false;
        }
        const QString mensagem = primeira + u'\r' + QStringLiteral("Nosso-Número: ") + u'\r' +
                                 QStringLiteral(" Atual  -> ") + FloatToStr(proximo) + u'\r' +
                                 QStringLiteral(" Limite -> ") + fim->AsString() + u'\r' + u'\r' +
                                 QStringLiteral("Entre em contato com o Banco ") +
                                 q->FieldByName(QStringLiteral("NOME_BANCO"))->AsString() +
                                 QStringLiteral(", para obter uma nova faixa.");
        MostraMensagem(mensagem, SeqContaCorrente);
        return acabou;
    } catch (...) {
        return false;
    }
}
