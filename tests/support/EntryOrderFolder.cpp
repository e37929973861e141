#include "tests/support/EntryOrderFolder.h"

#include "platform/SyncedFolder.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace entryordertest {

QByteArrayList listedNames(const QByteArray& path)
{
    const platform::SyncedFolder folder(path);
    std::vector<QByteArray> names;
    if (!folder.isOpen() || folder.readNames(&names) != 0)
        return {};
    return QByteArrayList(names.begin(), names.end());
}

QMap<QByteArray, QByteArray> treeOf(const QByteArray& path)
{
    QMap<QByteArray, QByteArray> tree;
    for (const QByteArray& name : listedNames(path)) {
        const QByteArray child = path + '/' + name;
        if (QFileInfo(QFile::decodeName(child)).isDir() &&
            !QFileInfo(QFile::decodeName(child)).isSymLink()) {
            tree.insert(name, QByteArrayLiteral("<folder>"));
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
    if (mdir.isEmpty())
        return {};
    QProcess process;
    const QString where = QStringLiteral("::/") + QString::fromLatin1(folder);
    // Bare: one path a line, long names, in the order of the directory's entries.
    process.start(mdir,
                  {QStringLiteral("-i"), image, QStringLiteral("-a"), QStringLiteral("-b"), where});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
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
        if (name.endsWith('/')) {
            const QByteArray folder = path + '/' + name.chopped(1);
            if (!QDir().mkdir(QFile::decodeName(folder)))
                return false;
            QFile inside(QFile::decodeName(folder + "/inside.txt"));
            if (!inside.open(QIODevice::WriteOnly) || inside.write("inside") != 6)
                return false;
            continue;
        }
        QFile file(QFile::decodeName(path + '/' + name));
        if (!file.open(QIODevice::NewOnly) || file.write(name) != name.size())
            return false;
    }
    return true;
}

} // namespace entryordertest
