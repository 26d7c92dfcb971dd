/*
 * Turns the raw bytes of a custody return file into a header result and detail records, using
 * fixed positions counted from 1. The bytes are split into lines and the first line is checked
 * against the batch; only when it passes are the others read, each giving a key, a CMC-7 code or
 * an error text. A bad detail line does not stop the ones after it.
 */
#include "collection/RetornoCustodiaLayout.h"

#include "collection/CodigoCMC7.h"
#include "platform/rtl/SysUtils.h"

#include <QStringList>

using orlex::collection::TArquivoRetorno;
using orlex::collection::TDetalheRetorno;
using orlex::collection::TFalhaCabecalhoRetorno;

namespace {

// The detail positions read go up to the custody item key in 132-144; a shorter line is read
// as if blanks filled it.
constexpr int TamanhoMinimoDetalhe = 144;

// Accepts ASCII digits only. An empty text passes, which LeDetalhe needs for lines with a blank
// key.
bool SoDigitos(const QString &texto)
{
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QStringList Linhas(const QByteArray &conteudo)
{
    QStringList linhas;
    // Latin-1 gives one character per byte, so the fixed positions stay right.
    const QString texto = QString::fromLatin1(conteudo);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\r' && texto[i] != u'\n')
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        // CR LF is one line end; counted as two it would add an empty line and shift the line
        // numbers.
        if (texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio));
    return linhas;
}

TFalhaCabecalhoRetorno VerificaCabecalho(const QString &linha, const QString &agencia,
                                         const QString &conta)
{
    // The first failure is the one reported; an empty file arrives as an empty line and fails
    // here.
    if (Trim(Copy(linha, 78, 5)) != u"COMPE")
        return TFalhaCabecalhoRetorno::Layout;
    if (Trim(Copy(linha, 48, 4)) != agencia)
        return TFalhaCabecalhoRetorno::Agencia;
    if (Trim(Copy(linha, 56, 10)) != conta)
        return TFalhaCabecalhoRetorno::Conta;
    return TFalhaCabecalhoRetorno::Nenhuma;
}

// Blank lines and trailers: the first 47 positions, trimmed, are empty or all "9".
bool LinhaIgnorada(const QString &linha)
{
    const QString inicio = Trim(Copy(linha, 1, 47));
    for (QChar c : inicio)
        if (c != u'9')
            return false;
    return true;
}

TDetalheRetorno LeDetalhe(const QString &lida, int numero)
{
    // A line shorter than its record lost its trailing blanks on the way (a mail or file
    // system strips them): the missing positions are blank, so an empty key matches by CMC-7.
    const QString linha = lida.leftJustified(TamanhoMinimoDetalhe, u' ');
    TDetalheRetorno d;
    d.Linha = numero;
    d.Texto = Trim(Copy(linha, 1, 53));
    const QString sufixo = QStringLiteral(". Linha: ") + QString::number(numero);
    const QString chave = Trim(Copy(linha, 132, 13));
    if (!SoDigitos(chave)) {
        d.Erro = QStringLiteral("Chave do item da custódia inválida: ") + chave + sufixo;
        return d;
    }
    // A key of zeros becomes empty, like a blank one, and sends the line on to the CMC-7 code;
    // "0000000004512" becomes "4512".
    d.Chave = RemoveZerosEsquerda(chave);
    if (!d.Chave.isEmpty())
        return d;
    TCodigoCMC7 cmc7;
    cmc7.Comp = Copy(linha, 1, 3);
    cmc7.Banco = Copy(linha, 4, 3);
    cmc7.Agencia = Copy(linha, 7, 4);
    cmc7.DigitoC2 = Copy(linha, 11, 1);
    cmc7.Conta = Copy(linha, 14, 10);
    cmc7.DigitoC1 = Copy(linha, 24, 1);
    cmc7.NumeroCheque = Copy(linha, 25, 6);
    cmc7.DigitoC3 = Copy(linha, 31, 1);
    cmc7.TipoCheque = Copy(linha, 51, 1);
    d.CodigoCMC7 = cmc7.Codigo();
    // The rebuilt code is kept even when invalid, so Erro has to be looked at first.
    if (!CodigoCMC7Valido(d.CodigoCMC7))
        d.Erro = QStringLiteral("Código CMC-7 do cheque inválido: ") + d.Texto + sufixo;
    return d;
}

} // namespace

QString RemoveZerosEsquerda(const QString &texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto[i] != u'0')
            return texto.mid(i);
    return QString();
}

namespace orlex::collection {

TArquivoRetorno AnalisaArquivoRetorno(const QByteArray &conteudo, const QString &agencia,
                                      const QString &conta)
{
    TArquivoRetorno arquivo;
    const QStringList linhas = Linhas(conteudo);
    arquivo.Falha = VerificaCabecalho(linhas.value(0), agencia, conta);
    if (arquivo.Falha != TFalhaCabecalhoRetorno::Nenhuma)
        return arquivo;
    for (int i = 1; i < linhas.size(); ++i)
        if (!LinhaIgnorada(linhas[i]))
            arquivo.Detalhes.push_back(LeDetalhe(linhas[i], i + 1));
    return arquivo;
}

} // namespace orlex::collection
