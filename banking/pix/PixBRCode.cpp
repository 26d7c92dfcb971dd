#include "banking/pix/PixBRCode.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> TabelaCRC()
{
    std::array<uint16_t, 256> tabela{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = uint16_t(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        tabela[size_t(i)] = crc;
    }
    return tabela;
}

constexpr std::array<uint16_t, 256> CRCs = TabelaCRC();

const QByteArray GUIPix = QByteArrayLiteral("br.gov.bcb.pix");

// Appends one field: id, two-digit length, value (the value is ASCII by then).
void Campo(QByteArray &AOut, const char *AId, const QByteArray &AValor)
{
    const auto tamanho = int(AValor.size());
    AOut.append(AId, 2);
    AOut.append(char('0' + tamanho / 10));
    AOut.append(char('0' + tamanho % 10));
    AOut.append(AValor);
}

QByteArray Ascii(const QString &ATexto, int ATamanho)
{
    const QString semAcento = RemoverAcentos(ATexto);
    QByteArray bytes = semAcento.toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = uchar(bytes[i]);
        // Latin-1 turns what it cannot hold into "?"; the original may have had one too, but a
        // character outside printable ASCII was not it.
        if (c < 0x20 || c > 0x7e || (c == '?' && semAcento.at(i) != u'?'))
            bytes[i] = ' ';
    }
    bytes = bytes.trimmed();
    if (ATamanho > 0 && bytes.size() > ATamanho)
        bytes = bytes.left(ATamanho).trimmed();
    return bytes;
}

[[noreturn]] void Recusa(const QString &AMotivo)
{
    throw EPixException(QStringLiteral("BR Code não gerado: %1").arg(AMotivo));
}

void Exige(bool ACondicao, const QString &AMotivo)
{
    if (!ACondicao)
        Recusa(AMotivo);
}

QByteArray TextoValor(const Currency &AValor)
{
    return AValor.Rounded(2).ToString(2).replace(u',', u'.').toLatin1();
}

// The fields common to both kinds after the merchant account, the CRC at the end.
QString Concluir(QByteArray &AOut, const QString &ANome, const QString &ACidade,
                 const QString &ACEP, const Currency &AValor, const QByteArray &ATxId)
{
    const QByteArray nome = Ascii(ANome, BRCodeTamanhoNome);
    const QByteArray cidade = Ascii(ACidade, BRCodeTamanhoCidade);
    Exige(!nome.isEmpty(), QStringLiteral("nome do recebedor vazio"));
    Exige(!cidade.isEmpty(), QStringLiteral("cidade do recebedor vazia"));
    AOut.append("52040000"
                "5303986");
    if (AValor != Currency()) {
        Exige(AValor > Currency(), QStringLiteral("valor negativo"));
        const QByteArray valor = TextoValor(AValor);
        Exige(valor.size() <= 13, QStringLiteral("valor acima de 13 caracteres"));
        Campo(AOut, "54", valor);
    }
    AOut.append("5802BR");
    Campo(AOut, "59", nome);
    Campo(AOut, "60", cidade);
    // The postal code is optional; only a complete one (eight digits) is written.
    const QByteArray cep = ApenasNumeros(ACEP).toLatin1();
    if (cep.size() == 8)
        Campo(AOut, "61", cep);
    AOut.append("62");
    const auto tamanho = int(ATxId.size()) + 4;
    AOut.append(char('0' + tamanho / 10));
    AOut.append(char('0' + tamanho % 10));
    Campo(AOut, "05", ATxId);
    AOut.append("6304");
    const uint16_t crc = CRC16CCITT(AOut);
    static const char hex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        AOut.append(hex[(crc >> shift) & 0xf]);
    return QString::fromLatin1(AOut);
}

QByteArray ContaPix(const QByteArray &AConteudo)
{
    QByteArray conta;
    conta.reserve(18 + AConteudo.size());
    Campo(conta, "00", GUIPix);
    conta.append(AConteudo);
    Exige(conta.size() <= 99,
          QStringLiteral("chave e informação adicional acima de 99 caracteres"));
    return conta;
}

bool Alfanumerico(const QByteArray &ATexto)
{
    for (const char c : ATexto) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

} // namespace

uint16_t CRC16CCITT(const char *AData, qsizetype ASize)
{
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < ASize; ++i)
        crc = uint16_t((crc << 8) ^ CRCs[((crc >> 8) ^ uchar(AData[i])) & 0xff]);
    return crc;
}

QString NormalizarNomeBRCode(const QString &ANome)
{
    return QString::fromLatin1(Ascii(ANome, BRCodeTamanhoNome));
}

QString NormalizarCidadeBRCode(const QString &ACidade)
{
    return QString::fromLatin1(Ascii(ACidade, BRCodeTamanhoCidade));
}

QString GerarBRCodeEstatico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AChave, const Currency &AValor,
                            const QString &AInfoAdicional, const QString &ATxId)
{
    const QByteArray chave = AChave.trimmed().toUtf8();
    Exige(!chave.isEmpty(), QStringLiteral("chave Pix vazia"));
    Exige(chave.size() <= BRCodeTamanhoChave, QStringLiteral("chave Pix acima de 77 caracteres"));
    QByteArray conteudo;
    Campo(conteudo, "01", chave);
    const QByteArray info = Ascii(AInfoAdicional, 0);
    if (!info.isEmpty())
        Campo(conteudo, "02", info);
    QByteArray txid = ATxId.trimmed().toLatin1();
    if (txid.isEmpty())
        txid = "***";
    else
        Exige(txid.size() <= BRCodeTamanhoTxId && Alfanumerico(txid),
              QStringLiteral("txid \"%1\" não tem de 1 a 25 letras e dígitos").arg(ATxId));

    QByteArray out;
    out.reserve(256);
    out.append("000201");
    Campo(out, "26", ContaPix(conteudo));
    return Concluir(out, ANome, ACidade, ACEP, AValor, txid);
}

QString GerarBRCodeDinamico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AURL, const Currency &AValor)
{
    QString url = AURL.trimmed();
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url = url.mid(8);
    const QByteArray local = url.toUtf8();
    Exige(!local.isEmpty(), QStringLiteral("URL da location vazia"));
    Exige(local.size() <= BRCodeTamanhoURL,
          QStringLiteral("URL da location acima de 77 caracteres"));
    QByteArray conteudo;
    Campo(conteudo, "25", local);

    QByteArray out;
    out.reserve(256);
    out.append("000201"
               "010212");
    Campo(out, "26", ContaPix(conteudo));
    return Concluir(out, ANome, ACidade, ACEP, AValor, "***");
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

bool Digitos(QStringView ATexto)
{
    for (const QChar c : ATexto) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !ATexto.isEmpty();
}

// A template's fields into the map under the prefix; the reason on failure, else empty.
QString LerCampos(QStringView ATexto, const QString &APrefixo, std::map<QString, QString> &ACampos,
                  QStringList *AOrdem)
{
    qsizetype i = 0;
    while (i < ATexto.size()) {
        if (ATexto.size() - i < 4)
            return QStringLiteral("campo incompleto em \"%1\"").arg(ATexto.mid(i).toString());
        const QStringView id = ATexto.mid(i, 2);
        const QStringView tamanho = ATexto.mid(i + 2, 2);
        if (!Digitos(id) || !Digitos(tamanho))
            return QStringLiteral("identificador ou tamanho não numérico em \"%1\"")
                .arg(ATexto.mid(i, 4).toString());
        const int n = tamanho.toInt();
        if (n == 0 || i + 4 + n > ATexto.size())
            return QStringLiteral("o campo %1%2 declara %3 caracteres")
                .arg(APrefixo, id.toString())
                .arg(n);
        const QString chave = APrefixo + id.toString();
        if (ACampos.count(chave))
            return QStringLiteral("o campo %1 aparece duas vezes").arg(chave);
        ACampos[chave] = ATexto.mid(i + 4, n).toString();
        if (AOrdem)
            AOrdem->append(chave);
        i += 4 + n;
    }
    return {};
}

bool Template(int AId)
{
    return (AId >= 26 && AId <= 51) || AId == 62 || (AId >= 80 && AId <= 99);
}

QString Verificar(const QString &APayload, std::map<QString, QString> &ACampos, QString &AConta)
{
    if (APayload.isEmpty())
        return QStringLiteral("vazio");
    if (APayload.size() > BRCodeTamanhoMaximo)
        return QStringLiteral("acima de %1 caracteres").arg(BRCodeTamanhoMaximo);
    QStringList ordem;
    if (QString motivo = LerCampos(APayload, QString(), ACampos, &ordem); !motivo.isEmpty())
        return motivo;
    if (ordem.first() != QLatin1String("00") ||
        ACampos[QStringLiteral("00")] != QLatin1String("01"))
        return QStringLiteral("não começa pelo indicador de formato 000201");
    if (ordem.last() != QLatin1String("63") || ACampos[QStringLiteral("63")].size() != 4)
        return QStringLiteral("não termina pelo CRC (6304)");
    const QByteArray bytes = APayload.toUtf8();
    const QString calculado =
        QStringLiteral("%1")
            .arg(CRC16CCITT(bytes.constData(), bytes.size() - 4), 4, 16, QChar(u'0'))
            .toUpper();
    if (ACampos[QStringLiteral("63")].toUpper() != calculado)
        return QStringLiteral("CRC %1 não confere (calculado %2)")
            .arg(ACampos[QStringLiteral("63")], calculado);

    for (const QString &id : std::as_const(ordem)) {
        if (!Template(id.toInt()))
            continue;
        std::map<QString, QString> internos;
        if (QString motivo = LerCampos(ACampos[id], id + u'.', internos, nullptr);
            !motivo.isEmpty())
            return motivo;
        ACampos.insert(internos.begin(), internos.end());
        if (id.toInt() <= 51 && AConta.isEmpty() &&
            ACampos[id + QStringLiteral(".00")].compare(QString::fromLatin1(GUIPix),
                                                        Qt::CaseInsensitive) == 0)
            AConta = id;
    }
    if (AConta.isEmpty())
        return QStringLiteral("sem conta de recebedor br.gov.bcb.pix");
    const auto valor = [&ACampos](const QString &id) {
        const auto it = ACampos.find(id);
        return it == ACampos.end() ? QString() : it->second;
    };
    const QString chave = valor(AConta + QStringLiteral(".01"));
    const QString url = valor(AConta + QStringLiteral(".25"));
    if (chave.isEmpty() == url.isEmpty())
        return QStringLiteral("a conta Pix deve ter a chave ou a URL, uma só");
    if (const QString ponto = valor(QStringLiteral("01"));
        !ponto.isEmpty() && ponto != QLatin1String("11") && ponto != QLatin1String("12"))
        return QStringLiteral("método de iniciação %1 desconhecido").arg(ponto);
    if (valor(QStringLiteral("52")).size() != 4 || !Digitos(valor(QStringLiteral("52"))))
        return QStringLiteral("categoria do comerciante (52) ausente ou inválida");
    if (valor(QStringLiteral("53")) != QLatin1String("986"))
        return QStringLiteral("moeda (53) não é 986");
    if (const QString v = valor(QStringLiteral("54")); !v.isEmpty()) {
        const qsizetype ponto = v.indexOf(u'.');
        const QStringView inteiro = QStringView(v).left(ponto < 0 ? v.size() : ponto);
        const QStringView fracao = ponto < 0 ? QStringView() : QStringView(v).mid(ponto + 1);
        if (v.size() > 13 || !Digitos(inteiro) ||
            (ponto >= 0 && (fracao.size() > 2 || !Digitos(fracao))))
            return QStringLiteral("valor (54) \"%1\" inválido").arg(v);
    }
    if (valor(QStringLiteral("58")) != QLatin1String("BR"))
        return QStringLiteral("país (58) não é BR");
    if (valor(QStringLiteral("59")).isEmpty() ||
        valor(QStringLiteral("59")).size() > BRCodeTamanhoNome)
        return QStringLiteral("nome do recebedor (59) ausente ou acima de 25 caracteres");
    if (valor(QStringLiteral("60")).isEmpty() ||
        valor(QStringLiteral("60")).size() > BRCodeTamanhoCidade)
        return QStringLiteral("cidade do recebedor (60) ausente ou acima de 15 caracteres");
    if (const QString txid = valor(QStringLiteral("62.05")); txid.size() > BRCodeTamanhoTxId)
        return QStringLiteral("txid (62.05) acima de 25 caracteres");
    return {};
}

} // namespace

QString TPixBRCode::Validar(const QString &APayload)
{
    std::map<QString, QString> campos;
    QString conta;
    return Verificar(APayload, campos, conta);
}

TPixBRCode TPixBRCode::Ler(const QString &APayload)
{
    TPixBRCode code;
    if (const QString motivo = Verificar(APayload, code.FCampos, code.FContaPix); !motivo.isEmpty())
        throw EPixException(QStringLiteral("BR Code inválido: %1").arg(motivo));
    return code;
}

QString TPixBRCode::Campo(const QString &ACaminho) const
{
    const auto it = FCampos.find(ACaminho);
    return it == FCampos.end() ? QString() : it->second;
}
