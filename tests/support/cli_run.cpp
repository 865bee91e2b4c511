// SPDX-License-Identifier: MIT
#include "tests/support/cli_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace velista::test {

CliRun RunCli(const QStringList& args, const CliOptions& options) {
    QProcess process;
    if (!options.workDir.isEmpty()) process.setWorkingDirectory(options.workDir);
    if (!options.locale.isEmpty() || !options.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!options.locale.isEmpty()) environment.insert(QStringLiteral("LC_ALL"), options.locale);
        for (const auto& [name, value] : options.environment) {
            if (value.isEmpty())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
    }
    const QString program = options.program.isEmpty()
                                ? QStringLiteral(VELISTA_BIN_DIR "/velista-cli")
                                : options.program;
    if (!options.outputFile.isEmpty()) process.setStandardOutputFile(options.outputFile);
    if (options.closedStreams.isEmpty()) {
        process.start(program, args);
    } else {
        // Only a shell starts a program without one of its streams.
        QString closing = QStringLiteral("exec \"$0\" \"$@\"");
        for (const int fd : options.closedStreams) closing += QStringLiteral(" %1>&-").arg(fd);
        process.start(QStringLiteral("/bin/sh"), QStringList{"-c", closing, program} + args);
    }
    if (process.waitForStarted(options.timeoutMs)) {
        process.write(options.input);
        process.closeWriteChannel();
    }
    CliRun run;
    if (!process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString SaveFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

}  // namespace velista::test
