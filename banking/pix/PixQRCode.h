// The PIX QR code of a page: a BR Code payload, checked first (structure, lengths, CRC), drawn
// as a QR symbol (error correction M, byte mode) with its four-module quiet zone.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// Draws the symbol into the square that fits the rectangle (centred), black on white. Raises
// EPixException with the reason when the payload is not a sound BR Code.
void DesenharQRCodePix(QPainter &APainter, const QRectF &ARetangulo, const QString &APayload);

// The symbol as a one-bit image (black on white), each module AModulo pixels wide.
QImage ImagemQRCodePix(const QString &APayload, int AModulo = 4);
