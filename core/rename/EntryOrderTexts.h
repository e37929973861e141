#pragma once

#include "core/Text.h"

// The texts of the entry-order command, its option and its recovery, in the text tables' form:
// the French entries followed by the same entries in English.
namespace text {

extern const Table EntryOrderTexts;
namespace entryorder {
enum Entry : int
{
    OptionCaption,
    OptionTip,
    OptionNotKeptTip, // the volume's type ("%1")
    ActionCaption,
    Written,          // entries ("%1")
    OutOfPlace,       // the first entry out of place
    NotChecked,       // the folder could not be read again
    NotWritten,       // folder, reason
    FolderUnreadable, // the system's reason
    RunGoingOn,
    RunPending,
    JournalNotWritten, // the system's reason
    StagingNotMade,    // the system's reason
    VolumeNotKeeping,  // the volume's type
    LeftInStaging,     // count, staging folder, names
    Missing,           // names
    MoveFailed,        // the system's reason
    JournalStays,      // the system's reason
    RecoveryQuestion,  // folder, staging folder
    RecoveredFinished,
    RecoveredRolledBack,
    Progress,
    FoldersInPlace, // names
};
} // namespace entryorder

} // namespace text
