/*
 * Loads a private key through OpenSSL and signs certificate requests with it. TPixOpenSSLUtils
 * owns one EVP_PKEY at a time: a load replaces it, the destructor frees it, and
 * CriarRequisicaoCertificado needs it to be present. Other OpenSSL objects live in smart pointers,
 * so a raised exception leaks none of them. OpenSSL failures become EPixOpenSSLException with text
 * taken from the library's error queue.
 */
#include "banking/pix/PixOpenSSL.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

struct TBioDeleter {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct TReqDeleter {
    void operator()(X509_REQ *r) const { X509_REQ_free(r); }
};
struct TNameDeleter {
    void operator()(X509_NAME *n) const { X509_NAME_free(n); }
};
using TBio = std::unique_ptr<BIO, TBioDeleter>;

// The text of OpenSSL's last error (its queue emptied), for the message.
QString UltimoErro()
{
    // ERR_get_error takes the oldest queued entry. LerChave empties the queue before its second
    // and third attempts, so a rejected key is reported with the error of the third.
    const unsigned long codigo = ERR_get_error();
    ERR_clear_error();
    if (codigo == 0)
        return QStringLiteral("sem detalhe");
    char texto[256];
    ERR_error_string_n(codigo, texto, sizeof texto);
    return QString::fromLatin1(texto);
}

// OpenSSL calls this for the password of an encrypted key. The return value is the number of bytes
// placed in buf, with no terminator: an 8-byte password returns 8, and a longer one than the
// buffer is cut to size.
int SenhaCallback(char *buf, int size, int, void *userdata)
{
    const auto *senha = static_cast<const QByteArray *>(userdata);
    if (!senha || senha->isEmpty())
        return 0;
    const int n = std::min(size, int(senha->size()));
    std::memcpy(buf, senha->constData(), size_t(n));
    return n;
}

// Tries PEM, then plain DER, then encrypted PKCS#8 DER, and returns null when all three fail. The
// caller owns the key returned. Each attempt opens a new BIO because the previous one has consumed
// its bytes.
EVP_PKEY *LerChave(const QByteArray &AChave, const QByteArray &ASenha)
{
    TBio pem(BIO_new_mem_buf(AChave.constData(), int(AChave.size())));
    // The cast only satisfies the void pointer of OpenSSL's interface; SenhaCallback reads the
    // password and does not change it. Passing a callback also keeps OpenSSL from prompting on the
    // terminal.
    auto *senha = const_cast<QByteArray *>(&ASenha);
    if (EVP_PKEY *chave = PEM_read_bio_PrivateKey(pem.get(), nullptr, SenhaCallback, senha))
        return chave;
    ERR_clear_error();
    TBio der(BIO_new_mem_buf(AChave.constData(), int(AChave.size())));
    if (EVP_PKEY *chave = d2i_PrivateKey_bio(der.get(), nullptr))
        return chave;
    ERR_clear_error();
    TBio cifrada(BIO_new_mem_buf(AChave.constData(), int(AChave.size())));
    return d2i_PKCS8PrivateKey_bio(cifrada.get(), nullptr, SenhaCallback, senha);
}

} // namespace

TPixOpenSSLUtils::~TPixOpenSSLUtils()
{
    EVP_PKEY_free(static_cast<EVP_PKEY *>(FChave));
}

void TPixOpenSSLUtils::CarregarChavePrivadaDeArquivo(const QString &AArquivo,
                                                     const QByteArray &ASenha)
{
    // A file that cannot be opened raises before the current key is touched, so that key stays
    // loaded.
    QFile arquivo(AArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EPixOpenSSLException(
            QStringLiteral("Arquivo de chave privada não pode ser lido: %1").arg(AArquivo));
    CarregarChavePrivada(arquivo.readAll(), ASenha);
}

void TPixOpenSSLUtils::CarregarChavePrivada(const QByteArray &AChave, const QByteArray &ASenha)
{
    EVP_PKEY_free(static_cast<EVP_PKEY *>(FChave));
    // The pointer is nulled at once: the checks below may raise, and the destructor would
    // otherwise free the same key twice. A failed load therefore leaves no key.
    FChave = nullptr;
    // Trimming serves this test alone; the bytes go on unchanged, since a DER key may end in a
    // byte that looks like a blank.
    if (AChave.trimmed().isEmpty())
        throw EPixOpenSSLException(QStringLiteral("Chave privada vazia"));
    EVP_PKEY *chave = LerChave(AChave, ASenha);
    if (!chave)
        throw EPixOpenSSLException(
            QStringLiteral("Chave privada inválida ou senha incorreta (%1)").arg(UltimoErro()));
    FChave = chave;
}

int TPixOpenSSLUtils::TamanhoChave() const
{
    return FChave ? EVP_PKEY_get_bits(static_cast<EVP_PKEY *>(FChave)) : 0;
}

QString TPixOpenSSLUtils::CriarRequisicaoCertificado(const QString &ACN, const QString &AO,
                                                     const QString &AOU, const QString &AL,
                                                     const QString &AST, const QString &AC,
                                                     const QString &AEmail) const
{
    if (!FChave)
        throw EPixOpenSSLException(
            QStringLiteral("Chave privada não carregada: o CSR não pode ser assinado"));
    auto *chave = static_cast<EVP_PKEY *>(FChave);
    std::unique_ptr<X509_REQ, TReqDeleter> req(X509_REQ_new());
    std::unique_ptr<X509_NAME, TNameDeleter> nome(X509_NAME_new());
    // Adds one subject field; an empty value is skipped and reported as success so that the chain
    // below goes on. The -1 and 0 append the entry at the end as a component of its own, so the
    // call order is the subject's order.
    const auto entrada = [&nome](const char *campo, const QString &valor) {
        if (valor.isEmpty())
            return true;
        const QByteArray utf8 = valor.toUtf8();
        return X509_NAME_add_entry_by_txt(nome.get(), campo, MBSTRING_UTF8,
                                          reinterpret_cast<const unsigned char *>(utf8.constData()),
                                          int(utf8.size()), -1, 0) == 1;
    };
    // The && chain stops at the first failure. Subject and public key must be set before signing
    // because the signature covers them. Version 0 is how PKCS#10 encodes v1, and X509_REQ_sign
    // returns the signature's size, hence the test for more than 0.
    const bool ok = req && nome && X509_REQ_set_version(req.get(), 0) == 1 && entrada("CN", ACN) &&
                    entrada("O", AO) && entrada("OU", AOU) && entrada("L", AL) &&
                    entrada("ST", AST) && entrada("C", AC) && entrada("emailAddress", AEmail) &&
                    X509_REQ_set_subject_name(req.get(), nome.get()) == 1 &&
                    X509_REQ_set_pubkey(req.get(), chave) == 1 &&
                    X509_REQ_sign(req.get(), chave, EVP_sha512()) > 0;
    if (!ok)
        throw EPixOpenSSLException(QStringLiteral("Erro ao gerar o CSR: %1").arg(UltimoErro()));
    TBio saida(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_X509_REQ(saida.get(), req.get()) != 1)
        throw EPixOpenSSLException(QStringLiteral("Erro ao gerar o CSR: %1").arg(UltimoErro()));
    char *dados = nullptr;
    const long tamanho = BIO_get_mem_data(saida.get(), &dados);
    // dados points into the BIO's memory and has no terminator, so the text is copied by length
    // before saida is freed.
    return QString::fromLatin1(dados, qsizetype(tamanho));
}
