/*
 * Decides whether a receivable title with a bank slip may get a complementary or substitute title,
 * proposes a number for it, and runs the database procedures that create and delete it.
 * LeSituacaoComplemento collects facts from the database, and DecideComplemento turns the
 * completed set into a permission or a message without any query. ProximoNumeroTitulo splits a
 * number with SeparaNumeroTitulo and counts the parcel up until a number is free. Rows of
 * ITEM_CONVERSAO_RECEBER with ORIGEM 'B' link source and generated title: they serve to find the
 * new title and to bar a generated one from being used as a source again.
 */
#include "receivables/TituloComplementar.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

#include <QSet>

#include <cmath>

namespace orlex::receivables {

using orlex::frame::NovaConsulta;

namespace {

TDatabase *Base()
{
    return TDatabase::Find(QStringLiteral("Data_Base"));
}

// Runs a query with one parameter and returns the first field of the first row. No row and a null
// field both come back as null, so the existence tests below select a key column.
QVariant Valor(const QStringList &sql, const QString &parametro, const QVariant &valor)
{
    auto q = NovaConsulta(sql);
    q->ParamByName(parametro)->SetValue(valor);
    q->Open();
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

} // namespace

// The first failing check decides the message, so the order of the checks is part of the
// behaviour. Abre is set at one point only, after the slip, invoice, origin and receipt checks
// have passed; Erro marks the refusals for the invoice and for the title's origin.
DecisaoComplemento DecideComplemento(TipoComplemento tipo, const SituacaoComplemento &s)
{
    const bool complementar = tipo == TipoComplemento::Complementar;
    DecisaoComplemento d;
    if (!s.TemBoleto) {
        d.Mensagem = QStringLiteral("Não é permitido gerar um complemento se não foi gerado "
                                    "boleto! Por favor, verifique!");
        return d;
    }
    // The field carries the invoice number for the message; empty means that no invoice stands in
    // the way.
    if (!s.NotaNaoAutorizada.isEmpty()) {
        d.Erro = true;
        d.Mensagem = QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal ") +
                     s.NotaNaoAutorizada +
                     QStringLiteral(" estiver Autorizada! Por favor, verifique!");
        return d;
    }
    if (s.OriginadoDeBoleto) {
        d.Erro = true;
        d.Mensagem = QStringLiteral("Não é permitido gerar um Boleto %1 de um Título que foi "
                                    "originado de um Boleto Substituto ou Complementar! ")
                         .arg(complementar ? QStringLiteral("Complementar")
                                           : QStringLiteral("Substituto"));
        return d;
    }
    // This check and the next split the titles between the two operations: one with receipt
    // history can only be complemented, one without can only be substituted. Each message points
    // to the other option.
    if (complementar && !s.TemRecebimento) {
        d.Mensagem = QStringLiteral("Operação não permitida porque o título não possui histórico "
                                    "de recebimento! Por favor utilize a opção Substituir!");
        return d;
    }
    if (!complementar && s.TemRecebimento) {
        d.Mensagem = QStringLiteral("Operação não permitida porque o título já possui histórico "
                                    "de recebimento. Por favor utilize a opção Complementar!");
        return d;
    }
    // Both conditions are needed: the bank withdrawal reported as 1 and a value still owing. With
    // 1 and a value of 0 the code falls through to the messages below.
    if (s.RetiradaBanco == 1 && s.ValorAtualizado > 0) {
        d.Abre = true;
        return d;
    }
    // A complement gets one message for both causes. For a substitute they are told apart:
    // withdrawal 1 with value 0 reports a title already settled, withdrawal 0 reports the missing
    // instruction whatever the value.
    if (complementar) {
        d.Mensagem = QStringLiteral("Operação não permitida! O título não possui a instrução (") +
                     s.InstrucaoCancelamento +
                     QStringLiteral(") de retirada do banco, ou já está baixado. Por favor "
                                    "verifique!");
    } else if (s.RetiradaBanco != 0 && s.ValorAtualizado == 0) {
        d.Mensagem = QStringLiteral("Operação não permitida porque o título já foi baixado. Por "
                                    "favor verifique!");
    } else if (s.RetiradaBanco == 0) {
        d.Mensagem = QStringLiteral("Operação não permitida! O título não possui a instrução (") +
                     s.InstrucaoCancelamento +
                     QStringLiteral(") de retirada do banco. Por favor verifique!");
    }
    return d;
}

// Returns the number of an invoice that blocks the slip, or an empty string. The inner joins give
// no row for a title without a linked invoice, and that counts as no obstacle. With several
// invoices, the one with the lowest ID_NOTA_FISCAL is looked at.
QString NotaFiscalNaoAutorizada(double sequencialTitulo)
{
    auto q = NovaConsulta({QStringLiteral("SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO"),
                           QStringLiteral("  FROM ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
                           QStringLiteral("  JOIN ORLEX_MAT.NOTA_SAIDA NS"),
                           QStringLiteral("    ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"),
                           QStringLiteral("  JOIN ORLEX_NFE.NOTA_FISCAL NF"),
                           QStringLiteral("    ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"),
                           QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                           QStringLiteral(" ORDER BY NF.ID_NOTA_FISCAL")});
    q->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(sequencialTitulo);
    q->Open();
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("SITUACAO"))->AsString() == u"A")
        return {};
    return q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
}

// Fills NotaNaoAutorizada, OriginadoDeBoleto and RetiradaBanco only. The other facts that
// DecideComplemento reads, such as TemBoleto, TemRecebimento and ValorAtualizado, have to be set
// by the caller.
void LeSituacaoComplemento(double sequencialTitulo, SituacaoComplemento &s)
{
    s.NotaNaoAutorizada = NotaFiscalNaoAutorizada(sequencialTitulo);
    // True when the title is the destination of a link with ORIGEM 'B', the same link that
    // TituloComplementoGerado follows from the source side.
    s.OriginadoDeBoleto =
        !Valor({QStringLiteral("SELECT SEQUENCIAL_ITEM_CONVERSAO"
                               "  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                               " WHERE SEQUENCIAL_TITULO_DESTINO = :TITULO AND ORIGEM = 'B'")},
               QStringLiteral("TITULO"), sequencialTitulo)
             .isNull();
    // A null answer from the package becomes 0 through toInt and so reads as no withdrawal.
    s.RetiradaBanco =
        Valor({QStringLiteral("SELECT ORLEX_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO("
                              ":TITULO) POSSUI_RETIRADA_BANCO FROM DUAL")},
              QStringLiteral("TITULO"), sequencialTitulo)
            .toInt();
}

// Splits a number into prefix, parcel and suffix at the first two separators. With "-" as
// separator, "1234/2-A" becomes "1234-2-A" and gives 1234, 2 and A. Only the first character of
// the configured separator is used, and "-" when it is empty.
PartesNumeroTitulo SeparaNumeroTitulo(const QString &numero, const QString &separador)
{
    const QString sep = separador.isEmpty() ? QStringLiteral("-") : separador.left(1);
    QString n = numero;
    // Slash and hyphen are both mapped to the separator, so numbers written either way split
    // alike. Later ones stay in the suffix in that form: "1234/2-A/B" yields the suffix "A-B".
    n.replace(u'/', sep).replace(u'-', sep);
    PartesNumeroTitulo p;
    const int primeiro = n.indexOf(sep);
    // Without a separator the whole text is the prefix, and the parcel keeps the default of its
    // type.
    if (primeiro < 0) {
        p.Prefixo = n;
        return p;
    }
    p.Prefixo = n.left(primeiro);
    const int segundo = n.indexOf(sep, primeiro + 1);
    const QString parcela =
        segundo < 0 ? n.mid(primeiro + 1) : n.mid(primeiro + 1, segundo - primeiro - 1);
    if (segundo >= 0)
        p.Sufixo = n.mid(segundo + 1);
    bool ok = false;
    const double valor = parcela.trimmed().toDouble(&ok);
    // A parcel that is empty, negative or not a number counts as 1, and a fraction is cut: 2.7
    // gives 2.
    p.Parcela = ok && valor >= 0 ? std::floor(valor) : 1;
    return p;
}

// Returns the first number not yet taken by a title of the same company, customer and species, or
// an empty string when the source title doesn't exist. It reserves nothing, so the number is only
// free at the time of the query.
QString ProximoNumeroTitulo(double sequencialTitulo)
{
    auto titulo = NovaConsulta(
        {QStringLiteral("SELECT T.NUMERO_TITULO, T.CODIGO_EMPRESA, T.CODIGO_CLIENTE,"),
         QStringLiteral("       T.SEQUENCIAL_ESPECIE_TITULO, P.SEPARADOR_SUFIXO_PARCELA"),
         QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
         QStringLiteral("  LEFT JOIN ORLEX_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
         QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    titulo->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(sequencialTitulo);
    titulo->Open();
    if (titulo->IsEmpty())
        return {};
    const double empresa = titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();
    const QString separador =
        titulo->FieldByName(QStringLiteral("SEPARADOR_SUFIXO_PARCELA"))->AsString();
    // Raises the parcel by one and keeps the prefix and suffix: parcel 2 asks for 3. When the
    // prefix is blank, the new parcel number stands in for it. The suffix is added here after a
    // slash, not by the formatting function.
    auto proximo = [&](const QString &numero) {
        const PartesNumeroTitulo p = SeparaNumeroTitulo(numero, separador);
        const QString prefixo = p.Prefixo.trimmed();
        QString candidato = FormataNumeroTituloReceber(
            empresa, prefixo.isEmpty() ? QString::number(qint64(p.Parcela + 1)) : prefixo,
            p.Parcela + 1, QString(), QString());
        if (!p.Sufixo.isEmpty())
            candidato += u'/' + p.Sufixo;
        return candidato;
    };
    auto localiza = NovaConsulta(
        {QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(" WHERE NUMERO_TITULO LIKE :NUMERO"),
         QStringLiteral("   AND CODIGO_EMPRESA = :EMPRESA"),
         QStringLiteral("   AND CODIGO_CLIENTE = :CLIENTE"),
         QStringLiteral("   AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE")});
    // Company, customer and species stay the same for the whole search, so they are bound once;
    // the loop changes only NUMERO.
    localiza->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(empresa);
    localiza->ParamByName(QStringLiteral("CLIENTE"))
        ->SetValue(titulo->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    localiza->ParamByName(QStringLiteral("ESPECIE"))
        ->SetValue(titulo->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value());
    QString candidato = proximo(titulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
    QSet<QString> vistos;
    for (;;) {
        localiza->Close();
        localiza->ParamByName(QStringLiteral("NUMERO"))->SetAsString(candidato);
        localiza->Open();
        if (localiza->IsEmpty())
            return candidato;
        // A taken number that comes up again means the candidates run in a circle, and without
        // this check the loop wouldn't end.
        if (vistos.contains(candidato))
            throw Exception(QStringLiteral("Não foi possível propor um número livre para o novo "
                                           "título a partir de \"%1\".")
                                .arg(candidato));
        vistos.insert(candidato);
        // The next round starts from the candidate, not from the source title's number, which is
        // what moves the search forward.
        candidato = proximo(candidato);
    }
}

// Runs the generating procedure and returns the key of the new title. Keep is reached only after
// the block has run and the new title has been found; an exception leaves before it.
double GeraTituloComplemento(const PedidoComplemento &pedido)
{
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_titulo_complementar"));
    auto bloco = NovaConsulta(
        {QStringLiteral("BEGIN"),
         QStringLiteral("  ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR("),
         QStringLiteral("    p_sequencial_titulo_receber => :p_sequencial_titulo_receber,"),
         QStringLiteral("    p_numero_titulo => :p_numero_titulo,"),
         QStringLiteral("    p_conta_contabil => :p_conta_contabil,"),
         QStringLiteral("    p_especie_cobranca => :p_especie_cobranca,"),
         QStringLiteral("    p_banco => :p_banco,"),
         QStringLiteral("    p_conta_corrente => :p_conta_corrente,"),
         QStringLiteral("    p_data_vencimento => :p_data_vencimento,"),
         QStringLiteral("    p_origem_processo => :p_origem_processo,"),
         QStringLiteral("    p_tipo_valor => :p_tipo_valor);"),
         QStringLiteral("END;")});
    bloco->ParamByName(QStringLiteral("p_sequencial_titulo_receber"))->SetAsFloat(pedido.Titulo);
    bloco->ParamByName(QStringLiteral("p_numero_titulo"))->SetAsString(pedido.Numero);
    bloco->ParamByName(QStringLiteral("p_conta_contabil"))->SetAsFloat(pedido.ContaContabil);
    bloco->ParamByName(QStringLiteral("p_especie_cobranca"))->SetAsFloat(pedido.EspecieCobranca);
    bloco->ParamByName(QStringLiteral("p_banco"))->SetAsFloat(pedido.Banco);
    bloco->ParamByName(QStringLiteral("p_conta_corrente"))->SetAsFloat(pedido.ContaCorrente);
    bloco->ParamByName(QStringLiteral("p_data_vencimento"))->SetAsDateTime(pedido.Vencimento);
    bloco->ParamByName(QStringLiteral("p_origem_processo"))
        ->SetAsString(pedido.Tipo == TipoComplemento::Complementar ? QStringLiteral("C")
                                                                  : QStringLiteral("S"));
    bloco->ParamByName(QStringLiteral("p_tipo_valor"))
        ->SetAsString(pedido.ValorAtualizado ? QStringLiteral("VT") : QStringLiteral("VA"));
    bloco->ExecSQL();
    // The block has no output parameter, so the new key is looked up through the link row, before
    // the work is kept.
    const double gerado = TituloComplementoGerado(pedido.Titulo);
    if (gerado == 0)
        throw EDatabaseError(QStringLiteral("O título complementar não foi gerado."), 0);
    trabalho.Keep();
    return gerado;
}

void ExcluiTituloComplemento(double sequencialTitulo)
{
    TSavepointGuard trabalho(Base(), QStringLiteral("orlex_titulo_complementar"));
    auto bloco = NovaConsulta(
        {QStringLiteral("BEGIN"),
         QStringLiteral("  ORLEX_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR("),
         QStringLiteral("    p_sequencial_titulo_receber => :p_sequencial_titulo_receber);"),
         QStringLiteral("END;")});
    bloco->ParamByName(QStringLiteral("p_sequencial_titulo_receber"))->SetAsFloat(sequencialTitulo);
    bloco->ExecSQL();
    trabalho.Keep();
}

double TituloComplementoGerado(double sequencialTitulo)
{
    return Valor({QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_DESTINO)"
                                 "  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_ORIGEM = :TITULO AND ORIGEM = 'B'")},
                 QStringLiteral("TITULO"), sequencialTitulo)
        .toDouble();
}

bool TituloTemBoleto(double sequencialTitulo)
{
    return !Valor({QStringLiteral("SELECT ID_TITULO_RECEBER_BOLETO"
                                  "  FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")},
                  QStringLiteral("TITULO"), sequencialTitulo)
                .isNull();
}

} // namespace orlex::receivables
