#pragma once

#include "core/Text.h"

// The texts of the track list's options and of the playlist export, in the layout of the
// interface text tables.
namespace text {

extern const Table OldNumberTexts; // the Operation group's check box, not saved ("%1" file)
extern const Table PlaylistTexts;
namespace playlist {
enum Entry : int
{
    FileType,      // the save dialog's file type
    NotWritten,    // file ("%1"), reason ("%2")
    LineBreak,     // the name with a line break ("%1")
    NamesAFolder,  // a reason
    NotReplaced,   // file ("%1"), reason ("%2"): a target the playlist may not take the place of
    FileOfTheList, // the reasons for NotReplaced
    NameOfTheRun,
    ProgramFile,
    SymbolicLink,
    SpecialFile,
    NotAPlaylist,
    AddressesFileType, // the save dialog's file type of the playlist with file:// addresses
};
} // namespace playlist

} // namespace text
