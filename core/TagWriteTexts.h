#pragma once

#include "core/Text.h"
#include "core/rename/TagWritePhase.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace renaming {
struct RenameRequest;
struct RenameRowResult;
} // namespace renaming

// The texts of the track numbers written into the tags, in the program's table form: French
// entries, then the same entries in English.
namespace tagwritetexts {

enum Entry
{
    Option,         // the Operation group's check box
    ConfirmOne,     // the confirmation's second line, for one file
    ConfirmMany,    // the same, "%1" files
    NotWrittenOne,  // the report's heading, for one file
    NotWrittenMany, // the same, "%1" files
    ReadOnly,       // the reasons
    NotAFile,
    NotMpeg,
    Damaged,
    Version22,
    Changed,
    SystemError, // "%1" the system's reason
    DetailLine,  // "%1" the file, "%2" the reason
    EntryCount
};

extern const text::Table Table;

QString entry(Entry k, text::LanguageIndex language);
QString entry(Entry k);

// The second line of the rename run's confirmation when it writes the tags of `files` files.
QString confirmation(int files);
// Why a file's tags were not written.
QString reason(const renaming::TagWritePhase::Outcome& outcome,
               text::LanguageIndex language = text::languageIndex());

struct Report
{
    int notWritten = 0;
    QString summary;     // empty when every tag tried was written
    QStringList details; // one line per file: its name and why
};
// The files of a run whose tags could not be written, under the names the run left them.
Report report(const std::vector<renaming::RenameRowResult>& results,
              const std::vector<renaming::TagWritePhase::Outcome>& outcomes,
              text::LanguageIndex language = text::languageIndex());

} // namespace tagwritetexts
