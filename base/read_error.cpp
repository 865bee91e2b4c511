// SPDX-License-Identifier: MIT
#include "base/read_error.h"

#include "base/limits.h"

namespace velista {
namespace {

// The texts of PartTooLarge and InflatedTooLarge name these figures.
static_assert(limits::kMaxInflatedPartBytes == 512LL << 20);
static_assert(limits::kMaxInflatedTotalBytes == 1LL << 30);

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

// The phrase of the faults of files, compound files and .xls records.
QString recordFaultPhrase(const ReadError& error) {
    switch (error.fault) {
        default:
            break;
    }
    return {};
}

// The phrase of the faults of zip archives, XML parts, .xlsx and .ods.
QString xmlFaultPhrase(const ReadError& error) {
    switch (error.fault) {
        default:
            break;
    }
    return {};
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

ReadError MakeReadError(ReadErrorCode code, const QString& file, const QString& detail) {
    ReadFacts facts;
    (namesSheet(code) ? facts.sheet : facts.detail) = detail;
    return MakeReadError(code, file, std::move(facts));
}

}  // namespace velista
