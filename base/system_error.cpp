// SPDX-License-Identifier: MIT
#include "base/system_error.h"

#include <cerrno>

namespace velista {
namespace {

struct ErrorText {
    int error;
    const char* english;
    const char* russian;
};

// The errors a read of a workbook, a settings file or a file of clients, or a write of the
// output, meets.
constexpr ErrorText kTexts[] = {
    {EPERM, "operation not permitted", "операция не разрешена"},
    {ENOENT, "no such file or folder", "нет такого файла или папки"},
    {EINTR, "interrupted", "прервано"},
    {EIO, "input/output error (a failing disk or network share)",
     "ошибка ввода-вывода (неисправный диск или сетевая папка)"},
    {ENXIO, "no such device", "нет такого устройства"},
    {EBADF, "the stream is closed", "поток закрыт"},
    {EAGAIN, "no data yet on a non-blocking stream", "в неблокирующем потоке пока нет данных"},
    {ENOMEM, "out of memory", "не хватает памяти"},
    {EACCES, "permission denied", "нет прав доступа"},
    {EBUSY, "the device or file is busy", "устройство или файл заняты"},
    {ENODEV, "no such device", "нет такого устройства"},
    {ENOTDIR, "a part of the path is not a folder", "часть пути не папка"},
    {EISDIR, "it is a folder", "это папка"},
    {EINVAL, "invalid argument", "недопустимый аргумент"},
    {ENFILE, "too many files open in the system", "в системе открыто слишком много файлов"},
    {EMFILE, "too many files open", "открыто слишком много файлов"},
    {ETXTBSY, "the file is busy", "файл занят"},
    {EFBIG, "the file is too large", "файл слишком велик"},
    {ENOSPC, "no space left on the device", "на устройстве не осталось места"},
    {ESPIPE, "the stream cannot seek", "в потоке нельзя перемещаться"},
    {EROFS, "the file system is read-only", "файловая система только для чтения"},
    {EPIPE, "the reading end of the pipe is closed", "читающий конец канала закрыт"},
    {ENAMETOOLONG, "the file name is too long", "слишком длинное имя файла"},
    {ELOOP, "too many symbolic links", "слишком много символических ссылок"},
    {EOVERFLOW, "the value is too large", "значение слишком велико"},
    {ECONNRESET, "the connection was reset", "соединение сброшено"},
    {ETIMEDOUT, "the connection timed out", "время ожидания соединения истекло"},
    {ESTALE, "the network file is no longer available", "сетевой файл больше не доступен"},
    {EDQUOT, "the disk quota is exceeded", "превышена дисковая квота"},
};

}  // namespace

QString SystemErrorText(int error, TextLanguage language) {
    const bool russian = language == TextLanguage::Russian;
    for (const ErrorText& text : kTexts) {
        if (text.error == error) return QString::fromUtf8(russian ? text.russian : text.english);
    }
    return russian ? QStringLiteral("системная ошибка %1").arg(error)
                   : QStringLiteral("system error %1").arg(error);
}

}  // namespace velista
