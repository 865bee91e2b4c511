// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "opening/open_workbook.h"
#include "tests/support/biff_builder.h"
#include "tests/support/biff_cipher.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_error_printer.h"
#include "tests/support/sheet_text.h"

namespace velista {
namespace {

using namespace velista::test;

QString fixture(const char* name) {
    return QStringLiteral(VELISTA_FIXTURES "/xls/") + QString::fromUtf8(name);
}

QString dump(Workbook& workbook) {
    QString out;
    for (const QString& name : workbook.sheetNames()) {
        auto sheet = workbook.sheet(name);
        if (!sheet) return QStringLiteral("error %1").arg(sheet.error().number);
        out += name + u'\n' + SheetText(*sheet.value());
    }
    return out;
}

QString readBytes(const QByteArray& file) {
    auto opened = OpenWorkbookBytes(file, QStringLiteral("t.xls"), {});
    if (!opened)
        return QStringLiteral("error %1: ").arg(opened.error().number) +
               opened.error().description();
    return dump(*opened.value());
}

QString readFile(const QString& path) {
    auto opened = OpenWorkbook(path, {});
    if (!opened)
        return QStringLiteral("error %1: ").arg(opened.error().number) +
               opened.error().description();
    return dump(*opened.value());
}

QByteArray label(int version, int row, int column, const QByteArray& text) {
    const QByteArray head = U16(row) + U16(column) + U16(0);
    if (version == 8) return BiffRecord(0x0204, head + XlString(QString::fromUtf8(text)));
    return BiffRecord(0x0204, head + U16(int(text.size())) + text);
}

// A workbook whose records cross several 1024-byte blocks: long texts, a CONTINUE'd shared
// string table, numbers, and an INTERFACEHDR left in the clear; two sheets.
QByteArray workbook(int version, const QByteArray& filePass) {
    QByteArray globals = filePass + BiffRecord(0x00E1, U16(1200)) +
                         BiffRecord(0x0042, U16(version == 8 ? 1200 : 1251));
    QByteArray first, second;
    if (version == 8) {
        const QString longText = QString(3000, u'ж');
        QByteArray sst = U32(3) + U32(3) + XlString(QStringLiteral("Банк «Северный»")) +
                         XlString(QStringLiteral("plain")) + U16(int(longText.size())) + U8(1);
        QByteArray chars = Utf16(longText);
        globals += BiffRecord(0x00FC, sst + chars.left(8000));
        globals += BiffRecord(0x003C, U8(1) + chars.mid(8000));
        first += LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(1, 0, 2);
    }
    for (int row = 2; row < 300; ++row) first += Number(row, 1, row * 1.5);
    second += label(version, 0, 0, version == 8 ? "Лист два" : "\xcb\xe8\xf1\xf2 2");
    second += label(version, 1, 0, QByteArray(200, 'x'));
    return BiffStream(
        version, globals,
        {{version == 8 ? "Первый" : "\xcf\xe5\xf0\xe2\xfb\xe9", first}, {"second", second}});
}

TEST(XlsEncryption, DefaultPasswordOpensEveryMethod) {
    struct Case {
        const char* name;
        int version;
        BiffEncryption encryption;
    };
    const Case cases[] = {
        {"BIFF8 RC4", 8, {BiffCipher::Rc4}},
        {"BIFF8 RC4 CryptoAPI, 128-bit key", 8, {BiffCipher::Rc4CryptoApi}},
        {"BIFF8 RC4 CryptoAPI, 40-bit key",
         8,
         {BiffCipher::Rc4CryptoApi, QStringLiteral("VelvetSweatshop"), 40}},
        {"BIFF8 RC4 CryptoAPI, 56-bit key",
         8,
         {BiffCipher::Rc4CryptoApi, QStringLiteral("VelvetSweatshop"), 56}},
        {"BIFF8 XOR obfuscation", 8, {BiffCipher::Xor}},
        {"BIFF5 XOR obfuscation", 5, {BiffCipher::Xor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray filePass = FilePass(c.version, c.encryption);
        const QByteArray plain = workbook(c.version, filePass);
        const QByteArray encrypted = EncryptBiff(plain, c.version, c.encryption);
        ASSERT_NE(encrypted, plain);
        // The same records without FILEPASS read as the encrypted ones must.
        const QString expected =
            readBytes(XlsFile(workbook(c.version, {}), c.version == 8 ? QStringLiteral("Workbook")
                                                                      : QStringLiteral("Book")));
        ASSERT_FALSE(expected.startsWith(u"error")) << expected.toStdString();
        EXPECT_EQ(readBytes(XlsFile(encrypted, c.version == 8 ? QStringLiteral("Workbook")
                                                              : QStringLiteral("Book"))),
                  expected);
    }
}

TEST(XlsEncryption, OtherPasswordsAndDamagedFilePass) {
    const ReadError password =
        MakeReadError(ReadErrorCode::PasswordProtected, QStringLiteral("t.xls"));
    // FILEPASS is the globals' first record, at offset 20.
    const auto damaged = [](ReadFacts facts) {
        facts.offset = 20;
        facts.record = 0x002F;
        return MakeReadError(ReadErrorCode::DamagedRecords, QStringLiteral("t.xls"), facts);
    };
    auto encryptedWith = [](const BiffEncryption& encryption) {
        return XlsFile(EncryptBiff(workbook(8, FilePass(8, encryption)), 8, encryption));
    };
    auto withFilePass = [](const QByteArray& body) {
        return XlsFile(workbook(8, BiffRecord(0x002F, body)));
    };
    QByteArray xorWrong = FilePass(8, {BiffCipher::Xor}).mid(4);
    xorWrong[4] = char(xorWrong[4] ^ 1);
    const QByteArray rc4 = FilePass(8, {BiffCipher::Rc4}).mid(4);
    const QByteArray cryptoApi = FilePass(8, {BiffCipher::Rc4CryptoApi}).mid(4);
    QByteArray aes = cryptoApi;
    aes.replace(14 + 8, 4, U32(0x660E));
    QByteArray version5 = rc4;
    version5.replace(2, 2, U16(5));
    using F = ReadFault;
    struct Case {
        const char* name;
        QByteArray file;
        ReadError expected;
    };
    const Case cases[] = {
        {"RC4 under another password", encryptedWith({BiffCipher::Rc4, QStringLiteral("secret")}),
         password},
        {"RC4 CryptoAPI under another password",
         encryptedWith({BiffCipher::Rc4CryptoApi, QStringLiteral("secret")}), password},
        {"XOR whose verifier is another password's", withFilePass(xorWrong), password},
        {"RC4 FILEPASS cut short", withFilePass(rc4.left(30)),
         damaged({.fault = F::FilePassTruncated, .found = 30, .limit = 54})},
        {"CryptoAPI FILEPASS cut short", withFilePass(cryptoApi.left(cryptoApi.size() - 1)),
         damaged({.fault = F::FilePassTruncated, .found = 199, .limit = 200})},
        {"FILEPASS without its type", withFilePass(U8(1)),
         damaged({.fault = F::FilePassTruncated, .found = 1, .limit = 2})},
        {"unknown encryption type", withFilePass(U16(2) + QByteArray(60, '\0')),
         damaged({.fault = F::FilePassUnknownType, .found = 2})},
        {"RC4 of an unknown version", withFilePass(version5),
         damaged({.fault = F::FilePassUnknownRc4Version, .figures = {5, 1}})},
        {"CryptoAPI with AES", withFilePass(aes),
         damaged({.fault = F::FilePassUnknownCryptoApi, .figures = {0x660E, 0x8004, 128}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenWorkbookBytes(c.file, QStringLiteral("t.xls"), {});
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), c.expected);
    }
}

// Written by LibreOffice and by the test builder (make_fixtures.py); LibreOffice reads them all.
TEST(XlsEncryption, RealFilesUnderTheDefaultPassword) {
    const QString plain = readFile(fixture("libreoffice_biff8_cells.xls"));
    ASSERT_FALSE(plain.startsWith(u"error")) << plain.toStdString();
    // LibreOffice's writer stores formula results of its own: compared with its plain copy.
    EXPECT_EQ(readFile(fixture("default_password_libreoffice.xls")),
              readFile(fixture("resaved_libreoffice.xls")));
    EXPECT_EQ(readFile(fixture("default_password_xor_biff8.xls")), plain);
    EXPECT_EQ(readFile(fixture("default_password_cryptoapi.xls")), plain);
    EXPECT_EQ(readFile(fixture("default_password_xor_biff5.xls")),
              readFile(fixture("gnumeric_biff5_codepage_1200.xls")));
    EXPECT_TRUE(readFile(fixture("password_libreoffice.xls")).startsWith(u"error 1012: "));
}

}  // namespace
}  // namespace velista
