// SPDX-License-Identifier: MIT
// Every example of velista-cli that its help, its manual pages and the guide give, taken from
// the documents themselves so that a new example is run too, runs on the shipped sample
// workbook: no bad usage, no failed load, nothing on stderr.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/cli_run.h"
#include "tests/support/qt_printers.h"

namespace velista {
namespace {

using test::CliRun;

QString source(const char* path) {
    QFile file(QStringLiteral(VELISTA_SOURCE_DIR "/") + QLatin1String(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct Example {
    QString where;
    QString command;
};

// The help's examples: the lines under "Example:" of the program's and each command's help,
// in English and in Russian.
std::vector<Example> helpExamples() {
    std::vector<Example> examples;
    const struct {
        const char* locale;
        const char* heading;
    } languages[] = {{"C.UTF-8", "Example:"}, {"ru_RU.UTF-8", "Пример:"}};
    for (const auto& language : languages) {
        for (const QStringList& args :
             {QStringList{"help"}, {"help", "load"}, {"help", "check"}, {"help", "cells"}}) {
            test::CliOptions options;
            options.locale = QString::fromLatin1(language.locale);
            const QStringList lines = test::RunCli(args, options).text().split(u'\n');
            bool under = false;
            for (const QString& line : lines) {
                if (line == QString::fromUtf8(language.heading)) {
                    under = true;
                } else if (under && line.startsWith(u"  velista-cli ")) {
                    examples.push_back({args.join(u' ') + u' ' + options.locale, line.trimmed()});
                } else {
                    under = false;
                }
            }
        }
    }
    return examples;
}

// A manual page's examples: its lines indented by a tab that start with the program's name.
std::vector<Example> manualExamples(const char* path) {
    std::vector<Example> examples;
    for (const QString& line : source(path).split(u'\n')) {
        if (line.startsWith(u"\tvelista-cli ")) examples.push_back({path, line.trimmed()});
    }
    return examples;
}

// The guide's examples: each command line of its sh blocks that runs velista-cli, and each
// block of program output that starts with the command that printed it.
std::vector<Example> guideExamples(const QString& guide) {
    std::vector<Example> examples;
    bool inBlock = false;
    QString info;  // of the block the line is in: "sh", "" for output
    bool first = false;
    for (const QString& line : guide.split(u'\n')) {
        if (line.startsWith(u"```")) {
            inBlock = !inBlock;
            info = line.mid(3);
            first = true;
            continue;
        }
        const bool command =
            inBlock && ((info == u"sh" && line.contains(u"velista-cli ")) ||
                        (info.isEmpty() && first && line.startsWith(u"velista-cli ")));
        if (command) examples.push_back({QStringLiteral("docs/guide.md"), line.trimmed()});
        first = false;
    }
    return examples;
}

// The clients file of the guide's --batch example: its block that starts with a header.
QByteArray guideClients(const QString& guide) {
    const qsizetype start = guide.indexOf(QString::fromUtf8("```\nВозраст;"));
    if (start < 0) return {};
    const qsizetype end = guide.indexOf(QStringLiteral("```"), start + 4);
    return guide.mid(start + 4, end - start - 4).toUtf8();
}

TEST(Examples, RunOnTheShippedSample) {
    const QString guide = source("docs/guide.md");
    ASSERT_FALSE(guide.isEmpty());
    std::vector<Example> examples = helpExamples();
    for (const char* page :
         {"packaging/man/velista-cli.1.scd", "packaging/man/ru/velista-cli.1.scd"}) {
        const std::vector<Example> more = manualExamples(page);
        examples.insert(examples.end(), more.begin(), more.end());
    }
    const std::vector<Example> fromGuide = guideExamples(guide);
    examples.insert(examples.end(), fromGuide.begin(), fromGuide.end());
    ASSERT_GE(examples.size(), 20u);

    // The folder an example runs in: the sample workbook, the guide's clients, and the
    // export the guide pipes into the batch.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELISTA_BIN_DIR "/datalists.xls"),
                            dir.filePath(QStringLiteral("datalists.xls"))));
    const QByteArray clients = guideClients(guide);
    ASSERT_FALSE(clients.isEmpty());
    ASSERT_FALSE(test::SaveFile(dir.path(), "clients.csv", clients).isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    const QString exporter =
        test::SaveFile(dir.filePath(QStringLiteral("bin")), QString::fromUtf8("выгрузка-клиентов"),
                       "#!/bin/sh\nexec cat clients.csv\n");
    ASSERT_TRUE(QFile::setPermissions(exporter, QFile::ReadOwner | QFile::ExeOwner));

    test::CliOptions options;
    options.program = QStringLiteral("/bin/sh");
    options.workDir = dir.path();
    options.environment = {{QStringLiteral("PATH"), QStringLiteral(VELISTA_BIN_DIR ":") +
                                                        dir.filePath(QStringLiteral("bin")) +
                                                        QStringLiteral(":/usr/bin:/bin")}};
    // The documents' shared workbooks stand for the sample here.
    const QRegularExpression shared(QStringLiteral("/srv/velista/[^\\s]+"));
    for (const Example& example : examples) {
        QString command = example.command;
        command.replace(shared, QStringLiteral("datalists.xls"));
        SCOPED_TRACE((example.where + QStringLiteral(": ") + command).toStdString());
        const CliRun run = test::RunCli({QStringLiteral("-c"), command}, options);
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode;
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace velista
