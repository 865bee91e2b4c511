// SPDX-License-Identifier: MIT
// The wording of every kind of read error, in one table: the readers' tests assert the kind and
// the facts, this one the sentence those make.
#include "base/read_error.h"

#include <gtest/gtest.h>

namespace velista {
namespace {

TEST(ReadError, EachKindHasItsSentence) {
    struct Case {
        ReadErrorCode kind;
        const char* detail;
        const char* sentence;
    };
    using K = ReadErrorCode;
    const Case cases[] = {
        {K::RowLimit, "banks",
         "книга «a.xls», лист «banks»: строк больше 32767, дальше строки 32767 чтение невозможно"},
        {K::OutOfMemory, "", "не хватило памяти, чтобы прочитать книгу «a.xls»"},
        {K::FileNotFound, "", "файл «a.xls» не найден"},
        {K::AccessDenied, "", "нет прав на чтение файла «a.xls»"},
        {K::NotRegularFile, "",
         "«a.xls» не обычный файл (папка, устройство или канал), книгу из него прочитать нельзя"},
        {K::ReadFailed, "ошибка ввода-вывода",
         "не удалось прочитать файл «a.xls»: ошибка ввода-вывода"},
        {K::WorkbookChanged, "",
         "книга «a.xls» изменилась во время чтения (её сохраняли); загрузите данные ещё раз"},
        {K::WorkbookBeingSaved, "",
         "книгу «a.xls» сейчас кто-то сохраняет; загрузите данные ещё раз через несколько секунд"},
        {K::SettingsUnreadable, "нет прав",
         "файл настроек «a.xls» есть, но прочитать его нельзя (нет прав), поэтому неизвестно, "
         "какую книгу загружать; исправьте файл или его права либо удалите его, чтобы "
         "загружалась книга по умолчанию"},
        {K::UnknownFormat, "", "файл «a.xls» не является книгой .xls, .xlsx или .ods"},
        {K::TextNotWorkbook, "HTML",
         "файл «a.xls» не книга, а HTML под именем книги; откройте его в табличной программе и "
         "сохраните как книгу .xls, .xlsx или .ods"},
        {K::PasswordProtected, "",
         "книга «a.xls» защищена паролем; снимите пароль и сохраните книгу заново"},
        {K::UnsupportedFormat, "BIFF4",
         "книга «a.xls» сохранена в формате, который не читается: BIFF4"},
        {K::UnknownCodePage, "1361",
         "тексты книги «a.xls» записаны в кодовой странице 1361, которая не читается; сохраните "
         "книгу в формате Excel 97–2003 (.xls) или .xlsx"},
        {K::DamagedContainer, "нет каталога", "файл «a.xls» повреждён: нет каталога"},
        {K::DamagedXml, "тег не закрыт", "книга «a.xls» повреждена: тег не закрыт"},
        {K::DamagedRecords, "запись обрезана", "книга «a.xls» повреждена: запись обрезана"},
        {K::MissingPart, "_rels/.rels", "в книге «a.xls» нет обязательной части: _rels/.rels"},
        {K::MissingSheet, "regions", "в книге «a.xls» нет листа «regions»"},
        {K::UnsafeXml, "объявлен тип документа",
         "книга «a.xls» отклонена: объявлен тип документа; такие объявления в книгах не "
         "встречаются и не обрабатываются"},
        {K::FileTooLarge, "3 ГиБ", "файл «a.xls» слишком велик для книги: 3 ГиБ"},
        {K::PartTooLarge, "xl/sharedStrings.xml",
         "книга «a.xls»: часть xl/sharedStrings.xml после распаковки больше 512 МиБ, а больше "
         "для одной части программа не читает"},
        {K::InflatedTooLarge, "",
         "книга «a.xls»: части книги после распаковки вместе больше 1 ГиБ, а больше за одну "
         "загрузку программа не читает"},
        {K::TooManyCells, "banks", "книга «a.xls», лист «banks»: слишком много заполненных ячеек"},
        {K::StringTooLong, "строка 7", "книга «a.xls»: слишком длинный текст (строка 7)"},
        {K::NestingTooDeep, "строка 2",
         "книга «a.xls»: слишком глубокая вложенность XML (строка 2)"},
        {K::TooManyRecords, "поток Workbook",
         "книга «a.xls»: слишком много записей (поток Workbook)"},
        {K::TooManyEntries, "листы", "книга «a.xls»: слишком много элементов (листы)"},
        {K::XmlTokenTooLong, "имя тега длиннее предела",
         "книга «a.xls» отклонена: имя тега длиннее предела; такой длинной разметки в книгах не "
         "бывает"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // The second fact of these three kinds is a sheet's name.
        const bool namesSheet =
            c.kind == K::RowLimit || c.kind == K::MissingSheet || c.kind == K::TooManyCells;
        ReadFacts facts;
        (namesSheet ? facts.sheet : facts.detail) = QString::fromUtf8(c.detail);
        const ReadError error = MakeReadError(c.kind, QStringLiteral("a.xls"), facts);
        EXPECT_EQ(error.number, int(c.kind));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.file, u"a.xls");
        EXPECT_EQ(error.description(), QString::fromUtf8(c.sentence));
    }
}

TEST(ReadError, TheSecondFactIsTheSheetOnlyWhereTheKindNamesOne) {
    const ReadFacts facts{.sheet = QStringLiteral("banks"), .part = QStringLiteral("content.xml")};
    EXPECT_EQ(MakeReadError(ReadErrorCode::MissingSheet, "b.ods", facts).description(),
              QString::fromUtf8("в книге «b.ods» нет листа «banks»"));
    EXPECT_EQ(MakeReadError(ReadErrorCode::MissingPart, "b.ods", facts).description(),
              QString::fromUtf8("в книге «b.ods» нет обязательной части: content.xml"));
    ReadFacts withDetail = facts;
    withDetail.detail = QStringLiteral("xl/workbook.xml");
    EXPECT_EQ(MakeReadError(ReadErrorCode::MissingPart, "b.ods", withDetail).description(),
              QString::fromUtf8("в книге «b.ods» нет обязательной части: xl/workbook.xml"));
}

// A file name holding "%2" keeps it: the facts are put in once, not substituted again.
TEST(ReadError, FactsAreNotSubstitutedTwice) {
    const ReadError error = MakeReadError(ReadErrorCode::MissingSheet, QStringLiteral("%2%1.xls"),
                                          {.sheet = QStringLiteral("%1")});
    EXPECT_EQ(error.description(), QString::fromUtf8("в книге «%2%1.xls» нет листа «%1»"));
}

// The faults of files, compound files and .xls records: their facts and the sentence those make.
TEST(ReadError, RecordFaultsHaveTheirSentences) {
    struct Case {
        ReadErrorCode kind;
        const char* file;
        ReadFacts facts;
        const char* sentence;
    };
    using K = ReadErrorCode;
    using F = ReadFault;
    const QString workbook = QStringLiteral("Workbook");
    const QString sheet = QStringLiteral("S");
    const Case cases[] = {
        // The file and what it is.
        {K::FileTooLarge,
         "a.xls",
         {.fault = F::FileOverLimit, .found = 300000000, .limit = 268435456},
         "файл «a.xls» слишком велик для книги: 300000000 байт, допустимо не больше 268435456"},
        {K::ReadFailed,
         "a.xls",
         {.detail = QStringLiteral("ошибка ввода-вывода")},
         "не удалось прочитать файл «a.xls»: ошибка ввода-вывода"},
        {K::TextNotWorkbook,
         "datalists.xls",
         {.fault = F::FileIsHtml},
         "файл «datalists.xls» не книга, а страница HTML под именем книги; откройте его в "
         "табличной программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsEmpty},
         "файл «a.xls» не книга, а пустой файл под именем книги; откройте его в табличной "
         "программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsXmlSpreadsheet},
         "файл «a.xls» не книга, а таблица в формате XML Spreadsheet 2003 под именем книги; "
         "откройте его в табличной программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsXml},
         "файл «a.xls» не книга, а документ XML под именем книги; откройте его в табличной "
         "программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsWebArchive},
         "файл «a.xls» не книга, а веб-архив MHTML под именем книги; откройте его в табличной "
         "программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsTabSeparated},
         "файл «a.xls» не книга, а текст с разделителями-табуляциями (TSV) под именем книги; "
         "откройте его в табличной программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsCsv},
         "файл «a.xls» не книга, а таблица CSV (текст с разделителями) под именем книги; "
         "откройте его в табличной программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::TextNotWorkbook,
         "a.xls",
         {.fault = F::FileIsText},
         "файл «a.xls» не книга, а текстовый файл под именем книги; откройте его в табличной "
         "программе и сохраните как книгу .xls, .xlsx или .ods"},
        {K::UnsupportedFormat,
         "a.xlsb",
         {.fault = F::BinaryWorkbook},
         "книга «a.xlsb» сохранена в формате, который не читается: двоичная книга .xlsb; "
         "сохраните её как .xlsx"},
        {K::UnsupportedFormat,
         "a.odt",
         {.fault = F::OpenDocumentNotSpreadsheet,
          .detail = QStringLiteral("application/vnd.oasis.opendocument.text")},
         "книга «a.odt» сохранена в формате, который не читается: документ OpenDocument, но не "
         "электронная таблица (application/vnd.oasis.opendocument.text)"},
        {K::UnsupportedFormat,
         "a.xls",
         {.fault = F::WorksheetWithoutWorkbook},
         "книга «a.xls» сохранена в формате, который не читается: отдельный лист без книги; "
         "сохраните его как книгу Excel 97–2003 (.xls) или .xlsx"},
        {K::UnsupportedFormat,
         "t.xls",
         {.fault = F::OldChartSheet, .found = 3},
         "книга «t.xls» сохранена в формате, который не читается: Excel 3.0 (BIFF3), отдельная "
         "диаграмма; сохраните книгу в формате Excel 97–2003 (.xls) или .xlsx"},
        {K::UnsupportedFormat,
         "t.xls",
         {.fault = F::OldChartSheet, .found = 2},
         "книга «t.xls» сохранена в формате, который не читается: Excel 2.x (BIFF2), отдельная "
         "диаграмма; сохраните книгу в формате Excel 97–2003 (.xls) или .xlsx"},
        {K::UnknownCodePage,
         "t.xls",
         {.fault = F::UnknownCodePage, .found = 10081},
         "тексты книги «t.xls» записаны в кодовой странице 10081, которая не читается; "
         "сохраните книгу в формате Excel 97–2003 (.xls) или .xlsx"},
        {K::MissingSheet,
         "b.xlsx",
         {.sheet = QStringLiteral("regions")},
         "в книге «b.xlsx» нет листа «regions»"},
        {K::RowLimit,
         "a.xls",
         {.sheet = QStringLiteral("banks")},
         "книга «a.xls», лист «banks»: строк больше 32767, дальше строки 32767 чтение "
         "невозможно"},
        {K::TooManyCells,
         "a.xls",
         {.sheet = QStringLiteral("banks")},
         "книга «a.xls», лист «banks»: слишком много заполненных ячеек"},

        // The compound file.
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::CompoundHeaderShort},
         "файл «x.xls» повреждён: составной файл: файл короче заголовка (512 байт)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::CompoundUnknownVersion, .found = 5},
         "файл «x.xls» повреждён: составной файл: неизвестная версия формата 5"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::CompoundSectorSize, .found = 10},
         "файл «x.xls» повреждён: составной файл: недопустимый размер сектора 2^10"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::CompoundMiniSectorSize, .found = 7},
         "файл «x.xls» повреждён: составной файл: недопустимый размер мини-сектора 2^7"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::CompoundFatPastFile, .found = 16777216, .limit = 21},
         "файл «x.xls» повреждён: составной файл: заголовок объявляет 16777216 секторов FAT, а "
         "в файле всего 21 секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DifatSectorPastEnd, .found = 900},
         "файл «x.xls» повреждён: составной файл: сектор DIFAT 900 за концом файла"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DifatChainCycle},
         "файл «x.xls» повреждён: составной файл: цикл в цепочке секторов DIFAT"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::FatSectorPastEnd, .found = 70000},
         "файл «x.xls» повреждён: составной файл: сектор FAT 70000 за концом файла"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryEmpty},
         "файл «x.xls» повреждён: составной файл: каталог пуст"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryFirstNotRoot},
         "файл «x.xls» повреждён: составной файл: первая запись каталога не корневая"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryLinkPastEnd, .found = 4000, .limit = 4},
         "файл «x.xls» повреждён: составной файл: ссылка на запись каталога 4000 за концом "
         "каталога (в нём 4 записей)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryTreeCycle},
         "файл «x.xls» повреждён: составной файл: цикл в дереве каталога"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniSectorPastEnd, .found = 9999, .limit = 5},
         "файл «x.xls» повреждён: составной файл: мини-сектор 9999 за концом мини-потока (в нём "
         "5 мини-секторов)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniChainCycle},
         "файл «x.xls» повреждён: составной файл: цикл в цепочке мини-секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectorySectorPastEnd, .found = 30, .limit = 21},
         "файл «x.xls» повреждён: составной файл: каталог: сектор 30 за концом файла (в файле 21 "
         "секторов)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryChainCycle},
         "файл «x.xls» повреждён: составной файл: каталог: цикл в цепочке секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::DirectoryCutInSector, .found = 3},
         "файл «x.xls» повреждён: составной файл: каталог: файл обрывается внутри сектора 3"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniStreamSectorPastEnd, .found = 30, .limit = 21},
         "файл «x.xls» повреждён: составной файл: мини-поток: сектор 30 за концом файла (в файле "
         "21 секторов)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniStreamChainCycle},
         "файл «x.xls» повреждён: составной файл: мини-поток: цикл в цепочке секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniStreamCutInSector, .found = 3},
         "файл «x.xls» повреждён: составной файл: мини-поток: файл обрывается внутри сектора 3"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniFatSectorPastEnd, .found = 30, .limit = 21},
         "файл «x.xls» повреждён: составной файл: мини-FAT: сектор 30 за концом файла (в файле "
         "21 секторов)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniFatChainCycle},
         "файл «x.xls» повреждён: составной файл: мини-FAT: цикл в цепочке секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::MiniFatCutInSector, .found = 3},
         "файл «x.xls» повреждён: составной файл: мини-FAT: файл обрывается внутри сектора 3"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::StreamSectorPastEnd, .part = workbook, .found = 6, .limit = 6},
         "файл «x.xls» повреждён: составной файл: поток «Workbook»: сектор 6 за концом файла (в "
         "файле 6 секторов)"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::StreamSectorPastEnd, .part = workbook, .found = 1048576, .limit = 21},
         "файл «x.xls» повреждён: составной файл: поток «Workbook»: сектор 1048576 за концом "
         "файла (в файле 21 секторов)"},
        {K::DamagedContainer,
         "книга.xls",
         {.fault = F::StreamChainCycle, .part = workbook},
         "файл «книга.xls» повреждён: составной файл: поток «Workbook»: цикл в цепочке секторов"},
        {K::DamagedContainer,
         "x.xls",
         {.fault = F::StreamCutInSector, .part = workbook, .found = 6},
         "файл «x.xls» повреждён: составной файл: поток «Workbook»: файл обрывается внутри "
         "сектора 6"},
        {K::TooManyEntries,
         "x.xls",
         {.fault = F::TooManyDirectoryEntries, .found = 70320, .limit = 65536},
         "книга «x.xls»: слишком много элементов (записей в каталоге составного файла 70320, "
         "допустимо не больше 65536)"},
        {K::MissingPart,
         "x.xls",
         {.fault = F::StreamMissing, .part = workbook},
         "в книге «x.xls» нет обязательной части: поток «Workbook»"},
        {K::MissingPart,
         "книга.xls",
         {.fault = F::NoWorkbookStream},
         "в книге «книга.xls» нет обязательной части: поток «Workbook» (в составном файле нет "
         "книги)"},

        // The encrypted package of an .xlsx.
        {K::MissingPart,
         "книга.xlsx",
         {.fault = F::EncryptionInfoMissing, .part = QStringLiteral("EncryptionInfo")},
         "в книге «книга.xlsx» нет обязательной части: поток EncryptionInfo"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionInfoShort},
         "книга «книга.xlsx» повреждена: поток EncryptionInfo короче 8 байт"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionInfoCut},
         "книга «книга.xlsx» повреждена: поток EncryptionInfo оборван"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::PackageShort},
         "книга «книга.xlsx» повреждена: поток EncryptedPackage короче 8 байт"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::PackageShorterThanDeclared, .found = 9000},
         "книга «книга.xlsx» повреждена: поток EncryptedPackage короче размера, который он "
         "объявляет (9000 байт)"},
        // A declared size past 2^63 is named as the file stores it, unsigned.
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::PackageShorterThanDeclared, .found = -2},
         "книга «книга.xlsx» повреждена: поток EncryptedPackage короче размера, который он "
         "объявляет (18446744073709551614 байт)"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::PackageCut},
         "книга «книга.xlsx» повреждена: поток EncryptedPackage оборван"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionHeaderSizeMissing},
         "книга «книга.xlsx» повреждена: в EncryptionInfo нет размера заголовка"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionHeaderPastStream, .found = 900},
         "книга «книга.xlsx» повреждена: заголовок EncryptionInfo длиной 900 байт не помещается "
         "в поток"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionKeyBits, .found = 100},
         "книга «книга.xlsx» повреждена: в EncryptionInfo неверная длина ключа (100 бит)"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionVerifierShort},
         "книга «книга.xlsx» повреждена: проверочный блок EncryptionInfo неполон"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionVerifierHashSize, .found = 16},
         "книга «книга.xlsx» повреждена: в EncryptionInfo неверная длина хеша (16 байт)"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptionDescriptionUnreadable,
          .detail = QStringLiteral("книга «книга.xlsx» повреждена: тег не закрыт")},
         "книга «книга.xlsx» повреждена: описание шифрования в EncryptionInfo не читается: "
         "книга «книга.xlsx» повреждена: тег не закрыт"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::KeyDataCipher, .detail = QStringLiteral("DES ChainingModeCBC")},
         "книга «книга.xlsx» повреждена: keyData: шифр DES ChainingModeCBC не AES-CBC"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::KeyDataKeyOrBlockSize},
         "книга «книга.xlsx» повреждена: keyData: неверная длина ключа или блока"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::KeyDataHash, .detail = QStringLiteral("MD4")},
         "книга «книга.xlsx» повреждена: keyData: неизвестный хеш «MD4»"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::KeyDataSaltMissing},
         "книга «книга.xlsx» повреждена: keyData: нет соли"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeyCipher, .detail = QStringLiteral("AES ChainingModeCFB")},
         "книга «книга.xlsx» повреждена: encryptedKey: шифр AES ChainingModeCFB не AES-CBC"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeyKeyOrBlockSize},
         "книга «книга.xlsx» повреждена: encryptedKey: неверная длина ключа или блока"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeyHash, .detail = QStringLiteral("MD4")},
         "книга «книга.xlsx» повреждена: encryptedKey: неизвестный хеш «MD4»"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeySaltMissing},
         "книга «книга.xlsx» повреждена: encryptedKey: нет соли"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeySpinCount, .limit = 1000000},
         "книга «книга.xlsx» повреждена: encryptedKey: число повторений хеша вне 0–1000000"},
        {K::DamagedRecords,
         "книга.xlsx",
         {.fault = F::EncryptedKeyValuesShort},
         "книга «книга.xlsx» повреждена: encryptedKey: зашифрованные значения неполны"},

        // The records of .xls.
        {K::TooManyRecords,
         "t.xls",
         {.fault = F::TooManyRecordsInStream, .limit = 16000000},
         "книга «t.xls»: слишком много записей (больше 16000000 в одном потоке)"},
        {K::TooManyEntries,
         "t.xls",
         {.fault = F::TooManySheets, .limit = 4096},
         "книга «t.xls»: слишком много элементов (листов больше 4096)"},
        {K::TooManyEntries,
         "t.xls",
         {.fault = F::TooManySharedStrings, .found = 4294967295, .limit = 4000000},
         "книга «t.xls»: слишком много элементов (строк в таблице SST 4294967295, допустимо не "
         "больше 4000000)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::BookStreamEmpty},
         "книга «t.xls» повреждена: общая часть книги: поток книги пуст"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::BookStreamWithoutBof},
         "книга «t.xls» повреждена: общая часть книги: поток книги не начинается с записи BOF"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::GlobalsRecordTruncated, .offset = 40, .record = 0x0042, .found = 1},
         "книга «t.xls» повреждена: общая часть книги: запись 0x0042 по смещению 40 короче, чем "
         "требует её тип (1 байт)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::GlobalsRecordPastEnd, .offset = 40, .record = 0x00E0},
         "книга «t.xls» повреждена: общая часть книги: запись 0x00E0 по смещению 40 выходит за "
         "конец потока"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::GlobalsTextCut, .offset = 40, .record = 0x041E},
         "книга «t.xls» повреждена: общая часть книги: текст записи 0x041E по смещению 40 "
         "обрывается"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SharedStringsRecordTruncated, .offset = 40, .record = 0x00FC, .found = 4},
         "книга «t.xls» повреждена: таблица строк SST: запись 0x00FC по смещению 40 короче, чем "
         "требует её тип (4 байт)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SharedStringsRecordPastEnd, .offset = 60, .record = 0x003C},
         "книга «t.xls» повреждена: таблица строк SST: запись 0x003C по смещению 60 выходит за "
         "конец потока"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SharedStringsTextCut, .offset = 60, .record = 0x00FC},
         "книга «t.xls» повреждена: таблица строк SST: текст записи 0x00FC по смещению 60 "
         "обрывается"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SharedStringCut, .found = 1, .limit = 1},
         "книга «t.xls» повреждена: таблица строк SST: строка 1 из 1 обрывается"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetRecordTruncated,
          .sheet = QStringLiteral("t"),
          .offset = 8,
          .record = 0x0003,
          .found = 9},
         "книга «t.xls» повреждена: лист «t»: запись 0x0003 по смещению 8 короче, чем требует её "
         "тип (9 байт)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetRecordTruncated,
          .sheet = sheet,
          .offset = 57,
          .record = 0x0203,
          .found = 8},
         "книга «t.xls» повреждена: лист «S»: запись 0x0203 по смещению 57 короче, чем требует "
         "её тип (8 байт)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetRecordPastEnd, .sheet = sheet, .offset = 57, .record = 0x0203},
         "книга «t.xls» повреждена: лист «S»: запись 0x0203 по смещению 57 выходит за конец "
         "потока"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetTextCut, .sheet = sheet, .offset = 57, .record = 0x0204},
         "книга «t.xls» повреждена: лист «S»: текст записи 0x0204 по смещению 57 обрывается"},
        // An empty sheet name is still a sheet's.
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetTextCut, .offset = 57, .record = 0x0204},
         "книга «t.xls» повреждена: лист «»: текст записи 0x0204 по смещению 57 обрывается"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetStartPastEnd, .sheet = sheet, .offset = 100000},
         "книга «t.xls» повреждена: лист «S»: начало листа (смещение 100000) за концом потока"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SheetWithoutBof, .sheet = sheet, .offset = 20},
         "книга «t.xls» повреждена: лист «S»: по смещению 20 нет записи BOF"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::MulRkColumnsMismatch,
          .sheet = sheet,
          .offset = 57,
          .record = 0x00BD,
          .found = 1,
          .figures = {1, 8}},
         "книга «t.xls» повреждена: лист «S»: запись MULRK по смещению 57: столбцы 1–8 не "
         "совпадают с её 1 значениями"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::SharedStringPastTable,
          .sheet = sheet,
          .offset = 57,
          .record = 0x00FD,
          .found = 3,
          .limit = 0,
          .figures = {5, 2}},
         "книга «t.xls» повреждена: лист «S»: ячейка в строке 5, столбце 2 ссылается на строку "
         "3 таблицы SST, а в ней 0 строк"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassTruncated, .offset = 20, .record = 0x002F, .found = 30, .limit = 54},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20 короче, "
         "чем требует её способ шифрования (30 байт из 54)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassTruncated,
          .offset = 20,
          .record = 0x002F,
          .found = 199,
          .limit = 200},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20 короче, "
         "чем требует её способ шифрования (199 байт из 200)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassTruncated, .offset = 20, .record = 0x002F, .found = 1, .limit = 2},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20 короче, "
         "чем требует её способ шифрования (1 байт из 2)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassUnknownType, .offset = 20, .record = 0x002F, .found = 2},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20: "
         "неизвестный способ шифрования (тип 2)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassUnknownRc4Version, .offset = 20, .record = 0x002F, .figures = {5, 1}},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20: "
         "неизвестный способ шифрования (RC4 версии 5.1)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassUnknownCryptoApi,
          .offset = 20,
          .record = 0x002F,
          .figures = {0x660E, 0x8004, 128}},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20: "
         "неизвестный способ шифрования (RC4 CryptoAPI: алгоритм 0x660e, хеш 0x8004, ключ 128 "
         "бит)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassUnknownCryptoApi,
          .offset = 20,
          .record = 0x002F,
          .figures = {0x12, 0x123456, 48}},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20: "
         "неизвестный способ шифрования (RC4 CryptoAPI: алгоритм 0x0012, хеш 0x123456, ключ 48 "
         "бит)"},
        {K::DamagedRecords,
         "t.xls",
         {.fault = F::FilePassCryptoApiSizes, .offset = 20, .record = 0x002F, .figures = {12, 16}},
         "книга «t.xls» повреждена: общая часть книги: запись FILEPASS по смещению 20: "
         "неизвестный способ шифрования (RC4 CryptoAPI: соль 12 байт, хеш проверки 16 байт)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ReadError error = MakeReadError(c.kind, QString::fromUtf8(c.file), c.facts);
        EXPECT_EQ(error.description(), QString::fromUtf8(c.sentence));
    }
}

// A name from the file holding "%1" stays as it is in the sentence.
TEST(ReadError, RecordFaultsPutNamesInOnce) {
    const ReadError error =
        MakeReadError(ReadErrorCode::DamagedContainer, QStringLiteral("%1.xls"),
                      {.fault = ReadFault::StreamChainCycle, .part = QStringLiteral("%1%2")});
    EXPECT_EQ(error.description(), QString::fromUtf8("файл «%1.xls» повреждён: составной файл: "
                                                     "поток «%1%2»: цикл в цепочке секторов"));
}

// The faults of zip archives, XML parts, .xlsx and .ods: the facts each names, in its words.
TEST(ReadError, ZipXmlAndSheetFaultsHaveTheirSentences) {
    struct Case {
        ReadErrorCode kind;
        ReadFacts facts;
        const char* sentence;
    };
    using K = ReadErrorCode;
    using F = ReadFault;
    const QString sheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString content = QStringLiteral("content.xml");
    const QString list1 = QString::fromUtf8("Лист1");
    const Case cases[] = {
        {K::DamagedContainer,
         {.fault = F::ZipNotArchive},
         "файл «книга.xlsx» повреждён: это не zip-архив или архив оборван"},
        {K::DamagedContainer,
         {.fault = F::ZipTruncated},
         "файл «книга.xlsx» повреждён: архив оборван"},
        {K::DamagedContainer,
         {.fault = F::ZipInconsistent},
         "файл «книга.xlsx» повреждён: оглавление zip-архива не согласуется с его содержимым"},
        {K::DamagedContainer,
         {.fault = F::ZipChecksum, .part = sheet1},
         "файл «книга.xlsx» повреждён: часть xl/worksheets/sheet1.xml: контрольная сумма части "
         "архива не сходится"},
        {K::DamagedContainer,
         {.fault = F::ZipBadDeflate, .part = sheet1},
         "файл «книга.xlsx» повреждён: часть xl/worksheets/sheet1.xml: сжатые данные испорчены "
         "или оборваны"},
        {K::DamagedContainer,
         {.fault = F::ZipBadDeflate},
         "файл «книга.xlsx» повреждён: сжатые данные испорчены или оборваны"},
        {K::DamagedContainer,
         {.fault = F::ZipSizeMismatch, .part = sheet1},
         "файл «книга.xlsx» повреждён: часть xl/worksheets/sheet1.xml: размер после распаковки "
         "не тот, что записан в архиве"},
        {K::DamagedContainer,
         {.fault = F::ZipUnknownMethod},
         "файл «книга.xlsx» повреждён: неизвестный способ сжатия части архива"},
        {K::DamagedContainer,
         {.fault = F::ZipNameTwice},
         "файл «книга.xlsx» повреждён: в архиве две части под одним именем"},
        {K::DamagedContainer,
         {.fault = F::ZipMultiDisk},
         "файл «книга.xlsx» повреждён: архив разбит на несколько томов, а читается только "
         "цельный"},
        {K::DamagedContainer,
         {.fault = F::ZipUnreadable, .detail = "Internal error"},
         "файл «книга.xlsx» повреждён: zip-архив не читается (Internal error)"},
        {K::DamagedContainer,
         {.fault = F::ZipPartClimbsOut, .part = "xl/../../etc/passwd"},
         "файл «книга.xlsx» повреждён: часть «xl/../../etc/passwd» указывает за пределы архива"},
        {K::DamagedContainer,
         {.fault = F::ZipPartTwice, .part = "xl/workbook.xml"},
         "файл «книга.xlsx» повреждён: часть «xl/workbook.xml» записана дважды"},
        {K::TooManyEntries,
         {.fault = F::ZipTooManyParts, .found = 10'001, .limit = 10'000},
         "книга «книга.xlsx»: слишком много элементов (частей в архиве 10001, допустимо не "
         "больше 10000)"},
        {K::PartTooLarge,
         {.part = sheet1},
         "книга «книга.xlsx»: часть xl/worksheets/sheet1.xml после распаковки больше 512 МиБ, а "
         "больше для одной части программа не читает"},
        {K::MissingPart,
         {.part = "xl/_rels/workbook.xml.rels"},
         "в книге «книга.xlsx» нет обязательной части: xl/_rels/workbook.xml.rels"},
        {K::DamagedXml,
         {.part = "xl/workbook.xml"},
         "книга «книга.xlsx» повреждена: xl/workbook.xml"},

        {K::UnsafeXml,
         {.fault = F::XmlDoctype, .part = sheet1},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml объявляет тип документа "
         "(DOCTYPE); такие объявления в книгах не встречаются и не обрабатываются"},
        {K::NestingTooDeep,
         {.fault = F::XmlTooDeep, .part = sheet1, .line = 1, .limit = 256},
         "книга «книга.xlsx»: слишком глубокая вложенность XML (часть xl/worksheets/sheet1.xml, "
         "строка 1, глубже 256 уровней)"},
        {K::NestingTooDeep,
         {.fault = F::XmlScopeTooLarge, .part = content, .line = 4, .limit = 1'048'576},
         "книга «книга.xlsx»: слишком глубокая вложенность XML (часть content.xml, строка 4, "
         "имена открытых элементов занимают больше 1048576 байт)"},
        {K::TooManyEntries,
         {.fault = F::XmlTooManyAttributes, .part = sheet1, .line = 2, .limit = 1'024},
         "книга «книга.xlsx»: слишком много элементов (часть xl/worksheets/sheet1.xml, строка 2: "
         "больше 1024 атрибутов у элемента)"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlTextTooLong, .part = content, .line = 2, .limit = 11'534'336},
         "книга «книга.xlsx» отклонена: часть content.xml, строка 2: текст между тегами длиннее "
         "11534336 байт; такой длинной разметки в книгах не бывает"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlTagTooLong, .part = sheet1, .line = 1, .limit = 9},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml, строка 1: тег длиннее 9 "
         "байт; такой длинной разметки в книгах не бывает"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlCommentTooLong, .part = sheet1, .line = 1, .limit = 9},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml, строка 1: комментарий "
         "длиннее 9 байт; такой длинной разметки в книгах не бывает"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlInstructionTooLong, .part = sheet1, .line = 1, .limit = 9},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml, строка 1: инструкция "
         "обработки длиннее 9 байт; такой длинной разметки в книгах не бывает"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlCDataTooLong, .part = sheet1, .line = 1, .limit = 9},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml, строка 1: раздел CDATA "
         "длиннее 9 байт; такой длинной разметки в книгах не бывает"},
        {K::XmlTokenTooLong,
         {.fault = F::XmlDeclarationTooLong, .part = sheet1, .line = 1, .limit = 9},
         "книга «книга.xlsx» отклонена: часть xl/worksheets/sheet1.xml, строка 1: объявление "
         "длиннее 9 байт; такой длинной разметки в книгах не бывает"},
        {K::DamagedXml,
         {.fault = F::XmlSyntax, .part = sheet1, .line = 3, .column = 7},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 3, позиция 7: "
         "нарушена разметка XML"},
        {K::DamagedXml,
         {.fault = F::XmlTruncated, .part = sheet1, .line = 3, .column = 7},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 3, позиция 7: "
         "документ оборван"},
        {K::DamagedXml,
         {.fault = F::XmlNoElements, .part = sheet1, .line = 1, .column = 0},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 1, позиция 0: "
         "нет ни одного элемента"},
        {K::DamagedXml,
         {.fault = F::XmlUndefinedEntity, .part = sheet1, .line = 1, .column = 138},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 1, позиция 138: "
         "ссылка на необъявленную сущность"},
        {K::DamagedXml,
         {.fault = F::XmlEncoding, .part = sheet1, .line = 1, .column = 30},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 1, позиция 30: "
         "неизвестная или неверная кодировка"},
        {K::DamagedXml,
         {.fault = F::XmlCharacter, .part = sheet1, .line = 3, .column = 7},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 3, позиция 7: "
         "недопустимый символ или неверная последовательность UTF-8"},
        {K::DamagedXml,
         {.fault = F::XmlNamespace, .part = "part", .line = 1, .column = 4},
         "книга «книга.xlsx» повреждена: часть part, строка 1, позиция 4: неверный префикс или "
         "объявление пространства имён"},
        {K::DamagedXml,
         {.fault = F::XmlDuplicateAttribute, .part = sheet1, .line = 3, .column = 7},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 3, позиция 7: "
         "атрибут повторяется"},
        {K::DamagedXml,
         {.fault = F::XmlTagMismatch, .part = sheet1, .line = 3, .column = 7},
         "книга «книга.xlsx» повреждена: часть xl/worksheets/sheet1.xml, строка 3, позиция 7: "
         "закрывающий тег не совпадает с открывающим"},
        {K::StringTooLong,
         {.fault = F::XmlStringTooLong, .part = sheet1, .limit = 1'048'576},
         "книга «книга.xlsx»: слишком длинный текст (часть xl/worksheets/sheet1.xml, больше "
         "1048576 знаков)"},

        {K::TooManyEntries,
         {.fault = F::TooManySheets, .limit = 4'096},
         "книга «книга.xlsx»: слишком много элементов (листов больше 4096)"},
        {K::TooManyEntries,
         {.fault = F::TooManyCellStyles, .limit = 65'536},
         "книга «книга.xlsx»: слишком много элементов (стилей ячеек больше 65536)"},
        {K::TooManyEntries,
         {.fault = F::TooManySharedStringsInPart,
          .part = "xl/sharedStrings.xml",
          .limit = 4'000'000},
         "книга «книга.xlsx»: слишком много элементов (общих строк в части xl/sharedStrings.xml "
         "больше 4000000)"},
        {K::DamagedXml,
         {.fault = F::SheetEntryIncomplete, .part = "xl/workbook.xml"},
         "книга «книга.xlsx» повреждена: в части xl/workbook.xml лист без имени или без ссылки на "
         "свою часть"},
        {K::MissingPart,
         {.fault = F::SheetWithoutRelationship, .sheet = list1},
         "в книге «книга.xlsx» нет обязательной части: часть листа «Лист1»"},
        {K::MissingPart,
         {.fault = F::SheetPartMissing, .sheet = list1, .part = "xl/worksheets/gone.xml"},
         "в книге «книга.xlsx» нет обязательной части: xl/worksheets/gone.xml (лист «Лист1»)"},

        {K::DamagedXml,
         {.fault = F::BadRowNumber, .sheet = list1, .part = sheet1, .line = 1, .detail = "-1"},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "неверный номер строки «-1»"},
        {K::DamagedXml,
         {.fault = F::BadCellReference, .sheet = list1, .part = sheet1, .line = 1, .detail = "12"},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "неверная ссылка на ячейку «12»"},
        {K::DamagedXml,
         {.fault = F::CellOutsideSheet, .sheet = list1, .part = sheet1, .line = 1},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "ячейка за пределами листа"},
        {K::DamagedXml,
         {.fault = F::SharedStringMissing,
          .sheet = list1,
          .part = sheet1,
          .line = 1,
          .detail = "0"},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "нет общей строки с номером «0»"},
        {K::DamagedXml,
         {.fault = F::SharedStringMissing, .sheet = "regions", .part = sheet1, .found = 7},
         "книга «книга.xlsx» повреждена: лист «regions», часть xl/worksheets/sheet1.xml: нет "
         "общей строки с номером «7»"},
        {K::DamagedXml,
         {.fault = F::NumberNotNumber, .sheet = list1, .part = sheet1, .line = 1},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "в числовой ячейке не число"},
        {K::DamagedXml,
         {.fault = F::DateNotDate, .sheet = list1, .part = sheet1, .line = 1},
         "книга «книга.xlsx» повреждена: лист «Лист1», часть xl/worksheets/sheet1.xml, строка 1: "
         "в ячейке даты не дата"},
        {K::DamagedXml,
         {.fault = F::BadDateValue,
          .sheet = "T",
          .part = content,
          .line = 2,
          .detail = "2024-13-45"},
         "книга «книга.xlsx» повреждена: лист «T», часть content.xml, строка 2: неверная дата "
         "«2024-13-45»"},
        {K::DamagedXml,
         {.fault = F::BadTimeValue, .sheet = "T", .part = content, .line = 2},
         "книга «книга.xlsx» повреждена: лист «T», часть content.xml, строка 2: неверное время"},
        {K::DamagedXml,
         {.fault = F::BadNumberValue, .sheet = "T", .part = content, .line = 2, .detail = "1,5"},
         "книга «книга.xlsx» повреждена: лист «T», часть content.xml, строка 2: неверное число "
         "«1,5»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const ReadError error = MakeReadError(c.kind, QStringLiteral("книга.xlsx"), c.facts);
        EXPECT_EQ(error.number, int(c.kind));
        EXPECT_EQ(error.description(), QString::fromUtf8(c.sentence));
    }
}

// Names read from the file keep a "%1" of theirs wherever a fault puts several facts together.
TEST(ReadError, NamesInAFaultAreNotSubstitutedAgain) {
    const ReadError error = MakeReadError(ReadErrorCode::DamagedXml, QStringLiteral("%1.xlsx"),
                                          {.fault = ReadFault::BadCellReference,
                                           .sheet = QStringLiteral("%2%1"),
                                           .part = QStringLiteral("%3.xml"),
                                           .line = 5,
                                           .detail = QStringLiteral("%4")});
    EXPECT_EQ(error.description(),
              QString::fromUtf8("книга «%1.xlsx» повреждена: лист «%2%1», часть %3.xml, строка 5: "
                                "неверная ссылка на ячейку «%4»"));
    const ReadError deep =
        MakeReadError(ReadErrorCode::NestingTooDeep, QStringLiteral("b.xlsx"),
                      {.fault = ReadFault::XmlTooDeep, .part = "%2", .line = 3, .limit = 256});
    EXPECT_EQ(deep.description(),
              QString::fromUtf8("книга «b.xlsx»: слишком глубокая вложенность "
                                "XML (часть %2, строка 3, глубже 256 уровней)"));
}

}  // namespace
}  // namespace velista
