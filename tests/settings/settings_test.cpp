// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/database_path.h"
#include "settings/profile_file.h"
#include "tests/support/qt_printers.h"

namespace velista {
namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(IniValue, LookupRules) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", "[main]\ndatabase=D:\\data\\banks.xls\n", "D:\\data\\banks.xls"},
        {"no section", "database=a.xls\n", ""},
        {"section without key", "[main]\nother=a.xls\n", ""},
        {"key in another section", "[other]\ndatabase=a.xls\n[main]\n", ""},
        {"empty value", "[main]\ndatabase=\n", ""},
        {"relative value", "[main]\ndatabase=banks.xls", "banks.xls"},
        {"names in any case, blanks around", "[ MAIN ]\r\n  DataBase  =  a b.xls \t\r\n",
         "a b.xls"},
        {"one pair of double quotes", "[main]\ndatabase=\"\"a.xls\"\"\n", "\"a.xls\""},
        {"single quotes", "[main]\ndatabase=' a.xls '\n", " a.xls "},
        {"unpaired quote stays", "[main]\ndatabase=\"a.xls\n", "\"a.xls"},
        {"inline semicolon is part of the value", "[main]\ndatabase=a.xls ; old\n", "a.xls ; old"},
        {"first matching key wins", "[main]\ndatabase=a.xls\ndatabase=b.xls\n", "a.xls"},
        {"only first matching section", "[main]\nx=1\n[main]\ndatabase=b.xls\n", ""},
        {"key of a later section is not read", "[main]\n[other]\ndatabase=b.xls\n", ""},
        {"line without equals sign", "[main]\ndatabase\ndatabase=a.xls\n", "a.xls"},
        {"old Mac line ends", "[main]\rdatabase=a.xls\r", "a.xls"},
        {"equals sign in value", "[main]\ndatabase=a=b.xls\n", "a=b.xls"},
        {"Cyrillic path", "[main]\ndatabase=/home/оператор/банки.xls\n",
         "/home/оператор/банки.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IniValueInText(utf8(c.text), u"main", u"database"), utf8(c.expected));
    }
}

TEST(IniValue, LongValueIsCutTo254CharactersAfterTrimAndUnquote) {
    const QString value300 = QString(150, u'я') + QString(150, u'z');
    EXPECT_EQ(IniValueInText(QStringLiteral("[main]\ndatabase=") + value300, u"main", u"database"),
              value300.first(254));
    // Quotes and blanks are gone before counting.
    const QString quoted =
        QStringLiteral("[main]\ndatabase= \"") + QString(254, u'a') + QStringLiteral("\" ");
    EXPECT_EQ(IniValueInText(quoted, u"main", u"database"), QString(254, u'a'));
    // A character outside the 16-bit range counts once and is never split.
    const QString wide =
        QString(253, u'a') + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    EXPECT_EQ(IniValueInText(QStringLiteral("[main]\ndatabase=") + wide, u"main", u"database"),
              wide.first(255));
}

TEST(SettingsText, Utf16AfterItsMarkUtf8OrWindows1251) {
    const QByteArray utf8Bytes = "[main]\ndatabase=/home/\xD0\xB1\xD0\xB0\xD0\xBD\xD0\xBA.xls";
    EXPECT_EQ(DecodeSettingsText(utf8Bytes), utf8("[main]\ndatabase=/home/банк.xls"));
    EXPECT_EQ(DecodeSettingsText("\xEF\xBB\xBF[main]"), utf8("[main]"));
    // "Банки №1 ёЁ" in Windows-1251.
    EXPECT_EQ(DecodeSettingsText("\xC1\xE0\xED\xEA\xE8 \xB9\x31 \xB8\xA8"), utf8("Банки №1 ёЁ"));
    // "[m]=б" as Windows' Notepad saves "Unicode" and "Unicode big endian".
    EXPECT_EQ(DecodeSettingsText(QByteArray("\xFF\xFE[\0m\0]\0=\0\x31\x04", 12)), utf8("[m]=б"));
    EXPECT_EQ(DecodeSettingsText(QByteArray("\xFE\xFF\0[\0m\0]\0=\x04\x31", 12)), utf8("[m]=б"));
}

class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString folder() const { return m_dir.path(); }
    QString settingsPath() const { return folder() + QStringLiteral("/settings.ini"); }
    void writeSettings(const QByteArray& bytes) {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(SettingsFolder, NoSettingsFileGivesDefaultWorkbook) {
    EXPECT_EQ(DatabasePathFor(folder()), folder() + QStringLiteral("/datalists.xls"));
}

TEST_F(SettingsFolder, ValueIsTakenExactlyAsRead) {
    writeSettings("[main]\ndatabase=banks.xls\n");
    EXPECT_EQ(DatabasePathFor(folder()), u"banks.xls");
}

// A line starting with ";" is no entry, so not even a key spelt with the ";" finds it.
TEST_F(SettingsFolder, CommentLinesHoldNoKeys) {
    writeSettings("[main]\n;database=x\n  ;database=y\ndatabase=a.xls\n");
    EXPECT_EQ(ReadIniValue(QStringLiteral("main"), QStringLiteral(";database"), settingsPath()),
              u"");
    EXPECT_EQ(ReadIniValue(QStringLiteral("main"), QStringLiteral("database"), settingsPath()),
              u"a.xls");
}

TEST_F(SettingsFolder, EmptyValueGivesDefaultWorkbook) {
    writeSettings("[main]\ndatabase=\n");
    EXPECT_EQ(DatabasePathFor(folder()), folder() + QStringLiteral("/datalists.xls"));
}

TEST_F(SettingsFolder, Windows1251FileWithCyrillicPath) {
    writeSettings("[main]\r\ndatabase=C:\\\xC4\xE0\xED\xED\xFB\xE5\\\xE1\xE0\xED\xEA\xE8.xls\r\n");
    EXPECT_EQ(DatabasePathFor(folder()), utf8("C:\\Данные\\банки.xls"));
}

TEST_F(SettingsFolder, Utf8FileWithCyrillicPath) {
    writeSettings(
        "\xEF\xBB\xBF[main]\ndatabase=/srv/\xD0\xB1\xD0\xB0\xD0\xBD\xD0\xBA\xD0\xB8.ods\n");
    EXPECT_EQ(DatabasePathFor(folder()), utf8("/srv/банки.ods"));
}

// A settings file that exists but cannot be read names no workbook: the lookup says why (the
// load fails with it), its path the default one. A missing file is no error.
TEST_F(SettingsFolder, UnreadableSettingsFileIsAnError) {
    const QString fallback = folder() + QStringLiteral("/datalists.xls");
    const auto expectUnreadable = [&](const char* reason) {
        const DatabasePathLookup lookup = LookUpDatabasePath(folder());
        EXPECT_EQ(lookup.path, fallback);
        ASSERT_TRUE(lookup.settingsError);
        EXPECT_EQ(lookup.settingsError->kind, ReadErrorCode::SettingsUnreadable);
        EXPECT_EQ(lookup.settingsError->file, settingsPath());
        const QString sentence = lookup.settingsError->description();
        EXPECT_TRUE(sentence.startsWith(utf8("файл настроек «") + settingsPath() +
                                        utf8("» есть, но прочитать его нельзя (")))
            << sentence.toStdString();
        EXPECT_TRUE(sentence.contains(utf8(reason))) << sentence.toStdString();
        EXPECT_EQ(
            ReadIniValueOrError(QStringLiteral("main"), QStringLiteral("database"), settingsPath())
                .error()
                .number,
            1007);
    };
    EXPECT_FALSE(LookUpDatabasePath(folder()).settingsError);

    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsPath()).constData(), 0600), 0);
    expectUnreadable("не обычный файл");  // and does not block
    ASSERT_TRUE(QFile::remove(settingsPath()));

    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("settings.ini")));
    expectUnreadable("не обычный файл");
    ASSERT_TRUE(QDir(folder()).rmdir(QStringLiteral("settings.ini")));

    QByteArray large = "[main]\ndatabase=a.xls\n";
    large += QByteArray((1 << 20) - large.size() + 1, ';');
    writeSettings(large);
    expectUnreadable("он больше 1 МиБ");
    large.chop(1);
    writeSettings(large);
    EXPECT_EQ(DatabasePathFor(folder()), u"a.xls");

    // No right to read it: only a user other than root is refused.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFile::WriteOwner));
        expectUnreadable("нет прав на чтение");
    }
}

TEST(AppPath, OneTrailingSlashRemovedSoRootGivesEmptyText) {
    EXPECT_EQ(AppPathOf(QStringLiteral("/opt/velista")), u"/opt/velista");
    EXPECT_EQ(AppPathOf(QStringLiteral("/opt/velista/")), u"/opt/velista");
    EXPECT_EQ(AppPathOf(QStringLiteral("/")), u"");
    if (!QFile::exists(QStringLiteral("/settings.ini"))) {
        EXPECT_EQ(DatabasePathFor(AppPathOf(QStringLiteral("/"))), u"/datalists.xls");
    }
}

TEST(AppPath, IsTheFolderOfTheRunningProgram) {
    const QString path = GetAppPath();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    EXPECT_FALSE(path.endsWith(u'/'));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("/settings_test")));
}

}  // namespace
}  // namespace velista
