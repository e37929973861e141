/*
 * Reads what a model test compares against. It parses the program's history output into lines,
 * reads a folder's files into a map from name to bytes, and offers predicates that pick the
 * program's own dot-names out of such a map.
 */
#include "tests/support/ModelFolder.h"

#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>

namespace modelfolder {

bool parseHistory(const QString& output, QVector<HistoryLine>* lines)
{
    lines->clear();
    // This exact text is the program's answer for an empty history: the parse succeeds with no
    // lines.
    if (output == QStringLiteral("No rename run of this folder is recorded.\n"))
        return true;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // A line with fewer than two or more than three tab fields fails the whole parse, and the
        // lines already appended stay in `lines`.
        if (fields.size() < 2 || fields.size() > 3)
            return false;
        bool ok = false;
        HistoryLine parsed;
        // "1 file", "12 files"
        parsed.renamed = fields.at(1).section(u' ', 0, 0).toInt(&ok);
        if (!ok)
            return false;
        // Only the presence of a third field marks the run as undone; its text is not read.
        parsed.undone = fields.size() == 3;
        lines->append(parsed);
    }
    return true;
}

QMap<QByteArray, QByteArray> scan(const QString& folder)
{
    QMap<QByteArray, QByteArray> files;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // What a FUSE driver keeps of a file removed while it is open, until it is closed.
        if (name.startsWith(QStringLiteral(".fuse_hidden")))
            continue;
        const QByteArray bytes = QFile::encodeName(name);
        files.insert(bytes, readRaw(QFile::encodeName(dir.filePath(name))));
    }
    return files;
}

bool isJournal(const QByteArray& name)
{
    return name == ".orven-rename-journal";
}

bool isSetAsideJournal(const QByteArray& name)
{
    return name.startsWith(".orven-rename-journal.set-aside-");
}

bool isTemporary(const QByteArray& name)
{
    return name.startsWith(".orven-tmp-");
}

bool isProgramLeftover(const QByteArray& name)
{
    return name.startsWith(".orven-") && !isJournal(name) && !isSetAsideJournal(name) &&
           !isTemporary(name);
}

} // namespace modelfolder
