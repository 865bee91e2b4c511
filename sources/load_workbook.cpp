#include "sources/load_workbook.h"

#include "sources/workbook/read_error.h"

namespace velista {

bool LoadWorkbook(Catalogue&, QString path, QString& errorText, qint32& errorNumber,
                  LoadObserver*) {
    const ReadError error = MakeReadError(ReadErrorCode::UnsupportedFormat, path,
                                          QStringLiteral("загрузка ещё не реализована"));
    errorText = error.description;
    errorNumber = error.number;
    return false;
}

}  // namespace velista
