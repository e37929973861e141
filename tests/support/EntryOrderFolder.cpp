/*
 * Builds and reads test folders whose entry order matters. listedNames reads names through the
 * program's SyncedFolder in the order the folder lists them. treeOf uses it at each level to walk
 * a folder into a map from relative paths to contents or markers. imageNames asks mtools' mdir for
 * the entry order of a FAT image. createEntries makes files and folders in a chosen order.
 */
#include "tests/support/EntryOrderFolder.h"

#include "platform/DirEnum.h"
#include "platform/SyncedFolder.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace entryordertest {

QByteArrayList listedNames(const QByteArray& path)
{
    const platform::SyncedFolder folder(path);
    std::vector<QByteArray> names;
    // A folder that cannot be opened or read gives an empty list, the same as an empty folder.
    if (!folder.isOpen() || folder.readNames(&names) != 0)
        return {};
    return QByteArrayList(names.begin(), names.end());
}

QMap<QByteArray, QByteArray> treeOf(const QByteArray& path)
{
    QMap<QByteArray, QByteArray> tree;
    const platform::SyncedFolder folder(path);
    // QMap sorts its keys, so the tree keeps contents but not listing order; only listedNames
    // keeps that.
    for (const QByteArray& name : listedNames(path)) {
        const QByteArray child = path + '/' + name;
        platform::DirEntry entry;
        // An entry that cannot be read is recorded, not skipped, so it still shows up when trees
        // are compared.
        if (platform::readEntry(folder.handle(), name, &entry) != 0) {
            tree.insert(name, QByteArrayLiteral("<unreadable>"));
        } else if (entry.special) {
            // Never opened: reading a FIFO would wait for a writer.
            tree.insert(name, QByteArrayLiteral("<special>"));
        } else if (entry.attributes & platform::AttrDirectory) {
            tree.insert(name, QByteArrayLiteral("<folder>"));
            // Inner keys get the folder's prefix: file x.mp3 in folder Album becomes Album/x.mp3.
            const QMap<QByteArray, QByteArray> inner = treeOf(child);
            for (auto it = inner.begin(); it != inner.end(); ++it)
                tree.insert(name + '/' + it.key(), it.value());
        } else {
            tree.insert(name, readRaw(child));
        }
    }
    return tree;
}

QByteArrayList imageNames(const QString& image, const QByteArray& folder)
{
    const QString mdir = QStandardPaths::findExecutable(QStringLiteral("mdir"));
    // A missing mdir gives the same empty list as a failed run.
    if (mdir.isEmpty())
        return {};
    QProcess process;
    // The folder name's bytes are taken as Latin-1 into the path.
    const QString where = QStringLiteral("::/") + QString::fromLatin1(folder);
    // Bare: one path a line, long names, in the order of the directory's entries.
    process.start(mdir,
                  {QStringLiteral("-i"), image, QStringLiteral("-a"), QStringLiteral("-b"), where});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The prefix is stripped from each line: for folder Album, line ::/Album/x.mp3 gives x.mp3. A
    // line equal to the prefix, or any other line, is dropped.
    const QByteArray prefix = (folder.isEmpty() ? QByteArray("::/") : "::/" + folder + '/');
    QByteArrayList names;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix) && line.size() > prefix.size())
            names << line.mid(prefix.size());
    }
    return names;
}

bool createEntries(const QByteArray& path, const QByteArrayList& names)
{
    for (const QByteArray& name : names) {
        // A folder gets one file so that it is not empty.
        if (name.endsWith('/')) {
            const QByteArray folder = path + '/' + name.chopped(1);
            if (!QDir().mkdir(QFile::decodeName(folder)))
                return false;
            QFile inside(QFile::decodeName(folder + "/inside.txt"));
            // 6 is the length of "inside".
            if (!inside.open(QIODevice::WriteOnly) || inside.write("inside") != 6)
                return false;
            continue;
        }
        // Raw bytes: a name that is not UTF-8 stays as it is ("x": never one that exists).
        FILE* file = std::fopen((path + '/' + name).constData(), "wbx");
        if (!file)
            return false;
        // Each file holds its own name, so treeOf's contents map back to the names that created
        // them.
        const bool written =
            std::fwrite(name.constData(), 1, size_t(name.size()), file) == size_t(name.size());
        if (std::fclose(file) != 0 || !written)
            return false;
    }
    return true;
}

} // namespace entryordertest
