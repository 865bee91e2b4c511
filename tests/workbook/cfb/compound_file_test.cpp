// SPDX-License-Identifier: MIT
#include "workbook/cfb/compound_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "opening/open_workbook.h"
#include "tests/support/biff_builder.h"
#include "tests/support/cfb_builder.h"
#include "tests/support/qt_printers.h"
#include "tests/support/read_error_printer.h"

namespace velista {
namespace {

using test::CfbBuilder;

QByteArray pattern(qsizetype size) {
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i) data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

Result<QByteArray> readBack(const QByteArray& file, const QString& stream) {
    Result<cfb::CompoundFile> opened = cfb::CompoundFile::open(file, QStringLiteral("x.xls"));
    if (!opened) return opened.error();
    return opened.value().readStream(stream);
}

TEST(CompoundFile, ReadsStreamsOfEveryPlacement) {
    struct Case {
        const char* name;
        int version;
        qsizetype size;
    };
    const Case cases[] = {
        {"mini stream, version 3", 3, 100},
        {"just below the cutoff", 3, 4095},
        {"regular sectors, version 3", 3, 5000},
        {"regular sectors, version 4", 4, 20000},
        {"mini stream, version 4", 4, 700},
        // More than 109 FAT sectors: the FAT is found through a DIFAT sector.
        {"FAT beyond the header's DIFAT", 3, 7'500'000},
        {"empty stream", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CfbBuilder builder(c.version);
        const QByteArray data = pattern(c.size);
        builder.addStream(QStringLiteral("Other"), pattern(64));
        builder.addStream(QStringLiteral("Workbook"), data);
        const QByteArray file = builder.build();
        Result<QByteArray> read = readBack(file, QStringLiteral("WORKBOOK"));
        ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
        EXPECT_TRUE(read.value() == data);
    }
}

struct Damage {
    const char* name;
    std::function<void(CfbBuilder&, QByteArray&)> apply;
    ReadFacts facts;  // of the error, when the damage is one
};

// A stream of five regular sectors and one in the mini stream.
QByteArray damagedFile(const Damage& damage, CfbBuilder& builder) {
    builder.addStream(QStringLiteral("Small"), pattern(300));
    builder.addStream(QStringLiteral("Workbook"), pattern(2500 + 4096 / 2 + 4096));
    QByteArray file = builder.build();
    damage.apply(builder, file);
    return file;
}

TEST(CompoundFile, DamagedFilesGiveDamagedContainer) {
    const QString big = QStringLiteral("Workbook");
    using F = ReadFault;
    const Damage cases[] = {
        {"shorter than the header",
         [](CfbBuilder&, QByteArray& f) { f.truncate(300); },
         {.fault = F::CompoundHeaderShort}},
        {"truncated inside the stream",
         [](CfbBuilder& b, QByteArray& f) {
             f.truncate(b.sectorOffset(b.streamStart(QStringLiteral("Workbook")) + 2));
         },
         {.fault = F::StreamSectorPastEnd, .part = big, .found = 6, .limit = 6}},
        {"truncated inside a sector the stream needs",
         [](CfbBuilder& b, QByteArray& f) {
             f.truncate(b.sectorOffset(b.streamStart(QStringLiteral("Workbook")) + 2) + 100);
         },
         {.fault = F::StreamCutInSector, .part = big, .found = 6}},
        {"FAT cycle",
         [](CfbBuilder& b, QByteArray& f) {
             const std::uint32_t start = b.streamStart(QStringLiteral("Workbook"));
             CfbBuilder::setU32(f, b.fatEntryOffset(start + 3), start + 1);
         },
         {.fault = F::StreamChainCycle, .part = big}},
        {"sector index past the end",
         [](CfbBuilder& b, QByteArray& f) {
             const std::uint32_t start = b.streamStart(QStringLiteral("Workbook"));
             CfbBuilder::setU32(f, b.fatEntryOffset(start), 0x00100000);
         },
         {.fault = F::StreamSectorPastEnd, .part = big, .found = 1048576, .limit = 21}},
        {"directory points past its end",
         [](CfbBuilder& b, QByteArray& f) {
             CfbBuilder::setU32(f, b.directoryEntryOffset(0) + 76, 4000);
         },
         {.fault = F::DirectoryLinkPastEnd, .found = 4000, .limit = 4}},
        {"directory tree cycle",
         [](CfbBuilder& b, QByteArray& f) {
             CfbBuilder::setU32(f, b.directoryEntryOffset(2) + 72, 1);
         },
         {.fault = F::DirectoryTreeCycle}},
        {"FAT sector count larger than the file",
         [](CfbBuilder&, QByteArray& f) { CfbBuilder::setU32(f, 44, 0x01000000); },
         {.fault = F::CompoundFatPastFile, .found = 16777216, .limit = 21}},
        {"FAT sector outside the file",
         [](CfbBuilder&, QByteArray& f) { CfbBuilder::setU32(f, 76, 70000); },
         {.fault = F::FatSectorPastEnd, .found = 70000}},
        {"directory chain loops",
         [](CfbBuilder& b, QByteArray& f) {
             CfbBuilder::setU32(f, b.fatEntryOffset(b.directorySector()), b.directorySector());
         },
         {.fault = F::DirectoryChainCycle}},
        {"mini chain cycle",
         [](CfbBuilder& b, QByteArray& f) {
             const std::uint32_t start = b.streamStart(QStringLiteral("Small"));
             CfbBuilder::setU32(f, b.sectorOffset(b.miniFatSector()) + 4 * (start + 2), start);
         },
         {.fault = F::MiniChainCycle}},
        {"mini sector past the mini stream",
         [](CfbBuilder& b, QByteArray& f) {
             const std::uint32_t start = b.streamStart(QStringLiteral("Small"));
             CfbBuilder::setU32(f, b.sectorOffset(b.miniFatSector()) + 4 * start, 9999);
         },
         {.fault = F::MiniSectorPastEnd, .found = 9999, .limit = 5}},
        {"unknown sector size",
         [](CfbBuilder&, QByteArray& f) { f[30] = 10; },
         {.fault = F::CompoundSectorSize, .found = 10}},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        CfbBuilder builder;
        const QByteArray file = damagedFile(c, builder);
        Result<QByteArray> big1 = readBack(file, big);
        Result<QByteArray> small = readBack(file, QStringLiteral("Small"));
        const Result<QByteArray>& failed = big1.ok() ? small : big1;
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error(),
                  MakeReadError(ReadErrorCode::DamagedContainer, QStringLiteral("x.xls"), c.facts));
    }
}

TEST(CompoundFile, ToleratesWhatSpreadsheetApplicationsOpen) {
    const QByteArray data = pattern(9000);
    const Damage cases[] = {
        // The declared size runs past the chain: the chain's bytes are the stream.
        {"chain ends before the declared size",
         [](CfbBuilder& b, QByteArray& f) {
             CfbBuilder::setU32(f, b.directoryEntryOffset(2) + 120, 9000 + 5000);
         },
         {}},
        // Version 3 writers may leave junk in the high half of a size.
        {"junk in the high half of a version 3 size",
         [](CfbBuilder& b, QByteArray& f) {
             CfbBuilder::setU32(f, b.directoryEntryOffset(2) + 124, 0xFFFFFFFF);
         },
         {}},
        // The stream is last in the file and its last sector holds 296 bytes of it.
        {"last sector cut after the stream's end",
         [](CfbBuilder&, QByteArray& f) { f.chop(100); },
         {}},
        {"junk in unused FAT entries",
         [](CfbBuilder& b, QByteArray& f) {
             for (std::uint32_t i = 100; i < 128; ++i)
                 CfbBuilder::setU32(f, b.fatEntryOffset(i), 0x12345678 + i);
         },
         {}},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        CfbBuilder builder;
        builder.addStream(QStringLiteral("Small"), pattern(300));
        builder.addStream(QStringLiteral("Workbook"), data);
        QByteArray file = builder.build();
        c.apply(builder, file);
        Result<QByteArray> read = readBack(file, QStringLiteral("Workbook"));
        ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
        EXPECT_TRUE(read.value().startsWith(data));
    }
}

TEST(CompoundFile, ChainEndingEarlyGivesTheSectorsItHas) {
    const QByteArray data = pattern(9000);
    for (const std::uint32_t end : {0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(end);
        CfbBuilder builder;
        builder.addStream(QStringLiteral("Workbook"), data);
        QByteArray file = builder.build();
        const std::uint32_t start = builder.streamStart(QStringLiteral("Workbook"));
        CfbBuilder::setU32(file, builder.fatEntryOffset(start + 10), end);
        Result<QByteArray> read = readBack(file, QStringLiteral("Workbook"));
        ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
        EXPECT_TRUE(read.value() == data.left(11 * 512));
    }
}

TEST(CompoundFile, StreamIsReadInPlaceOnlyWhereItsSectorsLieInOrder) {
    const QByteArray data = pattern(9000);
    struct Case {
        const char* name;
        bool reorder;    // sectors 1 and 2 of the stream swapped in the file and in the FAT
        qsizetype tail;  // another stream after it, making the workbook a small part of the file
        bool inPlace;
    };
    const Case cases[] = {
        {"contiguous", false, 0, true},
        {"sectors out of order", true, 0, false},
        {"contiguous but a small part of the file", false, 40000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CfbBuilder builder;
        builder.addStream(QStringLiteral("Workbook"), data);
        if (c.tail > 0) builder.addStream(QStringLiteral("Pictures"), pattern(c.tail));
        QByteArray file = builder.build();
        if (c.reorder) {
            const std::uint32_t s = builder.streamStart(QStringLiteral("Workbook"));
            const QByteArray first = file.mid(builder.sectorOffset(s + 1), 512);
            const QByteArray second = file.mid(builder.sectorOffset(s + 2), 512);
            file.replace(builder.sectorOffset(s + 1), 512, second);
            file.replace(builder.sectorOffset(s + 2), 512, first);
            CfbBuilder::setU32(file, builder.fatEntryOffset(s), s + 2);
            CfbBuilder::setU32(file, builder.fatEntryOffset(s + 2), s + 1);
            CfbBuilder::setU32(file, builder.fatEntryOffset(s + 1), s + 3);
        }
        Result<cfb::CompoundFile> opened = cfb::CompoundFile::open(file, QStringLiteral("x.xls"));
        ASSERT_TRUE(opened.ok());
        Result<cfb::StreamBytes> stream = opened.value().streamBytes(QStringLiteral("Workbook"));
        ASSERT_TRUE(stream.ok()) << stream.error().description().toStdString();
        const cfb::StreamBytes& bytes = stream.value();
        EXPECT_TRUE(QByteArray(bytes.data(), bytes.size) == data);
        EXPECT_EQ(bytes.storage.constData() == file.constData(), c.inPlace);
        Result<QByteArray> copy = opened.value().readStream(QStringLiteral("Workbook"));
        ASSERT_TRUE(copy.ok());
        EXPECT_TRUE(copy.value() == data);
    }
}

TEST(CompoundFile, DirectoryOfTooManyEntriesIsRefused) {
    CfbBuilder builder;
    builder.addStream(QStringLiteral("Workbook"), pattern(9'000'000));
    QByteArray file = builder.build();
    // The directory's one sector chains on into the 9 MB stream: some 70,000 entries.
    CfbBuilder::setU32(file, builder.fatEntryOffset(builder.directorySector()),
                       builder.streamStart(QStringLiteral("Workbook")));
    Result<QByteArray> read = readBack(file, QStringLiteral("Workbook"));
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().number, 1037);
    EXPECT_EQ(read.error(),
              MakeReadError(
                  ReadErrorCode::TooManyEntries, QStringLiteral("x.xls"),
                  {.fault = ReadFault::TooManyDirectoryEntries, .found = 70320, .limit = 65536}));
}

TEST(CompoundFile, WorkbookLevelErrorsNameTheFile) {
    struct Case {
        const char* name;
        QByteArray file;
        ReadErrorCode kind;
        ReadFacts facts;
    };
    const QByteArray stream = test::BiffStream(8, {}, {});
    CfbBuilder word;
    word.addStream(QStringLiteral("WordDocument"), pattern(5000));
    CfbBuilder encrypted;
    encrypted.addStream(QStringLiteral("EncryptionInfo"), pattern(200));
    encrypted.addStream(QStringLiteral("EncryptedPackage"), pattern(9000));
    CfbBuilder broken;
    broken.addStream(QStringLiteral("Workbook"), stream + QByteArray(5000, '\0'));
    QByteArray brokenFile = broken.build();
    CfbBuilder::setU32(brokenFile,
                       broken.fatEntryOffset(broken.streamStart(QStringLiteral("Workbook"))),
                       broken.streamStart(QStringLiteral("Workbook")));
    const Case cases[] = {
        {"no Workbook stream",
         word.build(),
         ReadErrorCode::MissingPart,
         {.fault = ReadFault::NoWorkbookStream}},
        {"encrypted .xlsx", encrypted.build(), ReadErrorCode::PasswordProtected, {}},
        {"FAT cycle in the Workbook stream",
         brokenFile,
         ReadErrorCode::DamagedContainer,
         {.fault = ReadFault::StreamChainCycle, .part = QStringLiteral("Workbook")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = OpenWorkbookBytes(c.file, QStringLiteral("книга.xls"));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error(), MakeReadError(c.kind, QStringLiteral("книга.xls"), c.facts));
    }
}

}  // namespace
}  // namespace velista
