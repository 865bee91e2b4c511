#include "cli/cli_commands.h"

namespace velista::cli {

int RunCells(const QStringList&) { return 2; }

}  // namespace velista::cli
