/*
 * Turns "old>new" pairs, such as "a.mp3>b.mp3", into test files, rename requests and the folder
 * contents expected before and after. It also reads a folder back by raw name for comparison.
 */
#include "tests/support/RenameRun.h"

#include "platform/SyncedFolder.h"
#include "tests/support/TestDir.h"

namespace renametest {

namespace {

QByteArray oldName(const QByteArray& pair)
{
    return pair.left(pair.indexOf('>'));
}

QByteArray newName(const QByteArray& pair)
{
    return pair.mid(pair.indexOf('>') + 1);
}

} // namespace

bool createFiles(TestDir& dir, const QByteArrayList& pairs)
{
    for (const QByteArray& pair : pairs) {
        // Each file's content carries its old name, so placed() can tell where each content ended
        // up; the first failed creation stops the loop.
        if (!dir.createRawFile(oldName(pair), "content of " + oldName(pair)))
            return false;
    }
    return true;
}

std::vector<renaming::RenameRequest> requestsOf(const QByteArray& path, const QByteArrayList& pairs)
{
    const platform::SyncedFolder folder(path);
    std::vector<renaming::RenameRequest> requests;
    for (const QByteArray& pair : pairs) {
        platform::FileStat st;
        // The size and modification time are taken as the file is now, so the request describes
        // the file the test just made.
        folder.stat(oldName(pair), &st);
        requests.push_back({oldName(pair), newName(pair), st.size, st.mtimeNsec});
    }
    return requests;
}

QMap<QByteArray, QByteArray> snapshot(const QByteArray& path)
{
    QMap<QByteArray, QByteArray> files;
    const platform::SyncedFolder folder(path);
    std::vector<QByteArray> names;
    folder.readNames(&names);
    // Read by the name's bytes: a name that is not UTF-8 would not survive QFile.
    for (const QByteArray& name : names)
        files.insert(name, readRaw(path + '/' + name));
    return files;
}

QMap<QByteArray, QByteArray> placed(const QByteArrayList& pairs, bool atNew)
{
    QMap<QByteArray, QByteArray> files;
    // Builds createFiles' contents keyed by the old name, or by the new one when atNew is set, for
    // comparison with snapshot().
    for (const QByteArray& pair : pairs)
        files.insert(atNew ? newName(pair) : oldName(pair), "content of " + oldName(pair));
    return files;
}

} // namespace renametest
