#include "core/PlaylistExport.h"

#include "core/NameEscape.h"
#include "core/ProgramFolders.h"
#include "core/SettingsFile.h"
#include "core/TrackOptionTexts.h"
#include "core/rename/PendingRuns.h"
#include "platform/PathSegment.h"
#include "platform/SyncedFolder.h"
#include "platform/WholeFileReplace.h"

#include <QFile>

#include <vector>

namespace playlistexport {

namespace {

const QByteArray kPlaylistHeader = QByteArrayLiteral("#EXTM3U");
// The names the program gives its own files in a user's folder: the journal, journals set
// aside, temporary names, files being written.
const QString kProgramPrefix = QStringLiteral(".orven-");

// Folders are compared by the identity of their open handles, not by path, so two spellings of one
// folder match; a handle that fails to open or to give its identity makes them differ.
bool sameFolder(const platform::SyncedFolder& a, const platform::SyncedFolder& b)
{
    platform::FolderIdentity aIdentity;
    platform::FolderIdentity bIdentity;
    return a.isOpen() && b.isOpen() && a.identity(&aIdentity) == 0 && b.identity(&bIdentity) == 0 &&
           aIdentity == bIdentity;
}

// Opens the second folder from its path for this one comparison.
bool sameFolder(const platform::SyncedFolder& a, const QByteArray& bPath)
{
    return sameFolder(a, platform::SyncedFolder(bPath));
}

// Names compared in any letter case: on a volume that ignores case they are one file.
QString folded(const QByteArray& name)
{
    // Example: "Song.MP3" and "song.mp3" fold to the same text.
    return QString::fromUtf8(name).toCaseFolded();
}

struct SplitPath
{
    QByteArray folder;
    QByteArray fileName;
};

// Example: "a/b/list.m3u" gives "a/b" and "list.m3u", "/list.m3u" gives "/", "list.m3u" gives ".";
// a path ending in "/" gives an empty file name, which both callers refuse.
SplitPath splitPath(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {slash < 0    ? QByteArrayLiteral(".")
            : slash == 0 ? QByteArrayLiteral("/")
                         : path.left(slash),
            path.mid(slash + 1)};
}

// The program's data folders (its own and earlier versions') and the folders in them hold only
// what the program writes.
bool isDataFolder(const platform::SyncedFolder& folder)
{
    // Each candidate data folder that opens is compared itself and then through each entry in it,
    // so a target in a folder directly inside a data folder counts too.
    for (const QString& dataFolder : programfolders::candidates(QString())) {
        const QByteArray dataPath = QFile::encodeName(dataFolder);
        const platform::SyncedFolder data(dataPath);
        if (!data.isOpen())
            continue;
        if (sameFolder(folder, data))
            return true;
        std::vector<QByteArray> names;
        data.readNames(&names);
        for (const QByteArray& name : names) {
            if (sameFolder(folder, dataPath + '/' + name))
                return true;
        }
    }
    return false;
}

bool isSettingsFile(const platform::SyncedFolder& folder, const QByteArray& fileName)
{
    const SettingsFile settings = SettingsFile::standardLocations();
    // Both the path the settings are written to and the one they are read from are checked; an
    // empty path is skipped, and the file name is compared case-folded within the same folder.
    for (const QString& path : {settings.writePath(), settings.readPath()}) {
        const SplitPath split = splitPath(QFile::encodeName(path));
        if (!path.isEmpty() && folded(split.fileName) == folded(fileName) &&
            sameFolder(folder, split.folder))
            return true;
    }
    return false;
}

bool isProgramFile(const platform::SyncedFolder& folder, const QByteArray& fileName)
{
    // The name-prefix check runs first; the data-folder test opens every candidate folder and its
    // entries, so it runs only for names without the prefix.
    return folded(fileName).startsWith(kProgramPrefix) || isDataFolder(folder) ||
           isSettingsFile(folder, fileName);
}

bool isNameOf(const QByteArray& fileName, const QByteArrayList& names)
{
    const QString name = folded(fileName);
    for (const QByteArray& other : names) {
        // Exact bytes or case-folded text, so a target that differs from a listed name only in
        // letter case is caught too.
        if (other == fileName || folded(other) == name)
            return true;
    }
    return false;
}

// Turns the kind of entry found into the reason shown; a regular file, or a missing entry, that
// still may not be replaced is reported as not a playlist.
int kindReason(const platform::EntryCheck& check)
{
    switch (check.kind) {
    case platform::EntryKind::SymbolicLink:
        return text::playlist::SymbolicLink;
    case platform::EntryKind::Folder:
        return text::playlist::NamesAFolder;
    case platform::EntryKind::Special:
        return text::playlist::SpecialFile;
    case platform::EntryKind::Missing:
    case platform::EntryKind::RegularFile:
        break;
    }
    return text::playlist::NotAPlaylist;
}

QByteArray prefixFor(Replacing replacing)
{
    // Only PlaylistOnly gives a prefix for an existing file to be checked against; otherwise an
    // empty one is passed.
    return replacing == Replacing::PlaylistOnly ? kPlaylistHeader : QByteArray();
}

QString refusal(const QByteArray& playlistPath, int reason, text::LanguageIndex language)
{
    return text::entry(text::PlaylistTexts, text::playlist::NotReplaced, language)
        .arg(nameescape::escaped(playlistPath), text::entry(text::PlaylistTexts, reason, language));
}

PlaylistResult failure(const QByteArray& playlistPath, const QString& reason,
                       text::LanguageIndex language)
{
    // The third member stays false here; only an abandoned write sets it.
    return {false,
            text::entry(text::PlaylistTexts, text::playlist::NotWritten, language)
                .arg(nameescape::escaped(playlistPath), reason),
            false};
}

// The reason (a PlaylistTexts entry) why the name may not be written, 0 when it may.
int nameReason(const platform::SyncedFolder& folder, const QByteArray& fileName,
               const QByteArray& musicFolder, const QByteArrayList& ownNames, int ownReason)
{
    if (isProgramFile(folder, fileName))
        return text::playlist::ProgramFile;
    // A listed name is refused only when the playlist goes into the music folder itself, where it
    // would overwrite a listed file; in any other folder the same name is allowed.
    if (isNameOf(fileName, ownNames) && sameFolder(folder, musicFolder))
        return ownReason;
    return 0;
}

} // namespace

QByteArray playlistBytes(const QByteArray& musicFolder, const QByteArrayList& names, bool relative,
                         Form form)
{
    QByteArray folder = musicFolder;
    if (!folder.endsWith('/'))
        folder.append('/');
    QByteArray bytes = kPlaylistHeader + '\n';
    if (form == Form::Addresses) {
        // A reader of addresses drops "dir/.." without asking the file system, which is wrong
        // where "dir" is a link: such a path is resolved first.
        if (folder.contains("/./") || folder.contains("/../")) {
            // When resolving gives nothing, the folder is used as written.
            if (const QByteArray resolved = platform::resolvedPath(folder); !resolved.isEmpty())
                folder = resolved.endsWith('/') ? resolved : resolved + '/';
        }
        const QByteArray folderAddress = "file://" + folder.toPercentEncoding("/");
        for (const QByteArray& name : names)
            bytes.append(folderAddress).append(name.toPercentEncoding()).append('\n');
        return bytes;
    }
    // Absolute paths unless the playlist lies in the music folder; a relative name starting with
    // "#" gets "./" so that a reader does not take its line for a comment or directive.
    for (const QByteArray& name : names) {
        if (!relative)
            bytes.append(folder);
        else if (name.startsWith('#'))
            bytes.append("./");
        bytes.append(name).append('\n');
    }
    return bytes;
}

QString targetProblem(const QByteArray& playlistPath, const QByteArray& musicFolder,
                      const QByteArrayList& runNames, Replacing replacing,
                      text::LanguageIndex language)
{
    const SplitPath split = splitPath(playlistPath);
    const platform::SyncedFolder folder(renaming::absoluteFolderPath(split.folder));
    // A folder that cannot be opened holds nothing to lose; writing will say why it fails.
    if (!folder.isOpen() || split.fileName.isEmpty() || split.fileName == "." ||
        split.fileName == "..")
        return QString();
    if (const int reason =
            nameReason(folder, split.fileName, musicFolder, runNames, text::playlist::NameOfTheRun))
        return refusal(playlistPath, reason, language);
    // Only a check that succeeded can refuse here; an error from checkEntry() leaves the outcome
    // to the write itself.
    const platform::EntryCheck check =
        platform::checkEntry(folder, split.fileName, prefixFor(replacing));
    if (check.error == 0 && !platform::mayReplace(check, prefixFor(replacing)))
        return refusal(playlistPath, kindReason(check), language);
    return QString();
}

PlaylistResult writePlaylist(const QByteArray& playlistPath, const QByteArray& musicFolder,
                             const QByteArrayList& names, text::LanguageIndex language,
                             Replacing replacing, const std::function<bool()>& abandon, Form form)
{
    // A line break would split a name's line in the names form, so the whole list is refused
    // before anything is opened; the addresses form percent-encodes these bytes and needs no such
    // check.
    for (const QByteArray& name : names) {
        if (form == Form::Names && (name.contains('\n') || name.contains('\r')))
            return {false,
                    text::entry(text::PlaylistTexts, text::playlist::LineBreak, language)
                        .arg(nameescape::escaped(name)),
                    false};
    }
    const SplitPath split = splitPath(playlistPath);
    const platform::SyncedFolder folder(renaming::absoluteFolderPath(split.folder));
    if (!folder.isOpen())
        return failure(playlistPath, platform::sysErrorText(folder.openError()), language);
    if (split.fileName.isEmpty() || split.fileName == "." || split.fileName == "..")
        return failure(playlistPath,
                       text::entry(text::PlaylistTexts, text::playlist::NamesAFolder, language),
                       language);
    // The checks targetProblem() makes are repeated, with the listed names and the reason for the
    // list's own files, so a write not preceded by targetProblem() keeps the same rules.
    if (const int reason =
            nameReason(folder, split.fileName, musicFolder, names, text::playlist::FileOfTheList))
        return {false, refusal(playlistPath, reason, language), false};
    // Relative names are used exactly when the playlist's folder is the music folder, judged by
    // identity.
    const QByteArray bytes =
        playlistBytes(musicFolder, names, sameFolder(folder, musicFolder), form);
    // replaceWhole() checks the existing entry against the prefix itself, so an entry that changed
    // after targetProblem() is still refused; its outcomes are taken in order: refused, abandoned
    // (no text, third member true), then a system error.
    const platform::Replacement replaced =
        platform::replaceWhole(folder, split.fileName, bytes, prefixFor(replacing), abandon);
    if (replaced.refused)
        return {false, refusal(playlistPath, kindReason(replaced.found), language), false};
    if (replaced.abandoned)
        return {false, QString(), true};
    if (replaced.error != 0)
        return failure(playlistPath, platform::sysErrorText(replaced.error), language);
    return {};
}

} // namespace playlistexport
