// SPDX-License-Identifier: MIT
#include "tests/support/package_cipher.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>

#include <vector>

#include "tests/support/biff_builder.h"
#include "tests/support/cfb_builder.h"

namespace velista::test {
namespace {

using Hasher = QByteArray (*)(const QByteArray&);

template <const nettle_hash& kind>
QByteArray hashed(const QByteArray& data) {
    std::vector<std::uint8_t> context(kind.context_size);
    kind.init(context.data());
    kind.update(context.data(), std::size_t(data.size()),
                reinterpret_cast<const uint8_t*>(data.constData()));
    QByteArray out(qsizetype(kind.digest_size), '\0');
    kind.digest(context.data(), kind.digest_size, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}
constexpr Hasher sha1 = hashed<nettle_sha1>;
constexpr Hasher sha512 = hashed<nettle_sha512>;

QByteArray utf16(const QString& text) {
    QByteArray out;
    for (const QChar c : text) out += U16(c.unicode());
    return out;
}

// H(salt + password), then H(counter + H) `spins` times.
QByteArray spun(Hasher hash, const QByteArray& salt, const QString& password, int spins) {
    QByteArray h = hash(salt + utf16(password));
    for (int i = 0; i < spins; ++i) h = hash(U32(std::uint32_t(i)) + h);
    return h;
}

QByteArray padded(QByteArray bytes, qsizetype size, char fill = '\0') {
    if (bytes.size() < size) bytes += QByteArray(size - bytes.size(), fill);
    return bytes.left(size);
}

QByteArray aesEcb(const QByteArray& key, QByteArray data) {
    aes128_ctx ctx;
    aes128_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    auto* p = reinterpret_cast<uint8_t*>(data.data());
    aes128_encrypt(&ctx, std::size_t(data.size()), p, p);
    return data;
}

QByteArray aesCbc(const QByteArray& key, const QByteArray& iv, QByteArray data) {
    aes256_ctx ctx;
    aes256_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
    QByteArray chain = iv;
    auto* p = reinterpret_cast<uint8_t*>(data.data());
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), AES_BLOCK_SIZE,
                reinterpret_cast<uint8_t*>(chain.data()), std::size_t(data.size()), p, p);
    return data;
}

QByteArray u64(std::uint64_t v) {
    return U32(std::uint32_t(v)) + U32(std::uint32_t(v >> 32));
}

QByteArray file(const QByteArray& info, const QByteArray& package) {
    CfbBuilder builder;
    builder.addStream(QStringLiteral("EncryptionInfo"), info);
    builder.addStream(QStringLiteral("EncryptedPackage"), package);
    return builder.build();
}

// [MS-OFFCRYPTO] 2.3.4.5 to 2.3.4.9.
QByteArray standard(const QByteArray& package, const QString& password) {
    const QByteArray salt = QByteArray::fromHex("a1b2c3d4e5f60718293a4b5c6d7e8f90");
    const QByteArray verifier = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray final = sha1(spun(sha1, salt, password, 50'000) + U32(0));
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5c');
    for (int i = 0; i < final.size(); ++i) {
        inner[i] = char(inner[i] ^ final[i]);
        outer[i] = char(outer[i] ^ final[i]);
    }
    const QByteArray key = (sha1(inner) + sha1(outer)).left(16);
    const QByteArray csp = utf16(QStringLiteral("Microsoft Enhanced RSA and AES Cryptographic "
                                                "Provider")) +
                           U16(0);
    const QByteArray header = U32(0x24) + U32(0) + U32(0x660E) + U32(0x8004) + U32(128) +
                              U32(0x18) + U32(0) + U32(0) + csp;
    const QByteArray info = U16(3) + U16(2) + U32(0x24) + U32(std::uint32_t(header.size())) +
                            header + U32(16) + salt + aesEcb(key, verifier) + U32(20) +
                            aesEcb(key, padded(sha1(verifier), 32));
    const qsizetype blocks = (package.size() + 15) / 16 * 16;
    return file(info, u64(std::uint64_t(package.size())) + aesEcb(key, padded(package, blocks)));
}

// [MS-OFFCRYPTO] 2.3.4.10 to 2.3.4.15.
QByteArray agile(const QByteArray& package, const QString& password, bool sha512Hash) {
    const Hasher hash = sha512Hash ? sha512 : sha1;
    const char* name = sha512Hash ? "SHA512" : "SHA1";
    const int hashSize = sha512Hash ? 64 : 20;
    const QByteArray keySalt = QByteArray::fromHex("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QByteArray passwordSalt = QByteArray::fromHex("1234567890abcdeffedcba0987654321");
    const QByteArray secret =
        QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const QByteArray h = spun(hash, passwordSalt, password, 100'000);
    const auto keyFor = [&](const char* block) {
        return padded(hash(h + QByteArray::fromHex(block)), 32, '\x36');
    };
    const auto blocksOf = [](const QByteArray& data) {
        return padded(data, (data.size() + 15) / 16 * 16);
    };
    const QByteArray input = QByteArray::fromHex("cafebabedeadbeef0123456789abcdef");
    const QByteArray encryptedInput = aesCbc(keyFor("fea7d2763b4b9e79"), passwordSalt, input);
    const QByteArray encryptedValue =
        aesCbc(keyFor("d7aa0f6d3061344e"), passwordSalt, blocksOf(hash(input)));
    const QByteArray encryptedKey = aesCbc(keyFor("146e0be7abacd0d6"), passwordSalt, secret);
    const auto attributes = [&](const QByteArray& salt) {
        return "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"" +
               QByteArray::number(hashSize) +
               "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" +
               name + "\" saltValue=\"" + salt.toBase64() + "\"";
    };
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<keyData " +
        attributes(keySalt) +
        "/>"
        "<dataIntegrity encryptedHmacKey=\"\" encryptedHmacValue=\"\"/><keyEncryptors>"
        "<keyEncryptor uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
        "<p:encryptedKey spinCount=\"100000\" " +
        attributes(passwordSalt) + " encryptedVerifierHashInput=\"" + encryptedInput.toBase64() +
        "\" encryptedVerifierHashValue=\"" + encryptedValue.toBase64() + "\" encryptedKeyValue=\"" +
        encryptedKey.toBase64() + "\"/></keyEncryptor></keyEncryptors></encryption>";
    QByteArray data = u64(std::uint64_t(package.size()));
    for (qsizetype at = 0, segment = 0; at < package.size(); at += 4096, ++segment) {
        const QByteArray iv = hash(keySalt + U32(std::uint32_t(segment))).left(16);
        data += aesCbc(secret, iv, blocksOf(package.mid(at, 4096)));
    }
    return file(U16(4) + U16(4) + U32(0x40) + xml, data);
}

}  // namespace

QByteArray EncryptedPackageFile(const QByteArray& package, PackageCipher cipher,
                                const QString& password) {
    switch (cipher) {
        case PackageCipher::Standard:
            return standard(package, password);
        case PackageCipher::AgileSha512:
            return agile(package, password, true);
        case PackageCipher::AgileSha1:
            return agile(package, password, false);
    }
    return {};
}

}  // namespace velista::test
