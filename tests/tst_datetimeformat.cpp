/*
 * Checks the date and time pattern code against fixed expected texts and against brute force. The
 * tests cover the fixed date formats under different separators, the letters, quoting and 12-hour
 * rules of the pattern language, time patterns built from settings, settings read from Qt locales,
 * and the short date against QLocale's own output. Most slots are data-driven; english() and
 * withSeparators() build en_US settings for them. The last test measures texts with random
 * per-character widths, checking widthBound and widestText against every date from 1970 to 2099
 * and every second of a day. It logs its seed so a failure can be repeated.
 */
#include "explorer/VxDateTimeFormat.h"
#include "explorer/VxDateTimePattern.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

// Lets the format enums be used as test data columns.
Q_DECLARE_METATYPE(TDtFormat)
Q_DECLARE_METATYPE(TTmFormat)

namespace {

VxFormatSettings english()
{
    return VxFormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Copies en_US settings and replaces only the two separators.
VxFormatSettings withSeparators(const QString& date, const QString& time)
{
    VxFormatSettings settings = english();
    settings.dateSeparator = date;
    settings.timeSeparator = time;
    return settings;
}

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

class TestDateTimeFormat : public QObject
{
    Q_OBJECT

private slots:
    void datePatterns_data();
    void datePatterns();
    void patternLanguage_data();
    void patternLanguage();
    void timePatterns_data();
    void timePatterns();
    void fromLocale_data();
    void fromLocale();
    void shortDateMatchesTheLocale_data();
    void shortDateMatchesTheLocale();
    void widestText_data();
    void widestText();
    void boundAndWidestAgainstEveryText_data();
    void boundAndWidestAgainstEveryText();
};

// Every row formats 31 Dec 2003 08:00. The DE and IT formats keep their own separators whatever
// the settings say. MMddyyyy and ddMMyyyy take the settings' separator. yyyyMMdd and yyMMdd write
// dashes even when given "." or "/". Customize follows the en_US short date.
void TestDateTimeFormat::datePatterns_data()
{
    QTest::addColumn<TDtFormat>("format");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("DE-keeps-dots-under-slash") << df_ddMMyy_DE << u"/"_qs << u"31.12.03"_qs;
    QTest::newRow("DE-keeps-dots-under-dash") << df_ddMMyy_DE << u"-"_qs << u"31.12.03"_qs;
    QTest::newRow("IT-keeps-dashes") << df_ddMMyy_IT << u"."_qs << u"31-12-03"_qs;
    QTest::newRow("MMddyyyy-takes-locale-dot") << df_MMddyyyy << u"."_qs << u"12.31.2003"_qs;
    QTest::newRow("MMddyy") << df_MMddyy << u"/"_qs << u"12/31/03"_qs;
    QTest::newRow("ddMMyyyy-takes-locale-dot") << df_ddMMyyyy << u"."_qs << u"31.12.2003"_qs;
    QTest::newRow("GB") << df_ddMMyy_GB << u"/"_qs << u"31/12/03"_qs;
    QTest::newRow("yyyyMMdd") << df_yyyyMMdd << u"."_qs << u"2003-12-31"_qs;
    QTest::newRow("yyMMdd") << df_yyMMdd << u"/"_qs << u"03-12-31"_qs;
    QTest::newRow("customize-is-locale-short-date") << df_Customize << u"/"_qs << u"12/31/03"_qs;
}

void TestDateTimeFormat::datePatterns()
{
    QFETCH(TDtFormat, format);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    const VxFormatSettings settings = withSeparators(separator, u":"_qs);
    QCOMPARE(FormatDateTimePattern(DatePatternText(format, settings), at(2003, 12, 31, 8, 0, 0),
                                   settings),
             expected);
}

// Rows pin down the pattern rules. An hour becomes 12-hour only when an AM/PM or AMPM follows it
// before the next hour letter, and quoted text does not count. An m right after an hour, even past
// quoted text, is minutes; otherwise it is the month. Letters ignore case, but AM/PM keeps the
// case it is written in. y writes two digits and yyy four. t and tt write the locale's short and
// long time. An unterminated quote copies the rest of the pattern.
void TestDateTimeFormat::patternLanguage_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("expected");
    const QDateTime afternoon = at(2003, 12, 31, 13, 7, 9);
    const QDateTime midnight = at(2003, 12, 31, 0, 5, 0);
    const QDateTime noon = at(2003, 12, 31, 12, 0, 0);
    const QDateTime early = at(2004, 1, 5, 8, 4, 3);

    QTest::newRow("12h/midnight-is-12") << u"h:nn AM/PM"_qs << midnight << u"12:05 AM"_qs;
    QTest::newRow("12h/13-is-1") << u"hh:nn am/pm"_qs << afternoon << u"01:07 pm"_qs;
    QTest::newRow("12h/noon-is-12-pm") << u"h:nn AM/PM"_qs << noon << u"12:00 PM"_qs;
    QTest::newRow("12h/written-case") << u"h Am/pM"_qs << afternoon << u"1 pM"_qs;
    QTest::newRow("12h/designator") << u"h:nn AMPM"_qs << afternoon << u"1:07 PM"_qs;
    QTest::newRow("12h/designator-first") << u"AMPM h"_qs << afternoon << u"PM 13"_qs;
    // Worked example: in "hh hh AM/PM" at 13:07, only the second hh is followed by the designator,
    // so the output is "13 01 PM".
    QTest::newRow("12h/only-up-to-next-hour") << u"hh hh AM/PM"_qs << afternoon << u"13 01 PM"_qs;
    QTest::newRow("12h/quoted-ampm-does-not-count")
        << u"hh 'AM/PM'"_qs << afternoon << u"13 AM/PM"_qs;
    QTest::newRow("24h/without-ampm") << u"hh:nn:ss"_qs << afternoon << u"13:07:09"_qs;
    QTest::newRow("h-without-leading-zero") << u"h:n:s"_qs << early << u"8:4:3"_qs;
    QTest::newRow("m-after-h-is-minutes") << u"hh:mm"_qs << afternoon << u"13:07"_qs;
    QTest::newRow("m-after-h-past-quotes") << u"h\"h\"m"_qs << afternoon << u"13h7"_qs;
    QTest::newRow("m-after-other-letter-is-month") << u"h x mm"_qs << afternoon << u"13 x 12"_qs;
    QTest::newRow("m-without-hour-is-month") << u"m/mm"_qs << early << u"1/01"_qs;
    QTest::newRow("d-without-leading-zero") << u"d/dd"_qs << early << u"5/05"_qs;
    QTest::newRow("short-day-name") << u"ddd"_qs << afternoon << u"Wed"_qs;
    QTest::newRow("long-day-name") << u"dddd"_qs << afternoon << u"Wednesday"_qs;
    QTest::newRow("short-month-name") << u"d mmm"_qs << afternoon << u"31 Dec"_qs;
    QTest::newRow("long-month-name") << u"mmmm"_qs << afternoon << u"December"_qs;
    QTest::newRow("y-is-two-digits") << u"y"_qs << early << u"04"_qs;
    QTest::newRow("yyy-is-four-digits") << u"yyy"_qs << early << u"2004"_qs;
    QTest::newRow("letters-ignore-case")
        << u"DD/MM/YYYY HH:MM"_qs << afternoon << u"31/12/2003 13:07"_qs;
    QTest::newRow("quoted-text-single") << u"'dd at' dd"_qs << afternoon << u"dd at 31"_qs;
    QTest::newRow("quoted-text-double") << u"\"h:m\" h"_qs << afternoon << u"h:m 13"_qs;
    QTest::newRow("unterminated-quote") << u"d 'rest"_qs << afternoon << u"31 rest"_qs;
    QTest::newRow("t-is-short-time") << u"t"_qs << afternoon << u"1:07 PM"_qs;
    QTest::newRow("tt-is-long-time") << u"tt"_qs << afternoon << u"1:07:09 PM"_qs;
    QTest::newRow("other-characters-copied") << u"d.x,é-z"_qs << afternoon << u"31.x,é-z"_qs;
}

void TestDateTimeFormat::patternLanguage()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, local);
    QFETCH(QString, expected);
    QCOMPARE(FormatDateTimePattern(pattern, local, english()), expected);
}

// Customize keeps the locale time pattern up to its first 't' and always appends " AM/PM".
// "hh:mm:ss tt" therefore gives "hh:mm:ss " plus " AM/PM", with two spaces, and a pattern starting
// with tt leaves only " AM/PM". Short and long build h or hh from hourLeadingZero, then add AMPM
// before or after the time when twelveHourClock is set, according to designatorFirst.
void TestDateTimeFormat::timePatterns_data()
{
    QTest::addColumn<TTmFormat>("format");
    QTest::addColumn<QString>("timePattern");
    QTest::addColumn<bool>("leadingZero");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<bool>("designatorFirst");
    QTest::addColumn<QString>("expected");
    QTest::newRow("customize/cut-before-t")
        << tfCustomize << u"hh:mm:ss tt"_qs << true << true << false << u"hh:mm:ss  AM/PM"_qs;
    QTest::newRow("customize/24h-still-gets-ampm")
        << tfCustomize << u"HH:mm:ss"_qs << true << false << false << u"HH:mm:ss AM/PM"_qs;
    QTest::newRow("customize/designator-first")
        << tfCustomize << u"tt h:mm:ss"_qs << false << true << true << u" AM/PM"_qs;
    QTest::newRow("short/24h-leading-zero")
        << tfShortFormat << u"HH:mm:ss"_qs << true << false << false << u"hh:mm"_qs;
    QTest::newRow("short/12h-suffix")
        << tfShortFormat << u"h:mm:ss tt"_qs << false << true << false << u"h:mm AMPM"_qs;
    QTest::newRow("long/12h-prefix")
        << tfLongFormat << u"tt h:mm:ss"_qs << false << true << true << u"AMPM h:mm:ss"_qs;
    QTest::newRow("long/24h") << tfLongFormat << u"H:mm:ss"_qs << false << false << false
                              << u"h:mm:ss"_qs;
}

void TestDateTimeFormat::timePatterns()
{
    QFETCH(TTmFormat, format);
    QFETCH(QString, timePattern);
    QFETCH(bool, leadingZero);
    QFETCH(bool, twelveHour);
    QFETCH(bool, designatorFirst);
    QFETCH(QString, expected);
    // The settings are default-constructed, and only the four fields that TimePatternText is
    // tested on are set.
    VxFormatSettings settings;
    settings.timePattern = timePattern;
    settings.hourLeadingZero = leadingZero;
    settings.twelveHourClock = twelveHour;
    settings.designatorFirst = designatorFirst;
    QCOMPARE(TimePatternText(format, settings), expected);
}

void TestDateTimeFormat::fromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("dateSeparator");
    QTest::addColumn<QString>("timeSeparator");
    QTest::addColumn<QString>("timePattern");
    QTest::addColumn<bool>("leadingZero");
    QTest::addColumn<bool>("twelveHour");
    QTest::addColumn<bool>("designatorFirst");
    QTest::addColumn<QString>("shortTime");
    // Rows cover a dot time separator (fi_FI), a zone part in the locale pattern (es_ES, zh_CN)
    // and a designator placed first (ko_KR). shortTimePattern is derived from the other fields, as
    // the expected "hh:mm" or "AMPM h:mm" shows.
    QTest::newRow("en_US") << u"en_US"_qs << u"/"_qs << u":"_qs << u"h:mm:ss tt"_qs << false << true
                           << false << u"h:mm AMPM"_qs;
    QTest::newRow("de_DE") << u"de_DE"_qs << u"."_qs << u":"_qs << u"HH:mm:ss"_qs << true << false
                           << false << u"hh:mm"_qs;
    QTest::newRow("fi_FI-dot-time") << u"fi_FI"_qs << u"."_qs << u"."_qs << u"H.mm.ss"_qs << false
                                    << false << false << u"h:mm"_qs;
    QTest::newRow("es_ES-zone-in-parentheses") << u"es_ES"_qs << u"/"_qs << u":"_qs << u"H:mm:ss"_qs
                                               << false << false << false << u"h:mm"_qs;
    QTest::newRow("zh_CN-zone-first") << u"zh_CN"_qs << u"/"_qs << u":"_qs << u"HH:mm:ss"_qs << true
                                      << false << false << u"hh:mm"_qs;
    QTest::newRow("ko_KR-designator-first")
        << u"ko_KR"_qs << u"."_qs << u":"_qs << u"tt h시 m분 s초"_qs << false << true << true
        << u"AMPM h:mm"_qs;
}

void TestDateTimeFormat::fromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, dateSeparator);
    QFETCH(QString, timeSeparator);
    QFETCH(QString, timePattern);
    QFETCH(bool, leadingZero);
    QFETCH(bool, twelveHour);
    QFETCH(bool, designatorFirst);
    QFETCH(QString, shortTime);
    const VxFormatSettings settings = VxFormatSettings::fromLocale(QLocale(locale));
    QCOMPARE(settings.dateSeparator, dateSeparator);
    QCOMPARE(settings.timeSeparator, timeSeparator);
    QCOMPARE(settings.timePattern, timePattern);
    QCOMPARE(settings.hourLeadingZero, leadingZero);
    QCOMPARE(settings.twelveHourClock, twelveHour);
    QCOMPARE(settings.designatorFirst, designatorFirst);
    QCOMPARE(settings.shortTimePattern(), shortTime);
}

void TestDateTimeFormat::shortDateMatchesTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ko_KR", "hu_HU", "bg_BG",
                             "sv_SE", "nl_NL", "es_ES", "sk_SK", "zh_TW"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The converted short date pattern writes what the locale itself writes, quoted words
// included (for locales that write Latin digits, as the pattern language always does).
void TestDateTimeFormat::shortDateMatchesTheLocale()
{
    QFETCH(QString, locale);
    const QLocale qtLocale(locale);
    const VxFormatSettings settings = VxFormatSettings::fromLocale(qtLocale);
    // One date has a two-digit day and month and the other single digits, so both zero-padding
    // cases are compared with QLocale's output.
    for (const QDate& date : {QDate(2003, 12, 31), QDate(2004, 1, 5)}) {
        QCOMPARE(FormatDateTimePattern(DatePatternText(df_Customize, settings),
                                       QDateTime(date, QTime(13, 7)), settings),
                 qtLocale.toString(date, QLocale::ShortFormat));
    }
}

void TestDateTimeFormat::widestText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("widest");
    QTest::newRow("long day and month names, two-digit day")
        << QStringLiteral("dddd d mmmm") << QStringLiteral("Wednesday 16 September");
    QTest::newRow("a wide letter in a short month, two-digit hour")
        << QStringLiteral("mmm d, h:nn") << QStringLiteral("Mar 10, 10:00");
    QTest::newRow("12-hour clock") << QStringLiteral("h:nn AM/PM") << QStringLiteral("12:00 AM");
}

// Widths by a measure where "M" is three times as wide as any other character.
void TestDateTimeFormat::widestText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, widest);
    // Worked example: "Mar" measures 3 + 2 = 5, since each M adds 2 to its length.
    const auto width = [](const QString& text) { return int(text.size() + 2 * text.count(u'M')); };
    QCOMPARE(VxDateTimePattern(pattern, english()).widestText(width), widest);
}

void TestDateTimeFormat::boundAndWidestAgainstEveryText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("locale");
    // Without names the parts are independent and the search finds the widest text itself.
    QTest::addColumn<bool>("searchExact");
    QTest::newRow("numeric, 24-hour") << u"dd/mm/yyyy hh:nn"_qs << u"de_DE"_qs << true;
    QTest::newRow("numeric, 12-hour, two-digit year")
        << u"m/d/yy h:nn:ss AM/PM"_qs << u"en_US"_qs << true;
    QTest::newRow("locale designator") << u"d/m/yyyy h:nn AMPM"_qs << u"en_US"_qs << true;
    QTest::newRow("long names") << u"dddd d mmmm yyyy hh:nn"_qs << u"fr_FR"_qs << false;
    QTest::newRow("short names, short time") << u"ddd, mmm d yyyy t"_qs << u"en_US"_qs << false;
}

// By a measure that adds up a random width for each character, the widest of every text the
// pattern writes from 1970 to 2099 is the widest date at one time plus the widest time on one
// date, less what they share: the bound is never below it, and the search never above it.
void TestDateTimeFormat::boundAndWidestAgainstEveryText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, locale);
    QFETCH(bool, searchExact);
    // The seed is printed and repeated in each failure message, so a failing run can be replayed
    // with the same widths.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);
    // One width for every UTF-16 unit value, from 1 to 20 (bounded() excludes its upper end).
    QList<int> widths(0x10000);
    for (int& width : widths)
        width = random.bounded(1, 21);
    const auto width = [&widths](const QString& text) {
        int sum = 0;
        for (const QChar c : text)
            sum += widths[c.unicode()];
        return sum;
    };
    const VxDateTimePattern compiled(pattern, VxFormatSettings::fromLocale(QLocale(locale)));
    // someDate falls on day 10, inside the searched range, and someTime is midnight. Both are held
    // fixed while the other half varies.
    const QDate someDate(2026, 1, 10);
    const QTime someTime(0, 0);
    // The search looks at days 10 to 28, where every month has every day name.
    int widestDate = 0;
    int widestSearchedDate = 0;
    // Every day from 1970-01-01 to 2099-12-31 is formatted at midnight. The widest over all days
    // and the widest over days 10 to 28 are both kept.
    for (QDate date(1970, 1, 1); date.year() < 2100; date = date.addDays(1)) {
        const int dateWidth = width(compiled.format(date, someTime));
        widestDate = qMax(widestDate, dateWidth);
        if (date.day() >= 10 && date.day() <= 28)
            widestSearchedDate = qMax(widestSearchedDate, dateWidth);
    }
    int widestTime = 0;
    for (int second = 0; second < 24 * 3600; ++second)
        widestTime =
            qMax(widestTime, width(compiled.format(someDate, QTime(0, 0).addSecs(second))));
    // The text at someDate and someTime is counted in both maxima, so its width is subtracted
    // once. What remains is the widest date part plus the widest time part.
    const int shared = width(compiled.format(someDate, someTime));
    const int widest = widestDate + widestTime - shared;
    const int widestSearched = widestSearchedDate + widestTime - shared;

    // widthBound may overshoot but never fall short of the true maximum. widestText never exceeds
    // the searched maximum, and equals it for rows without names.
    QVERIFY2(compiled.widthBound(width) >= widest, qPrintable(QString::number(seed)));
    const int found = width(compiled.widestText(width));
    QVERIFY2(found <= widestSearched, qPrintable(QString::number(seed)));
    if (searchExact)
        QCOMPARE(found, widestSearched);
}

QTEST_GUILESS_MAIN(TestDateTimeFormat)
#include "tst_datetimeformat.moc"
