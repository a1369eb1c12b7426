/*
 * Locates the installation's public key and checks a file's Ed25519 signature with OpenSSL. The
 * key is loaded and validated first, then the signature is brought to its raw form, and only then
 * is the file opened, so the first obstacle in that order decides the result.
 */
#include "update/update_signature.h"

#include "settings/prj_cst.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>


namespace {

const QString key_file_name = QStringLiteral("update_public_key.pem");
constexpr qsizetype signature_size = 64;
constexpr qint64 max_key_file_size = 16 * 1024;

struct PKEY_FREE {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MD_CTX_FREE {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BIO_FREE {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// A size of 64 is taken as raw; base64 of 64 bytes has 88 characters, so the forms cannot be
// confused. Trimming matters because a trailing newline would abort the strict decoding. Empty
// means neither form fitted.
QByteArray raw_signature(const QByteArray& signature) {
    if (signature.size() == signature_size) return signature;
    const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == signature_size) return decoded.decoded;
    return QByteArray();
}

}  // namespace

QString update_public_key_file(const UPDATE_SETTINGS* settings) {
    if (settings != nullptr && !settings->public_key_file.isEmpty()) return settings->public_key_file;
    const QString in_home = PRJ_CST::home_directory() + QLatin1Char('/') + key_file_name;
    if (!QFileInfo::exists(in_home) && QCoreApplication::instance() != nullptr) {
        const QString beside_program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + key_file_name;
        if (QFileInfo::exists(beside_program)) return beside_program;
    }
    // Also returned when neither file exists, so that the error message can name a place for the
    // key.
    return in_home;
}

SIGNATURE_CHECK verify_file_signature(const QString& file, const QByteArray& signature,
                                      const QString& public_key_file) {
    QFile key_file(public_key_file);
    // An oversized key file counts as no key; the limit also keeps the size within int for the
    // cast below.
    if (!key_file.open(QIODevice::ReadOnly) || key_file.size() > max_key_file_size) return SIGNATURE_CHECK::no_key;
    const QByteArray pem = key_file.readAll();

    // The BIO reads from pem without copying it, so pem must outlive it.
    std::unique_ptr<BIO, BIO_FREE> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio) return SIGNATURE_CHECK::bad_key;
    std::unique_ptr<EVP_PKEY, PKEY_FREE> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return SIGNATURE_CHECK::bad_key;

    const QByteArray raw = raw_signature(signature);
    if (raw.isEmpty()) return SIGNATURE_CHECK::bad_signature;

    QFile signed_file(file);
    if (!signed_file.open(QIODevice::ReadOnly)) return SIGNATURE_CHECK::unreadable_file;
    const qint64 size = signed_file.size();
    const uchar* data = nullptr;
    QByteArray empty;
    if (size > 0) {
        // Ed25519 in OpenSSL verifies in one call, not in chunks, so the whole file is mapped. An
        // empty file cannot be mapped and gets a non-null pointer with length 0 instead.
        data = signed_file.map(0, size);
        if (data == nullptr) return SIGNATURE_CHECK::unreadable_file;
    } else {
        data = reinterpret_cast<const uchar*>(empty.constData());
    }

    std::unique_ptr<EVP_MD_CTX, MD_CTX_FREE> context(EVP_MD_CTX_new());
    // The digest argument must be null, since Ed25519 does its own hashing.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SIGNATURE_CHECK::bad_key;
    const int verdict = EVP_DigestVerify(context.get(), reinterpret_cast<const uchar*>(raw.constData()),
                                         static_cast<size_t>(raw.size()), data, static_cast<size_t>(size));
    // Compare with 1: OpenSSL returns 0 for a mismatch but may return a negative value for other
    // errors, which would pass as true.
    return verdict == 1 ? SIGNATURE_CHECK::valid : SIGNATURE_CHECK::bad_signature;
}
