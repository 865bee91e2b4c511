#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

#include "catalogue/catalogue.h"
#include "sources/load_workbook.h"

namespace velista {

// Message-box styles of the two commands.
enum class MessageIcon { Warning = 48, Information = 64 };

// What the load command needs of the window; the window implements it with widgets, the
// command line and the tests with a recorder.
class CommandView : public LoadObserver {
public:
    virtual void clearRegions() = 0;  // also empties the edit field and selects nothing
    virtual void addRegion(const QString& name) = 0;
    virtual void clearBanks() = 0;
    virtual void addBank(const QString& name) = 0;
    // Modal: returns once the user has closed the message.
    virtual void showMessage(MessageIcon icon, const QString& text) = 0;
};

// The load command: loads catalogue.DatabasePath, fills the lists, reports the outcome.
void RunLoadCommand(Catalogue& catalogue, CommandView& view);

// What the check command reads of the window.
struct CheckInputs {
    int ageIndex = -1;     // selected index of the age list, -1 for none
    QString ageText;       // text of the item at ageIndex
    int regionIndex = -1;  // selected index of the region list, -1 for none
    bool ndflChecked = false;
};

struct CheckOutcome {
    MessageIcon icon = MessageIcon::Warning;
    QString text;
    std::vector<int> banks;  // the bank indexes listed; empty for a warning
};

// The check command: the message to show for these inputs. Never fails.
CheckOutcome RunCheckCommand(const Catalogue& catalogue, const CheckInputs& inputs);

// Upper bound of a table's first dimension; 0 when the query fails for any reason.
qint32 SafeUpperBound(const IndexTable<QString>& array, quint8 dimension);

}  // namespace velista
