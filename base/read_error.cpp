// SPDX-License-Identifier: MIT
#include "base/read_error.h"

#include <algorithm>

#include "base/limits.h"

namespace velista {
namespace {

// The texts of PartTooLarge and InflatedTooLarge name these figures.
static_assert(limits::kMaxInflatedPartBytes == 512LL << 20);
static_assert(limits::kMaxInflatedTotalBytes == 1LL << 30);
// And SettingsOverLimit's this one.
static_assert(limits::kMaxSettingsBytes == 1 << 20);

QString descriptionTemplate(ReadErrorCode code) {
    switch (code) {
        case ReadErrorCode::RowLimit:
            return QStringLiteral(
                "книга «%1», лист «%2»: строк больше 32767, "
                "дальше строки 32767 чтение невозможно");
        case ReadErrorCode::OutOfMemory:
            return QStringLiteral("не хватило памяти, чтобы прочитать книгу «%1»");
        case ReadErrorCode::FileNotFound:
            return QStringLiteral("файл «%1» не найден");
        case ReadErrorCode::AccessDenied:
            return QStringLiteral("нет прав на чтение файла «%1»");
        case ReadErrorCode::NotRegularFile:
            return QStringLiteral(
                "«%1» не обычный файл (папка, устройство или канал), "
                "книгу из него прочитать нельзя");
        case ReadErrorCode::ReadFailed:
            return QStringLiteral("не удалось прочитать файл «%1»: %2");
        case ReadErrorCode::WorkbookChanged:
            return QStringLiteral(
                "книга «%1» изменилась во время чтения (её сохраняли); "
                "загрузите данные ещё раз");
        case ReadErrorCode::WorkbookBeingSaved:
            return QStringLiteral(
                "книгу «%1» сейчас кто-то сохраняет; загрузите данные ещё раз через "
                "несколько секунд");
        case ReadErrorCode::SettingsUnreadable:
            return QStringLiteral(
                "файл настроек «%1» есть, но прочитать его нельзя (%2), поэтому неизвестно, "
                "какую книгу загружать; исправьте файл или его права либо удалите его, чтобы "
                "загружалась книга по умолчанию");
        case ReadErrorCode::UnknownFormat:
            return QStringLiteral("файл «%1» не является книгой .xls, .xlsx или .ods");
        case ReadErrorCode::TextNotWorkbook:
            return QStringLiteral(
                "файл «%1» не книга, а %2 под именем книги; откройте его "
                "в табличной программе и сохраните как книгу .xls, .xlsx "
                "или .ods");
        case ReadErrorCode::PasswordProtected:
            return QStringLiteral(
                "книга «%1» защищена паролем; снимите пароль и сохраните "
                "книгу заново");
        case ReadErrorCode::UnsupportedFormat:
            return QStringLiteral("книга «%1» сохранена в формате, который не читается: %2");
        case ReadErrorCode::UnknownCodePage:
            return QStringLiteral(
                "тексты книги «%1» записаны в кодовой странице %2, которая не читается; "
                "сохраните книгу в формате Excel 97–2003 (.xls) или .xlsx");
        case ReadErrorCode::DamagedContainer:
            return QStringLiteral("файл «%1» повреждён: %2");
        case ReadErrorCode::DamagedXml:
            return QStringLiteral("книга «%1» повреждена: %2");
        case ReadErrorCode::DamagedRecords:
            return QStringLiteral("книга «%1» повреждена: %2");
        case ReadErrorCode::MissingPart:
            return QStringLiteral("в книге «%1» нет обязательной части: %2");
        case ReadErrorCode::MissingSheet:
            return QStringLiteral("в книге «%1» нет листа «%2»");
        case ReadErrorCode::UnsafeXml:
            return QStringLiteral(
                "книга «%1» отклонена: %2; такие объявления в книгах не "
                "встречаются и не обрабатываются");
        case ReadErrorCode::FileTooLarge:
            return QStringLiteral("файл «%1» слишком велик для книги: %2");
        case ReadErrorCode::PartTooLarge:
            return QStringLiteral(
                "книга «%1»: часть %2 после распаковки больше 512 МиБ, "
                "а больше для одной части программа не читает");
        case ReadErrorCode::InflatedTooLarge:
            return QStringLiteral(
                "книга «%1»: части книги после распаковки вместе больше 1 ГиБ, "
                "а больше за одну загрузку программа не читает");
        case ReadErrorCode::TooManyCells:
            return QStringLiteral("книга «%1», лист «%2»: слишком много заполненных ячеек");
        case ReadErrorCode::StringTooLong:
            return QStringLiteral("книга «%1»: слишком длинный текст (%2)");
        case ReadErrorCode::NestingTooDeep:
            return QStringLiteral("книга «%1»: слишком глубокая вложенность XML (%2)");
        case ReadErrorCode::TooManyRecords:
            return QStringLiteral("книга «%1»: слишком много записей (%2)");
        case ReadErrorCode::TooManyEntries:
            return QStringLiteral("книга «%1»: слишком много элементов (%2)");
        case ReadErrorCode::XmlTokenTooLong:
            return QStringLiteral(
                "книга «%1» отклонена: %2; такой длинной разметки в книгах не бывает");
    }
    return QStringLiteral("книга «%1»: ошибка чтения (%2)");
}

// The kinds whose second fact is a sheet's name.
bool namesSheet(ReadErrorCode code) {
    return code == ReadErrorCode::RowLimit || code == ReadErrorCode::MissingSheet ||
           code == ReadErrorCode::TooManyCells;
}

// The figure `index` of the fault's further figures; 0 where the error lacks it.
qint64 figure(const ReadError& error, qsizetype index) {
    return error.figures.value(index);
}

// A BIFF record's type as the records' documentation writes it: 0x00FC.
QString recordType(const ReadError& error) {
    return QStringLiteral("0x") +
           QString::number(quint16(error.record), 16).toUpper().rightJustified(4, u'0');
}

// A lower-case identifier of an encryption method: 0x660e.
QString methodId(qint64 value) {
    return QStringLiteral("0x") + QString::number(quint32(value), 16).rightJustified(4, u'0');
}

QString textFileKind(ReadFault fault) {
    switch (fault) {
        case ReadFault::FileIsEmpty:
            return QStringLiteral("пустой файл");
        case ReadFault::FileIsXmlSpreadsheet:
            return QStringLiteral("таблица в формате XML Spreadsheet 2003");
        case ReadFault::FileIsHtml:
            return QStringLiteral("страница HTML");
        case ReadFault::FileIsXml:
            return QStringLiteral("документ XML");
        case ReadFault::FileIsWebArchive:
            return QStringLiteral("веб-архив MHTML");
        case ReadFault::FileIsTabSeparated:
            return QStringLiteral("текст с разделителями-табуляциями (TSV)");
        case ReadFault::FileIsCsv:
            return QStringLiteral("таблица CSV (текст с разделителями)");
        case ReadFault::FileIsText:
            return QStringLiteral("текстовый файл");
        default:
            return {};
    }
}

// What a compound file's damage is, after "составной файл: ".
QString compoundFault(const ReadError& error) {
    const QString found = QString::number(error.found);
    const QString limit = QString::number(error.limit);
    switch (error.fault) {
        case ReadFault::CompoundHeaderShort:
            return QStringLiteral("файл короче заголовка (512 байт)");
        case ReadFault::CompoundUnknownVersion:
            return QStringLiteral("неизвестная версия формата ") + found;
        case ReadFault::CompoundSectorSize:
            return QStringLiteral("недопустимый размер сектора 2^") + found;
        case ReadFault::CompoundMiniSectorSize:
            return QStringLiteral("недопустимый размер мини-сектора 2^") + found;
        case ReadFault::CompoundFatPastFile:
            return QStringLiteral(
                       "заголовок объявляет %1 секторов FAT, а в файле всего %2 секторов")
                .arg(found, limit);
        case ReadFault::DifatSectorPastEnd:
            return QStringLiteral("сектор DIFAT %1 за концом файла").arg(found);
        case ReadFault::DifatChainCycle:
            return QStringLiteral("цикл в цепочке секторов DIFAT");
        case ReadFault::FatSectorPastEnd:
            return QStringLiteral("сектор FAT %1 за концом файла").arg(found);
        case ReadFault::DirectoryEmpty:
            return QStringLiteral("каталог пуст");
        case ReadFault::DirectoryFirstNotRoot:
            return QStringLiteral("первая запись каталога не корневая");
        case ReadFault::DirectoryLinkPastEnd:
            return QStringLiteral(
                       "ссылка на запись каталога %1 за концом каталога (в нём %2 записей)")
                .arg(found, limit);
        case ReadFault::DirectoryTreeCycle:
            return QStringLiteral("цикл в дереве каталога");
        case ReadFault::MiniSectorPastEnd:
            return QStringLiteral("мини-сектор %1 за концом мини-потока (в нём %2 мини-секторов)")
                .arg(found, limit);
        case ReadFault::MiniChainCycle:
            return QStringLiteral("цикл в цепочке мини-секторов");
        default:
            break;
    }
    // The faults of a sector chain: what the chain is, then what is wrong with it.
    QString chain;
    switch (error.fault) {
        case ReadFault::DirectorySectorPastEnd:
        case ReadFault::DirectoryChainCycle:
        case ReadFault::DirectoryCutInSector:
            chain = QStringLiteral("каталог");
            break;
        case ReadFault::MiniStreamSectorPastEnd:
        case ReadFault::MiniStreamChainCycle:
        case ReadFault::MiniStreamCutInSector:
            chain = QStringLiteral("мини-поток");
            break;
        case ReadFault::MiniFatSectorPastEnd:
        case ReadFault::MiniFatChainCycle:
        case ReadFault::MiniFatCutInSector:
            chain = QStringLiteral("мини-FAT");
            break;
        case ReadFault::StreamSectorPastEnd:
        case ReadFault::StreamChainCycle:
        case ReadFault::StreamCutInSector:
            chain = QStringLiteral("поток «") + error.part + u'»';
            break;
        default:
            return {};
    }
    switch (error.fault) {
        case ReadFault::DirectorySectorPastEnd:
        case ReadFault::MiniStreamSectorPastEnd:
        case ReadFault::MiniFatSectorPastEnd:
        case ReadFault::StreamSectorPastEnd:
            return chain + QStringLiteral(": сектор %1 за концом файла (в файле %2 секторов)")
                               .arg(found, limit);
        case ReadFault::DirectoryChainCycle:
        case ReadFault::MiniStreamChainCycle:
        case ReadFault::MiniFatChainCycle:
        case ReadFault::StreamChainCycle:
            return chain + QStringLiteral(": цикл в цепочке секторов");
        default:
            return chain + QStringLiteral(": файл обрывается внутри сектора ") + found;
    }
}

// What is wrong with an encrypted package's streams.
QString packageFault(const ReadError& error) {
    const QString found = QString::number(error.found);
    switch (error.fault) {
        case ReadFault::EncryptionInfoMissing:
            return QStringLiteral("поток EncryptionInfo");
        case ReadFault::EncryptionInfoShort:
            return QStringLiteral("поток EncryptionInfo короче 8 байт");
        case ReadFault::EncryptionInfoCut:
            return QStringLiteral("поток EncryptionInfo оборван");
        case ReadFault::PackageShort:
            return QStringLiteral("поток EncryptedPackage короче 8 байт");
        case ReadFault::PackageShorterThanDeclared:
            // The declared size is any 64-bit figure, kept in `found` bit for bit.
            return QStringLiteral(
                       "поток EncryptedPackage короче размера, который он объявляет (%1 байт)")
                .arg(QString::number(quint64(error.found)));
        case ReadFault::PackageCut:
            return QStringLiteral("поток EncryptedPackage оборван");
        case ReadFault::EncryptionHeaderSizeMissing:
            return QStringLiteral("в EncryptionInfo нет размера заголовка");
        case ReadFault::EncryptionHeaderPastStream:
            return QStringLiteral("заголовок EncryptionInfo длиной %1 байт не помещается в поток")
                .arg(found);
        case ReadFault::EncryptionKeyBits:
            return QStringLiteral("в EncryptionInfo неверная длина ключа (%1 бит)").arg(found);
        case ReadFault::EncryptionVerifierShort:
            return QStringLiteral("проверочный блок EncryptionInfo неполон");
        case ReadFault::EncryptionVerifierHashSize:
            return QStringLiteral("в EncryptionInfo неверная длина хеша (%1 байт)").arg(found);
        case ReadFault::EncryptionDescriptionUnreadable:
            return QStringLiteral("описание шифрования в EncryptionInfo не читается: ") +
                   error.detail;
        case ReadFault::EncryptedKeySpinCount:
            return QStringLiteral("encryptedKey: число повторений хеша вне 0–") +
                   QString::number(error.limit);
        case ReadFault::EncryptedKeyValuesShort:
            return QStringLiteral("encryptedKey: зашифрованные значения неполны");
        default:
            break;
    }
    QString element;
    switch (error.fault) {
        case ReadFault::KeyDataCipher:
        case ReadFault::KeyDataKeyOrBlockSize:
        case ReadFault::KeyDataHash:
        case ReadFault::KeyDataSaltMissing:
            element = QStringLiteral("keyData");
            break;
        case ReadFault::EncryptedKeyCipher:
        case ReadFault::EncryptedKeyKeyOrBlockSize:
        case ReadFault::EncryptedKeyHash:
        case ReadFault::EncryptedKeySaltMissing:
            element = QStringLiteral("encryptedKey");
            break;
        default:
            return {};
    }
    switch (error.fault) {
        case ReadFault::KeyDataCipher:
        case ReadFault::EncryptedKeyCipher:
            return element + QStringLiteral(": шифр ") + error.detail +
                   QStringLiteral(" не AES-CBC");
        case ReadFault::KeyDataKeyOrBlockSize:
        case ReadFault::EncryptedKeyKeyOrBlockSize:
            return element + QStringLiteral(": неверная длина ключа или блока");
        case ReadFault::KeyDataHash:
        case ReadFault::EncryptedKeyHash:
            return element + QStringLiteral(": неизвестный хеш «") + error.detail + u'»';
        default:
            return element + QStringLiteral(": нет соли");
    }
}

// What is wrong with a record of .xls, after the place it was read in.
QString recordFault(const ReadError& error) {
    const QString at = QString::number(error.offset);
    switch (error.fault) {
        case ReadFault::GlobalsRecordTruncated:
        case ReadFault::SharedStringsRecordTruncated:
        case ReadFault::SheetRecordTruncated:
            return QStringLiteral("запись %1 по смещению %2 короче, чем требует её тип (%3 байт)")
                .arg(recordType(error), at, QString::number(error.found));
        case ReadFault::GlobalsRecordPastEnd:
        case ReadFault::SharedStringsRecordPastEnd:
        case ReadFault::SheetRecordPastEnd:
            return QStringLiteral("запись %1 по смещению %2 выходит за конец потока")
                .arg(recordType(error), at);
        case ReadFault::GlobalsTextCut:
        case ReadFault::SharedStringsTextCut:
        case ReadFault::SheetTextCut:
            return QStringLiteral("текст записи %1 по смещению %2 обрывается")
                .arg(recordType(error), at);
        case ReadFault::BookStreamEmpty:
            return QStringLiteral("поток книги пуст");
        case ReadFault::BookStreamWithoutBof:
            return QStringLiteral("поток книги не начинается с записи BOF");
        case ReadFault::SharedStringCut:
            return QStringLiteral("строка %1 из %2 обрывается")
                .arg(QString::number(error.found), QString::number(error.limit));
        case ReadFault::SheetStartPastEnd:
            return QStringLiteral("начало листа (смещение %1) за концом потока").arg(at);
        case ReadFault::SheetWithoutBof:
            return QStringLiteral("по смещению %1 нет записи BOF").arg(at);
        case ReadFault::MulRkColumnsMismatch:
            return QStringLiteral(
                       "запись MULRK по смещению %1: столбцы %2–%3 не совпадают с её "
                       "%4 значениями")
                .arg(at, QString::number(figure(error, 0)), QString::number(figure(error, 1)),
                     QString::number(error.found));
        case ReadFault::SharedStringPastTable:
            return QStringLiteral(
                       "ячейка в строке %1, столбце %2 ссылается на строку %3 таблицы "
                       "SST, а в ней %4 строк")
                .arg(QString::number(figure(error, 0)), QString::number(figure(error, 1)),
                     QString::number(error.found), QString::number(error.limit));
        case ReadFault::FilePassTruncated:
            return QStringLiteral(
                       "запись FILEPASS по смещению %1 короче, чем требует её способ "
                       "шифрования (%2 байт из %3)")
                .arg(at, QString::number(error.found), QString::number(error.limit));
        default:
            break;
    }
    QString method;
    switch (error.fault) {
        case ReadFault::FilePassUnknownType:
            method = QStringLiteral("тип ") + QString::number(error.found);
            break;
        case ReadFault::FilePassUnknownRc4Version:
            method = QStringLiteral("RC4 версии %1.%2")
                         .arg(QString::number(figure(error, 0)), QString::number(figure(error, 1)));
            break;
        case ReadFault::FilePassUnknownCryptoApi:
            method = QStringLiteral("RC4 CryptoAPI: алгоритм %1, хеш %2, ключ %3 бит")
                         .arg(methodId(figure(error, 0)), methodId(figure(error, 1)),
                              QString::number(figure(error, 2)));
            break;
        case ReadFault::FilePassCryptoApiSizes:
            method = QStringLiteral("RC4 CryptoAPI: соль %1 байт, хеш проверки %2 байт")
                         .arg(QString::number(figure(error, 0)), QString::number(figure(error, 1)));
            break;
        default:
            return {};
    }
    return QStringLiteral("запись FILEPASS по смещению %1: неизвестный способ шифрования (%2)")
        .arg(at, method);
}

// Where in an .xls stream a record fault was met.
QString recordPlace(const ReadError& error) {
    switch (error.fault) {
        case ReadFault::SharedStringsRecordTruncated:
        case ReadFault::SharedStringsRecordPastEnd:
        case ReadFault::SharedStringsTextCut:
        case ReadFault::SharedStringCut:
            return QStringLiteral("таблица строк SST");
        case ReadFault::SheetRecordTruncated:
        case ReadFault::SheetRecordPastEnd:
        case ReadFault::SheetTextCut:
        case ReadFault::SheetStartPastEnd:
        case ReadFault::SheetWithoutBof:
        case ReadFault::MulRkColumnsMismatch:
        case ReadFault::SharedStringPastTable:
            return QStringLiteral("лист «") + error.sheet + u'»';
        default:
            return QStringLiteral("общая часть книги");
    }
}

// The phrase of the faults of files, compound files and .xls records.
QString recordFaultPhrase(const ReadError& error) {
    static const char* const kOldBiff[] = {"Excel 2.x (BIFF2)", "Excel 3.0 (BIFF3)",
                                           "Excel 4.0 (BIFF4)"};
    switch (error.fault) {
        case ReadFault::SettingsOverLimit:
            return QStringLiteral("он больше 1 МиБ, а настройки так велики не бывают");
        case ReadFault::FileOverLimit:
            return QStringLiteral("%1 байт, допустимо не больше %2")
                .arg(QString::number(error.found), QString::number(error.limit));
        case ReadFault::BinaryWorkbook:
            return QStringLiteral("двоичная книга .xlsb; сохраните её как .xlsx");
        case ReadFault::OpenDocumentNotSpreadsheet:
            return QStringLiteral("документ OpenDocument, но не электронная таблица (") +
                   error.detail + u')';
        case ReadFault::WorksheetWithoutWorkbook:
            return QStringLiteral(
                "отдельный лист без книги; сохраните его как книгу Excel 97–2003 (.xls) или "
                ".xlsx");
        case ReadFault::OldChartSheet:
            return QString::fromUtf8(kOldBiff[std::clamp<qint64>(error.found, 2, 4) - 2]) +
                   QStringLiteral(
                       ", отдельная диаграмма; сохраните книгу в формате Excel 97–2003 (.xls) "
                       "или .xlsx");
        case ReadFault::UnknownCodePage:
            return QString::number(error.found);
        case ReadFault::TooManyDirectoryEntries:
            return QStringLiteral("записей в каталоге составного файла %1, допустимо не больше %2")
                .arg(QString::number(error.found), QString::number(error.limit));
        case ReadFault::StreamMissing:
            return QStringLiteral("поток «") + error.part + u'»';
        case ReadFault::NoWorkbookStream:
            return QStringLiteral("поток «Workbook» (в составном файле нет книги)");
        case ReadFault::TooManyRecordsInStream:
            return QStringLiteral("больше %1 в одном потоке").arg(QString::number(error.limit));
        case ReadFault::TooManySheets:
            return QStringLiteral("листов больше %1").arg(QString::number(error.limit));
        case ReadFault::TooManySharedStrings:
            return QStringLiteral("строк в таблице SST %1, допустимо не больше %2")
                .arg(QString::number(error.found), QString::number(error.limit));
        default:
            break;
    }
    if (QString kind = textFileKind(error.fault); !kind.isNull()) return kind;
    if (QString fault = compoundFault(error); !fault.isNull())
        return QStringLiteral("составной файл: ") + fault;
    if (QString fault = packageFault(error); !fault.isNull()) return fault;
    if (QString fault = recordFault(error); !fault.isNull())
        return recordPlace(error) + QStringLiteral(": ") + fault;
    return {};
}

// What is wrong with the archive or one of its parts' streams; null for the other faults.
QString zipDamage(const ReadError& error) {
    switch (error.fault) {
        case ReadFault::ZipNotArchive:
            return QStringLiteral("это не zip-архив или архив оборван");
        case ReadFault::ZipTruncated:
            return QStringLiteral("архив оборван");
        case ReadFault::ZipInconsistent:
            return QStringLiteral("оглавление zip-архива не согласуется с его содержимым");
        case ReadFault::ZipChecksum:
            return QStringLiteral("контрольная сумма части архива не сходится");
        case ReadFault::ZipBadDeflate:
            return QStringLiteral("сжатые данные испорчены или оборваны");
        case ReadFault::ZipSizeMismatch:
            return QStringLiteral("размер после распаковки не тот, что записан в архиве");
        case ReadFault::ZipUnknownMethod:
            return QStringLiteral("неизвестный способ сжатия части архива");
        case ReadFault::ZipNameTwice:
            return QStringLiteral("в архиве две части под одним именем");
        case ReadFault::ZipMultiDisk:
            return QStringLiteral("архив разбит на несколько томов, а читается только цельный");
        case ReadFault::ZipUnreadable:
            return QStringLiteral("zip-архив не читается (%1)").arg(error.detail);
        default:
            return {};
    }
}

// What grew past its bound, for the faults of a token too long.
QString tokenWords(ReadFault fault) {
    switch (fault) {
        case ReadFault::XmlTextTooLong:
            return QStringLiteral("текст между тегами");
        case ReadFault::XmlTagTooLong:
            return QStringLiteral("тег");
        case ReadFault::XmlCommentTooLong:
            return QStringLiteral("комментарий");
        case ReadFault::XmlInstructionTooLong:
            return QStringLiteral("инструкция обработки");
        case ReadFault::XmlCDataTooLong:
            return QStringLiteral("раздел CDATA");
        case ReadFault::XmlDeclarationTooLong:
            return QStringLiteral("объявление");
        default:
            return {};
    }
}

// How a part is not well-formed XML.
QString markupDamage(ReadFault fault) {
    switch (fault) {
        case ReadFault::XmlSyntax:
            return QStringLiteral("нарушена разметка XML");
        case ReadFault::XmlTruncated:
            return QStringLiteral("документ оборван");
        case ReadFault::XmlNoElements:
            return QStringLiteral("нет ни одного элемента");
        case ReadFault::XmlUndefinedEntity:
            return QStringLiteral("ссылка на необъявленную сущность");
        case ReadFault::XmlEncoding:
            return QStringLiteral("неизвестная или неверная кодировка");
        case ReadFault::XmlCharacter:
            return QStringLiteral("недопустимый символ или неверная последовательность UTF-8");
        case ReadFault::XmlNamespace:
            return QStringLiteral("неверный префикс или объявление пространства имён");
        case ReadFault::XmlDuplicateAttribute:
            return QStringLiteral("атрибут повторяется");
        case ReadFault::XmlTagMismatch:
            return QStringLiteral("закрывающий тег не совпадает с открывающим");
        default:
            return {};
    }
}

// What is wrong with one cell of a sheet.
QString cellDamage(const ReadError& error) {
    switch (error.fault) {
        case ReadFault::BadRowNumber:
            return QStringLiteral("неверный номер строки «%1»").arg(error.detail);
        case ReadFault::BadCellReference:
            return QStringLiteral("неверная ссылка на ячейку «%1»").arg(error.detail);
        case ReadFault::CellOutsideSheet:
            return QStringLiteral("ячейка за пределами листа");
        case ReadFault::SharedStringMissing:
            return QStringLiteral("нет общей строки с номером «%1»")
                .arg(error.found >= 0 ? QString::number(error.found) : error.detail);
        case ReadFault::NumberNotNumber:
            return QStringLiteral("в числовой ячейке не число");
        case ReadFault::DateNotDate:
            return QStringLiteral("в ячейке даты не дата");
        case ReadFault::BadDateValue:
            return QStringLiteral("неверная дата «%1»").arg(error.detail);
        case ReadFault::BadTimeValue:
            return QStringLiteral("неверное время");
        case ReadFault::BadNumberValue:
            return QStringLiteral("неверное число «%1»").arg(error.detail);
        default:
            return {};
    }
}

// The phrase of the faults of zip archives, XML parts, .xlsx and .ods.
QString xmlFaultPhrase(const ReadError& error) {
    const QString& part = error.part;
    const QString limit = QString::number(error.limit);
    if (const QString damage = zipDamage(error); !damage.isNull())
        return part.isEmpty() ? damage : QStringLiteral("часть %1: %2").arg(part, damage);
    if (const QString what = cellDamage(error); !what.isNull()) {
        const QString line =
            error.line >= 0 ? QStringLiteral(", строка %1").arg(error.line) : QString();
        return QStringLiteral("лист «%1», часть %2%3: %4").arg(error.sheet, part, line, what);
    }
    const QString where =
        QStringLiteral("часть %1, строка %2").arg(part, QString::number(error.line));
    if (const QString token = tokenWords(error.fault); !token.isNull())
        return QStringLiteral("%1: %2 длиннее %3 байт").arg(where, token, limit);
    if (const QString damage = markupDamage(error.fault); !damage.isNull())
        return QStringLiteral("%1, позиция %2: %3")
            .arg(where, QString::number(error.column), damage);
    switch (error.fault) {
        case ReadFault::ZipTooManyParts:
            return QStringLiteral("частей в архиве %1, допустимо не больше %2")
                .arg(QString::number(error.found), limit);
        case ReadFault::ZipPartClimbsOut:
            return QStringLiteral("часть «%1» указывает за пределы архива").arg(part);
        case ReadFault::ZipPartTwice:
            return QStringLiteral("часть «%1» записана дважды").arg(part);
        case ReadFault::XmlDoctype:
            return QStringLiteral("часть %1 объявляет тип документа (DOCTYPE)").arg(part);
        case ReadFault::XmlTooDeep:
            return QStringLiteral("%1, глубже %2 уровней").arg(where, limit);
        case ReadFault::XmlScopeTooLarge:
            return QStringLiteral("%1, имена открытых элементов занимают больше %2 байт")
                .arg(where, limit);
        case ReadFault::XmlTooManyAttributes:
            return QStringLiteral("%1: больше %2 атрибутов у элемента").arg(where, limit);
        case ReadFault::XmlStringTooLong:
            return QStringLiteral("часть %1, больше %2 знаков").arg(part, limit);
        case ReadFault::TooManyCellStyles:
            return QStringLiteral("стилей ячеек больше %1").arg(limit);
        case ReadFault::TooManySharedStringsInPart:
            return QStringLiteral("общих строк в части %1 больше %2").arg(part, limit);
        case ReadFault::SheetEntryIncomplete:
            return QStringLiteral("в части %1 лист без имени или без ссылки на свою часть")
                .arg(part);
        case ReadFault::SheetWithoutRelationship:
            return QStringLiteral("часть листа «%1»").arg(error.sheet);
        case ReadFault::SheetPartMissing:
            return QStringLiteral("%1 (лист «%2»)").arg(part, error.sheet);
        default:
            return {};
    }
}

// The second fact of the kind's sentence.
QString secondFact(const ReadError& error) {
    if (error.fault == ReadFault::None) {
        if (namesSheet(error.kind)) return error.sheet;
        return error.detail.isEmpty() ? error.part : error.detail;
    }
    if (QString phrase = recordFaultPhrase(error); !phrase.isNull()) return phrase;
    return xmlFaultPhrase(error);
}

}  // namespace

QString ReadError::description() const {
    if (kind == ReadErrorCode{}) return detail;
    const QString pattern = descriptionTemplate(kind);
    const QString fact = secondFact(*this);
    // One pass, so a "%2" inside the file name is not substituted again.
    QString text;
    text.reserve(pattern.size() + file.size() + fact.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
            text += pattern[i + 1] == u'1' ? file : fact;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

ReadError MakeReadError(ReadErrorCode code, const QString& file, ReadFacts facts) {
    ReadError error;
    static_cast<ReadFacts&>(error) = std::move(facts);
    error.number = int(code);
    error.kind = code;
    error.file = file;
    return error;
}

}  // namespace velista
