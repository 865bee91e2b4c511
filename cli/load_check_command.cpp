#include "cli/cli_commands.h"

namespace velista::cli {

int RunLoad(const QStringList&) { return 2; }
int RunCheck(const QStringList&) { return 2; }

}  // namespace velista::cli
