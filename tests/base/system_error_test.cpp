// SPDX-License-Identifier: MIT
#include "base/system_error.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cerrno>

#include "tests/support/qt_printers.h"

namespace velista {
namespace {

// The system's errors in our words: Russian for the window's messages whatever the locale, and
// English for the command line outside a Russian locale; never the system's strerror, which
// follows the locale the program runs under.
TEST(SystemErrorText, OurOwnWordsInEitherLanguage) {
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const int error : {EIO, ENOSPC, EPIPE, EBADF, EACCES, ENOENT, EISDIR, EAGAIN, EROFS,
                            EDQUOT, ESTALE, ENOMEM}) {
        SCOPED_TRACE(error);
        const QString russian = SystemErrorText(error);
        const QString english = SystemErrorText(error, TextLanguage::English);
        EXPECT_FALSE(russian.contains(latin)) << russian.toStdString();
        EXPECT_TRUE(russian.contains(cyrillic)) << russian.toStdString();
        EXPECT_FALSE(english.contains(cyrillic)) << english.toStdString();
        EXPECT_TRUE(english.contains(latin)) << english.toStdString();
    }
    EXPECT_EQ(SystemErrorText(ENOSPC), QString::fromUtf8("на устройстве не осталось места"));
    EXPECT_EQ(SystemErrorText(ENOSPC, TextLanguage::English),
              QStringLiteral("no space left on the device"));
    EXPECT_EQ(SystemErrorText(9999), QString::fromUtf8("системная ошибка 9999"));
    EXPECT_EQ(SystemErrorText(9999, TextLanguage::English), QStringLiteral("system error 9999"));
}

}  // namespace
}  // namespace velista
