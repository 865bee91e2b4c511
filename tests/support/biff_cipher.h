// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace velista::test {

// How a writer encrypts a BIFF stream, [MS-XLS] 2.4.117.
enum class BiffCipher { Xor, Rc4, Rc4CryptoApi };

struct BiffEncryption {
    BiffCipher cipher = BiffCipher::Rc4;
    // RC4 and RC4 CryptoAPI take any password; XOR only the default one, whose key, verifier
    // and array are the constants of the format below.
    QString password = QStringLiteral("VelvetSweatshop");
    int keyBits = 128;     // RC4 CryptoAPI: 40 to 128
    char saltByte = 0x5A;  // the 16-byte salt repeats it
};

// The FILEPASS record (header and body) of that encryption for BIFF `version` (5 or 8), to
// stand first among the globals.
QByteArray FilePass(int version, const BiffEncryption& encryption);

// `stream` with every record after its FILEPASS encrypted as a writer does it: headers, BOF,
// FILEPASS, INTERFACEHDR, USREXCL, FILELOCK, RRDINFO, RRDHEAD and each BOUNDSHEET's offset in
// the clear, RC4 keyed anew every 1024 bytes of the stream.
QByteArray EncryptBiff(QByteArray stream, int version, const BiffEncryption& encryption);

}  // namespace velista::test
