#pragma once

#include "core/Text.h"
#include "core/rename/EntryOrderRun.h"

#include <QByteArray>
#include <QString>

// What the window and the batch mode say about an entry-order run, in either language.
namespace entryorderreport {

// Why the run did not start; empty when it was not refused.
QString refusalText(const renaming::EntryOrderRun& run, text::LanguageIndex language);
// Why a folder's volume is refused for the command, naming its type.
QString volumeRefusalText(const QByteArray& folder, const QByteArray& type,
                          text::LanguageIndex language);
// How a run that started ended: written and checked, or what is out of place, left in the
// staging folder, found nowhere, failed; every such line is a failure.
QString outcomeText(const renaming::EntryOrderRun& run, text::LanguageIndex language);
// True when the run ended with every entry in the folder in the planned order, as checked.
bool isWholeSuccess(const renaming::EntryOrderRun& run);
QString recoveryQuestion(const renaming::EntryOrderRun& run, text::LanguageIndex language);
// After recover(): where the entries are.
QString recoveryText(const renaming::EntryOrderRun& run, renaming::EntryOrderRun::Action action,
                     text::LanguageIndex language);

} // namespace entryorderreport
