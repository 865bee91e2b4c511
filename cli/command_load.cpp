// SPDX-License-Identifier: MIT
#include "cli/command_load.h"

#include "cli/terminal_text.h"
#include "settings/database_path.h"

namespace velista::cli {

LoadOutcome LoadInto(Catalogue& catalogue, RecordingView& view,
                     const std::optional<QString>& file) {
    if (file)
        catalogue.DatabasePath = *file;
    else
        InitDatabasePath(catalogue);
    return RunLoadCommand(catalogue, view);
}

void WriteLoadFailure(const RecordingView& view) {
    WriteErr(WithFinalNewline(ReadableMessage(view.message)));
}

}  // namespace velista::cli
