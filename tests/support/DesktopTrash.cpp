#include "tests/support/DesktopTrash.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace desktoptrash {

namespace {

// Runs a tool with UTF-8 output whatever the test's locale, so what it prints of a name can be
// compared with the name's bytes. Empty on success, else what went wrong.
QString runTool(const QStringList& command, QByteArray* output, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(command.front(), command.mid(1));
    if (!process.waitForStarted(30000))
        return command.join(u' ') + QStringLiteral(": cannot start");
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return command.join(u' ') + QStringLiteral(": did not finish");
    *output = process.readAllStandardOutput();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    // The tool's own complaint, without the session bus's start-up notes.
    QString complaint;
    for (const QByteArray& line : process.readAllStandardError().split('\n')) {
        if (!line.startsWith("dbus-daemon["))
            complaint += QString::fromUtf8(line) + u'\n';
    }
    return command.mid(0, 4).join(u' ') + QStringLiteral(" failed: ") + complaint +
           QString::fromUtf8(*output);
}

// A gio command on a session bus of its own: the trash backend is a daemon started on demand.
QString runGio(const QStringList& arguments, QByteArray* output)
{
    return runTool(QStringList{QStringLiteral("dbus-run-session"), QStringLiteral("--"),
                               QStringLiteral("gio")} +
                       arguments,
                   output);
}

// gio prints a path's bytes outside printable ASCII, and backslashes, as "\xNN".
QByteArray unescapeGio(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += char(text.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString restoreWithGio(const QByteArray& originalPath, QDateTime* listedDate)
{
    QByteArray listing;
    QString error = runGio({QStringLiteral("trash"), QStringLiteral("--list")}, &listing);
    if (!error.isEmpty())
        return error;
    // Each line: the entry's trash URI, a tab, its original path.
    QByteArray uri;
    for (const QByteArray& line : listing.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0 && unescapeGio(line.mid(tab + 1)) == originalPath)
            uri = line.left(tab);
    }
    if (uri.isEmpty())
        return QStringLiteral("gio does not list the entry; it lists:\n") +
               QString::fromUtf8(listing);
    QByteArray info;
    error = runGio({QStringLiteral("info"), QStringLiteral("-a"),
                    QStringLiteral("trash::deletion-date"), QString::fromLatin1(uri)},
                   &info);
    if (!error.isEmpty())
        return error;
    const QByteArray key = "trash::deletion-date: ";
    const qsizetype at = info.indexOf(key);
    if (at >= 0)
        *listedDate = QDateTime::fromString(
            QString::fromLatin1(info.mid(at + key.size()).split('\n').front().trimmed()),
            Qt::ISODate);
    QByteArray restored;
    const bool ascii = std::all_of(originalPath.cbegin(), originalPath.cend(),
                                   [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return runGio(
            {QStringLiteral("trash"), QStringLiteral("--restore"), QString::fromLatin1(uri)},
            &restored);
    // gio's --restore (GLib 2.74) puts an entry back under its recorded path with every byte
    // outside ASCII escaped ("\xc3\xa9"), whoever trashed it: such an entry is moved back the
    // way a trash view does, the trash item moved to its listed path through the trash backend
    // (the path goes through standard input, as arguments are text here).
    return runTool({QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("sh"),
                    QStringLiteral("-c"),
                    QStringLiteral("IFS= read -r target && gio move \"$1\" \"$target\""),
                    QStringLiteral("sh"), QString::fromLatin1(uri)},
                   &restored, originalPath + '\n');
}

QString restoreWithTrashCli(const QByteArray& originalPath, QDateTime* listedDate)
{
    // trash-restore offers the entries trashed from a folder, numbered, and restores the one
    // whose number it reads.
    const QByteArray folder = originalPath.left(originalPath.lastIndexOf('/') + 1);
    QByteArray output;
    const QString error =
        runTool({QStringLiteral("trash-restore"), QFile::decodeName(folder)}, &output, "0\n");
    if (!error.isEmpty())
        return error;
    const QByteArray offer = "   0 ";
    const qsizetype at = output.indexOf(offer);
    if (at < 0 || output.contains("\n   1 "))
        return QStringLiteral("trash-restore did not offer the entry alone:\n") +
               QString::fromUtf8(output);
    // "   0 <date> <time> <original path>"
    const QByteArray line = output.mid(at + offer.size()).split('\n').front();
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 3 || !line.endsWith(" " + originalPath))
        return QStringLiteral("trash-restore offered another path: ") + QString::fromUtf8(line);
    *listedDate =
        QDateTime::fromString(QString::fromLatin1(parts[0] + 'T' + parts[1]), Qt::ISODate);
    return QString();
}

} // namespace

const char* missing(Tool tool)
{
    if (tool == Tool::TrashCli)
        return QStandardPaths::findExecutable(QStringLiteral("trash-restore")).isEmpty()
                   ? "trash-restore is missing (package trash-cli)"
                   : nullptr;
    return QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty() ||
                   QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()
               ? "gio or dbus-run-session is missing (packages libglib2.0-bin, gvfs and dbus)"
               : nullptr;
}

QString restore(Tool tool, const QByteArray& originalPath, QDateTime* listedDate)
{
    return tool == Tool::Gio ? restoreWithGio(originalPath, listedDate)
                             : restoreWithTrashCli(originalPath, listedDate);
}

} // namespace desktoptrash
