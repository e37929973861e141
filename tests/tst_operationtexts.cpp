/*
 * Checks that the texts of file operations and of the properties dialog follow the list's
 * language. Every key from 73 up must have a distinct French and English text that keep the same
 * placeholders and accelerator marks. The English texts must equal the platform dialogs' own
 * defaults field by field, and other languages must fall back to English. Two tests drive a real
 * replace question and a real properties dialog under a chosen list language and compare the
 * wording shown. ListLanguageScope sets the global ListLanguage for each driven row and restores
 * it afterwards, so no row leaks its language into the next.
 */
#include "explorer/VxConsts.h"
#include "explorer/VxDialogTexts.h"
#include "explorer/VxShellUtils.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/TestDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

// Declaring both types as metatypes lets them be data-table columns that QFETCH reads back.
Q_DECLARE_METATYPE(TLanguage)
Q_DECLARE_METATYPE(VxKey)

namespace {

// Gives the full path of name inside dir, encoded with QFile::encodeName, which is the byte form
// RunShellFileOperation takes its source and target lists in.
QByteArray bytes(const TestDir& dir, const QString& name)
{
    return QFile::encodeName(dir.filePath(name));
}

// Sets the list's language for the life of a test and puts the old one back.
class ListLanguageScope
{
public:
    // The current global is saved before it is overwritten, and the destructor restores it even
    // when a failing QVERIFY returns early.
    explicit ListLanguageScope(TLanguage language) : m_old(ListLanguage)
    {
        ListLanguage = language;
    }
    ~ListLanguageScope() { ListLanguage = m_old; }
    // Copying is forbidden so that only one object restores the old language; a copy would restore
    // it a second time.
    ListLanguageScope(const ListLanguageScope&) = delete;
    ListLanguageScope& operator=(const ListLanguageScope&) = delete;

private:
    TLanguage m_old;
};

} // namespace

class TestOperationTexts : public QObject
{
    Q_OBJECT

private slots:
    void newKeysInFrenchAndEnglish_data();
    void newKeysInFrenchAndEnglish();
    void englishKeepsTheDialogsOwnWording();
    void otherLanguagesUseEnglish();
    void replaceQuestionInTheListLanguage_data();
    void replaceQuestionInTheListLanguage();
    void propertiesInTheListLanguage_data();
    void propertiesInTheListLanguage();
};

void TestOperationTexts::newKeysInFrenchAndEnglish_data()
{
    QTest::addColumn<VxKey>("key");
    // One row per key, from 73 through VxLastKey inclusive, tagged key-73, key-74 and so on.
    for (int key = 73; key <= int(VxLastKey); ++key)
        QTest::addRow("key-%d", key) << VxKey(key);
}

void TestOperationTexts::newKeysInFrenchAndEnglish()
{
    QFETCH(VxKey, key);
    const QString english = VxText(lnEnglish, key);
    const QString french = VxText(lnFrench, key);
    QVERIFY(!english.isEmpty());
    QVERIFY(!french.isEmpty());
    // A French text equal to the English one counts as untranslated, and the English text is
    // printed on failure.
    QVERIFY2(french != english, qPrintable(english));
    // A placeholder lost in translation would drop the name or the reason.
    for (const QString& mark : {QStringLiteral("%1"), QStringLiteral("%2")})
        QCOMPARE(french.contains(mark), english.contains(mark));
    // The counts of '&' must match, so the French keeps as many accelerator marks as the English:
    // "&Non" and "&No" each have one.
    QCOMPARE(french.count(u'&'), english.count(u'&'));
}

void TestOperationTexts::englishKeepsTheDialogsOwnWording()
{
    using Op = platform::FileOperationTexts;
    // A default-constructed Op holds the dialog's own wording, which the English texts from
    // VxFileOperationTexts must reproduce.
    const Op own;
    const Op english = VxFileOperationTexts(lnEnglish);
    // These member pointers let one loop compare each listed field; a field missing from this list
    // is not checked.
    const QString Op::*const opFields[] = {&Op::destinationsMismatch,
                                           &Op::movingLabel,
                                           &Op::copyingLabel,
                                           &Op::movingTitle,
                                           &Op::copyingTitle,
                                           &Op::cancel,
                                           &Op::insideSource,
                                           &Op::sameFile,
                                           &Op::fileExists,
                                           &Op::folderExists,
                                           &Op::unsupportedKind,
                                           &Op::changedMeanwhile,
                                           &Op::confirmDeleteTitle,
                                           &Op::deleteForGood,
                                           &Op::confirmDeleteOne,
                                           &Op::confirmDeleteMany,
                                           &Op::confirmReplaceTitle,
                                           &Op::confirmReplace,
                                           &Op::yes,
                                           &Op::yesToAll,
                                           &Op::no,
                                           &Op::skip,
                                           &Op::errorMoveTitle,
                                           &Op::errorCopyTitle,
                                           &Op::errorDeleteTitle,
                                           &Op::errorRenameTitle,
                                           &Op::cannotMove,
                                           &Op::cannotCopy,
                                           &Op::cannotDelete,
                                           &Op::cannotRename};
    for (const auto field : opFields)
        QCOMPARE(english.*field, own.*field);

    using Prop = platform::PropertiesTexts;
    const Prop ownProp;
    const Prop englishProp = VxPropertiesTexts(lnEnglish);
    const QString Prop::*const propFields[] = {
        &Prop::title,        &Prop::name,     &Prop::type,        &Prop::location,
        &Prop::size,         &Prop::modified, &Prop::permissions, &Prop::sizeBytes,
        &Prop::folderCounts, &Prop::counting};
    for (const auto field : propFields)
        QCOMPARE(englishProp.*field, ownProp.*field);
}

void TestOperationTexts::otherLanguagesUseEnglish()
{
    // German is expected to get the English text for this key, and lnSysDefault is expected to get
    // the platform default.
    QCOMPARE(VxText(lnGerman, VxKey::OpConfirmReplace), VxText(lnEnglish, VxKey::OpConfirmReplace));
    QCOMPARE(VxFileOperationTexts(lnSysDefault).confirmReplace,
             platform::FileOperationTexts().confirmReplace);
}

void TestOperationTexts::replaceQuestionInTheListLanguage_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("seen");
    // seen is the single dialog the answerer should record: its title and its text joined by a
    // bar.
    QTest::newRow("french") << lnFrench << QStringLiteral("&Non")
                            << QStringLiteral("Confirmer le remplacement du fichier|Ce dossier "
                                              "contient déjà un fichier nommé \"song.mp3\".\n\n"
                                              "Voulez-vous remplacer le fichier existant ?");
    QTest::newRow("english") << lnEnglish << QStringLiteral("&No")
                             << QStringLiteral("Confirm File Replace|This folder already contains "
                                               "a file named \"song.mp3\".\n\n"
                                               "Do you want to replace the existing file?");
    // An unset language (lnSysDefault) must give exactly the English wording.
    QTest::newRow("unset-is-english") << lnSysDefault << QStringLiteral("&No")
                                      << QStringLiteral("Confirm File Replace|This folder already "
                                                        "contains a file named \"song.mp3\".\n\n"
                                                        "Do you want to replace the existing "
                                                        "file?");
}

void TestOperationTexts::replaceQuestionInTheListLanguage()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, no);
    QFETCH(QString, seen);
    const ListLanguageScope scope(language);
    TestDir dir;
    // a and b both hold song.mp3 with different contents, so the operation meets an existing file
    // and has to ask whether to replace it.
    QVERIFY(dir.createFile(QStringLiteral("a/song.mp3"), "new"));
    QVERIFY(dir.createFile(QStringLiteral("b/song.mp3"), "old"));
    ModalAnswerer answerer;
    // Pressing the button by its worded text proves the buttons speak the language too.
    answerer.answer(no);
    // Because the answer is No, the call is expected to return false.
    QVERIFY(!RunShellFileOperation(2, QList<QByteArray>{bytes(dir, QStringLiteral("a/song.mp3"))},
                                   QList<QByteArray>{bytes(dir, QStringLiteral("b/song.mp3"))}));
    // Exactly one dialog may appear, and it must carry the expected wording.
    QCOMPARE(answerer.seen, QStringList{seen});
    QVERIFY(!answerer.unexpected);
    // The old contents survive only if the No answer kept the existing file.
    QCOMPARE(dir.read(QStringLiteral("b/song.mp3")), QByteArray("old"));
}

void TestOperationTexts::propertiesInTheListLanguage_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("size");
    QTest::newRow("french") << lnFrench << QStringLiteral("Propriétés de song.mp3")
                            << QStringLiteral("5 octets");
    QTest::newRow("english") << lnEnglish << QStringLiteral("song.mp3 Properties")
                             << QStringLiteral("5 bytes");
}

void TestOperationTexts::propertiesInTheListLanguage()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, title);
    QFETCH(QString, size);
    const ListLanguageScope scope(language);
    TestDir dir;
    QVERIFY(dir.createFile(QStringLiteral("song.mp3"), "music"));
    // The dialog is then looked up among the top-level widgets by object name and visibility, so
    // it has to be still open when this call returns.
    ShowShellProperties(dir.filePath(QStringLiteral("song.mp3")));
    QDialog* dialog = nullptr;
    // If several visible top-level widgets match, the last one in the list wins.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("PropertiesDialog") && top->isVisible())
            dialog = qobject_cast<QDialog*>(top);
    }
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), title);
    const auto* value = dialog->findChild<QLabel*>(QStringLiteral("SizeValue"));
    QVERIFY(value);
    // contains is used rather than equality, so the label may hold more than the count. "music" is
    // 5 bytes, which gives "5 bytes" in English and "5 octets" in French.
    QVERIFY2(value->text().contains(size), qPrintable(value->text()));
    // Closing the dialog keeps it from being found by a later row's search for a visible
    // PropertiesDialog.
    dialog->close();
}

QTEST_MAIN(TestOperationTexts)
#include "tst_operationtexts.moc"
