// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <memory>

#include "catalogue/catalogue.h"
#include "sources/workbook/workbook.h"

namespace velista::cli {

// What a command has read, held by main to the end of the process, which ends without
// freeing it (EndProcess): the system takes the memory back at once, where freeing a loaded
// workbook's texts one by one takes longer than the exit itself.
struct CommandData {
    Catalogue catalogue;                  // load, check
    std::unique_ptr<Workbook> workbook;  // cells
};

// Each takes the arguments after its subcommand's name and returns the exit status.
int RunCells(const QStringList& args, CommandData& data);
int RunLoad(const QStringList& args, CommandData& data);
int RunCheck(const QStringList& args, CommandData& data);

}  // namespace velista::cli
