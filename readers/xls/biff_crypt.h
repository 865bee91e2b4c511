// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "base/read_error.h"

namespace velista::xls {

// The password a spreadsheet program encrypts a workbook with when only its structure is
// protected, and opens it with without asking, [MS-XLS] 2.2.10, [MS-OFFCRYPTO] 2.3.6: a
// constant of the file format.
inline constexpr char kDefaultPassword[] = "VelvetSweatshop";

struct Decryption {
    enum class Outcome { Decrypted, WrongPassword, Damaged };
    Outcome outcome = Outcome::Damaged;
    ReadFacts facts;  // for Damaged: what is wrong with the FILEPASS record
};

// Decrypts in place, with the default password, every record of `stream` after the FILEPASS
// record at `filePassOffset` (the offset of its header): XOR obfuscation (BIFF5 and BIFF8), RC4
// and RC4 CryptoAPI (BIFF8), [MS-XLS] 2.4.117. Record headers, the records of
// [MS-XLS] 2.2.10 and each BOUNDSHEET's stream offset stay as they are. Nothing is changed
// unless the password opens the stream.
Decryption DecryptStream(char* stream, qsizetype size, qsizetype filePassOffset, bool biff8);

}  // namespace velista::xls
