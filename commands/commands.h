// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_faults.h"
#include "loader/load_workbook.h"

namespace velista {

// Message-box styles of the two commands.
enum class MessageIcon { Warning = 48, Information = 64 };

// A message that lists things (banks, cells): the heading stays in view above the list, which
// shows one entry a line. `text` is the message exactly, CR LF and all: what copying gives.
struct ListMessage {
    MessageIcon icon = MessageIcon::Warning;
    QString text;
    QString heading;
    QStringList lines;
    // Set: the box offers «Почему не другие?» beside OK, which stays the default; the box
    // closes and this runs.
    std::function<void()> explain;
};

// What the load command needs of the window; the window implements it with widgets, the
// command line and the tests with a recorder.
class CommandView : public LoadObserver {
public:
    virtual void clearRegions() = 0;  // also empties the edit field and selects nothing
    virtual void addRegion(const QString& name) = 0;
    virtual void clearBanks() = 0;
    virtual void addBank(const QString& name) = 0;
    // False for a view without a list of banks, which is then given no names to add.
    virtual bool listsBanks() const { return true; }
    // Modal: returns once the user has closed the message.
    virtual void showMessage(MessageIcon icon, const QString& text) = 0;
    // Modal as well; a view that shows no lists shows the text alone.
    virtual void showList(const ListMessage& message) { showMessage(message.icon, message.text); }

    // True from the start of a load command run through this view to its return, including
    // while its failure message is shown. The view is the window that shows the catalogue,
    // so each window keeps its own: a load in one never holds up another.
    bool loadRunning() const { return m_loadRunning; }

private:
    friend class LoadCommandScope;
    bool m_loadRunning = false;
};

enum class LoadStatus {
    Loaded,   // the lists were filled and the success message shown
    Failed,   // the failure message was shown and Banks reset
    Refused,  // another load was running; nothing was done
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::Refused;
    ReadError error;         // what stopped the load, when Failed
    CatalogueFaults faults;  // what the loaded banks hold at fault, when Loaded
};

// The load command: loads catalogue.DatabasePath, fills the lists, reports the outcome; after
// the success message, a warning when the banks loaded make every check fail or hold age
// limits that are not numbers (CatalogueFaultsMessage).
// A call made while another load runs through the same view (from the event processing the
// loader allows) does nothing and returns Refused, so two loads never interleave.
LoadOutcome RunLoadCommand(Catalogue& catalogue, CommandView& view);

// The loader's signature; tests give the command another one.
using LoadFunction = std::function<Status(Catalogue&, QString, LoadObserver*)>;
LoadOutcome RunLoadCommand(Catalogue& catalogue, CommandView& view, const LoadFunction& load);

// The load failure message: heading, CR LF, "диагностика:" and the description, CR LF,
// "код ошибки:" and the number.
QString LoadFailureMessage(const ReadError& error);

// The most cells each part of that warning names; a line with the count of the rest follows.
inline constexpr qsizetype kMaxListedFaults = 20;

// The warning for these faults of `catalogue`: the cells that make every check fail, under
// one heading, and the age limits that are not numbers, under another. Empty lines for none.
ListMessage CatalogueFaultsMessage(const Catalogue& catalogue, const CatalogueFaults& faults);

// `text` on one line: each line break in it (CR LF, CR, LF, VT, FF, NEL, U+2028, U+2029)
// shown as "↵", so a name that holds one still takes one line of a list.
QString OnOneLine(const QString& text);

// What the check command reads of the window.
struct CheckInputs {
    int ageIndex = -1;     // selected index of the age list, -1 for none
    QString ageText;       // text of the item at ageIndex
    int regionIndex = -1;  // selected index of the region list, -1 for none
    bool ndflChecked = false;
};

// The client a check ran for, as SelectBanks takes it.
struct CheckClient {
    int age = 0;
    int regionNumber = 0;
    bool hasNdfl = false;
};

struct CheckOutcome {
    MessageIcon icon = MessageIcon::Warning;
    QString text;
    std::vector<int> banks;  // the bank indexes listed; empty for a warning
    QStringList names;       // their names, in the same order
    // Set when the check was made for a client (banks listed, none, or every check failing):
    // whom «Почему не другие?» explains it for.
    std::optional<CheckClient> client = {};
};

// The result as a list: the heading above the bank names, one a line. For a warning, no lines.
ListMessage ResultMessage(const CheckOutcome& outcome);

// The check command: the message to show for these inputs. Never fails: every failure
// becomes the not-loaded warning. Numbers in the workbook are read in `locale`.
CheckOutcome RunCheckCommand(const Catalogue& catalogue, const CheckInputs& inputs,
                             const QLocale& locale = QLocale());

// Upper bound of a table's first dimension; 0 when the query fails for any reason.
qint32 SafeUpperBound(const IndexTable<QString>& array, quint8 dimension);

}  // namespace velista
