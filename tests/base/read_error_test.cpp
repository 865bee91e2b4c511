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
        const ReadError error =
            MakeReadError(c.kind, QStringLiteral("a.xls"), QString::fromUtf8(c.detail));
        EXPECT_EQ(error.number, int(c.kind));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.file, u"a.xls");
        EXPECT_EQ(error.description(), QString::fromUtf8(c.sentence));
    }
}

TEST(ReadError, TheSecondFactIsTheSheetOnlyWhereTheKindNamesOne) {
    const ReadError missing = MakeReadError(ReadErrorCode::MissingSheet, "b.ods", "banks");
    EXPECT_EQ(missing.sheet, u"banks");
    EXPECT_TRUE(missing.detail.isEmpty());
    const ReadError part = MakeReadError(ReadErrorCode::MissingPart, "b.ods", "content.xml");
    EXPECT_TRUE(part.sheet.isEmpty());
    EXPECT_EQ(part.detail, u"content.xml");
}

// A file name holding "%2" keeps it: the facts are put in once, not substituted again.
TEST(ReadError, FactsAreNotSubstitutedTwice) {
    const ReadError error = MakeReadError(ReadErrorCode::MissingSheet, QStringLiteral("%2%1.xls"),
                                          QStringLiteral("%1"));
    EXPECT_EQ(error.description(), QString::fromUtf8("в книге «%2%1.xls» нет листа «%1»"));
}

}  // namespace
}  // namespace velista
