#include "core/TrackRow.h"
#include "core/TrackRules.h"
#include "core/rename/RenameRequests.h"

#include <QTest>

namespace {

// The rows of a folder listed in this order, with the names given.
QVector<TrackRow> rowsOf(const QStringList& names)
{
    QVector<TrackRow> rows;
    for (const QString& name : names) {
        TrackRow row;
        row.nameBytes = name.toUtf8();
        rows.append(row);
    }
    return rows;
}

QStringList newNames(const QVector<TrackRow>& rows)
{
    QStringList names;
    for (const TrackRow& row : rows)
        names.append(QString::fromUtf8(row.newName));
    return names;
}

// "01 Track 1.mp3" to "14 Track 14.mp3", the shapes of the numbers mixed as rippers mix them.
QStringList numberedAlbum()
{
    const char* shapes[] = {"%1 - ", "%1. ", "%1 ", "%1_", "%1-"};
    QStringList names;
    for (int track = 1; track <= 14; ++track)
        names.append(QString::fromLatin1(shapes[track % 5]).arg(track, 2, 10, QLatin1Char('0')) +
                     QStringLiteral("Track %1.mp3").arg(track));
    return names;
}

QStringList numberedAlbumRenamed()
{
    QStringList names;
    for (int track = 1; track <= 14; ++track)
        names.append(
            QStringLiteral("%1 Track %2.mp3").arg(track, 5, 10, QLatin1Char('0')).arg(track));
    return names;
}

} // namespace

// The old track numbers of whole folders, dropped the folder's way; hidden files keep their
// dot; rows left out of the run get no number.
class TestFolderNumbering : public QObject
{
    Q_OBJECT

private slots:
    void wholeFolders_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("renamed");

        // An album as a ripper and a shop named it, with a hidden track and a title the
        // numbering passed by: every number of the run goes, whatever its shape.
        QTest::newRow("album-of-many-shapes")
            << QStringList{u"01 - Intro.mp3"_qs,       u"02. Deux.mp3"_qs,
                           u"3 Third.mp3"_qs,          u"04 Quatre.mp3"_qs,
                           u"05 Cinq.mp3"_qs,          u"06_Ça plane pour moi.mp3"_qs,
                           u"07 - Sept.mp3"_qs,        u"08. Huit.mp3"_qs,
                           u"09 Neuf.mp3"_qs,          u"10-Dix.mp3"_qs,
                           u"11 Naïve Mélodie.mp3"_qs, u"Überlänge.mp3"_qs,
                           u"13-Treize.mp3"_qs,        u"14 Café Noir.mp3"_qs,
                           u"0001 - Song.mp3"_qs,      u".hidden bonus.mp3"_qs}
            << QStringList{u"00001 Intro.mp3"_qs,         u"00002 Deux.mp3"_qs,
                           u"00003 Third.mp3"_qs,         u"00004 Quatre.mp3"_qs,
                           u"00005 Cinq.mp3"_qs,          u"00006 Ça plane pour moi.mp3"_qs,
                           u"00007 Sept.mp3"_qs,          u"00008 Huit.mp3"_qs,
                           u"00009 Neuf.mp3"_qs,          u"00010 Dix.mp3"_qs,
                           u"00011 Naïve Mélodie.mp3"_qs, u"00012 Überlänge.mp3"_qs,
                           u"00013 Treize.mp3"_qs,        u"00014 Café Noir.mp3"_qs,
                           u"00015 Song.mp3"_qs,          u".00016 hidden bonus.mp3"_qs};

        QStringList album = numberedAlbum();
        QStringList renamed = numberedAlbumRenamed();
        album.insert(7, u"2001 A Space Odyssey.mp3"_qs);
        renamed.insert(7, u"00008 2001 A Space Odyssey.mp3"_qs);
        for (int i = 8; i < renamed.size(); ++i)
            renamed[i].replace(0, 5, QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        QTest::newRow("larger-number-in-a-numbered-album") << album << renamed;

        // Alone among titles without numbers, a number is judged alone: "99 " is no old
        // number, "01 - " is.
        QTest::newRow("luftballons-alone")
            << QStringList{u"Alpha.mp3"_qs, u"99 Luftballons.mp3"_qs, u"Gamma.mp3"_qs}
            << QStringList{u"00001 Alpha.mp3"_qs, u"00002 99 Luftballons.mp3"_qs,
                           u"00003 Gamma.mp3"_qs};
        QTest::newRow("only-two-numbered-titles")
            << QStringList{u"01 - Intro.mp3"_qs, u"3 Third.mp3"_qs, u"Alpha.mp3"_qs,
                           u"Beta.mp3"_qs,       u"Gamma.mp3"_qs,   u"Delta.mp3"_qs}
            << QStringList{u"00001 Intro.mp3"_qs, u"00002 3 Third.mp3"_qs, u"00003 Alpha.mp3"_qs,
                           u"00004 Beta.mp3"_qs,  u"00005 Gamma.mp3"_qs,   u"00006 Delta.mp3"_qs};
        // Two discs in one folder repeat their numbers: no run of the folder.
        QTest::newRow("two-discs-repeat-numbers")
            << QStringList{u"01 A.mp3"_qs, u"2 B.mp3"_qs, u"3 C.mp3"_qs,
                           u"01 D.mp3"_qs, u"2 E.mp3"_qs, u"3 F.mp3"_qs}
            << QStringList{u"00001 A.mp3"_qs, u"00002 2 B.mp3"_qs, u"00003 3 C.mp3"_qs,
                           u"00004 D.mp3"_qs, u"00005 2 E.mp3"_qs, u"00006 3 F.mp3"_qs};
        // A run that starts at 5 is no track numbering of this folder.
        QTest::newRow("run-starting-at-five")
            << QStringList{u"5 E.mp3"_qs, u"6 F.mp3"_qs, u"7 G.mp3"_qs}
            << QStringList{u"00001 5 E.mp3"_qs, u"00002 6 F.mp3"_qs, u"00003 7 G.mp3"_qs};
        QTest::newRow("decimal-is-no-number")
            << QStringList{u"1 Intro.mp3"_qs, u"2 Pi.mp3"_qs, u"3.14 Pi.mp3"_qs}
            << QStringList{u"00001 Intro.mp3"_qs, u"00002 Pi.mp3"_qs, u"00003 3.14 Pi.mp3"_qs};
        // The number before a hidden file's title is read after its dot.
        QTest::newRow("hidden-numbered-track")
            << QStringList{u".1 - Hidden.mp3"_qs, u"2 - B.mp3"_qs, u"3 - C.mp3"_qs}
            << QStringList{u".00001 Hidden.mp3"_qs, u"00002 B.mp3"_qs, u"00003 C.mp3"_qs};
        // In a numbered folder a number beyond the run stays, even one of a shape a title alone
        // would lose.
        QTest::newRow("number-beyond-the-run")
            << QStringList{u"1 A.mp3"_qs, u"100 - Hundred.mp3"_qs, u"2 C.mp3"_qs}
            << QStringList{u"00001 A.mp3"_qs, u"00002 100 - Hundred.mp3"_qs, u"00003 C.mp3"_qs};
        // A number with nothing after it is no old number: the title would be empty.
        QTest::newRow("nothing-after-the-number")
            << QStringList{u"1 - .mp3"_qs, u"2 - B.mp3"_qs, u"3 - C.mp3"_qs}
            << QStringList{u"00001 1 - .mp3"_qs, u"00002 B.mp3"_qs, u"00003 C.mp3"_qs};
        QTest::newRow("empty-folder") << QStringList() << QStringList();
    }
    void wholeFolders()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, renamed);
        QVector<TrackRow> rows = rowsOf(names);
        renamerequests::numberRows(&rows, 0, 1, trackrules::OldNumber::Drop);
        QCOMPARE(newNames(rows), renamed);
        // The preview says what the run does.
        for (const TrackRow& row : rows)
            QCOMPARE(row.subItem(TrackRow::Preview) + u".mp3"_qs, QString::fromUtf8(row.newName));
    }

    // Without the option nothing is dropped, whatever the folder.
    void keepLeavesNumbers()
    {
        QVector<TrackRow> rows = rowsOf({u"01 - Intro.mp3"_qs, u"02 - Outro.mp3"_qs});
        renamerequests::numberRows(&rows, 0, 1, trackrules::OldNumber::Keep);
        QCOMPARE(newNames(rows),
                 (QStringList{u"00001 01 - Intro.mp3"_qs, u"00002 02 - Outro.mp3"_qs}));
    }

    // A hidden file's number and title, its new name, and the name of a second run, which must
    // not number it twice.
    void hiddenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("renamed"); // numbered 7
        QTest::newRow("hidden-title") << u".hidden bonus.mp3"_qs << QString() << u".hidden bonus"_qs
                                      << u".00007 hidden bonus.mp3"_qs;
        QTest::newRow("renamed-before") << u".00001 hidden bonus.mp3"_qs << u"00001"_qs
                                        << u".hidden bonus"_qs << u".00007 hidden bonus.mp3"_qs;
        QTest::newRow("only-extension")
            << u".mp3"_qs << QString() << QString() << u".00007 .mp3"_qs;
        QTest::newRow("two-dots") << u"..x.mp3"_qs << QString() << u"..x"_qs << u".00007 .x.mp3"_qs;
        QTest::newRow("dot-in-the-title-only")
            << u"00001 .x.mp3"_qs << u"00001"_qs << u".x"_qs << u"00007 .x.mp3"_qs;
        QTest::newRow("hidden-six-digits")
            << u".123456 Song.mp3"_qs << u"123456"_qs << u".Song"_qs << u".00007 Song.mp3"_qs;
    }
    void hiddenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, title);
        QFETCH(QString, renamed);
        QVector<TrackRow> rows = rowsOf({name});
        QCOMPARE(rows.at(0).caption(), number);
        QCOMPARE(rows.at(0).title(), title);
        QCOMPARE(renamerequests::titleBytes(name.toUtf8()), title.toUtf8());
        renamerequests::numberRows(&rows, 6, 1);
        QCOMPARE(QString::fromUtf8(rows.at(0).newName), renamed);
        // Read back, the new name's number is the one it was given.
        const QVector<TrackRow> again = rowsOf({renamed});
        QCOMPARE(again.at(0).caption(), u"00007"_qs);
    }

    // A row left out gets no number and no new name; the rows after it move up, and the run
    // has no request for it.
    void leftOutRows()
    {
        QVector<TrackRow> rows = rowsOf({u"a.mp3"_qs, u"jingle.mp3"_qs, u"b.mp3"_qs});
        rows[1].leftOut = true;
        renamerequests::numberRows(&rows, 10, 5);
        QCOMPARE(newNames(rows), (QStringList{u"00015 a.mp3"_qs, QString(), u"00020 b.mp3"_qs}));
        QCOMPARE(rows.at(1).subItem(TrackRow::Preview), QString());
        const std::vector<renaming::RenameRequest> requests = renamerequests::requestsOf(rows);
        QCOMPARE(requests.size(), size_t(2));
        QCOMPARE(requests.at(1).oldName, QByteArray("b.mp3"));
    }
};

QTEST_GUILESS_MAIN(TestFolderNumbering)
#include "tst_foldernumbering.moc"
