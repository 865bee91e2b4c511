// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include "base/result.h"

namespace velista::cfb {

class CompoundFile;

// The password a spreadsheet program encrypts a workbook with when the user gives none, and
// opens it with unasked.
inline constexpr char16_t kDefaultPassword[] = u"VelvetSweatshop";

// The package (an .xlsx) that a compound file holds as EncryptedPackage, [MS-OFFCRYPTO] 2.3.4:
// Standard encryption (EncryptionInfo 2.2, 3.2, 4.2: AES with SHA-1) and Agile encryption
// (4.4: AES-CBC with the hash its descriptor names), decrypted with the default password.
// PasswordProtected for another password or another kind of encryption; DamagedRecords,
// naming the fault, for an EncryptionInfo or EncryptedPackage that does not read.
Result<QByteArray> DecryptPackage(const CompoundFile& file, const QString& fileName);

// The same over the two streams' bytes.
Result<QByteArray> DecryptPackage(const QByteArray& info, const char* package, qsizetype size,
                                  const QString& fileName);

}  // namespace velista::cfb
