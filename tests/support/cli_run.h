// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velista::test {

// One run of a program: its exit status (-1 when it crashed or did not end in time) and what
// it printed.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QString text() const { return QString::fromUtf8(out); }
};

struct CliOptions {
    QString program;  // empty: the velista-cli beside the other programs
    QString workDir;  // empty: the tests' own
    QString locale;   // LC_ALL for the run; empty: inherited
    // Variables set for the run, after `locale`; an empty value removes the variable.
    QList<QPair<QString, QString>> environment;
    int timeoutMs = 60'000;
    QByteArray input;    // given on standard input, which is then closed
    QString outputFile;  // where standard output goes (say /dev/full); empty: captured
    // The program is started with these standard streams closed (0, 1 or 2).
    QList<int> closedStreams;
};

CliRun RunCli(const QStringList& args, const CliOptions& options = {});

// Writes `bytes` to `name` inside `dir` and returns the path; empty when it could not.
QString SaveFile(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace velista::test
