// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <memory>

#include "catalogue/catalogue.h"
#include "cli/command_line.h"
#include "workbook/workbook.h"

namespace velista::cli {

// What a command has read, held by main to the end of the process, which ends without
// freeing it (EndProcess): the system takes the memory back at once, where freeing a loaded
// workbook's texts one by one takes longer than the exit itself.
struct CommandData {
    Catalogue catalogue;                 // load, check
    std::unique_ptr<Workbook> workbook;  // cells
};

// The commands, each declared once, in its own file, for its parser and its help.
extern const CommandDefinition kLoadCommand;
extern const CommandDefinition kCheckCommand;
extern const CommandDefinition kCellsCommand;

// Each takes the arguments after its subcommand's name and returns the exit status.
int RunCells(const QStringList& args, CommandData& data);
int RunLoad(const QStringList& args, CommandData& data);
int RunCheck(const QStringList& args, CommandData& data);

struct CliCommand {
    const CommandDefinition* definition;
    int (*run)(const QStringList& args, CommandData& data);
};

// The command of that name; null for any other name.
const CliCommand* CommandNamed(const QString& name);

// "help [COMMAND]" (COMMAND "help" the program), "--help" and "--version", each taking the
// arguments after its own.
int RunHelp(QStringList args);
int RunProgramHelp(const QStringList& args);
int RunVersion(const QStringList& args);

// Writes `why`, the usage lines of every command and where help is found to stderr; returns
// kExitBadUsage.
int ProgramUsage(const QString& why);

}  // namespace velista::cli
