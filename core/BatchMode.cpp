#include "core/BatchMode.h"

#include "core/BatchEntryOrder.h"
#include "core/BatchRecovery.h"
#include "core/BatchStop.h"
#include "core/BatchUndo.h"
#include "core/NameEscape.h"
#include "core/PlaylistExport.h"
#include "core/PreviewRows.h"
#include "core/TagTrackOrder.h"
#include "core/TagWriteTexts.h"
#include "core/TrackPipeline.h"
#include "core/TrackRow.h"
#include "core/TrackRules.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/PendingRuns.h"
#include "core/rename/RenameEngine.h"
#include "core/rename/RenameReport.h"
#include "core/rename/RenameRequests.h"
#include "core/rename/RenameTexts.h"
#include "core/rename/RunRecorder.h"
#include "platform/DirEnum.h"
#include "platform/ProcessMemory.h"
#include "platform/SyncedFolder.h"

#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <utility>

namespace batchmode {

namespace {

using Command = Options::Command;

const struct
{
    const char* name;
    Command command;
} CommandNames[] = {{"--help", Command::Help},       {"-h", Command::Help},
                    {"--preview", Command::Preview}, {"--rename", Command::Rename},
                    {"--recover", Command::Recover}, {"--history", Command::History},
                    {"--undo", Command::Undo},       {"--entry-order", Command::EntryOrder}};

bool commandOf(const QByteArray& argument, Command* command)
{
    for (const auto& entry : CommandNames) {
        if (argument == entry.name) {
            *command = entry.command;
            return true;
        }
    }
    return false;
}

bool isOption(const QByteArray& argument)
{
    return argument.startsWith("--");
}

// An argument as a message shows it: it may hold any byte the shell passed on.
Options refused(const QString& error)
{
    Options options;
    options.error = error;
    return options;
}

// Decimal digits only: "0x10", "+5" or " 5" would be read as another number than the user
// meant, or by some readers and not others.
bool parseNumber(const QByteArray& text, qint64 low, qint64 high, qint64* value)
{
    if (text.isEmpty())
        return false;
    qint64 parsed = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        parsed = std::min(parsed * 10 + (c - '0'), high + 1);
    }
    if (parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

bool parseOrder(const QByteArray& text, Order* order)
{
    const struct
    {
        const char* name;
        Order order;
    } orders[] = {{"number", Order::Number},
                  {"name", Order::Name},
                  {"size", Order::Size},
                  {"date", Order::Date},
                  {"tag", Order::Tag}};
    for (const auto& entry : orders) {
        if (text == entry.name) {
            *order = entry.order;
            return true;
        }
    }
    return false;
}

// The window's arguments are left to Qt, which takes its own options out, and to main(), which
// opens the folder that remains; only what looks like an option of ours is judged here, before
// a window is tried.
Options windowArguments(const QByteArrayList& arguments)
{
    for (const QByteArray& argument : arguments) {
        Command command = Command::Window;
        if (commandOf(argument, &command))
            return refused(
                QStringLiteral("%1 must come first.").arg(nameescape::escaped(argument)));
        if (isOption(argument))
            return refused(
                QStringLiteral("Unknown option \"%1\".").arg(nameescape::escaped(argument)));
    }
    return Options();
}

// The numbering options from `first` to the end: "--drop-old-numbers" alone, the others each
// followed by its value.
Options numberingOptions(Options options, const QByteArrayList& arguments, qsizetype first)
{
    for (qsizetype i = first; i < arguments.size(); ++i) {
        const QByteArray& option = arguments.at(i);
        if (option == "--drop-old-numbers") {
            options.dropOldNumbers = true;
            continue;
        }
        if (option == "--write-track-tags") {
            // A preview changes nothing: asking it to write would be a mistake worth telling.
            if (options.command != Command::Rename)
                return refused(QStringLiteral("--write-track-tags goes with --rename."));
            options.writeTrackTags = true;
            continue;
        }
        if (option == "--entry-order" && options.command == Command::Rename) {
            options.entryOrder = true;
            continue;
        }
        const bool playlist = option == "--playlist" || option == "--playlist-uris";
        if (option != "--start" && option != "--increment" && option != "--order" && !playlist &&
            option != "--exclude")
            return refused(
                QStringLiteral("Unknown option \"%1\".").arg(nameescape::escaped(option)));
        if (i + 1 >= arguments.size() ||
            ((playlist || option == "--exclude") && arguments.at(i + 1).isEmpty()))
            return refused(QStringLiteral("%1 needs a value.").arg(nameescape::escaped(option)));
        // Two playlists would leave the user guessing which one a failure was about.
        if (playlist && !options.playlist.isEmpty())
            return refused(QStringLiteral("Only one playlist is written: give --playlist or "
                                          "--playlist-uris once."));
        const QByteArray& value = arguments.at(++i);
        if (playlist) {
            options.playlist = value;
            options.playlistForm = option == "--playlist" ? playlistexport::Form::Names
                                                          : playlistexport::Form::Addresses;
        }
        if (option == "--exclude")
            options.exclude.append(value);
        if (option == "--start" && !parseNumber(value, 0, 99999, &options.start))
            return refused(QStringLiteral("The start must be a number from 0 to 99999, not \"%1\".")
                               .arg(nameescape::escaped(value)));
        if (option == "--increment" && !parseNumber(value, 1, 99999, &options.increment))
            return refused(
                QStringLiteral("The increment must be a number from 1 to 99999, not \"%1\".")
                    .arg(nameescape::escaped(value)));
        if (option == "--order" && !parseOrder(value, &options.order))
            return refused(
                QStringLiteral("The order is number, name, size, date or tag, not \"%1\".")
                    .arg(nameescape::escaped(value)));
    }
    return options;
}

// The word after the folder says what to do; nothing may follow it.
Options recoverOptions(Options options, const QByteArrayList& arguments)
{
    const struct
    {
        const char* word;
        RecoverAction action;
    } actions[] = {{"finish", RecoverAction::Finish},
                   {"rollback", RecoverAction::RollBack},
                   {"set-aside", RecoverAction::SetAside}};
    if (arguments.size() < 3)
        return refused(QStringLiteral("--recover needs finish, rollback or set-aside after the "
                                      "folder."));
    if (arguments.size() > 3)
        return refused(
            QStringLiteral("Unknown option \"%1\".").arg(nameescape::escaped(arguments.at(3))));
    for (const auto& entry : actions) {
        if (arguments.at(2) == entry.word) {
            options.recoverAction = entry.action;
            return options;
        }
    }
    return refused(QStringLiteral("--recover takes finish, rollback or set-aside, not \"%1\".")
                       .arg(nameescape::escaped(arguments.at(2))));
}

QByteArray withTrailingSeparator(QByteArray path)
{
    if (!path.endsWith('/'))
        path.append('/');
    return path;
}

// Opened once to tell a missing folder from one that cannot be read, which a listing cannot.
QString folderProblem(const QByteArray& folder)
{
    const platform::SyncedFolder opened(folder);
    if (opened.isOpen())
        return QString();
    if (platform::fileErrorOf(opened.openError()) == platform::FileError::NotFound)
        return QStringLiteral("\"%1\" is not a folder.").arg(nameescape::escaped(folder));
    return QStringLiteral("The folder \"%1\" cannot be read: %2")
        .arg(nameescape::escaped(folder), platform::sysErrorText(opened.openError()));
}

// `namesAfter` receives the name each file has after the run, in the rows' order.
// `folderNames`: every name of the folder, from the listing the rows came from, when that
// listing was read just now; its files then need no second look before the run. The run takes
// them over.
int renameRows(const QByteArray& directory, QVector<TrackRow> rows, bool writeTrackTags,
               QTextStream& out, QTextStream& err, QByteArrayList* namesAfter,
               std::vector<QByteArray>* folderNames)
{
    batchstop::deferSignals();
    renaming::RenameEngine engine;
    engine.setWritesTrackTags(writeTrackTags);
    engine.setRecorder([&directory, &engine](const auto& requests, const auto& results,
                                             qint64 ended) {
        return runrecorder::recordRun(directory, requests, results, ended, engine.tagOutcomes());
    });
    std::vector<renaming::RenameRequest> requests = renamerequests::requestsOf(rows);
    if (folderNames)
        renamerequests::markSeen(&requests);
    // The rows left out keep their names, in their places among the others; the rows themselves
    // are let go before the run, which holds all it needs of them.
    const qsizetype rowCount = rows.size();
    std::vector<std::pair<qsizetype, QByteArray>> leftOut;
    for (qsizetype i = 0; i < rowCount; ++i) {
        if (rows[i].leftOut)
            leftOut.emplace_back(i, rows[i].nameBytes);
    }
    rows = QVector<TrackRow>();
    if (engine.prepare(directory, std::move(requests), folderNames))
        batchstop::runEngine(engine);
    int failed = 0;
    int renamed = 0;
    namesAfter->reserve(rowCount);
    size_t next = 0;
    auto kept = leftOut.cbegin();
    for (qsizetype i = 0; i < rowCount; ++i) {
        if (kept != leftOut.cend() && kept->first == i)
            namesAfter->append((kept++)->second);
        else if (next < engine.results().size())
            namesAfter->append(engine.results().at(next++).currentName);
    }
    for (size_t i = 0; i < engine.results().size(); ++i) {
        const renaming::RenameRowResult& result = engine.results().at(i);
        if (result.status == renaming::RenameStatus::Renamed)
            ++renamed;
        if (renaming::isSuccess(result.status))
            continue;
        ++failed;
        out << nameescape::escaped(engine.requests().at(i).oldName) << '\t' << result.text()
            << '\n';
    }
    const qsizetype runRows = qsizetype(engine.requests().size());
    if (failed > 0)
        err << failed << " of " << runRows << " files were not renamed.\n";
    const tagwritetexts::Report tags =
        tagwritetexts::report(engine.results(), engine.tagOutcomes(), text::English);
    for (size_t i = 0; i < engine.tagOutcomes().size(); ++i) {
        const renaming::TagWritePhase::Outcome& outcome = engine.tagOutcomes()[i];
        if (outcome.tried && outcome.problem != renaming::TagProblem::None)
            out << nameescape::escaped(engine.results().at(i).currentName) << '\t'
                << tagwritetexts::reason(outcome, text::English) << '\n';
    }
    if (!tags.summary.isEmpty())
        err << tags.summary << '\n';
    if (engine.isCancelled())
        err << text::entry(text::CompletionTexts, text::completion::CancelledSummary, text::English)
                   .arg(renamed)
                   .arg(runRows)
            << '\n';
    if (engine.finishError() != 0)
        err << renamereport::journalKeptText(engine.finishError()) << '\n';
    if (!engine.recordNotice().isEmpty())
        err << engine.recordNotice() << '\n';
    return failed > 0 || tags.notWritten > 0 || engine.finishError() != 0 ? 1 : 0;
}

// False, after saying why, when a playlist was asked for and could not be written.
bool writePlaylist(const Options& options, const QByteArray& directory, const QByteArrayList& names,
                   QTextStream& err)
{
    if (options.playlist.isEmpty())
        return true;
    // A signal that comes while the file is written stops it before it is put in place.
    batchstop::deferSignals();
    const playlistexport::PlaylistResult result = playlistexport::writePlaylist(
        options.playlist, directory, names, text::English, playlistexport::Replacing::PlaylistOnly,
        &batchstop::requested, options.playlistForm);
    if (!result.ok && !result.abandoned)
        err << result.errorMessage << '\n';
    return result.ok;
}

// Marks the rows `exclude` names as left out; the first name that no row has, or empty.
QByteArray leaveOut(QVector<TrackRow>* rows, const QByteArrayList& exclude)
{
    for (const QByteArray& name : exclude) {
        const auto found = std::find_if(rows->begin(), rows->end(), [&name](const TrackRow& row) {
            return row.nameBytes == name;
        });
        if (found == rows->end())
            return name;
        found->leftOut = true;
    }
    return QByteArray();
}

int stopCodeOr(int code)
{
    return batchstop::requested() ? batchstop::exitCode() : code;
}

// A short listing would be renumbered as if it were the whole folder.
QString unreadFolderText(const QByteArray& folder)
{
    return QStringLiteral("The folder \"%1\" could not be read whole.")
        .arg(nameescape::escaped(folder));
}

// A name the folder's list lacks is a mistake to say before anything is renamed.
QString excludedNoneText(const QByteArray& name)
{
    return QStringLiteral("--exclude \"%1\" names no MP3 file of the folder.")
        .arg(nameescape::escaped(name));
}

constexpr char previewLostText[] = "The preview could not be written whole.";

// The preview from one compact table of the folder's files, printed a block of lines at a time:
// the lines the track rows give, without holding a row object per file.
int previewFolder(const Options& options, const QByteArray& directory, QTextStream& out,
                  QTextStream& err)
{
    PreviewRows rows;
    if (!rows.read(directory)) {
        err << unreadFolderText(options.folder) << '\n';
        return 2;
    }
    rows.sort(options.order);
    if (const QByteArray missing = rows.leaveOut(options.exclude); !missing.isEmpty()) {
        err << excludedNoneText(missing) << '\n';
        return 2;
    }
    rows.number(options.start, options.increment,
                options.dropOldNumbers ? trackrules::OldNumber::Drop : trackrules::OldNumber::Keep);
    if (!rows.print(out)) {
        err << previewLostText << '\n';
        return 1;
    }
    return 0;
}

// Why the playlist may not be written, judged before anything is renamed: it may take the place
// of none of the names the run reads or gives.
QString playlistProblem(const Options& options, const QByteArray& directory,
                        const QVector<TrackRow>& rows)
{
    if (options.playlist.isEmpty())
        return QString();
    QByteArrayList runNames;
    for (const TrackRow& row : rows) {
        runNames << row.nameBytes;
        if (!row.leftOut)
            runNames << row.newName;
    }
    const QString problem =
        playlistexport::targetProblem(options.playlist, directory, runNames,
                                      playlistexport::Replacing::PlaylistOnly, text::English);
    if (problem.isEmpty() || options.command != Command::Rename)
        return problem;
    return problem + QStringLiteral(" Nothing was renamed.");
}

} // namespace

Options parseArguments(const QByteArrayList& arguments)
{
    Command command = Command::Window;
    if (arguments.isEmpty() || !commandOf(arguments.constFirst(), &command))
        return windowArguments(arguments);
    Options options;
    options.command = command;
    if (command == Command::Help)
        return options;
    // Every other command works on the folder named right after it.
    const QByteArray& name = arguments.constFirst();
    if (arguments.size() < 2 || arguments.at(1).isEmpty() || isOption(arguments.at(1)))
        return refused(QStringLiteral("%1 needs a folder.").arg(nameescape::escaped(name)));
    options.folder = arguments.at(1);
    if (command == Command::Recover)
        return recoverOptions(options, arguments);
    if ((command == Command::History || command == Command::Undo) && arguments.size() > 2)
        return refused(
            QStringLiteral("Unknown option \"%1\".").arg(nameescape::escaped(arguments.at(2))));
    return numberingOptions(options, arguments, 2);
}

namespace {

int runCommand(const Options& options, QTextStream& out, QTextStream& err)
{
    if (!options.error.isEmpty()) {
        err << options.error << "\nSee ORVENFR --help.\n";
        return 2;
    }
    if (options.command == Command::Help) {
        out << helpText();
        return 0;
    }
    const QString problem = folderProblem(options.folder);
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return 2;
    }
    if (options.command == Command::History)
        return batchundo::history(renaming::absoluteFolderPath(options.folder), out, err);
    // A signal cancelled what these were doing: the report is written, the code says so.
    if (options.command == Command::Undo)
        return stopCodeOr(batchundo::undo(renaming::absoluteFolderPath(options.folder), out, err));
    if (options.command == Command::Recover)
        return stopCodeOr(batchrecovery::recover(renaming::absoluteFolderPath(options.folder),
                                                 options.recoverAction, out, err));
    const QByteArray directory =
        withTrailingSeparator(renaming::absoluteFolderPath(options.folder));
    // The tag order and a playlist need the track rows; a plain preview does not.
    if (options.command == Command::Preview && options.order != Order::Tag &&
        options.playlist.isEmpty())
        return stopCodeOr(previewFolder(options, directory, out, err));
    QVector<ListingRow> listing;
    // Every name of the folder, from the same read, for the run's checks (a preview needs none).
    std::vector<QByteArray> folderNames;
    const bool renames = options.command == Command::Rename;
    if (!trackpipeline::readListing(directory, &listing, renames ? &folderNames : nullptr)) {
        err << unreadFolderText(options.folder) << '\n';
        return 2;
    }
    QVector<TrackRow> rows = trackpipeline::orderedTracks(std::move(listing), options.order);
    if (options.order == Order::Tag) {
        QStringList unread;
        tagtrackorder::sortByTags(directory, &rows, &unread);
        for (const QString& line : std::as_const(unread))
            err << line << '\n';
    }
    if (const QByteArray missing = leaveOut(&rows, options.exclude); !missing.isEmpty()) {
        err << excludedNoneText(missing) << '\n';
        return 2;
    }
    renamerequests::numberRows(&rows, options.start, options.increment,
                               options.dropOldNumbers ? trackrules::OldNumber::Drop
                                                      : trackrules::OldNumber::Keep);
    if (const QString problem = playlistProblem(options, directory, rows); !problem.isEmpty()) {
        err << problem << '\n';
        return 2;
    }
    // The entries an interrupted entry-order run left in its staging folder are not listed.
    if (options.command != Command::Preview && renaming::EntryOrderRun::hasJournal(directory)) {
        err << "An interrupted run is waiting in this folder; settle it first with --recover.\n";
        return 2;
    }
    const bool entryOrder = options.command == Command::EntryOrder || options.entryOrder;
    if (const QString problem = entryOrder ? batchentryorder::volumeProblem(directory) : QString();
        !problem.isEmpty()) {
        err << problem << '\n';
        return 2;
    }
    QByteArrayList names;
    int code = 0;
    if (options.command == Command::EntryOrder) {
        for (const TrackRow& row : rows)
            names.append(row.nameBytes);
        code = batchentryorder::write(directory, names, out, err);
    } else if (options.command == Command::Preview) {
        if (!printPreviewLines(rows, out)) {
            err << previewLostText << '\n';
            code = 1;
        }
        // The playlist's names, only when there is one to write.
        for (qsizetype i = 0; !options.playlist.isEmpty() && i < rows.size(); ++i)
            names.append(rows[i].nameBytes);
    } else {
        // Reading the tags takes a while: the files are looked at again before the run.
        code = renameRows(directory, std::move(rows), options.writeTrackTags, out, err, &names,
                          options.order == Order::Tag ? nullptr : &folderNames);
        if (options.entryOrder && !batchstop::requested())
            code = qMax(code, qMin(1, batchentryorder::write(directory, names, out, err)));
    }
    // A run cancelled by a signal is over: the playlist it was to be followed by is not written.
    if (batchstop::requested())
        return batchstop::exitCode();
    return stopCodeOr(writePlaylist(options, directory, names, err) ? code : 1);
}

} // namespace

int run(const Options& options, QTextStream& out, QTextStream& err)
{
    platform::keepFreedMemory();
    const int code = runCommand(options, out, err);
    // A report that did not reach its reader is no report: say so where it can still be read.
    if (code == 0 && !flushedWhole(out)) {
        err << "The report could not be written whole.\n";
        return 1;
    }
    return code;
}

} // namespace batchmode
