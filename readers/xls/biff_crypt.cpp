// SPDX-License-Identifier: MIT
#include "readers/xls/biff_crypt.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "readers/xls/biff_stream.h"

namespace velista::xls {
namespace {

constexpr qsizetype kRc4Block = 1024;  // the stream is keyed anew every 1024 bytes

// ---- XOR obfuscation, [MS-OFFCRYPTO] 2.3.7.1 to 2.3.7.3.

constexpr std::uint16_t kInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C,
                                            0x0E10, 0xF1CE, 0x313E, 0x1872, 0xE139,
                                            0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
constexpr std::uint16_t kXorMatrix[105] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7,
    0x9DCF, 0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4,
    0x1BA8, 0x3750, 0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45,
    0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC,
    0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD,
    0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483,
    0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373,
    0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
constexpr std::uint8_t kPadArray[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                        0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

int passwordLength() {
    return int(std::strlen(kDefaultPassword));
}
std::uint8_t passwordByte(int i) {
    return std::uint8_t(kDefaultPassword[i]);
}

// CreateXorKey_Method1: the key FILEPASS stores.
std::uint16_t xorKey() {
    const int length = passwordLength();
    std::uint16_t key = kInitialCode[length - 1];
    int element = 0x68;
    for (int i = length - 1; i >= 0; --i) {
        std::uint8_t c = passwordByte(i);
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (c & 0x40) key ^= kXorMatrix[element];
            c = std::uint8_t(c << 1);
        }
    }
    return key;
}

// CreatePasswordVerifier_Method1: the verifier FILEPASS stores.
std::uint16_t xorVerifier() {
    const int length = passwordLength();
    std::uint16_t verifier = 0;
    for (int i = length; i >= 0; --i) {
        const std::uint8_t byte = i == 0 ? std::uint8_t(length) : passwordByte(i - 1);
        const std::uint16_t carry = (verifier & 0x4000) ? 1 : 0;
        verifier = std::uint16_t(((verifier << 1) & 0x7FFF) | carry) ^ byte;
    }
    return verifier ^ 0xCE4B;
}

std::uint8_t xorRor(std::uint8_t a, std::uint8_t b) {
    const std::uint8_t v = a ^ b;
    return std::uint8_t(v >> 1 | v << 7);
}

// CreateXorArray_Method1.
std::array<std::uint8_t, 16> xorArray() {
    const std::uint16_t key = xorKey();
    const std::uint8_t high = std::uint8_t(key >> 8), low = std::uint8_t(key);
    const int length = passwordLength();
    std::array<std::uint8_t, 16> out{};
    int index = length;
    if (index % 2 == 1) {
        out[std::size_t(index)] = xorRor(kPadArray[0], high);
        --index;
        out[std::size_t(index)] = xorRor(passwordByte(length - 1), low);
    }
    while (index > 0) {
        --index;
        out[std::size_t(index)] = xorRor(passwordByte(index), high);
        --index;
        out[std::size_t(index)] = xorRor(passwordByte(index), low);
    }
    index = 15;
    for (int pad = 15 - length; pad > 0; pad -= 2, index -= 2) {
        out[std::size_t(index)] = xorRor(kPadArray[pad], high);
        out[std::size_t(index - 1)] = xorRor(kPadArray[pad - 1], low);
    }
    return out;
}

// ---- RC4, [MS-OFFCRYPTO] 2.3.6 (MD5) and 2.3.5 (CryptoAPI, SHA-1).

class Rc4Blocks {
public:
    // Standard RC4: `base` is the 5-byte truncated hash of password and salt, 2.3.6.2.
    // CryptoAPI: `base` is H0 = SHA-1(salt + password), 2.3.5.2, and the key is keyBytes long.
    Rc4Blocks(bool cryptoApi, const std::uint8_t* base, std::size_t baseSize, std::size_t keyBytes)
        : m_cryptoApi(cryptoApi), m_baseSize(baseSize), m_keyBytes(keyBytes) {
        std::memcpy(m_base, base, baseSize);
    }

    void start(std::uint32_t block) {
        std::uint8_t input[sizeof m_base + 4];
        std::memcpy(input, m_base, m_baseSize);
        for (int i = 0; i < 4; ++i)
            input[m_baseSize + std::size_t(i)] = std::uint8_t(block >> 8 * i);
        std::uint8_t key[SHA1_DIGEST_SIZE] = {};
        std::size_t keySize = 16;
        if (m_cryptoApi) {
            sha1_ctx hash;
            sha1_init(&hash);
            sha1_update(&hash, m_baseSize + 4, input);
            sha1_digest(&hash, SHA1_DIGEST_SIZE, key);
            // A 40-bit key is used as 128 bits, the rest zero.
            keySize = m_keyBytes;
            if (keySize == 5) {
                std::fill(key + 5, key + 16, std::uint8_t(0));
                keySize = 16;
            }
        } else {
            md5_ctx hash;
            md5_init(&hash);
            md5_update(&hash, m_baseSize + 4, input);
            md5_digest(&hash, MD5_DIGEST_SIZE, key);
        }
        arcfour_set_key(&m_cipher, keySize, key);
        m_block = block;
        m_pos = 0;
    }

    // The next `size` bytes of the keystream applied to `data`.
    void crypt(std::uint8_t* data, std::size_t size) {
        arcfour_crypt(&m_cipher, size, data, data);
        m_pos += qsizetype(size);
    }

    // Decrypts `count` bytes at stream offset `offset`; offsets only grow from call to call.
    void decryptAt(char* stream, qsizetype offset, qsizetype count) {
        while (count > 0) {
            const std::int64_t block = offset / kRc4Block;
            const qsizetype within = offset % kRc4Block;
            if (block != m_block || within < m_pos) start(std::uint32_t(block));
            skip(within - m_pos);
            const qsizetype take = std::min(count, kRc4Block - within);
            crypt(reinterpret_cast<std::uint8_t*>(stream + offset), std::size_t(take));
            offset += take;
            count -= take;
        }
    }

private:
    void skip(qsizetype bytes) {
        std::uint8_t scratch[256];
        while (bytes > 0) {
            const qsizetype step = std::min<qsizetype>(bytes, sizeof scratch);
            crypt(scratch, std::size_t(step));
            bytes -= step;
        }
    }

    bool m_cryptoApi;
    std::uint8_t m_base[SHA1_DIGEST_SIZE];
    std::size_t m_baseSize;
    std::size_t m_keyBytes;
    arcfour_ctx m_cipher{};
    std::int64_t m_block = -1;
    qsizetype m_pos = 0;  // keystream bytes used since the block's key was set
};

// The password as both RC4 methods hash it: UTF-16LE, no terminator.
std::array<std::uint8_t, 2 * sizeof kDefaultPassword> passwordUtf16(std::size_t& size) {
    std::array<std::uint8_t, 2 * sizeof kDefaultPassword> out{};
    size = 0;
    for (int i = 0; i < passwordLength(); ++i) {
        out[size++] = passwordByte(i);
        out[size++] = 0;
    }
    return out;
}

Rc4Blocks standardRc4(const std::uint8_t* salt) {
    std::size_t size = 0;
    const auto password = passwordUtf16(size);
    std::uint8_t h0[MD5_DIGEST_SIZE];
    md5_ctx hash;
    md5_init(&hash);
    md5_update(&hash, size, password.data());
    md5_digest(&hash, MD5_DIGEST_SIZE, h0);
    md5_init(&hash);
    for (int i = 0; i < 16; ++i) {
        md5_update(&hash, 5, h0);
        md5_update(&hash, 16, salt);
    }
    std::uint8_t h1[MD5_DIGEST_SIZE];
    md5_digest(&hash, MD5_DIGEST_SIZE, h1);
    return Rc4Blocks(false, h1, 5, 16);
}

Rc4Blocks cryptoApiRc4(const std::uint8_t* salt, std::size_t keyBytes) {
    std::size_t size = 0;
    const auto password = passwordUtf16(size);
    std::uint8_t h0[SHA1_DIGEST_SIZE];
    sha1_ctx hash;
    sha1_init(&hash);
    sha1_update(&hash, 16, salt);
    sha1_update(&hash, size, password.data());
    sha1_digest(&hash, SHA1_DIGEST_SIZE, h0);
    return Rc4Blocks(true, h0, SHA1_DIGEST_SIZE, keyBytes);
}

// The verifier and its hash, decrypted under block 0 one after the other, 2.3.6.4 and 2.3.5.6.
bool rc4Verifies(Rc4Blocks& cipher, const char* verifier, const char* verifierHash,
                 std::size_t hashSize, bool sha1) {
    std::uint8_t plain[16];
    std::uint8_t hash[SHA1_DIGEST_SIZE];
    std::memcpy(plain, verifier, 16);
    std::memcpy(hash, verifierHash, hashSize);
    cipher.start(0);
    cipher.crypt(plain, 16);
    cipher.crypt(hash, hashSize);
    std::uint8_t expected[SHA1_DIGEST_SIZE];
    if (sha1) {
        sha1_ctx ctx;
        sha1_init(&ctx);
        sha1_update(&ctx, 16, plain);
        sha1_digest(&ctx, SHA1_DIGEST_SIZE, expected);
    } else {
        md5_ctx ctx;
        md5_init(&ctx);
        md5_update(&ctx, 16, plain);
        md5_digest(&ctx, MD5_DIGEST_SIZE, expected);
    }
    return std::memcmp(expected, hash, hashSize) == 0;
}

// The records an encrypted stream leaves as they are, [MS-XLS] 2.2.10.
bool inTheClear(std::uint16_t type) {
    switch (type) {
        case record::kBof:
        case record::kFilePass:
        case record::kUsrExcl:
        case record::kFileLock:
        case record::kInterfaceHdr:
        case record::kRrdInfo:
        case record::kRrdHead:
            return true;
        default:
            return false;
    }
}

// Calls `decrypt(offset, count, recordSize)` for every encrypted byte range of the records
// after `from`. A record running past the stream ends the walk: the reader reports it.
template <typename Decrypt>
void forEachEncryptedRange(const char* stream, qsizetype size, qsizetype from, Decrypt decrypt) {
    qsizetype pos = from;
    while (size - pos >= 4) {
        const std::uint16_t type = u16At(stream + pos);
        const qsizetype length = u16At(stream + pos + 2);
        const qsizetype body = pos + 4;
        if (size - body < length) return;
        if (!inTheClear(type)) {
            // BOUNDSHEET's lbPlyPos, the offset of its sheet, is left in the clear.
            const qsizetype clear =
                type == record::kBoundSheet ? std::min<qsizetype>(4, length) : 0;
            if (length > clear) decrypt(body + clear, length - clear, length);
        }
        pos = body + length;
    }
}

Decryption outcome(Decryption::Outcome result, ReadFacts facts = {}) {
    return Decryption{result, std::move(facts)};
}

// The FILEPASS record at `offset` of the stream, and what its method of encryption is told by.
struct FilePass {
    char* stream;
    qsizetype size;
    qsizetype offset;
    qsizetype length;  // of the record's body
    const char* body;
    qsizetype after;  // where the encrypted records begin

    Decryption shortRecord(qsizetype needed) const {
        return damaged({.fault = ReadFault::FilePassTruncated, .found = length, .limit = needed});
    }
    Decryption damaged(ReadFacts facts) const {
        facts.offset = offset;
        facts.record = record::kFilePass;
        return outcome(Decryption::Outcome::Damaged, std::move(facts));
    }
    // Every encrypted range after the record, through `cipher`.
    Decryption decryptWith(Rc4Blocks& cipher) const {
        forEachEncryptedRange(stream, size, after, [&](qsizetype at, qsizetype count, qsizetype) {
            cipher.decryptAt(stream, at, count);
        });
        return outcome(Decryption::Outcome::Decrypted);
    }
};

const std::uint8_t* bytesAt(const char* p) {
    return reinterpret_cast<const std::uint8_t*>(p);
}

// XORObfuscation, [MS-XLS] 2.2.10, its key and verifier at `xorAt` of the body.
Decryption decryptXor(const FilePass& pass, qsizetype xorAt) {
    if (pass.length < xorAt + 4) return pass.shortRecord(xorAt + 4);
    if (u16At(pass.body + xorAt) != xorKey() || u16At(pass.body + xorAt + 2) != xorVerifier())
        return outcome(Decryption::Outcome::WrongPassword);
    const std::array<std::uint8_t, 16> array = xorArray();
    char* stream = pass.stream;
    forEachEncryptedRange(stream, pass.size, pass.after,
                          [&](qsizetype offset, qsizetype count, qsizetype recordSize) {
                              // The array index runs on from the record's end offset,
                              // [MS-XLS] 2.2.10.
                              std::size_t index = std::size_t(offset + recordSize) % 16;
                              for (qsizetype i = 0; i < count; ++i) {
                                  const std::uint8_t v =
                                      std::uint8_t(stream[offset + i]) ^ array[index];
                                  stream[offset + i] = char(std::uint8_t(v >> 5 | v << 3));
                                  index = (index + 1) % 16;
                              }
                          });
    return outcome(Decryption::Outcome::Decrypted);
}

// RC4EncryptionHeader, [MS-OFFCRYPTO] 2.3.6.1: salt, verifier, verifier hash.
Decryption decryptRc4(const FilePass& pass) {
    if (pass.length < 54) return pass.shortRecord(54);
    Rc4Blocks cipher = standardRc4(bytesAt(pass.body + 6));
    if (!rc4Verifies(cipher, pass.body + 22, pass.body + 38, MD5_DIGEST_SIZE, false))
        return outcome(Decryption::Outcome::WrongPassword);
    return pass.decryptWith(cipher);
}

// RC4CryptoAPIEncryptionHeader, [MS-XLS] 2.5.229: flags, header size, EncryptionHeader
// ([MS-OFFCRYPTO] 2.3.2), EncryptionVerifier (2.3.3).
Decryption decryptCryptoApi(const FilePass& pass) {
    if (pass.length < 14) return pass.shortRecord(14);
    const qsizetype verifierAt = 14 + qsizetype(u32At(pass.body + 10));
    if (verifierAt < 14 + 32 || pass.length < verifierAt + 60)
        return pass.shortRecord(std::max<qsizetype>(verifierAt, 14 + 32) + 60);
    const char* header = pass.body + 14;
    const std::uint32_t algorithm = u32At(header + 8);
    const std::uint32_t hash = u32At(header + 12);
    std::uint32_t keyBits = u32At(header + 16);
    if (keyBits == 0) keyBits = 40;
    if ((algorithm != 0 && algorithm != 0x6801) || (hash != 0 && hash != 0x8004) || keyBits < 40 ||
        keyBits > 128 || keyBits % 8 != 0) {
        return pass.damaged(
            {.fault = ReadFault::FilePassUnknownCryptoApi, .figures = {algorithm, hash, keyBits}});
    }
    const char* verifier = pass.body + verifierAt;
    if (u32At(verifier) != 16 || u32At(verifier + 36) != SHA1_DIGEST_SIZE) {
        return pass.damaged({.fault = ReadFault::FilePassCryptoApiSizes,
                             .figures = {u32At(verifier), u32At(verifier + 36)}});
    }
    Rc4Blocks cipher = cryptoApiRc4(bytesAt(verifier + 4), keyBits / 8);
    if (!rc4Verifies(cipher, verifier + 20, verifier + 40, SHA1_DIGEST_SIZE, true))
        return outcome(Decryption::Outcome::WrongPassword);
    return pass.decryptWith(cipher);
}

}  // namespace

Decryption DecryptStream(char* stream, qsizetype size, qsizetype filePassOffset, bool biff8) {
    const qsizetype length = u16At(stream + filePassOffset + 2);
    const FilePass pass{stream,
                        size,
                        filePassOffset,
                        length,
                        stream + filePassOffset + 4,
                        filePassOffset + 4 + length};
    // FILEPASS, [MS-XLS] 2.4.117: BIFF5 holds XORObfuscation alone, BIFF8 a type before it.
    if (!biff8) return decryptXor(pass, 0);
    if (length < 2) return pass.shortRecord(2);
    const std::uint16_t type = u16At(pass.body);
    if (type == 0) return decryptXor(pass, 2);
    if (type != 1) return pass.damaged({.fault = ReadFault::FilePassUnknownType, .found = type});
    if (length < 6) return pass.shortRecord(6);
    const std::uint16_t major = u16At(pass.body + 2), minor = u16At(pass.body + 4);
    if (major == 1 && minor == 1) return decryptRc4(pass);
    if ((major == 2 || major == 3 || major == 4) && minor == 2) return decryptCryptoApi(pass);
    return pass.damaged({.fault = ReadFault::FilePassUnknownRc4Version, .figures = {major, minor}});
}

}  // namespace velista::xls
