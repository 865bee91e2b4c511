// SPDX-License-Identifier: MIT
#include "tests/support/biff_cipher.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "tests/support/biff_builder.h"

namespace velista::test {
namespace {

// XOR obfuscation of "VelvetSweatshop", [MS-OFFCRYPTO] 2.3.7: key, verifier and array.
constexpr std::uint16_t kVelvetXorKey = 0xB359;
constexpr std::uint16_t kVelvetXorVerifier = 0x9A0A;
constexpr std::uint8_t kVelvetXorArray[16] = {0x87, 0x6b, 0x9a, 0xe2, 0x1e, 0xe3, 0x05, 0x62,
                                              0x1e, 0x69, 0x96, 0x60, 0x98, 0x6e, 0x94, 0x04};

using Bytes = std::vector<std::uint8_t>;

Bytes utf16(const QString& text) {
    Bytes out;
    for (QChar c : text) {
        out.push_back(std::uint8_t(c.unicode()));
        out.push_back(std::uint8_t(c.unicode() >> 8));
    }
    return out;
}

Bytes md5(const Bytes& in) {
    Bytes out(MD5_DIGEST_SIZE);
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, in.size(), in.data());
    md5_digest(&ctx, out.size(), out.data());
    return out;
}

Bytes sha1(const Bytes& in) {
    Bytes out(SHA1_DIGEST_SIZE);
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, in.size(), in.data());
    sha1_digest(&ctx, out.size(), out.data());
    return out;
}

Bytes salt(const BiffEncryption& e) {
    return Bytes(16, std::uint8_t(e.saltByte));
}

Bytes withBlock(Bytes head, std::uint32_t block) {
    for (int i = 0; i < 4; ++i) head.push_back(std::uint8_t(block >> 8 * i));
    return head;
}

// The RC4 key of one 1024-byte block, [MS-OFFCRYPTO] 2.3.6.2 and 2.3.5.2.
Bytes blockKey(const BiffEncryption& e, std::uint32_t block) {
    const Bytes password = utf16(e.password);
    if (e.cipher == BiffCipher::Rc4) {
        const Bytes h0 = md5(password);
        Bytes buffer;
        for (int i = 0; i < 16; ++i) {
            buffer.insert(buffer.end(), h0.begin(), h0.begin() + 5);
            const Bytes s = salt(e);
            buffer.insert(buffer.end(), s.begin(), s.end());
        }
        const Bytes h1 = md5(buffer);
        return md5(withBlock(Bytes(h1.begin(), h1.begin() + 5), block));
    }
    Bytes h0in = salt(e);
    h0in.insert(h0in.end(), password.begin(), password.end());
    Bytes key = sha1(withBlock(sha1(h0in), block));
    key.resize(std::size_t(e.keyBits / 8));
    if (e.keyBits == 40) key.resize(16, 0);
    return key;
}

Bytes keystream(const BiffEncryption& e, std::uint32_t block, std::size_t size) {
    const Bytes key = blockKey(e, block);
    arcfour_ctx ctx;
    arcfour_set_key(&ctx, key.size(), key.data());
    Bytes out(size, 0);
    arcfour_crypt(&ctx, size, out.data(), out.data());
    return out;
}

QByteArray bytes(const Bytes& in) {
    return QByteArray(reinterpret_cast<const char*>(in.data()), qsizetype(in.size()));
}

// Verifier and its hash encrypted under block 0, one after the other.
QByteArray verifierPair(const BiffEncryption& e, bool sha) {
    Bytes verifier(16);
    for (int i = 0; i < 16; ++i) verifier[std::size_t(i)] = std::uint8_t(0x30 + i);
    Bytes hash = sha ? sha1(verifier) : md5(verifier);
    const Bytes stream = keystream(e, 0, 16 + hash.size());
    for (std::size_t i = 0; i < 16; ++i) verifier[i] ^= stream[i];
    for (std::size_t i = 0; i < hash.size(); ++i) hash[i] ^= stream[16 + i];
    return bytes(verifier) + (sha ? U32(std::uint32_t(hash.size())) : QByteArray()) + bytes(hash);
}

bool inTheClear(int type) {
    return type == 0x0809 || type == 0x002F || type == 0x00E1 || type == 0x0194 || type == 0x0195 ||
           type == 0x0196 || type == 0x0138;
}

}  // namespace

QByteArray FilePass(int version, const BiffEncryption& e) {
    QByteArray body;
    switch (e.cipher) {
        case BiffCipher::Xor:
            body = (version == 8 ? U16(0) : QByteArray()) + U16(kVelvetXorKey) +
                   U16(kVelvetXorVerifier);
            break;
        case BiffCipher::Rc4:
            body = U16(1) + U16(1) + U16(1) + bytes(salt(e)) + verifierPair(e, false);
            break;
        case BiffCipher::Rc4CryptoApi: {
            QByteArray csp =
                Utf16(QStringLiteral("Microsoft Enhanced Cryptographic Provider v1.0"));
            csp += U16(0);
            const QByteArray header = U32(0x04) + U32(0) + U32(0x6801) + U32(0x8004) +
                                      U32(std::uint32_t(e.keyBits)) + U32(1) + U32(0) + U32(0) +
                                      csp;
            body = U16(1) + U16(4) + U16(2) + U32(0x04) + U32(std::uint32_t(header.size())) +
                   header + U32(16) + bytes(salt(e)) + verifierPair(e, true);
            break;
        }
    }
    return BiffRecord(0x002F, body);
}

QByteArray EncryptBiff(QByteArray stream, int version, const BiffEncryption& e) {
    (void)version;
    std::map<std::uint32_t, Bytes> blocks;
    auto rc4Byte = [&](qsizetype offset) {
        const std::uint32_t block = std::uint32_t(offset / 1024);
        auto it = blocks.find(block);
        if (it == blocks.end()) it = blocks.emplace(block, keystream(e, block, 1024)).first;
        return it->second[std::size_t(offset % 1024)];
    };
    auto u16 = [&](qsizetype at) {
        return int(std::uint8_t(stream[at])) | int(std::uint8_t(stream[at + 1])) << 8;
    };
    bool encrypting = false;
    for (qsizetype pos = 0; pos + 4 <= stream.size();) {
        const int type = u16(pos);
        const qsizetype size = u16(pos + 2);
        const qsizetype body = pos + 4;
        if (encrypting && !inTheClear(type)) {
            for (qsizetype i = type == 0x0085 ? 4 : 0; i < size && body + i < stream.size(); ++i) {
                const qsizetype at = body + i;
                std::uint8_t v = std::uint8_t(stream[at]);
                if (e.cipher == BiffCipher::Xor) {
                    v = std::uint8_t(v << 5 | v >> 3);
                    v ^= kVelvetXorArray[(at + size) % 16];
                } else {
                    v ^= rc4Byte(at);
                }
                stream[at] = char(v);
            }
        }
        if (type == 0x002F) encrypting = true;
        pos = body + size;
    }
    return stream;
}

}  // namespace velista::test
