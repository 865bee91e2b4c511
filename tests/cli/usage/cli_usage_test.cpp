// SPDX-License-Identifier: MIT
// Every help, version and bad-usage path of velista-cli, under a Russian and an English
// locale: what goes to stdout, what to stderr, and the exit status.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <ostream>

#include "tests/support/cli_run.h"
#include "tests/support/qt_printers.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

using test::CliRun;

struct Language {
    const char* lang;
    bool russian;
};

void PrintTo(const Language& language, std::ostream* out) {
    *out << language.lang;
}

// LANG alone decides, as for a user who sets nothing else; the test needs no locale
// installed, as Qt reads the language from the variable itself.
CliRun runIn(const Language& language, const QStringList& args, test::CliOptions options = {}) {
    options.environment = {{QStringLiteral("LC_ALL"), {}},
                           {QStringLiteral("LC_MESSAGES"), {}},
                           {QStringLiteral("LANGUAGE"), {}},
                           {QStringLiteral("LANG"), QString::fromLatin1(language.lang)}};
    return test::RunCli(args, options);
}

class CliUsage : public ::testing::TestWithParam<Language> {
protected:
    bool russian() const { return GetParam().russian; }
    CliRun run(const QStringList& args, const test::CliOptions& options = {}) const {
        return runIn(GetParam(), args, options);
    }
    // The English text or its Russian translation, by the locale of the run.
    QString text(const char* english, const char* russian) const {
        return QString::fromUtf8(this->russian() ? russian : english);
    }
};

TEST_P(CliUsage, HelpGoesToStdoutAndExitsZero) {
    struct Case {
        QStringList args;
        const char* usage;  // the synopsis the help starts with
    };
    const Case cases[] = {
        {{"--help"}, "velista-cli COMMAND [ARGUMENTS]"},
        {{"-h"}, "velista-cli COMMAND [ARGUMENTS]"},
        {{"help"}, "velista-cli COMMAND [ARGUMENTS]"},
        {{"help", "help"}, "velista-cli COMMAND [ARGUMENTS]"},
        {{"--he"}, "velista-cli COMMAND [ARGUMENTS]"},
        {{"load", "--h"}, "velista-cli load [FILE] [--json]"},
        {{"help", "load"}, "velista-cli load [FILE] [--json]"},
        {{"load", "--help"}, "velista-cli load [FILE] [--json]"},
        {{"load", "-h"}, "velista-cli load [FILE] [--json]"},
        {{"load", "a.xls", "b.xls", "--bad", "--help"}, "velista-cli load [FILE] [--json]"},
        {{"help", "check"},
         "velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]"},
        {{"check", "--help"},
         "velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]"},
        {{"check", "30", "-h"},
         "velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]"},
        {{"help", "cells"}, "velista-cli cells FILE SHEET"},
        {{"cells", "--help"}, "velista-cli cells FILE SHEET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        const QString out = result.text();
        EXPECT_TRUE(
            out.startsWith(text("Usage: ", "Вызов: ") + QString::fromLatin1(c.usage) + u'\n'))
            << out.toStdString();
        // What it does, its options, the exit codes and an example, in the locale's language.
        EXPECT_TRUE(out.contains(text("Exit status", "Код выхода"))) << out.toStdString();
        EXPECT_TRUE(out.contains(text("Example:", "Пример:"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("-h, --help ")));
        EXPECT_TRUE(out.contains(text("print this help", "напечатать эту справку")))
            << out.toStdString();
        EXPECT_TRUE(out.endsWith(u'\n'));
    }
    // The program's help names every command.
    const QString all = run({"--help"}).text();
    for (const char* synopsis :
         {"velista-cli load [FILE] [--json]",
          "velista-cli check AGE REGION [--ndfl] [--explain] [--workbook FILE] [--json]",
          "velista-cli check --batch FILE|- [--workbook FILE] [--json]",
          "velista-cli cells FILE SHEET", "velista-cli help [COMMAND]", "--version"}) {
        EXPECT_TRUE(all.contains(QString::fromLatin1(synopsis))) << synopsis;
    }
}

// A command's help lists its options as its parser takes them, each said in the locale's
// language, a longer text under its first line: the help and the parser read one table.
TEST_P(CliUsage, EveryOptionOfAHelpIsOneTheCommandTakes) {
    static const QRegularExpression optionLine(
        QStringLiteral("^  (-h, --help|--[a-z]+)( FILE)? +(\\S.*)$"));
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const char* command : {"load", "check", "cells"}) {
        SCOPED_TRACE(command);
        const QStringList lines = run({"help", command}).text().split(u'\n');
        const qsizetype first = lines.indexOf(text("Options:", "Ключи:")) + 1;
        ASSERT_GT(first, 0);
        QStringList options;
        qsizetype column = 0;
        for (qsizetype i = first; i < lines.size() && !lines[i].isEmpty(); ++i) {
            SCOPED_TRACE(lines[i].toStdString());
            const QRegularExpressionMatch match = optionLine.match(lines[i]);
            if (match.hasMatch()) {
                options << match.captured(1);
                column = match.capturedStart(3);
                if (russian()) {
                    EXPECT_TRUE(lines[i].contains(cyrillic));
                }
            } else {
                ASSERT_GT(column, 0);
                EXPECT_EQ(lines[i].indexOf(QRegularExpression(QStringLiteral("\\S"))), column);
            }
        }
        ASSERT_EQ(options.takeLast(), QStringLiteral("-h, --help"));
        for (const QString& option : options) {
            // Given twice, an option the command takes is refused as given twice, not unknown.
            const CliRun twice = run({command, option, QStringLiteral("x"), option});
            EXPECT_EQ(twice.exitCode, 2);
            EXPECT_TRUE(QString::fromUtf8(twice.err).contains(
                text("option %1 given twice", "ключ %1 указан дважды").arg(option)))
                << twice.err.toStdString();
        }
    }
}

// A workbook of one region and one bank that takes clients of 18 to 65 holding 2-NDFL;
// its path, empty when it could not be saved.
QString saveOneBank(const QTemporaryDir& dir) {
    test::WorkbookBuilder builder;
    builder.sheet(QStringLiteral("regions")).set(1, 2, QStringLiteral("A"));
    const char* bank[] = {"B", "18", "65", "1", "+"};
    for (int c = 0; c < 5; ++c)
        builder.sheet(QStringLiteral("banks")).set(2, c + 2, QString::fromLatin1(bank[c]));
    const QString book = dir.filePath(QStringLiteral("book.xlsx"));
    return builder.save(book) ? book : QString();
}

// Output that cannot be written stops the command with the reason, in the locale's language,
// and exit status 1: a full disk, or a standard output the program was started without.
TEST_P(CliUsage, OutputThatCannotBeWrittenIsTold) {
    QTemporaryDir dir;
    const QString book = saveOneBank(dir);
    ASSERT_FALSE(book.isEmpty());
    const QString clients =
        test::SaveFile(dir.path(), "clients.csv", QByteArray("30;1;+\n").repeated(100000));
    const QStringList commands[] = {
        {"load", book},
        {"load", book, "--json"},
        {"check", "30", "1", "--workbook", book},
        {"check", "30", "1", "--workbook", book, "--explain", "--json"},
        {"check", "--batch", clients, "--workbook", book},
        {"cells", book, "banks"},
        {"--help"},
        {"--version"},
    };
    test::CliOptions full;
    full.outputFile = QStringLiteral("/dev/full");
    test::CliOptions closed;
    closed.closedStreams = {1};
    const struct {
        const char* name;
        const test::CliOptions& options;
        const char* english;
        const char* russian;
    } outputs[] = {
        {"/dev/full", full, "no space left on the device", "на устройстве не осталось места"},
        {"closed", closed, "the stream is closed", "поток закрыт"},
    };
    for (const auto& output : outputs) {
        for (const QStringList& args : commands) {
            SCOPED_TRACE(output.name + (u' ' + args.join(u' ')).toStdString());
            const CliRun result = run(args, output.options);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(QString::fromUtf8(result.err),
                      text("velista-cli: cannot write the output: ",
                           "velista-cli: не удалось записать вывод: ") +
                          text(output.english, output.russian) + u'\n');
        }
    }
}

// A long option by any beginning of its name that no other option of the command shares, as
// getopt_long takes it.
TEST_P(CliUsage, LongOptionsByAnUnambiguousBeginning) {
    QTemporaryDir dir;
    const QString book = saveOneBank(dir);
    ASSERT_FALSE(book.isEmpty());
    const QString clients = test::SaveFile(dir.path(), "clients.csv", "30;1;+\n");
    const struct {
        QStringList abbreviated;
        QStringList full;
    } cases[] = {
        {{"--vers"}, {"--version"}},
        {{"check", "30", "1", "--nd", "--work", book},
         {"check", "30", "1", "--ndfl", "--workbook", book}},
        {{"check", "30", "1", "--ndfl", "--expl", "--w=" + book, "--j"},
         {"check", "30", "1", "--ndfl", "--explain", "--workbook=" + book, "--json"}},
        {{"check", "--bat", clients, "--wo", book},
         {"check", "--batch", clients, "--workbook", book}},
        {{"load", book, "--js"}, {"load", book, "--json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abbreviated.join(u' ').toStdString());
        const CliRun abbreviated = run(c.abbreviated);
        const CliRun full = run(c.full);
        EXPECT_EQ(abbreviated.exitCode, 0) << abbreviated.err.toStdString();
        EXPECT_EQ(abbreviated.out, full.out);
        EXPECT_EQ(abbreviated.err, full.err);
    }
    // No beginning of a long option's name is taken for another one, nor for a short one.
    const CliRun unknown = run({"check", "30", "1", "--x", "--workbook", book});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.text().isEmpty());
}

// Standard input closed, or a file that cannot be read: the reason in our words, in the
// locale's language, never the system's text of another language.
TEST_P(CliUsage, InputThatCannotBeReadIsTold) {
    test::CliOptions closed;
    closed.closedStreams = {0};
    const CliRun noInput = run({"check", "--batch", "-", "--workbook", "/nonexistent.xls"}, closed);
    EXPECT_EQ(noInput.exitCode, 2);
    EXPECT_TRUE(noInput.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(noInput.err),
              text("velista-cli: no input: standard input is closed; give the clients on it or "
                   "name their file\n",
                   "velista-cli: нет ввода: стандартный ввод закрыт; подайте клиентов на него "
                   "или укажите их файл\n"));
    // Reading a process's memory from its start fails with an I/O error.
    const CliRun unreadable =
        run({"check", "--batch", "/proc/self/mem", "--workbook", "/nonexistent.xls"});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_EQ(QString::fromUtf8(unreadable.err),
              text("velista-cli: cannot read /proc/self/mem: input/output error (a failing disk "
                   "or network share)\n",
                   "velista-cli: не удаётся прочитать /proc/self/mem: ошибка ввода-вывода "
                   "(неисправный диск или сетевая папка)\n"));
}

TEST_P(CliUsage, Version) {
    const CliRun result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^velista-cli \\d+\\.\\d+\\.\\d+\\n$"))
                    .match(result.text())
                    .hasMatch())
        << result.out.toStdString();
}

TEST_P(CliUsage, BadUsageNamesWhatIsWrongOnStderr) {
    struct Case {
        QStringList args;
        const char* english;
        const char* russian;
        const char* command;  // whose usage follows; "" for every command's
    };
    const Case cases[] = {
        {{}, "missing COMMAND", "не указана команда (COMMAND)", ""},
        {{"frobnicate"}, "unknown command 'frobnicate'", "неизвестная команда «frobnicate»", ""},
        {{"--frob"}, "unknown option '--frob'", "неизвестный ключ «--frob»", ""},
        {{"help", "x"}, "unknown command 'x'", "неизвестная команда «x»", ""},
        {{"help", "load", "x"}, "unexpected argument 'x'", "лишний аргумент «x»", ""},
        {{"--help", "x"}, "unexpected argument 'x'", "лишний аргумент «x»", ""},
        {{"--version", "x"}, "unexpected argument 'x'", "лишний аргумент «x»", ""},
        {{"load", "a.xls", "b.xls"},
         "unexpected argument 'b.xls'",
         "лишний аргумент «b.xls»",
         "load"},
        {{"load", "--jsn"}, "unknown option '--jsn'", "неизвестный ключ «--jsn»", "load"},
        {{"load", "--json=yes"},
         "option --json takes no value",
         "у ключа --json не бывает значения",
         "load"},
        {{"load", "--json", "--json"},
         "option --json given twice",
         "ключ --json указан дважды",
         "load"},
        {{"check"}, "missing AGE", "не указан аргумент AGE", "check"},
        {{"check", "30"}, "missing REGION", "не указан аргумент REGION", "check"},
        {{"check", "30", "1", "2"}, "unexpected argument '2'", "лишний аргумент «2»", "check"},
        {{"check", "30", "1", "--workbook"},
         "option --workbook needs a value",
         "после ключа --workbook нужно значение",
         "check"},
        {{"check", "30", "1", "--workbook=a", "--workbook", "b"},
         "option --workbook given twice",
         "ключ --workbook указан дважды",
         "check"},
        {{"check", "30", "1", "--verbose"},
         "unknown option '--verbose'",
         "неизвестный ключ «--verbose»",
         "check"},
        {{"check", "x", "1"},
         "AGE is not a decimal integer: 'x'",
         "AGE — не целое десятичное число: «x»",
         "check"},
        {{"check", "30", " "}, "REGION is empty", "аргумент REGION пуст", "check"},
        {{"check", "30", "1", "--batch", "a.csv"},
         "unexpected argument '30': --batch reads AGE and REGION from its FILE",
         "лишний аргумент «30»: при --batch AGE и REGION берутся из FILE",
         "check"},
        {{"check", "--batch", "a.csv", "--explain"},
         "--batch reads the 2-NDFL flag from its FILE and takes neither --ndfl nor --explain",
         "при --batch признак 2-НДФЛ берётся из FILE, а ключи --ndfl и --explain не "
         "принимаются",
         "check"},
        {{"check", "--batch"},
         "option --batch needs a value",
         "после ключа --batch нужно значение",
         "check"},
        {{"cells"}, "missing FILE", "не указан аргумент FILE", "cells"},
        {{"cells", "book.xls"}, "missing SHEET", "не указан аргумент SHEET", "cells"},
        {{"cells", "a", "b", "c"}, "unexpected argument 'c'", "лишний аргумент «c»", "cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun result = run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        const QString err = QString::fromUtf8(result.err);
        const QStringList lines = err.split(u'\n');
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QStringLiteral("velista-cli: ") + text(c.english, c.russian));
        const QString usage = text("usage: ", "вызов: ");
        const QString command = QString::fromLatin1(c.command);
        if (command.isEmpty()) {
            EXPECT_TRUE(err.contains(usage + QStringLiteral("velista-cli load")))
                << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("velista-cli --help"))) << err.toStdString();
        } else {
            EXPECT_TRUE(err.contains(usage + QStringLiteral("velista-cli ") + command))
                << err.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("velista-cli %1 --help").arg(command)))
                << err.toStdString();
        }
        // Never a missing argument where there is one too many.
        if (QString::fromLatin1(c.english).startsWith(u"unexpected")) {
            EXPECT_FALSE(err.contains(text("missing", "не указан")));
        }
    }
}

TEST_P(CliUsage, OptionValueWithEqualsOrApart) {
    QTemporaryDir dir;
    test::WorkbookBuilder book;
    book.sheet(QStringLiteral("regions")).set(1, 2, QStringLiteral("Север"));
    book.sheet(QStringLiteral("banks"))
        .set(2, 2, QStringLiteral("Альфа"))
        .set(2, 3, QStringLiteral("18"))
        .set(2, 4, QStringLiteral("65"))
        .set(2, 5, QStringLiteral("1"));
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(book.save(path));
    const CliRun apart = run({"check", "30", "1", "--workbook", path});
    const CliRun joined = run({"check", "--workbook=" + path, "30", "1"});
    EXPECT_EQ(apart.exitCode, 0) << apart.err.toStdString();
    EXPECT_EQ(joined.exitCode, 0) << joined.err.toStdString();
    EXPECT_EQ(joined.out, apart.out);
    // The messages of the window stay as the window shows them, in any locale.
    EXPECT_EQ(apart.text(),
              QStringLiteral("Список банков удовлетворяющих условиям выборки:\n\nАльфа\n"));
    // The table headings are the command line's own.
    const QString table = run({"load", path}).text();
    EXPECT_TRUE(table.contains(text("\nRegions (1):\n1\tСевер\n", "\nРегионы (1):\n1\tСевер\n")))
        << table.toStdString();
    EXPECT_TRUE(table.contains(text("No.\tName\tAge from\tAge to\tRegions\t2-NDFL\n",
                                    "№\tНазвание\tВозраст от\tВозраст до\tРегионы\t2НДФЛ\n")))
        << table.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CliUsage, ::testing::Values(Language{"ru_RU.UTF-8", true}, Language{"C.UTF-8", false}),
    [](const auto& info) { return std::string(info.param.russian ? "Russian" : "English"); });

}  // namespace
}  // namespace velista
