#include "collection/U_RemessaCustodiaChequeBradesco.h"

#include "collection/CodigoCMC7.h"
#include "collection/CustodiaInterface.h"
#include "platform/db/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int TamanhoMaximoNomeArquivo = 21;

// Keeps the host's grids still while the writer walks the items query.
class TControlesParados {
public:
    explicit TControlesParados(TDataSet *dataSet) : FDataSet(dataSet)
    {
        FDataSet->DisableControls();
    }
    ~TControlesParados() { FDataSet->EnableControls(); }
    TControlesParados(const TControlesParados &) = delete;
    TControlesParados &operator=(const TControlesParados &) = delete;

private:
    TDataSet *FDataSet;
};

QString N(const QString &valor, int tamanho)
{
    return FormataCampoRemessa(valor, QStringLiteral("N"), tamanho, true);
}

QString A(const QString &valor, int tamanho)
{
    return FormataCampoRemessa(valor, QStringLiteral("A"), tamanho, true);
}

QString Campo(TDataSet *dataSet, const char *nome)
{
    return dataSet->FieldByName(QLatin1String(nome))->AsString();
}

QString Data(TDataSet *dataSet, const char *nome)
{
    return FormatDateTime(QStringLiteral("yyyymmdd"),
                          dataSet->FieldByName(QLatin1String(nome))->AsDateTime());
}

QString Brancos(int tamanho)
{
    return QString(tamanho, u' ');
}

QString RegistroHeader(TDataSet *lote, TDataSet *itens)
{
    const TDateTime envio = lote->FieldByName(QStringLiteral("DATA_ENVIO"))->AsDateTime();
    return QStringLiteral("0") + FormatDateTime(QStringLiteral("yyyymmdd"), envio) +
           QStringLiteral("CUSTODIA") + QStringLiteral("00000") +
           N(Campo(itens, "CODIGO_EMPRESA_CUSTODIA"), 6) +
           FormatDateTime(QStringLiteral("hhnnss"), envio) + QStringLiteral("237") +
           N(Campo(itens, "CODIGO_AGENCIA"), 5) + N(Campo(itens, "NUMERO_CONTA"), 13) +
           A(Campo(itens, "DIGITO"), 1) + Brancos(1) +
           N(Campo(itens, "CODIGO_FILIAL_CUSTODIA"), 5) + Brancos(118) +
           QStringLiteral("0000000001") + Brancos(60);
}

// The issuer's document in its three parts (9, 5 and 2 positions): a company's CNPJ as
// root, branch and check digits; a person's CPF as its nine digits, "00000" and its check
// digits; zeros without an issuer customer.
QString DocumentoEmitente(TDataSet *itens)
{
    if (itens->FieldByName(QStringLiteral("CODIGO_CLIENTE_EMITENTE"))->IsNull())
        return N(QString(), 9) + N(QString(), 5) + N(QString(), 2);
    const QString cgc = Campo(itens, "CGC");
    if (Campo(itens, "TIPO_PESSOA") == u"J")
        return N(Copy(cgc, 1, 8), 9) + N(Copy(cgc, 9, 4), 5) + N(Copy(cgc, 13, 2), 2);
    return N(Copy(cgc, 1, 9), 9) + N(QStringLiteral("00000"), 5) + N(Copy(cgc, 10, 2), 2);
}

QString RegistroDetalhe(TDataSet *itens)
{
    const TCodigoCMC7 cmc7 = TCodigoCMC7::Decompoe(Campo(itens, "CODIGO_BARRA"));
    const QString custodia = Campo(itens, "ID_CUSTODIA_CHEQUE");
    const QString especie = itens->FieldByName(QStringLiteral("CODIGO_CLIENTE_EMITENTE"))->IsNull()
                                ? QStringLiteral("0006")
                                : QStringLiteral("0004");
    return QStringLiteral("1") + A(cmc7.Comp, 3) + A(cmc7.Banco, 3) + A(cmc7.Agencia, 4) +
           A(cmc7.DigitoC1, 1) + N(cmc7.Conta, 12) + A(cmc7.DigitoC2, 1) + A(cmc7.NumeroCheque, 6) +
           A(cmc7.DigitoC3, 1) + N(Campo(itens, "VALOR_CHEQUE"), 17) + cmc7.TipoCheque +
           Data(itens, "DATA") + Data(itens, "VENCIMENTO") + DocumentoEmitente(itens) +
           QStringLiteral("000") + QString(20, u'0') + N(custodia, 7) + QStringLiteral("000") +
           especie + N(custodia, 12) + N(Campo(itens, "ID_CUSTODIA_CHEQUE_ITEM"), 13) +
           Brancos(36) + N(Campo(itens, "SEQUENCIAL_LINHA"), 10) + Brancos(60);
}

QString RegistroTrailer(TDataSet *lote, TDataSet *itens)
{
    return QStringLiteral("9") + Data(lote, "DATA_ENVIO") + QStringLiteral("CUSTODIA") +
           N(Campo(itens, "QTDE_REGISTROS"), 9) + N(Campo(itens, "VALOR_TOTAL"), 17) +
           Brancos(137) + N(Campo(itens, "TOTAL_LINHAS"), 10) + Brancos(60);
}

// A cheque whose CMC-7 code is not 30 digits would give a detail record of the wrong length
// or content, which the bank refuses whole; a cheque value or a batch total that is not a
// number of at most 17 digits (a value too large for the query's mask comes as "#") would be
// cut or garbled in its field. Such a batch is refused before the file is made, naming the
// cheque or the batch.
bool CabeNoCampo(const QString &valor, int tamanho)
{
    const QString texto = Trim(valor);
    if (texto.isEmpty() || texto.size() > tamanho)
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void Recusa(const QString &mensagem)
{
    MessageDlg(mensagem, mtError, {mbOK}, 0);
    Abort();
}

void VerificaItens(TDataSet *itens)
{
    for (itens->First(); !itens->Eof(); itens->Next()) {
        const QString item = Campo(itens, "ID_CUSTODIA_CHEQUE_ITEM");
        const QString codigo = Campo(itens, "CODIGO_BARRA");
        if (!CodigoCMC7Valido(codigo))
            Recusa(QStringLiteral("O cheque do item %1 da custódia não tem um código de barras "
                                  "(CMC-7) de 30 dígitos: \"%2\". O arquivo não foi gerado.")
                       .arg(item, codigo));
        const QString valor = Campo(itens, "VALOR_CHEQUE");
        if (!CabeNoCampo(valor, 17))
            Recusa(QStringLiteral("O valor do cheque do item %1 da custódia não cabe nas 17 "
                                  "posições do arquivo: \"%2\". O arquivo não foi gerado.")
                       .arg(item, Trim(valor)));
    }
    if (itens->IsEmpty())
        return;
    itens->First();
    const QString total = Campo(itens, "VALOR_TOTAL");
    if (!CabeNoCampo(total, 17))
        Recusa(QStringLiteral("O valor total da custódia %1 não cabe nas 17 posições do arquivo: "
                              "\"%2\". O arquivo não foi gerado.")
                   .arg(Campo(itens, "ID_CUSTODIA_CHEQUE"), Trim(total)));
}

QByteArray MontaArquivoRemessa(TDataSet *lote, TDataSet *itens)
{
    const QString fimLinha = QStringLiteral("\r\n");
    itens->First();
    QString texto = RegistroHeader(lote, itens) + fimLinha;
    while (!itens->Eof()) {
        texto += RegistroDetalhe(itens) + fimLinha;
        itens->Next();
    }
    texto += RegistroTrailer(lote, itens) + fimLinha;
    return texto.toLatin1();
}

} // namespace

QString FormataCampoRemessa(const QString &valor, const QString &tipo, int tamanho, bool corta)
{
    QString campo = Trim(valor);
    if (tipo == u"N")
        campo = campo.rightJustified(tamanho, u'0');
    else if (tipo == u"A")
        campo = campo.leftJustified(tamanho, u' ');
    else
        return campo;
    if (corta)
        campo.truncate(tamanho);
    return campo;
}

bool NomeArquivoRemessaValido(const QString &nomeArquivo)
{
    return !Trim(nomeArquivo).isEmpty() && nomeArquivo.size() <= TamanhoMaximoNomeArquivo;
}

void GeraArquivoRemessaCustodia(ICustodiaRemessa *const *tela)
{
    if (!tela || !*tela)
        throw Exception(QStringLiteral("GeraArquivoRemessaCustodia: no remittance screen"));
    ICustodiaRemessa &remessa = **tela;
    const QString caminho = remessa.ArquivoRemessa();
    if (!NomeArquivoRemessaValido(ExtractFileName(caminho))) {
        MessageDlg(QStringLiteral("O nome do arquivo não pode exceder 21 caracteres"), mtError,
                   {mbOK}, 0);
        Abort();
    }

    TDataSet *lote = remessa.Q_MainTable();
    TDataSet *itens = remessa.Q_RemessaChequesCustodia();
    QByteArray conteudo;
    {
        TControlesParados parados(itens);
        VerificaItens(itens);
        conteudo = MontaArquivoRemessa(lote, itens);
    }

    // The whole file is written beside its final name and then takes its place, so that a
    // failure never leaves a partial remittance that could be sent to the bank.
    SaveBytesToFile(caminho, conteudo);
}
