/*
 * Encodes a PIX payload as a QR symbol with libqrencode and renders it either through a QPainter
 * or as a one-bit image. Both public functions start with Codificar, which raises on a payload
 * that TPixBRCode::Validar rejects, so nothing is drawn for it. Both then add the same quiet zone
 * around the modules.
 */
#include "banking/pix/PixQRCode.h"

#include "banking/pix/PixBRCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

struct TQRcodeDeleter {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
using TSimbolo = std::unique_ptr<QRcode, TQRcodeDeleter>;

constexpr int ZonaSilenciosa = 4;

TSimbolo Codificar(const QString &APayload)
{
    if (const QString motivo = TPixBRCode::Validar(APayload); !motivo.isEmpty())
        throw EPixException(QStringLiteral("BR Code inválido: %1").arg(motivo));
    const QByteArray bytes = APayload.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the text.
    TSimbolo simbolo(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
    if (!simbolo)
        throw EPixException(QStringLiteral("QR Code do PIX não pôde ser gerado"));
    return simbolo;
}

void Pintar(QPainter &APainter, const QRcode &ASimbolo, const QRectF &AQuadrado)
{
    // The quiet zone counts on both sides: a symbol 21 modules wide takes 21 + 8 = 29, so a square
    // of 290 units gives modules of 10.
    const int modulos = ASimbolo.width + 2 * ZonaSilenciosa;
    const double lado = AQuadrado.width() / modulos;
    APainter.save();
    // Without a pen the rectangles get no outline, which would widen the black modules. The save
    // and restore pair gives the caller its own pen and brush back.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Qt::white);
    APainter.drawRect(AQuadrado);
    APainter.setBrush(Qt::black);
    for (int y = 0; y < ASimbolo.width; ++y) {
        for (int x = 0; x < ASimbolo.width; ++x) {
            // The lowest bit of a module's byte says whether it is black; the other bits hold data
            // of the library and must be masked off.
            if (ASimbolo.data[y * ASimbolo.width + x] & 1)
                APainter.drawRect(QRectF(AQuadrado.left() + (x + ZonaSilenciosa) * lado,
                                         AQuadrado.top() + (y + ZonaSilenciosa) * lado, lado,
                                         lado));
        }
    }
    APainter.restore();
}

} // namespace

void DesenharQRCodePix(QPainter &APainter, const QRectF &ARetangulo, const QString &APayload)
{
    const TSimbolo simbolo = Codificar(APayload);
    // The shorter side sets the square, so in a rectangle of 300 by 200 the symbol takes 200 and
    // starts 50 from the left.
    const double lado = std::min(ARetangulo.width(), ARetangulo.height());
    const QRectF quadrado(ARetangulo.center().x() - lado / 2, ARetangulo.center().y() - lado / 2,
                          lado, lado);
    Pintar(APainter, *simbolo, quadrado);
}

QImage ImagemQRCodePix(const QString &APayload, int AModulo)
{
    const TSimbolo simbolo = Codificar(APayload);
    // For 21 modules at 4 pixels this gives (21 + 8) * 4 = 116 pixels a side.
    const int lado = (simbolo->width + 2 * ZonaSilenciosa) * AModulo;
    // One bit a pixel, 0 black and 1 white (the order a PDF file keeps as a one-bit picture;
    // the other order is written as a lossy colour picture), each module's bits cleared in
    // the rows directly (the first pixel of a row is the highest bit of its first byte).
    QImage imagem(lado, lado, QImage::Format_Mono);
    imagem.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    imagem.fill(1);
    for (int y = 0; y < simbolo->width; ++y)
        for (int dy = 0; dy < AModulo; ++dy) {
            uchar *linha = imagem.scanLine((y + ZonaSilenciosa) * AModulo + dy);
            for (int x = 0; x < simbolo->width; ++x)
                if (simbolo->data[y * simbolo->width + x] & 1)
                    for (int dx = 0; dx < AModulo; ++dx) {
                        const int px = (x + ZonaSilenciosa) * AModulo + dx;
                        // px >> 3 finds the byte and px & 7 the bit: pixel 19 is in byte 2 with
                        // mask 0x80 >> 3 = 0x10, and clearing that bit turns it black.
                        linha[px >> 3] &= uchar(~(0x80 >> (px & 7)));
                    }
        }
    return imagem;
}
