// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace velista::test {

// How an .xlsx is encrypted into a compound file, [MS-OFFCRYPTO] 2.3.4: Standard (EncryptionInfo
// 3.2, AES-128 with SHA-1) or Agile (4.4, AES-256-CBC, the hash SHA-512 or SHA-1).
enum class PackageCipher { Standard, AgileSha512, AgileSha1 };

// A compound file of EncryptionInfo and EncryptedPackage holding `package` encrypted under
// `password`, written from the format document's key derivation with nettle's primitives.
QByteArray EncryptedPackageFile(const QByteArray& package, PackageCipher cipher,
                                const QString& password = QStringLiteral("VelvetSweatshop"));

}  // namespace velista::test
