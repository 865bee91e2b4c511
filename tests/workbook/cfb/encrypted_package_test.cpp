// SPDX-License-Identifier: MIT
// .xlsx encrypted with the default password, as the test builder writes them from the format
// document: read like any .xlsx; another password, another kind of encryption and a damaged
// EncryptionInfo keep their numbered errors.
#include "workbook/cfb/encrypted_package.h"

#include <gtest/gtest.h>

#include <functional>

#include "opening/open_workbook.h"
#include "tests/support/cfb_builder.h"
#include "tests/support/package_cipher.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_error_printer.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

using test::PackageCipher;

QByteArray workbook() {
    test::WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions")).set(1, 2, QString::fromUtf8("Москва"));
    builder.sheet(QStringLiteral("banks")).set(2, 2, QStringLiteral("Alpha")).set(2, 3, "18");
    // Past one segment of 4096 bytes, so the package's IVs go on from segment to segment.
    builder.sheet(QStringLiteral("banks")).fillColumn(7, 3, 400, QStringLiteral("note "));
    return builder.xlsx();
}

ReadError openError(const QByteArray& file) {
    auto opened = OpenWorkbookBytes(file, QStringLiteral("книга.xlsx"));
    return opened ? ReadError{} : opened.error();
}

TEST(EncryptedPackage, DefaultPasswordOpensStandardAndAgile) {
    const QByteArray package = workbook();
    ASSERT_GT(package.size(), 4096);
    for (const PackageCipher cipher :
         {PackageCipher::Standard, PackageCipher::AgileSha512, PackageCipher::AgileSha1}) {
        SCOPED_TRACE(int(cipher));
        auto opened = OpenWorkbookBytes(test::EncryptedPackageFile(package, cipher),
                                        QStringLiteral("книга.xlsx"));
        ASSERT_TRUE(opened) << opened.error().description().toStdString();
        auto regions = opened.value()->sheet(QStringLiteral("regions"));
        ASSERT_TRUE(regions) << regions.error().description().toStdString();
        EXPECT_EQ(regions.value()->text(1, 2), QString::fromUtf8("Москва"));
        auto banks = opened.value()->sheet(QStringLiteral("banks"));
        ASSERT_TRUE(banks) << banks.error().description().toStdString();
        EXPECT_EQ(banks.value()->text(2, 3), QStringLiteral("18"));
        EXPECT_EQ(banks.value()->text(400, 7), QStringLiteral("note 400"));
    }
}

TEST(EncryptedPackage, AnotherPasswordOrKindKeepsItsError) {
    const QByteArray package = workbook();
    for (const PackageCipher cipher : {PackageCipher::Standard, PackageCipher::AgileSha512}) {
        SCOPED_TRACE(int(cipher));
        const ReadError error =
            openError(test::EncryptedPackageFile(package, cipher, QStringLiteral("secret")));
        EXPECT_EQ(error.number, 1012) << error.description().toStdString();
    }
    // Extensible encryption, 4.3.
    test::CfbBuilder extensible;
    extensible.addStream(QStringLiteral("EncryptionInfo"), QByteArray::fromHex("0400030000000000"));
    extensible.addStream(QStringLiteral("EncryptedPackage"), QByteArray(64, '\0'));
    EXPECT_EQ(openError(extensible.build()).number, 1012);
}

// The streams of a file the builder wrote, damaged one way each.
TEST(EncryptedPackage, DamagedEncryptionInfoIsNamed) {
    const QByteArray package = workbook();
    struct Case {
        const char* name;
        PackageCipher cipher;
        QByteArray from;
        QByteArray to;
        ReadFacts facts;
        bool allFacts;  // false: the fault alone, its other facts the descriptor's own error's
    };
    const Case cases[] = {
        {"Agile spin count past the bound",
         PackageCipher::AgileSha512,
         "spinCount=\"100000\"",
         "spinCount=\"-10000\"",
         {.fault = ReadFault::EncryptedKeySpinCount, .limit = 1'000'000},
         true},
        {"Agile cipher not AES",
         PackageCipher::AgileSha512,
         "cipherAlgorithm=\"AES\"",
         "cipherAlgorithm=\"DES\"",
         {.fault = ReadFault::KeyDataCipher, .detail = QStringLiteral("DES ChainingModeCBC")},
         true},
        {"Agile descriptor cut",
         PackageCipher::AgileSha512,
         "</encryption>",
         "</encrypt",
         {.fault = ReadFault::EncryptionDescriptionUnreadable},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = test::EncryptedPackageFile(package, c.cipher);
        const qsizetype at = file.indexOf(c.from);
        ASSERT_GE(at, 0);
        // The same length keeps the compound file's sectors as they are.
        ASSERT_LE(c.to.size(), c.from.size());
        file.replace(at, c.from.size(), c.to.leftJustified(c.from.size(), ' '));
        const ReadError error = openError(file);
        EXPECT_EQ(error.number, 1022) << error.description().toStdString();
        EXPECT_EQ(error.fault, c.facts.fault);
        if (c.allFacts) {
            EXPECT_EQ(error, MakeReadError(ReadErrorCode::DamagedRecords,
                                           QStringLiteral("книга.xlsx"), c.facts));
        }
    }
}

}  // namespace
}  // namespace velista
