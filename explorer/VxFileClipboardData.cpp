/*
 * Converts between lists of absolute byte paths and clipboard MIME data. fileListData writes the
 * same URLs both as a uri-list and as a GNOME-style list, and adds the KDE mark for a cut.
 * transferOf reads the cut marks back, and localFiles takes local paths from either list,
 * preferring the uri-list. fileUrl percent-encodes every byte except "/", and localPathOf decodes
 * it back.
 */
#include "explorer/VxFileClipboardData.h"

#include <QMimeData>

namespace vxclipboard {

namespace {

const QString UriListType = QStringLiteral("text/uri-list");
const QString GnomeFilesType = QStringLiteral("x-special/gnome-copied-files");
const QString KdeCutType = QStringLiteral("application/x-kde-cutselection");

// The path of a `file:` URL line, or empty for anything else: another scheme, a remote host,
// a relative path, a comment line.
QByteArray localPathOf(QByteArray line)
{
    line = line.trimmed();
    if (!line.startsWith("file:"))
        return QByteArray();
    QByteArray rest = line.mid(5);
    if (rest.startsWith("//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0)
            return QByteArray();
        const QByteArray host = rest.left(slash);
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
            return QByteArray();
        rest = rest.mid(slash);
    }
    // The query and fragment are cut before decoding, so an encoded "%3F" or "%23" stays part of
    // the name.
    const qsizetype query = rest.indexOf('?');
    if (query >= 0)
        rest.truncate(query);
    const qsizetype fragment = rest.indexOf('#');
    if (fragment >= 0)
        rest.truncate(fragment);
    const QByteArray path = QByteArray::fromPercentEncoding(rest);
    // A NUL would cut the path short in every system call.
    if (!path.startsWith('/') || path.contains('\0'))
        return QByteArray();
    return path;
}

} // namespace

QByteArray fileUrl(const QByteArray& path)
{
    return "file://" + path.toPercentEncoding("/");
}

QMimeData* fileListData(const QList<QByteArray>& paths, Transfer transfer)
{
    const bool cut = transfer == Transfer::Move;
    QByteArray uriList;
    // Every line of the uri-list ends with CRLF, while the GNOME list puts the verb first and then
    // one URL per LF-separated line.
    QByteArray gnome(cut ? "cut" : "copy");
    for (const QByteArray& path : paths) {
        const QByteArray url = fileUrl(path);
        uriList += url + "\r\n";
        gnome += '\n' + url;
    }
    auto* data = new QMimeData;
    data->setData(UriListType, uriList);
    data->setData(GnomeFilesType, gnome);
    if (cut)
        data->setData(KdeCutType, "1");
    return data;
}

Transfer transferOf(const QMimeData* data)
{
    if (!data)
        return Transfer::Copy;
    const QByteArray gnome = data->data(GnomeFilesType);
    // With no newline, indexOf gives -1 and left(-1) returns the whole array, so data holding just
    // "cut" still reads as a cut.
    const bool gnomeCut = gnome.left(gnome.indexOf('\n')).trimmed() == "cut";
    const bool kdeCut = data->data(KdeCutType).trimmed() == "1";
    return gnomeCut || kdeCut ? Transfer::Move : Transfer::Copy;
}

QList<QByteArray> localFiles(const QMimeData* data)
{
    QList<QByteArray> paths;
    if (!data)
        return paths;
    QList<QByteArray> lines;
    // In the GNOME list the first line is the verb, not a URL, so it is dropped. Blank lines and
    // leftover "\r" are trimmed in localPathOf, and lines that give no path are skipped.
    if (data->hasFormat(UriListType)) {
        lines = data->data(UriListType).split('\n');
    } else if (data->hasFormat(GnomeFilesType)) {
        lines = data->data(GnomeFilesType).split('\n');
        if (!lines.isEmpty())
            lines.removeFirst();
    }
    for (const QByteArray& line : std::as_const(lines)) {
        const QByteArray path = localPathOf(line);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace vxclipboard
