// SPDX-License-Identifier: MIT
#include "commands/commands.h"

#include <algorithm>
#include <new>

#include "base/read_error.h"
#include "catalogue/select_banks.h"
#include "commands/messages.h"

namespace velista {

// Holds the view's flag for one load command, on every way out of it.
class LoadCommandScope {
public:
    explicit LoadCommandScope(CommandView& view) : m_view(view) { m_view.m_loadRunning = true; }
    ~LoadCommandScope() { m_view.m_loadRunning = false; }
    LoadCommandScope(const LoadCommandScope&) = delete;
    LoadCommandScope& operator=(const LoadCommandScope&) = delete;

private:
    CommandView& m_view;
};

namespace {

void fillLists(const Catalogue& catalogue, CommandView& view) {
    view.clearRegions();
    const qint32 regionCount = SafeUpperBound(catalogue.Regions, 1);
    for (qint32 i = 1; i <= regionCount; ++i) view.addRegion(*catalogue.Regions.elementAt(i));
    view.clearBanks();
    if (!view.listsBanks()) return;
    const qint32 bankCount = catalogue.Banks.upperBound();
    for (qint32 i = 1; i <= bankCount; ++i)
        view.addBank(catalogue.Banks.elementAt(i)->Name.toString());
}

LoadOutcome reportFailure(Catalogue& catalogue, CommandView& view, ReadError error) {
    view.showMessage(MessageIcon::Warning, LoadFailureMessage(error));
    catalogue.Banks.reset();
    return LoadOutcome{LoadStatus::Failed, std::move(error), {}};
}

CheckOutcome warning(QString text) {
    return CheckOutcome{MessageIcon::Warning, std::move(text), {}, {}};
}

QString cellFaultLine(const CellFault& cell);

CheckOutcome runCheck(const Catalogue& catalogue, const CheckInputs& inputs,
                      const QLocale& locale) {
    const CheckOutcome failure = warning(messages::DataNotLoaded());
    if (!catalogue.banksLoaded()) return failure;
    if (inputs.ageIndex < 0 || inputs.regionIndex < 0)
        return warning(messages::ChooseAgeAndRegion());

    bool ageIsNumber = false;
    const int age = inputs.ageText.toInt(&ageIsNumber);
    if (!ageIsNumber || inputs.regionIndex >= kMaxIndex16) return failure;
    const int regionNumber = inputs.regionIndex + 1;

    const CheckClient client{age, regionNumber, inputs.ndflChecked};
    const BankSelection selection =
        SelectBanks(catalogue, age, regionNumber, inputs.ndflChecked, locale);
    if (!selection) {
        // The loaded banks hold a cell that fails every check: the data are there, the
        // workbook has to be mended.
        const std::optional<CellFault> cell = FirstCellFault(catalogue, locale);
        if (!cell) return failure;
        CheckOutcome stopped = warning(messages::CheckStoppedByCell(cellFaultLine(*cell)));
        stopped.client = client;
        return stopped;
    }
    if (selection->empty()) {
        CheckOutcome none = warning(messages::NoBanksMatch());
        none.client = client;
        return none;
    }

    QString text = messages::MatchingBanksHeading();
    text += messages::LineBreak();
    text += messages::LineBreak();
    QStringList names;
    names.reserve(qsizetype(selection->size()));
    for (const int index : *selection) {
        const BankRecord* bank = catalogue.Banks.elementAt(index);
        if (!bank) return failure;
        text += bank->Name;
        text += messages::LineBreak();
        names << bank->Name.toString();
    }
    return CheckOutcome{MessageIcon::Information, std::move(text), *selection, std::move(names),
                        client};
}

// A cell's text as a line of the warning shows it: on one line, and cut where it would not
// fit any line.
QString quoted(const QString& text) {
    constexpr qsizetype kLongest = 40;
    QString shown = OnOneLine(text.size() > kLongest ? text.left(kLongest) : text);
    if (text.size() > kLongest) shown += u'…';
    return u'«' + shown + u'»';
}

QString cellFaultLine(const CellFault& cell) {
    if (cell.fault == CatalogueFault::TooManyBanks)
        return QStringLiteral("лист banks: %1").arg(messages::FaultReason(cell.fault));
    QString place =
        QStringLiteral("лист banks, строка %1, столбец %2").arg(cell.row).arg(QString(cell.column));
    if (!InOneElement(cell.fault))
        return place + QStringLiteral(": ") + messages::FaultReason(cell.fault);
    return place + QStringLiteral(": ") + quoted(cell.text) + QStringLiteral(" — ") +
           messages::FaultReason(cell.fault);
}

QString ageLimitLine(const Catalogue& catalogue, const AgeLimitFault& limit) {
    const BankRecord* bank = catalogue.Banks.elementAt(limit.bank);
    return QStringLiteral("лист banks, строка %1, столбец %2, банк %3: %4 — %5")
        .arg(limit.row)
        .arg(QString(limit.column))
        .arg(quoted(bank ? bank->Name.toString() : QString()), quoted(limit.text),
             limit.column == kMinAgeColumn ? messages::MinAgeReason() : messages::MaxAgeReason());
}

// Up to kMaxListedFaults lines of `items`, then the count of the rest.
template <typename Items, typename Line>
QStringList listed(const Items& items, Line&& line) {
    QStringList lines;
    const qsizetype shown = std::min<qsizetype>(qsizetype(items.size()), kMaxListedFaults);
    for (qsizetype k = 0; k < shown; ++k) lines << line(items[std::size_t(k)]);
    if (qsizetype(items.size()) > shown)
        lines << messages::AndMore(qsizetype(items.size()) - shown);
    return lines;
}

}  // namespace

QString LoadFailureMessage(const ReadError& error) {
    return messages::LoadFailedHeading() + messages::LineBreak() +
           messages::LoadFailedDiagnostics() + error.description() + messages::LineBreak() +
           messages::LoadFailedCode() + QString::number(error.number);
}

LoadOutcome RunLoadCommand(Catalogue& catalogue, CommandView& view) {
    return RunLoadCommand(
        catalogue, view,
        [](Catalogue& loaded, const QString& path, LoadObserver* observer) -> Status {
            // Settings that could not be read name no workbook, the default one neither.
            if (loaded.settingsError) return *loaded.settingsError;
            return LoadWorkbook(loaded, path, observer);
        });
}

LoadOutcome RunLoadCommand(Catalogue& catalogue, CommandView& view, const LoadFunction& load) {
    if (view.loadRunning()) return LoadOutcome{};
    const LoadCommandScope running(view);
    try {
        if (const Status loaded = load(catalogue, catalogue.DatabasePath, &view); !loaded)
            return reportFailure(catalogue, view, loaded.error());
        fillLists(catalogue, view);
        view.showMessage(MessageIcon::Information, messages::LoadSucceeded());
        // The check keeps this reading, so the first check after the load reads nothing again.
        CatalogueFaults faults = FindCatalogueFaults(catalogue);
        if (!faults.empty()) view.showList(CatalogueFaultsMessage(catalogue, faults));
        return LoadOutcome{LoadStatus::Loaded, {}, std::move(faults)};
    } catch (const std::bad_alloc&) {
        // The lists or a message could not be built: report it as a failed load.
        try {
            return reportFailure(catalogue, view,
                                 MakeReadError(ReadErrorCode::OutOfMemory, catalogue.DatabasePath));
        } catch (const std::bad_alloc&) {
            catalogue.Banks.clear();
            return LoadOutcome{
                LoadStatus::Failed, MakeReadError(ReadErrorCode::OutOfMemory, {}), {}};
        }
    }
}

CheckOutcome RunCheckCommand(const Catalogue& catalogue, const CheckInputs& inputs,
                             const QLocale& locale) {
    try {
        return runCheck(catalogue, inputs, locale);
    } catch (const std::bad_alloc&) {
        return CheckOutcome{MessageIcon::Warning, messages::DataNotLoaded(), {}, {}};
    }
}

ListMessage CatalogueFaultsMessage(const Catalogue& catalogue, const CatalogueFaults& faults) {
    // Each part under its heading, a blank line between them; the first heading is the box's.
    QStringList parts;
    if (!faults.failing.empty()) {
        parts << messages::FailingCellsHeading() << QString();
        parts << listed(faults.failing, cellFaultLine);
    }
    if (!faults.ageLimits.empty()) {
        if (!parts.isEmpty()) parts << QString();
        parts << messages::AgeLimitsHeading() << QString();
        parts << listed(faults.ageLimits,
                        [&](const AgeLimitFault& limit) { return ageLimitLine(catalogue, limit); });
    }
    ListMessage message;
    message.icon = MessageIcon::Warning;
    if (parts.isEmpty()) return message;
    for (const QString& part : parts) message.text += part + messages::LineBreak();
    message.heading = parts.takeFirst();
    parts.removeFirst();  // the blank line under the heading
    message.lines = std::move(parts);
    return message;
}

ListMessage ResultMessage(const CheckOutcome& outcome) {
    ListMessage message{outcome.icon, outcome.text, {}, {}, {}};
    if (outcome.names.isEmpty()) return message;
    message.heading = messages::MatchingBanksHeading();
    message.lines = outcome.names;
    return message;
}

QString OnOneLine(const QString& text) {
    static const QString kMark = QStringLiteral("↵");
    QString line;
    qsizetype copied = 0;  // text[0, copied) stands in `line`
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool lineBreak = c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
                               c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
        if (!lineBreak) continue;
        line += QStringView(text).sliced(copied, i - copied);
        line += kMark;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        copied = i + 1;
    }
    if (copied == 0) return text;
    line += QStringView(text).sliced(copied);
    return line;
}

qint32 SafeUpperBound(const IndexTable<QString>& array, quint8 dimension) {
    return dimension == 1 ? array.upperBound() : 0;
}

}  // namespace velista
