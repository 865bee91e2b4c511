// SPDX-License-Identifier: MIT
#include "workbook/cfb/encrypted_package.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/limits.h"
#include "workbook/cfb/compound_file.h"
#include "workbook/little_endian.h"
#include "workbook/xml/xml_parser.h"

namespace velista::cfb {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kAesBlock = 16;
// Agile encryption encrypts the package in segments of this many bytes, each with its own IV.
constexpr qsizetype kSegment = 4096;

Bytes bytesOf(const char* data, std::size_t size) {
    return Bytes(reinterpret_cast<const std::uint8_t*>(data),
                 reinterpret_cast<const std::uint8_t*>(data) + size);
}

Bytes passwordBytes() {
    Bytes out;
    for (const char16_t c : std::u16string_view(kDefaultPassword)) {
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(std::uint8_t(c >> 8));
    }
    return out;
}

Bytes u32Bytes(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

class Hash {
public:
    explicit Hash(const nettle_hash& kind) : m_kind(kind), m_context(kind.context_size) {
        m_kind.init(m_context.data());
    }
    Hash& add(const Bytes& bytes) {
        m_kind.update(m_context.data(), bytes.size(), bytes.data());
        return *this;
    }
    Bytes digest() {
        Bytes out(m_kind.digest_size);
        m_kind.digest(m_context.data(), out.size(), out.data());
        return out;
    }

private:
    const nettle_hash& m_kind;
    std::vector<std::uint8_t> m_context;
};

Bytes hashOf(const nettle_hash& kind, const Bytes& a, const Bytes& b = {}) {
    return Hash(kind).add(a).add(b).digest();
}

// AES of a key of 16, 24 or 32 bytes, decrypting whole blocks.
class Aes {
public:
    explicit Aes(const Bytes& key) : m_size(key.size()) {
        switch (m_size) {
            case 16:
                aes128_set_decrypt_key(&m_128, key.data());
                break;
            case 24:
                aes192_set_decrypt_key(&m_192, key.data());
                break;
            default:
                aes256_set_decrypt_key(&m_256, key.data());
                break;
        }
    }
    static bool validKey(std::size_t size) { return size == 16 || size == 24 || size == 32; }

    void ecb(std::uint8_t* data, std::size_t size) const { run(this, size, data, data); }
    void cbc(Bytes iv, std::uint8_t* data, std::size_t size) const {
        cbc_decrypt(this, &Aes::run, kAesBlock, iv.data(), size, data, data);
    }

private:
    static void run(const void* self, std::size_t size, std::uint8_t* dst,
                    const std::uint8_t* src) {
        const Aes& aes = *static_cast<const Aes*>(self);
        switch (aes.m_size) {
            case 16:
                aes128_decrypt(&aes.m_128, size, dst, src);
                break;
            case 24:
                aes192_decrypt(&aes.m_192, size, dst, src);
                break;
            default:
                aes256_decrypt(&aes.m_256, size, dst, src);
                break;
        }
    }
    std::size_t m_size;
    aes128_ctx m_128{};
    aes192_ctx m_192{};
    aes256_ctx m_256{};
};

// `bytes` cut or padded with 0x36 to `size`, as the format sizes keys and IVs.
Bytes sized(Bytes bytes, std::size_t size) {
    bytes.resize(size, 0x36);
    return bytes;
}

class Decryptor {
public:
    Decryptor(const QByteArray& info, const char* package, qsizetype size, const QString& file)
        : m_info(info), m_package(package), m_size(size), m_file(file) {}

    Result<QByteArray> run() {
        if (m_info.size() < 8) return damaged({.fault = ReadFault::EncryptionInfoShort});
        const int major = u16At(m_info.constData());
        const int minor = u16At(m_info.constData() + 2);
        const bool standardKind = minor == 2 && major >= 2 && major <= 4;
        // Extensible encryption (3.3, 4.3) and any other version are kinds nobody opens
        // unasked.
        if (!standardKind && !(major == 4 && minor == 4))
            return MakeReadError(ReadErrorCode::PasswordProtected, m_file);
        if (m_size < 8) return damaged({.fault = ReadFault::PackageShort});
        const std::uint64_t declared = u64At(m_package);
        if (declared > std::uint64_t(m_size - 8) || declared > std::uint64_t(limits::kMaxFileBytes))
            return damaged(
                {.fault = ReadFault::PackageShorterThanDeclared, .found = qint64(declared)});
        return standardKind ? standard(qsizetype(declared)) : agile(qsizetype(declared));
    }

private:
    // The package's bytes after its size, to the end of the AES block that holds its last byte.
    Result<QByteArray> encryptedBlocks(qsizetype declared) const {
        const qsizetype needed =
            (declared + qsizetype(kAesBlock) - 1) / qsizetype(kAesBlock) * qsizetype(kAesBlock);
        if (m_size - 8 < needed) return damaged({.fault = ReadFault::PackageCut});
        QByteArray out(needed, Qt::Uninitialized);
        std::memcpy(out.data(), m_package + 8, std::size_t(needed));
        return out;
    }

    ReadError damaged(ReadFacts facts) const {
        return MakeReadError(ReadErrorCode::DamagedRecords, m_file, std::move(facts));
    }

    // Standard encryption, [MS-OFFCRYPTO] 2.3.4.5 to 2.3.4.9: AES-ECB over the whole package.
    Result<QByteArray> standard(qsizetype declared) {
        const char* d = m_info.constData();
        const qsizetype size = m_info.size();
        if (size < 12) return damaged({.fault = ReadFault::EncryptionHeaderSizeMissing});
        const std::uint32_t flags = u32At(d + 4);
        const std::uint32_t headerSize = u32At(d + 8);
        if (headerSize < 32 || headerSize > std::uint32_t(size - 12))
            return damaged({.fault = ReadFault::EncryptionHeaderPastStream, .found = headerSize});
        const char* header = d + 12;
        const std::uint32_t algorithm = u32At(header + 8);
        const std::uint32_t hash = u32At(header + 12);
        std::uint32_t keyBits = u32At(header + 16);
        // fCryptoAPI and fAES: without them the package is RC4 or something else.
        if (!(flags & 0x04) || !(flags & 0x20)) {
            return MakeReadError(ReadErrorCode::PasswordProtected, m_file);
        }
        if ((algorithm != 0 && algorithm != 0x660E && algorithm != 0x660F && algorithm != 0x6610) ||
            (hash != 0 && hash != 0x8004))
            return MakeReadError(ReadErrorCode::PasswordProtected, m_file);
        if (keyBits == 0) keyBits = 128;
        if (!Aes::validKey(keyBits / 8) || keyBits % 8 != 0)
            return damaged({.fault = ReadFault::EncryptionKeyBits, .found = keyBits});
        const char* verifier = header + headerSize;
        const qsizetype left = size - 12 - qsizetype(headerSize);
        if (left < 4 + 16 + 16 + 4 + 32 || u32At(verifier) != 16)
            return damaged({.fault = ReadFault::EncryptionVerifierShort});
        const Bytes salt = bytesOf(verifier + 4, 16);
        Bytes check = bytesOf(verifier + 20, 16);
        const std::uint32_t checkHashSize = u32At(verifier + 36);
        Bytes checkHash = bytesOf(verifier + 40, 32);
        if (checkHashSize != 20)
            return damaged(
                {.fault = ReadFault::EncryptionVerifierHashSize, .found = checkHashSize});

        const nettle_hash& sha1 = nettle_sha1;
        Bytes h = iterated(sha1, salt, 50'000);
        const Bytes final = hashOf(sha1, h, u32Bytes(0));
        // [MS-OFFCRYPTO] 2.3.4.7: the key from two hashes of the final one XORed into 64-byte
        // blocks of 0x36 and 0x5C.
        Bytes x;
        for (const std::uint8_t fill : {std::uint8_t(0x36), std::uint8_t(0x5C)}) {
            Bytes block(64, fill);
            for (std::size_t i = 0; i < final.size(); ++i) block[i] ^= final[i];
            const Bytes part = hashOf(sha1, block);
            x.insert(x.end(), part.begin(), part.end());
        }
        const Aes aes(Bytes(x.begin(), x.begin() + keyBits / 8));
        aes.ecb(check.data(), check.size());
        aes.ecb(checkHash.data(), checkHash.size());
        const Bytes expected = hashOf(sha1, check);
        if (!std::equal(expected.begin(), expected.end(), checkHash.begin()))
            return MakeReadError(ReadErrorCode::PasswordProtected, m_file);

        Result<QByteArray> copied = encryptedBlocks(declared);
        if (!copied) return copied;
        QByteArray out = std::move(copied).value();
        aes.ecb(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size()));
        out.truncate(declared);
        return out;
    }

    // H0 = H(salt + password), then H(iterator + H) `spins` times, [MS-OFFCRYPTO] 2.3.4.7
    // and 2.3.4.11.
    static Bytes iterated(const nettle_hash& kind, const Bytes& salt, std::uint32_t spins) {
        Bytes h = hashOf(kind, salt, passwordBytes());
        for (std::uint32_t i = 0; i < spins; ++i) h = hashOf(kind, u32Bytes(i), h);
        return h;
    }

    // The fields of the Agile descriptor, [MS-OFFCRYPTO] 2.3.4.10, that decryption needs.
    struct Params {
        std::string saltValue;
        int blockSize = 0;
        int keyBits = 0;
        int hashSize = 0;
        std::string hashAlgorithm;
        std::string cipherAlgorithm;
        std::string cipherChaining;
    };
    struct Descriptor : xml::Handler {
        Params keyData;
        Params password;
        std::optional<std::int64_t> spinCount;
        std::string verifierInput;
        std::string verifierValue;
        std::string keyValue;
        bool hasPassword = false;

        static void read(const xml::Attributes& a, Params& p) {
            const auto text = [&](const char* name) {
                const char* v = a.value(xml::Ns::None, name);
                return std::string(v ? v : "");
            };
            const auto number = [&](const char* name) {
                const std::string v = text(name);
                return v.empty() || v.size() > 9 ? 0 : std::atoi(v.c_str());
            };
            p.saltValue = text("saltValue");
            p.blockSize = number("blockSize");
            p.keyBits = number("keyBits");
            p.hashSize = number("hashSize");
            p.hashAlgorithm = text("hashAlgorithm");
            p.cipherAlgorithm = text("cipherAlgorithm");
            p.cipherChaining = text("cipherChaining");
        }
        void startElement(const xml::Name& name, const xml::Attributes& a) override {
            if (name.local == "keyData") {
                read(a, keyData);
            } else if (name.local == "encryptedKey" && !hasPassword) {
                hasPassword = true;
                read(a, password);
                const auto text = [&](const char* n) {
                    const char* v = a.value(xml::Ns::None, n);
                    return std::string(v ? v : "");
                };
                const std::string spins = text("spinCount");
                if (!spins.empty() && spins.size() <= 10) spinCount = std::atoll(spins.c_str());
                verifierInput = text("encryptedVerifierHashInput");
                verifierValue = text("encryptedVerifierHashValue");
                keyValue = text("encryptedKeyValue");
            }
        }
        void endElement(const xml::Name&) override {}
    };

    static const nettle_hash* hashNamed(const std::string& name) {
        if (name == "SHA1" || name == "SHA-1") return &nettle_sha1;
        if (name == "SHA256") return &nettle_sha256;
        if (name == "SHA384") return &nettle_sha384;
        if (name == "SHA512") return &nettle_sha512;
        return nullptr;
    }

    static Bytes base64(const std::string& text) {
        const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(text));
        return bytesOf(decoded.constData(), std::size_t(decoded.size()));
    }

    // The faults of one element's parameters, each naming the element.
    struct ParamsFaults {
        ReadFault cipher;
        ReadFault keyOrBlockSize;
        ReadFault hash;
        ReadFault saltMissing;
    };

    // Checks the parameters of one AES-CBC use; no fault when they hold.
    static ReadFacts badParams(const Params& p, const ParamsFaults& faults) {
        if (p.cipherAlgorithm != "AES" || p.cipherChaining != "ChainingModeCBC")
            return {.fault = faults.cipher,
                    .detail = QString::fromStdString(p.cipherAlgorithm) + u' ' +
                              QString::fromStdString(p.cipherChaining)};
        if (!Aes::validKey(std::size_t(p.keyBits) / 8) || p.keyBits % 8 != 0 ||
            p.blockSize != int(kAesBlock))
            return {.fault = faults.keyOrBlockSize};
        if (!hashNamed(p.hashAlgorithm))
            return {.fault = faults.hash, .detail = QString::fromStdString(p.hashAlgorithm)};
        if (base64(p.saltValue).empty()) return {.fault = faults.saltMissing};
        return {};
    }

    // Agile encryption, [MS-OFFCRYPTO] 2.3.4.10 to 2.3.4.15.
    Result<QByteArray> agile(qsizetype declared) {
        if (m_info.size() < 8) return damaged({.fault = ReadFault::EncryptionInfoCut});
        Descriptor descriptor;
        xml::StreamParser parser(descriptor, m_file, QStringLiteral("EncryptionInfo"));
        if (Status s = parser.feed(m_info.constData() + 8, std::size_t(m_info.size() - 8), true);
            !s) {
            // The descriptor's error keeps its facts; its sentence is this one's last fact.
            ReadFacts facts = s.error();
            facts.fault = ReadFault::EncryptionDescriptionUnreadable;
            facts.detail = s.error().description();
            return damaged(std::move(facts));
        }
        if (!descriptor.hasPassword) return MakeReadError(ReadErrorCode::PasswordProtected, m_file);
        for (const auto& [params, faults] :
             {std::pair{&descriptor.keyData,
                        ParamsFaults{ReadFault::KeyDataCipher, ReadFault::KeyDataKeyOrBlockSize,
                                     ReadFault::KeyDataHash, ReadFault::KeyDataSaltMissing}},
              {&descriptor.password,
               ParamsFaults{ReadFault::EncryptedKeyCipher, ReadFault::EncryptedKeyKeyOrBlockSize,
                            ReadFault::EncryptedKeyHash, ReadFault::EncryptedKeySaltMissing}}}) {
            if (ReadFacts bad = badParams(*params, faults); bad.fault != ReadFault::None)
                return damaged(std::move(bad));
        }
        const Params& p = descriptor.password;
        if (!descriptor.spinCount || *descriptor.spinCount < 0 ||
            *descriptor.spinCount > limits::kMaxSpinCount)
            return damaged(
                {.fault = ReadFault::EncryptedKeySpinCount, .limit = limits::kMaxSpinCount});
        const nettle_hash& hash = *hashNamed(p.hashAlgorithm);
        const Bytes salt = base64(p.saltValue);
        const Bytes h = iterated(hash, salt, std::uint32_t(*descriptor.spinCount));
        const auto keyFor = [&](std::initializer_list<std::uint8_t> block) {
            return sized(hashOf(hash, h, Bytes(block)), std::size_t(p.keyBits) / 8);
        };
        const Bytes iv = sized(salt, kAesBlock);
        const auto decrypted = [&](const std::string& field, const Bytes& key,
                                   std::size_t keep) -> std::optional<Bytes> {
            Bytes data = base64(field);
            if (data.empty() || data.size() % kAesBlock != 0 || data.size() < keep)
                return std::nullopt;
            Aes(key).cbc(iv, data.data(), data.size());
            data.resize(keep);
            return data;
        };
        const std::optional<Bytes> input =
            decrypted(descriptor.verifierInput,
                      keyFor({0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79}), salt.size());
        const std::optional<Bytes> value =
            decrypted(descriptor.verifierValue,
                      keyFor({0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e}), hash.digest_size);
        const std::optional<Bytes> secret =
            decrypted(descriptor.keyValue, keyFor({0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6}),
                      std::size_t(descriptor.keyData.keyBits) / 8);
        if (!input || !value || !secret)
            return damaged({.fault = ReadFault::EncryptedKeyValuesShort});
        if (hashOf(hash, *input) != *value)
            return MakeReadError(ReadErrorCode::PasswordProtected, m_file);

        // The package in segments, the IV of each the hash of the key data's salt and its
        // number.
        const Aes aes(*secret);
        const nettle_hash& dataHash = *hashNamed(descriptor.keyData.hashAlgorithm);
        const Bytes dataSalt = base64(descriptor.keyData.saltValue);
        Result<QByteArray> copied = encryptedBlocks(declared);
        if (!copied) return copied;
        QByteArray out = std::move(copied).value();
        const qsizetype needed = out.size();
        auto* bytes = reinterpret_cast<std::uint8_t*>(out.data());
        for (qsizetype at = 0, segment = 0; at < needed; at += kSegment, ++segment) {
            const Bytes segmentIv =
                sized(hashOf(dataHash, dataSalt, u32Bytes(std::uint32_t(segment))), kAesBlock);
            aes.cbc(segmentIv, bytes + at, std::size_t(std::min(kSegment, needed - at)));
        }
        out.truncate(declared);
        return out;
    }

    const QByteArray& m_info;
    const char* m_package;
    qsizetype m_size;
    const QString& m_file;
};

}  // namespace

Result<QByteArray> DecryptPackage(const QByteArray& info, const char* package, qsizetype size,
                                  const QString& fileName) {
    return Decryptor(info, package, size, fileName).run();
}

Result<QByteArray> DecryptPackage(const CompoundFile& file, const QString& fileName) {
    if (!file.hasStream(QStringLiteral("EncryptionInfo"))) {
        return MakeReadError(
            ReadErrorCode::MissingPart, fileName,
            {.fault = ReadFault::EncryptionInfoMissing, .part = QStringLiteral("EncryptionInfo")});
    }
    Result<StreamBytes> info = file.streamBytes(QStringLiteral("EncryptionInfo"));
    if (!info) return info.error();
    Result<StreamBytes> package = file.streamBytes(QStringLiteral("EncryptedPackage"));
    if (!package) return package.error();
    const StreamBytes& i = info.value();
    const QByteArray infoBytes = i.storage.mid(i.offset, i.size);
    return DecryptPackage(infoBytes, package.value().data(), package.value().size, fileName);
}

}  // namespace velista::cfb
