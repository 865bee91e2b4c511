// SPDX-License-Identifier: MIT
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "base/read_error.h"
#include "base/result.h"
#include "workbook/workbook.h"

namespace velista::fuzz {

// A broken contract is a finding as much as a crash: stop where it shows.
inline void require(bool condition) {
    if (!condition) std::abort();
}

// Every failure carries a number of the table and a description for the user.
inline void checkError(const ReadError& error) {
    require(error.number != 0);
    require(!error.description().isEmpty());
}

// Reads every cell the sheet keeps, as `cells` and the loader do; returns a checksum so no
// read can be optimised away.
inline std::size_t readAllCells(const SheetCells& cells) {
    std::size_t sum = 0;
    const int lastRow = cells.lastRow();
    for (int row = 1; row <= lastRow; ++row) {
        const int lastColumn = cells.lastColumn(row);
        for (int column = 1; column <= lastColumn; ++column) {
            const QString text = cells.text(row, column);
            require(text.isEmpty() || cells.window().contains(row, column));
            sum += std::size_t(text.size());
        }
    }
    return sum;
}

// Every sheet of the workbook, each read whole.
inline std::size_t readAllSheets(Workbook& workbook) {
    std::size_t sum = 0;
    for (const QString& name : workbook.sheetNames()) {
        Result<const SheetCells*> sheet = workbook.sheet(name);
        if (!sheet) {
            checkError(sheet.error());
            continue;
        }
        sum += readAllCells(*sheet.value());
    }
    return sum;
}

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes as a regular file with a path, for entry points that take one: an anonymous
// memory file, reached through /proc/self/fd.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : m_fd(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        require(m_fd >= 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            require(n > 0);
            done += std::size_t(n);
        }
        // Saved long ago: the reader gives a file it finds cut short a moment to be written
        // on only while it is fresh.
        const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ::futimens(m_fd, past);
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    QString path() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

private:
    int m_fd;
};

}  // namespace velista::fuzz
