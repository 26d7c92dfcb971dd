// A pair of connected pseudo-terminals made by socat, for tests of serial readers: the code
// under test opens one end as its serial port, and the test writes to the other what the device
// would send. The pair lives as long as the object.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

class TParSerial {
public:
    TParSerial()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            return;
        FPorta = FPasta.filePath(QStringLiteral("leitor"));
        FDispositivo = FPasta.filePath(QStringLiteral("dispositivo"));
        FSocat.start(QStringLiteral("socat"),
                     {QStringLiteral("pty,raw,echo=0,link=") + FPorta,
                      QStringLiteral("pty,raw,echo=0,link=") + FDispositivo});
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < 5000 &&
               !(QFileInfo::exists(FPorta) && QFileInfo::exists(FDispositivo)))
            QThread::msleep(10);
        if (QFileInfo::exists(FPorta) && QFileInfo::exists(FDispositivo))
            FSaida = ::open(FDispositivo.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    }
    ~TParSerial()
    {
        if (FSaida >= 0)
            ::close(FSaida);
        FSocat.terminate();
        FSocat.waitForFinished(2000);
    }
    TParSerial(const TParSerial &) = delete;
    TParSerial &operator=(const TParSerial &) = delete;

    // False when socat is missing or did not make the pair.
    bool Pronto() const { return FSaida >= 0; }
    // The end the code under test opens as its port.
    QString Porta() const { return FPorta; }

    // Sends bytes as the device does, then lets the event loop deliver them.
    void Envia(const QByteArray &bytes, int esperaMs = 150)
    {
        qsizetype escrito = 0;
        while (escrito < bytes.size()) {
            const ssize_t n =
                ::write(FSaida, bytes.constData() + escrito, size_t(bytes.size() - escrito));
            if (n <= 0)
                break;
            escrito += n;
        }
        Processa(esperaMs);
    }
    static void Processa(int ms)
    {
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

private:
    QTemporaryDir FPasta;
    QString FPorta;
    QString FDispositivo;
    QProcess FSocat;
    int FSaida = -1;
};
