#pragma once

#include "core/Text.h"

#include <QString>

// What the main window says about the folder it lists: its title, the status bar's count and
// size, the track list's word when it has no row, and why a command waits for the listing.
namespace wheretexts {

inline constexpr char16_t ProgramName[] = u"ORVEN File Vivider";

// "<folder name> – ORVEN File Vivider" for a listed folder (its path, as the file system's
// text); the program's name alone for none.
QString windowTitle(const QString& folderPath);
// "12 tracks, 48.5 MB" / "12 pistes, 48,5 Mo"; while the folder is still being listed, the
// count so far: "4,096 tracks so far..." / "4 096 pistes pour l'instant...".
QString countText(qint64 tracks, qint64 bytes, bool listing, text::LanguageIndex language);
// A size in bytes, KB, MB or GB (of 1024), one decimal above bytes, in the language's way.
QString sizeText(qint64 bytes, text::LanguageIndex language);
// The track list's word when it has no row: the folder holds no MP3 file, or cannot be read
// (`reason`, the system's, not empty).
QString emptyListText(const QString& reason, text::LanguageIndex language);
// Why a command that needs every row cannot start while the folder is being listed.
QString stillListingText(qint64 tracksSoFar, text::LanguageIndex language);

} // namespace wheretexts
