// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "catalogue/catalogue.h"
#include "commands/commands.h"

namespace velista::cli {

// Keeps what the check and the output need of what the window would show: how many regions
// its list holds, and the last message.
class RecordingView : public CommandView {
public:
    void setWaitPointer(bool) override {}
    void processPendingEvents() override {}
    // Only how many regions the list would hold: the texts are the catalogue's own.
    void clearRegions() override { regionCount = 0; }
    void addRegion(const QString&) override { ++regionCount; }
    void clearBanks() override {}
    void addBank(const QString&) override {}
    bool listsBanks() const override { return false; }
    void showMessage(MessageIcon icon, const QString& text) override {
        messageIcon = icon;
        message = text;
    }
    // The warning about the workbook's faults: the command line lists them itself.
    void showList(const ListMessage&) override {}

    qsizetype regionCount = 0;
    MessageIcon messageIcon = MessageIcon::Warning;
    QString message;
};

// One load from the never-loaded state: `file`, or the workbook the window would load.
LoadOutcome LoadInto(Catalogue& catalogue, RecordingView& view, const std::optional<QString>& file);

// The message of a failed load as the terminal shows it, on stderr.
void WriteLoadFailure(const RecordingView& view);

}  // namespace velista::cli
