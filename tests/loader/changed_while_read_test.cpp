// SPDX-License-Identifier: MIT
// A colleague saves the workbook while the operator loads it: every load waits for the save
// and gives exactly the rows of one saved version, or the error that says the workbook is being
// saved; never a mixture that loads, never a "damaged" file, never a crash.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "base/read_error.h"
#include "base/regular_file.h"
#include "catalogue/catalogue.h"
#include "loader/load_workbook.h"
#include "tests/support/read_error_printer.h"
#include "tests/support/workbook_builder.h"

namespace velista {
namespace {

constexpr int kLoads = 20;

// A load's wait shortened, so that many loads fit in a test; `onWait` runs as the load asks.
class ShortWait : public LoadObserver {
public:
    // Still 100 ms, at most a second. Not shorter for truncating writers: truncating a file
    // can hold its writer that long on the disk's pace, the file empty.
    explicit ShortWait(int stillMs = 100, std::function<void()> onWait = {})
        : m_stillMs(stillMs), m_onWait(std::move(onWait)) {}
    void setWaitPointer(bool) override {}
    void processPendingEvents() override {}
    SaveWait saveWait() override {
        if (m_onWait) m_onWait();
        SaveWait wait;
        wait.still = std::chrono::milliseconds(m_stillMs);
        wait.most = std::chrono::milliseconds(1000);
        return wait;
    }

private:
    int m_stillMs;
    std::function<void()> m_onWait;
};

// Version `v` of the workbook: regions "v.1" to "v.n", n differing between the versions so
// that their files differ in size too.
int rowsOf(int v) {
    return v == 1 ? 40 : 90;
}

QByteArray version(const char* format, int v) {
    test::WorkbookBuilder builder;
    builder.sheet("regions").fillColumn(2, 1, rowsOf(v), QString::number(v) + u'.');
    builder.sheet("banks");
    const std::string_view kind(format);
    return kind == "ods" ? builder.ods() : kind == "xlsx" ? builder.xlsx() : builder.xls();
}

// The regions a version loads as.
QStringList regionsOf(int v) {
    QStringList regions;
    for (int r = 1; r <= rowsOf(v); ++r) regions << QString::number(v) + u'.' + QString::number(r);
    return regions;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

enum class Save {
    Replaced,  // written to a new file renamed over the old one, as spreadsheet programs save
    InPlace,   // truncated and written again in place, in pieces
    SameSize,  // written over in place, in pieces, never truncated: the size never changes
};

// Saves the two versions in turn until `stop`, a pause longer than the load's `still` between
// two saves, as people save; pieces of one save follow each other within a millisecond.
void keepSaving(const std::string& path, const QByteArray (&versions)[2], Save how,
                const std::atomic<bool>& stop, std::atomic<int>& saves) {
    const std::string fresh = path + ".new";
    for (int i = 0; !stop; ++i, ++saves) {
        const QByteArray& bytes = versions[i % 2];
        if (how != Save::Replaced) {
            const int fd =
                ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (how == Save::InPlace ? O_TRUNC : 0));
            if (fd < 0) continue;
            const qsizetype piece = bytes.size() / 4 + 1;
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                if (!writeAll(fd, bytes.constData() + at,
                              std::size_t(std::min(piece, bytes.size() - at))))
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            ::close(fd);
        } else {
            const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) continue;
            writeAll(fd, bytes.constData(), std::size_t(bytes.size()));
            ::close(fd);
            ::rename(fresh.c_str(), path.c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

// Starts saving the versions until the returned stop is called; returns once two saves are done.
struct Saver {
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread writer;
    Saver(const QString& path, const QByteArray (&versions)[2], Save how) {
        writer = std::thread(keepSaving, QFile::encodeName(path).toStdString(), std::cref(versions),
                             how, std::cref(stop), std::ref(saves));
        while (saves < 2) std::this_thread::yield();
    }
    ~Saver() {
        stop = true;
        writer.join();
    }
};

QStringList regionsLoaded(const Catalogue& catalogue) {
    QStringList regions;
    for (int r = 1; r <= catalogue.Regions.upperBound(); ++r)
        regions << *catalogue.Regions.elementAt(r);
    return regions;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One load: 0 or 1 for the version it gave whole, 2 for WorkbookBeingSaved; anything else
// fails the test, -1.
int loadOneOf(const QString& path, const QStringList (&expected)[2], LoadObserver& observer) {
    Catalogue catalogue;
    if (const Status loaded = LoadWorkbook(catalogue, path, &observer); !loaded) {
        const ReadError& error = loaded.error();
        EXPECT_EQ(error.number, int(ReadErrorCode::WorkbookBeingSaved))
            << error.description().toStdString();
        return error.number == int(ReadErrorCode::WorkbookBeingSaved) ? 2 : -1;
    }
    const QStringList regions = regionsLoaded(catalogue);
    const int which = regions == expected[0] ? 0 : regions == expected[1] ? 1 : -1;
    EXPECT_NE(which, -1) << "a mixture loaded: " << regions.join(' ').left(200).toStdString();
    return which;
}

// Loads while `saver` saves; each load one whole version or WorkbookBeingSaved.
void expectWholeVersions(const QString& path, const QStringList (&expected)[2], const Saver& saver,
                         const char* what) {
    int outcomes[3] = {0, 0, 0};  // version 1, version 2, being saved
    for (int i = 0; i < kLoads && !::testing::Test::HasFailure(); ++i) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(i % 7 * 3));  // at any point of a save
        ShortWait wait;
        const int which = loadOneOf(path, expected, wait);
        if (which >= 0) ++outcomes[which];
    }
    std::printf("%s: version 1 %d, version 2 %d, being saved %d; %d saves\n", what, outcomes[0],
                outcomes[1], outcomes[2], int(saver.saves));
}

TEST(ChangedWhileRead, EachLoadGivesOneVersionOrSaysItIsBeingSaved) {
    for (const char* format : {"xls", "xlsx", "ods"}) {
        for (const Save how : {Save::Replaced, Save::InPlace}) {
            const std::string what = std::string(format) +
                                     (how == Save::InPlace ? ", rewritten in place" : ", replaced");
            SCOPED_TRACE(what);
            const QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("datalists.") + format);
            const QByteArray versions[2] = {version(format, 1), version(format, 2)};
            const QStringList expected[2] = {regionsOf(1), regionsOf(2)};
            ASSERT_TRUE(writeFile(path, versions[0]));
            const Saver saver(path, versions, how);
            expectWholeVersions(path, expected, saver, what.c_str());
        }
    }
}

// Versions A and B of one size written over each other in place, in pieces, each piece
// setting the modification time back, as a copy that keeps the times does (cp -p): only the
// change time tells them apart. Each save starts as a load starts reading the file, which
// has lain still long enough to be taken as saved; a read that did not look whether the file
// stayed as it was while read, or did not compare the times, would load a mixture.
TEST(ChangedWhileRead, SameSizeRewriteInPlaceGivesWholeVersions) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datalists.xls"));
    constexpr int kRegions = 20000;
    // The same number of regions, the same lengths: "A.1" … and "B.1" ….
    const auto versionOf = [](const QString& prefix) {
        test::WorkbookBuilder builder;
        builder.sheet("regions").fillColumn(2, 1, kRegions, prefix);
        builder.sheet("banks");
        return builder.xls();
    };
    const QByteArray versions[2] = {versionOf(QStringLiteral("A.")),
                                    versionOf(QStringLiteral("B."))};
    ASSERT_EQ(versions[0].size(), versions[1].size());
    ASSERT_NE(versions[0], versions[1]);
    QStringList expected[2];
    for (int r = 1; r <= kRegions; ++r) {
        expected[0] << QStringLiteral("A.%1").arg(r);
        expected[1] << QStringLiteral("B.%1").arg(r);
    }
    ASSERT_TRUE(writeFile(path, versions[0]));
    const QByteArray native = QFile::encodeName(path);
    const std::optional<FileVersion> first = CurrentFileVersion(native);
    ASSERT_TRUE(first);

    std::atomic<bool> stop{false};
    std::atomic<bool> go{false};
    std::atomic<int> saves{0};
    std::thread writer([&] {
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        const timespec times[2] = {first->modified, first->modified};
        for (int i = 1; !stop; ++i, ++saves) {
            while (!go && !stop) std::this_thread::yield();
            go = false;
            // A moment after the load has looked at the file, while it reads it: 0 to 40 µs.
            const auto start =
                std::chrono::steady_clock::now() + std::chrono::microseconds(i % 5 * 10);
            while (std::chrono::steady_clock::now() < start) {
            }
            const QByteArray& bytes = versions[i % 2];
            const qsizetype piece = bytes.size() / 8 + 1;
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                const auto size = std::size_t(std::min(piece, bytes.size() - at));
                if (::pwrite(fd, bytes.constData() + at, size, off_t(at)) != ssize_t(size)) break;
                ::futimens(fd, times);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        ::close(fd);
    });
    int outcomes[3] = {0, 0, 0};  // A, B, being saved
    for (int i = 0; i < 100 && !::testing::Test::HasFailure(); ++i) {
        // Long enough that the file's times are past the grain the load reads again within.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // A save starts as the load starts; held still 5 ms, the file is taken as saved.
        ShortWait observer(5, [&go] { go = true; });
        const int which = loadOneOf(path, expected, observer);
        if (which >= 0) ++outcomes[which];
    }
    stop = true;
    writer.join();
    std::printf("same size, in place: A %d, B %d, being saved %d; %d saves\n", outcomes[0],
                outcomes[1], outcomes[2], int(saves));
    EXPECT_GT(outcomes[0] + outcomes[1], 0);
}

// A file written again with the same bytes at the same size, its times alone moved, is another
// version of it.
TEST(ChangedWhileRead, TimesAloneMakeAnotherVersion) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datalists.xls"));
    const QByteArray bytes = version("xls", 1);
    ASSERT_TRUE(writeFile(path, bytes));
    const QByteArray native = QFile::encodeName(path);
    const std::optional<FileVersion> before = CurrentFileVersion(native);
    ASSERT_TRUE(before);
    timespec times[2] = {before->modified, before->modified};
    times[1].tv_sec -= 60;  // the modification time alone, set a minute back
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    const std::optional<FileVersion> after = CurrentFileVersion(native);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->inode, before->inode);
    EXPECT_FALSE(*after == *before);
}

// One save over a network share: the file truncated, then written in four pieces a tenth of a
// second apart. A load pressed just after the truncation waits for it, with the pointer and the
// events, and loads the new version, where a reader that took the part written so far for the
// file would call it damaged.
TEST(ChangedWhileRead, LoadWaitsOutASlowSave) {
    for (const char* format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("datalists.") + format);
        ASSERT_TRUE(writeFile(path, version(format, 1)));
        const QByteArray next = version(format, 2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::thread writer([&] {
            const qsizetype piece = next.size() / 4 + 1;
            for (qsizetype at = 0; at < next.size(); at += piece) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                writeAll(fd, next.constData() + at, std::size_t(std::min(piece, next.size() - at)));
            }
            ::close(fd);
        });
        struct Recorder : LoadObserver {
            QStringList calls;
            void setWaitPointer(bool wait) override { calls << (wait ? "wait" : "default"); }
            void processPendingEvents() override { calls << "events"; }
        } observer;
        Catalogue catalogue;
        const Status loaded = LoadWorkbook(catalogue, path, &observer);
        writer.join();
        ASSERT_TRUE(loaded) << loaded.error().number << ' '
                            << loaded.error().description().toStdString();
        EXPECT_EQ(regionsLoaded(catalogue), regionsOf(2));
        // Waited with the pointer and the events before the first row was stored.
        ASSERT_GE(observer.calls.size(), 2);
        EXPECT_EQ(observer.calls[0], "wait");
        EXPECT_EQ(observer.calls[1], "events");
    }
}

// A file written on and on never holds still: the load ends at its limit with the error that
// says so, not that the file is damaged.
TEST(ChangedWhileRead, AFileThatNeverSettlesIsBeingSaved) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("datalists.xlsx"));
    ASSERT_TRUE(writeFile(path, version("xlsx", 1)));
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const QByteArray bytes = version("xlsx", 2);
        while (!stop) {
            const int fd =
                ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) continue;
            writeAll(fd, bytes.constData(), std::size_t(bytes.size() / 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            writeAll(fd, bytes.constData() + bytes.size() / 2,
                     std::size_t(bytes.size() - bytes.size() / 2));
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    Catalogue catalogue;
    ShortWait wait;
    const Status loaded = LoadWorkbook(catalogue, path, &wait);
    stop = true;
    writer.join();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().number, 1006);
    EXPECT_EQ(loaded.error(), MakeReadError(ReadErrorCode::WorkbookBeingSaved, path));
}

}  // namespace
}  // namespace velista
