// The BR Code of PIX: the EMV merchant-presented QR payload as the central bank's BR Code
// manual profiles it (fields of two-digit id, two-digit length and value, templates nested the
// same way, CRC16-CCITT-FALSE over everything up to "6304"), built static (with key and amount)
// or dynamic (with the payload URL), and read back with every rule of the manual checked.
#pragma once

#include "banking/pix/PixBase.h"

#include "platform/rtl/Currency.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// CRC16-CCITT-FALSE: polynomial 0x1021, initial value 0xFFFF, no reflection, no final XOR.
uint16_t CRC16CCITT(const char *AData, qsizetype ASize);
inline uint16_t CRC16CCITT(const QByteArray &AData)
{
    return CRC16CCITT(AData.constData(), AData.size());
}

// Limits of the manual.
constexpr int BRCodeTamanhoNome = 25;
constexpr int BRCodeTamanhoCidade = 15;
constexpr int BRCodeTamanhoChave = 77;
constexpr int BRCodeTamanhoURL = 77;
constexpr int BRCodeTamanhoTxId = 25;
constexpr int BRCodeTamanhoMaximo = 512;

// The merchant name and city as a BR Code carries them: accents taken off, characters outside
// printable ASCII turned into blanks, trimmed, cut to the field's size.
QString NormalizarNomeBRCode(const QString &ANome);
QString NormalizarCidadeBRCode(const QString &ACidade);

// The static payload: merchant account "br.gov.bcb.pix" with the key and, when given, the
// additional information; the amount only when above 0; the txid (the manual's reference label:
// 1 to 25 printable ASCII characters) or "***". Every byte of a payload is printable ASCII: a
// key or URL with any other character is refused, never written in some encoding the CRC and
// the reader would not share. Raises EPixException naming the field that does not fit the
// manual.
QString GerarBRCodeEstatico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AChave, const Currency &AValor,
                            const QString &AInfoAdicional, const QString &ATxId);

// The dynamic payload: point of initiation "12", merchant account with the location URL (its
// "https://" left out, as the manual asks), the amount only when not 0, and "***" as reference
// label (the txid of a dynamic charge travels in the document behind the URL). Raises
// EPixException naming the field that does not fit the manual.
QString GerarBRCodeDinamico(const QString &ANome, const QString &ACidade, const QString &ACEP,
                            const QString &AURL, const Currency &AValor);

// A payload read back. Ler raises EPixException ("BR Code inválido: " and the reason) unless
// the text is a well-formed payload with a matching CRC and the fields the manual requires.
class TPixBRCode {
public:
    static TPixBRCode Ler(const QString &APayload);
    // The reason a payload is refused, or empty when it is sound.
    static QString Validar(const QString &APayload);

    // A field by its path of ids, "59" or "26.01"; empty when absent.
    QString Campo(const QString &ACaminho) const;
    // The id of the template that holds the PIX merchant account ("26" in our payloads).
    QString ContaPix() const { return FContaPix; }

    QString PontoIniciacao() const { return Campo(QStringLiteral("01")); }
    QString Chave() const { return Campo(FContaPix + QStringLiteral(".01")); }
    QString InfoAdicional() const { return Campo(FContaPix + QStringLiteral(".02")); }
    QString URL() const { return Campo(FContaPix + QStringLiteral(".25")); }
    QString CategoriaComerciante() const { return Campo(QStringLiteral("52")); }
    QString Moeda() const { return Campo(QStringLiteral("53")); }
    QString Valor() const { return Campo(QStringLiteral("54")); }
    QString Pais() const { return Campo(QStringLiteral("58")); }
    QString NomeRecebedor() const { return Campo(QStringLiteral("59")); }
    QString CidadeRecebedor() const { return Campo(QStringLiteral("60")); }
    QString CEP() const { return Campo(QStringLiteral("61")); }
    QString TxId() const { return Campo(QStringLiteral("62.05")); }
    QString CRC() const { return Campo(QStringLiteral("63")); }
    bool Dinamico() const { return !URL().isEmpty(); }

    // A field read: its id, the id of the template that holds it (-1 for none), and where its
    // value stands in the payload.
    struct TCampoLido {
        int8_t Id;
        int8_t Modelo;
        int16_t Inicio;
        int16_t Tamanho;
    };

private:
    QString FPayload;
    std::vector<TCampoLido> FCampos;
    QString FContaPix;
};
