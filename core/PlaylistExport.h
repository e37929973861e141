#pragma once

#include "core/Text.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>

// The playlist export: "#EXTM3U", then one line per track in the list's order naming the file
// as it is on disk. Players disagree on a name that is not valid UTF-8: some open only its raw
// bytes, others only its percent-encoded address, so the user picks the form.
namespace playlistexport {

// How the lines name the files.
enum class Form
{
    Names,     // the file system's bytes (UTF-8 for any valid name), relative in the music folder
    Addresses, // absolute file:// addresses, every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded
};

struct PlaylistResult
{
    bool ok = true;
    QString errorMessage;
    bool abandoned = false; // the caller's `abandon` stopped the write: nothing was changed
};

// What a file already under the playlist's name must be for the playlist to take its place.
enum class Replacing
{
    PlaylistOnly,   // a playlist this program could have written: it begins with "#EXTM3U"
    AnyRegularFile, // any regular file: the user was asked about it
};

// The playlist for the files `names` of `musicFolder` (an absolute path). In the form Names,
// each name alone when `relative` (the playlist lies in that folder), else its absolute path; a
// name that starts with "#" is written "./#...", which a player would otherwise skip as a
// comment line. In the form Addresses, always the absolute address.
QByteArray playlistBytes(const QByteArray& musicFolder, const QByteArrayList& names, bool relative,
                         Form form = Form::Names);

// Why the playlist `playlistPath` may not be written, in `language`; empty when it may. Never
// a name of `runNames` in the music folder (in any letter case), a name this program keeps
// for its own files, a symbolic link, a folder, a FIFO, a device or a socket; an existing file
// must be what `replacing` accepts. `runNames` are the names a rename run reads or gives.
QString targetProblem(const QByteArray& playlistPath, const QByteArray& musicFolder,
                      const QByteArrayList& runNames, Replacing replacing,
                      text::LanguageIndex language = text::languageIndex());

// Writes the playlist `playlistPath` (file system bytes, relative to the working folder or
// absolute) for the files `names` of `musicFolder`, relative when the playlist's folder is the
// music folder. The target is judged as targetProblem() judges it, with `names` as the list's
// files, and judged again at the moment the file is put in place. The file is replaced as a
// whole: a failure leaves any old one as it was. `abandon`, asked right before the file is put
// in place, can still stop the write. The messages are in `language`. A name with a line break
// is refused in the form Names only: an address holds it encoded.
PlaylistResult writePlaylist(const QByteArray& playlistPath, const QByteArray& musicFolder,
                             const QByteArrayList& names,
                             text::LanguageIndex language = text::languageIndex(),
                             Replacing replacing = Replacing::PlaylistOnly,
                             const std::function<bool()>& abandon = {}, Form form = Form::Names);

} // namespace playlistexport
