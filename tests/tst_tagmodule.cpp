// The tag reader is a module loaded on the first read: found beside the program as built, and
// a clear error on every file when the program runs without it.
#include "platform/SyncedFolder.h"
#include "support/TagFiles.h"
#include "support/TestDir.h"
#include "tags/TagReader.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {

constexpr char ReadOption[] = "--read";

// The tag of `name` in `folder` as one line: track, read error, the error's text.
QByteArray describeTag(const QByteArray& folder, const QByteArray& name)
{
    const tags::TrackTag tag = tags::readTrackTag(platform::SyncedFolder(folder), name);
    return QByteArray::number(tag.track) + ' ' + QByteArray::number(tag.readError) + ' ' +
           (tag.readError != 0 ? platform::sysErrorText(tag.readError).toUtf8() : QByteArray());
}

} // namespace

class TestTagModule : public QObject
{
    Q_OBJECT

private slots:
    void readsWithTheModuleBeside_data();
    void readsWithTheModuleBeside();
    void saysWhyWithoutTheModule();
};

void TestTagModule::readsWithTheModuleBeside_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("ID3v2.3") << QByteArray("v23-padded");
    QTest::newRow("ID3v2.4") << QByteArray("v24-padded");
    QTest::newRow("ID3v1 alone") << QByteArray("v1-only");
}

void TestTagModule::readsWithTheModuleBeside()
{
    QFETCH(QByteArray, kind);
    TestDir dir;
    const QByteArray file = tagfiles::fileOfKind(kind);
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), file));
    const int expected =
        tagfiles::hasId3v2(file) ? tagfiles::trackText(file).toInt() : tagfiles::v1Track(file);
    QVERIFY(expected > 0);
    QCOMPARE(describeTag(dir.pathBytes(), "a.mp3"), QByteArray::number(expected) + " 0 ");
}

void TestTagModule::saysWhyWithoutTheModule()
{
    // This program, copied where no module is beside it, reads the same file.
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("a.mp3"), tagfiles::fileOfKind("v23-padded")));
    const QString copy = dir.filePath(QStringLiteral("bin/tst_tagmodule"));
    QVERIFY(dir.createDir(QStringLiteral("bin")));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner));
    QProcess process;
    process.start(copy, {QString::fromLatin1(ReadOption), dir.path(), QStringLiteral("a.mp3")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> words = process.readAllStandardOutput().trimmed().split(' ');
    QVERIFY(words.size() > 2);
    QCOMPARE(words.at(0), QByteArray("0"));
    const int error = words.at(1).toInt();
    QVERIFY(error != 0);
    QCOMPARE(words.mid(2).join(' '), platform::sysErrorText(error).toUtf8());
    // The loader's own message names the module it looked for.
    QVERIFY(process.readAllStandardError().contains("libORVENFR-id3.so"));
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], ReadOption) == 0) {
        QCoreApplication app(argc, argv);
        std::printf("%s\n", describeTag(argv[2], argv[3]).constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestTagModule test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tagmodule.moc"
