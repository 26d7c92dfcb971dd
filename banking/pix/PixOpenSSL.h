// The PIX library's OpenSSL utility: loads a private key (PEM or DER, encrypted or not) and
// builds a PKCS#10 certificate signing request signed with SHA-512, returned as PEM text.
#pragma once

#include "banking/pix/PixBase.h"

#include <QByteArray>
#include <QString>

class EPixOpenSSLException : public EPixException {
public:
    using EPixException::EPixException;
    QString ClassName() const override { return QStringLiteral("EPixOpenSSLException"); }
};

// The kinds of credential a caller may be asked for.
enum TPixOpenSSLCredential { crePubKey, crePrivKey, crePFX, creCertX09 };

class TPixOpenSSLUtils {
public:
    TPixOpenSSLUtils() = default;
    ~TPixOpenSSLUtils();
    TPixOpenSSLUtils(const TPixOpenSSLUtils &) = delete;
    TPixOpenSSLUtils &operator=(const TPixOpenSSLUtils &) = delete;

    // Raise EPixOpenSSLException when the key cannot be read (the message never holds the key
    // or its password).
    void CarregarChavePrivadaDeArquivo(const QString &AArquivo, const QByteArray &ASenha = {});
    void CarregarChavePrivada(const QByteArray &AChave, const QByteArray &ASenha = {});
    bool ChaveCarregada() const { return FChave != nullptr; }
    // Bits of the loaded key (0 without one).
    int TamanhoChave() const;

    // The request with the subject CN, O, OU, L, ST, C (and emailAddress when given), its
    // public key and SHA-512 signature from the loaded key, as PEM. Raises without a key.
    QString CriarRequisicaoCertificado(const QString &ACN, const QString &AO, const QString &AOU,
                                       const QString &AL, const QString &AST, const QString &AC,
                                       const QString &AEmail = QString()) const;

private:
    void *FChave = nullptr; // EVP_PKEY
};
