// SPDX-License-Identifier: MIT
// Writes every generated hostile workbook into a folder, for the runs that measure or check
// the programs over them from outside (bench/load_memory, make test-valgrind).
#include <QDir>
#include <QFile>
#include <cstdio>

#include "tests/hostile/hostile_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_hostile_files DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) return 1;
    for (const velista::test::HostileFile& hostile : velista::test::HostileFiles()) {
        QFile file(dir.filePath(QString::fromUtf8(hostile.name)));
        const QByteArray bytes = hostile.bytes();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("%s\t%d\n", hostile.name, int(hostile.expected));
    }
    return 0;
}
