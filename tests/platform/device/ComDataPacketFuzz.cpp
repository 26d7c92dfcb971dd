// The serial packet reader under the fuzzer. The first bytes choose the start and stop strings
// (none to three characters each), the size cap and the sizes of the reads the rest of the
// input arrives in, as a device hands bytes over in reads of any length. Every packet handed
// out must hold neither string, stay within the cap, and stand in the stream between a start
// and a stop string, after the packet before it.
#include "platform/device/CPort.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

int ReadPacketsForFuzzing(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const int startLength = data[0] & 0x03;
    const int stopLength = (data[0] >> 2) & 0x03;
    const int maxSize = data[1] == 0 ? 1024 : data[1];
    const qsizetype reads[2] = {1 + data[2], 1 + data[3] % 64};
    qsizetype at = 4;
    const QByteArray start = input.mid(at, startLength);
    at += start.size();
    const QByteArray stop = input.mid(at, stopLength);
    at += stop.size();
    const QByteArray stream = input.mid(at);

    TComDataPacket reader;
    reader.SetStartString(QString::fromLatin1(start));
    reader.SetStopString(QString::fromLatin1(stop));
    reader.SetMaxSize(maxSize);
    QList<QByteArray> packets;
    reader.OnPacket = [&packets](TObject *, const QString &text) {
        packets.append(text.toLatin1());
    };
    for (qsizetype i = 0, n = 0; i < stream.size(); ++n) {
        const qsizetype length = reads[n % 2];
        reader.Recebe(stream.mid(i, length));
        i += length;
    }

    qsizetype after = 0;
    for (const QByteArray &packet : packets) {
        if (packet.size() > maxSize)
            __builtin_trap();
        if ((!start.isEmpty() && packet.contains(start)) ||
            (!stop.isEmpty() && packet.contains(stop)))
            __builtin_trap();
        const QByteArray framed = start + packet + stop;
        const qsizetype found = stream.indexOf(framed, after);
        if (found < 0)
            __builtin_trap();
        after = found + framed.size();
    }
    return 0;
}

#ifdef ORLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ReadPacketsForFuzzing(data, size);
}
#endif
