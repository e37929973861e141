/*
 * Compiles a date and time pattern once into a list of steps, then writes each date by walking
 * those steps. compile() scans the pattern from left to right: it merges literal text into a
 * single Text step and turns each run of a letter into a field step, and "t" recurses into the
 * locale's time pattern. format() appends each step's digits, name or designator. widestText()
 * searches many dates for the text that measures widest by the caller's function; widthBound()
 * instead adds up each step's widest part. key() writes out the steps and every name list.
 */
#include "explorer/VxDateTimePattern.h"

#include <QSet>

namespace {

// "t" inside the runtime patterns would nest further; they hold none, so one level is all.
constexpr int MaxPatternDepth = 2;

// Only ASCII letters start tokens; compile() copies any other letter, accented or not Latin, as
// text.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QChar lowerAscii(QChar c)
{
    // Lowers only ASCII capitals, so "Mm" reads as one run of two and other characters stay as
    // they are.
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + (u'a' - u'A')) : c;
}

// The length of the run of the letter at i, ignoring the letter case.
int caselessRun(QStringView pattern, qsizetype i)
{
    // For example, in "ddMMyy" a run at 0 counts 2 and a run at 2 counts 2.
    const QChar letter = lowerAscii(pattern[i]);
    int count = 1;
    while (i + count < pattern.size() && lowerAscii(pattern[i + count]) == letter)
        ++count;
    return count;
}

bool startsAt(QStringView pattern, qsizetype i, QStringView text)
{
    // mid() stops at the end of the pattern, so a tail shorter than `text` never matches; "am/pm"
    // matches "AM/PM".
    return pattern.mid(i, text.size()).compare(text, Qt::CaseInsensitive) == 0;
}

// An hour token writes a 12-hour clock when an am/pm token follows before the next hour.
bool twelveHourFollows(QStringView pattern, qsizetype from)
{
    // The open quote character, or null: a quoted "h" or "AMPM" does not count. Example: "hh:nn
    // AMPM" gives true, "hh 'AMPM'" false, and the first h of "h:nn h AMPM" false.
    QChar quote;
    for (qsizetype i = from; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (startsAt(pattern, i, u"AM/PM") || startsAt(pattern, i, u"AMPM"))
            return true;
        else if (lowerAscii(c) == u'h')
            return false;
    }
    return false;
}

// The decimal digits of a value, left-padded with zeros to `width`.
void appendNumber(QString& out, int value, int width)
{
    // The minus sign comes before the zero padding, so -5 at width 2 writes "-05".
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    char16_t digits[12];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 12);
    // A value longer than `width` is never cut: 2026 at width 2 stays "2026".
    for (int pad = count; pad < width; ++pad)
        out += u'0';
    while (count > 0)
        out += QChar(digits[--count]);
}

void appendName(QString& out, const QStringList& names, int index)
{
    // An index out of range appends nothing, as with the -1 that the dayOfWeek() of an invalid
    // date gives.
    if (index >= 0 && index < names.size())
        out += names.at(index);
}

} // namespace

// The name lists are copied because format() needs them later; the separators, designators and
// time patterns are written into the steps by compile().
VxDateTimePattern::VxDateTimePattern(const QString& pattern, const VxFormatSettings& settings)
    : m_shortDayNames(settings.shortDayNames), m_longDayNames(settings.longDayNames),
      m_shortMonthNames(settings.shortMonthNames), m_longMonthNames(settings.longMonthNames)
{
    compile(pattern, settings, 0);
}

void VxDateTimePattern::addText(const QString& text)
{
    if (text.isEmpty())
        return;
    // Adjacent text merges into one step: in "hh 'h' nn" the space, the "h" and the space become a
    // single Text step.
    if (!m_steps.empty() && m_steps.back().kind == Kind::Text)
        m_steps.back().text += text;
    else
        m_steps.push_back({Kind::Text, 1, false, text, QString()});
    m_sizeHint += text.size();
}

void VxDateTimePattern::addStep(Kind kind, int width, bool twelveHour)
{
    // The width is clamped to 1 to 4 after the kind is chosen from the full count, so "dddddd" is
    // still a long day name.
    m_steps.push_back({kind, quint8(qBound(1, width, 4)), twelveHour, QString(), QString()});
    m_sizeHint += 10;
}

void VxDateTimePattern::compile(QStringView pattern, const VxFormatSettings& settings, int depth)
{
    // A minute needs an "h" as the last token; text does not reset it, so in "hh:mm" the ":" keeps
    // it and "mm" writes minutes, while in "yy mm" the "mm" writes the month.
    QChar lastToken;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            qsizetype end = pattern.indexOf(c, i + 1);
            // A quote with no closing one takes the rest of the pattern as text; i then passes the
            // end and the loop stops.
            if (end < 0)
                end = pattern.size();
            addText(pattern.mid(i + 1, end - i - 1).toString());
            i = end + 1;
            continue;
        }
        // Checked before the letter runs, so the "a" and "m" inside "AM/PM" are not read as
        // tokens; the first two letters serve before noon and the last two after.
        if (startsAt(pattern, i, u"AM/PM")) {
            // The letters as written: "am/pm" gives am or pm, "AM/PM" AM or PM.
            m_steps.push_back({Kind::AmPm, 2, false, pattern.mid(i, 2).toString(),
                               pattern.mid(i + 3, 2).toString()});
            m_sizeHint += 2;
            lastToken = u'a';
            i += 5;
            continue;
        }
        if (startsAt(pattern, i, u"AMPM")) {
            m_steps.push_back({Kind::AmPm, 2, false, settings.amDesignator, settings.pmDesignator});
            m_sizeHint += settings.pmDesignator.size();
            lastToken = u'a';
            i += 4;
            continue;
        }
        // "/" and ":" become the locale's separators; in "dd.mm.yyyy" the dots are copied as they
        // stand.
        if (!isAsciiLetter(c)) {
            if (c == u'/')
                addText(settings.dateSeparator);
            else if (c == u':')
                addText(settings.timeSeparator);
            else
                addText(QString(c));
            ++i;
            continue;
        }
        const int count = caselessRun(pattern, i);
        QChar token = lowerAscii(c);
        if (token == u'm' && lastToken == u'h')
            token = u'n';
        // An unknown letter also becomes the last token: in "hh x mm" the "x" breaks the link, and
        // "mm" writes the month.
        lastToken = token;
        i += count;
        switch (token.unicode()) {
        case u'd':
            // "d" and "dd" write the day number at width 1 or 2; "ddd" gives the short name and
            // four or more the long name.
            addStep(count <= 2   ? Kind::Day
                    : count == 3 ? Kind::ShortDayName
                                 : Kind::LongDayName,
                    count);
            break;
        case u'm':
            addStep(count <= 2   ? Kind::Month
                    : count == 3 ? Kind::ShortMonthName
                                 : Kind::LongMonthName,
                    count);
            break;
        case u'y':
            // "y" and "yy" write two digits; three or more write four.
            addStep(Kind::Year, count <= 2 ? 2 : 4);
            break;
        case u'h':
            // The 12-hour search starts after this run, at the next character.
            addStep(Kind::Hour, qMin(count, 2), twelveHourFollows(pattern, i));
            break;
        case u'n':
            addStep(Kind::Minute, qMin(count, 2));
            break;
        case u's':
            addStep(Kind::Second, qMin(count, 2));
            break;
        case u't':
            // The steps of the locale's time pattern are inserted here in line; the depth limit
            // stops a time pattern that holds "t" from recursing without end.
            if (depth < MaxPatternDepth)
                compile(count == 1 ? settings.shortTimePattern() : settings.longTimePattern(),
                        settings, depth + 1);
            break;
        default:
            // An unknown run is copied with its letters as written, for example "QQ".
            addText(pattern.mid(i - count, count).toString());
            break;
        }
    }
}

QString VxDateTimePattern::format(const QDate& date, const QTime& time) const
{
    QString out;
    out.reserve(m_sizeHint);
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Kind::Text:
            out += step.text;
            break;
        case Kind::Day:
            appendNumber(out, date.day(), step.width);
            break;
        case Kind::ShortDayName:
            // dayOfWeek() is 1 for Monday to 7 for Sunday, so entry 0 of each day name list is
            // Monday.
            appendName(out, m_shortDayNames, date.dayOfWeek() - 1);
            break;
        case Kind::LongDayName:
            appendName(out, m_longDayNames, date.dayOfWeek() - 1);
            break;
        case Kind::Month:
            appendNumber(out, date.month(), step.width);
            break;
        case Kind::ShortMonthName:
            appendName(out, m_shortMonthNames, date.month() - 1);
            break;
        case Kind::LongMonthName:
            appendName(out, m_longMonthNames, date.month() - 1);
            break;
        case Kind::Year:
            // A width of 2 keeps the last two digits: 2005 writes "05".
            appendNumber(out, step.width == 2 ? date.year() % 100 : date.year(), step.width);
            break;
        case Kind::Hour: {
            int hour = time.hour();
            if (step.twelveHour) {
                // 0 becomes 12, 13 to 23 become 1 to 11, and 12 stays 12.
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            appendNumber(out, hour, step.width);
            break;
        }
        case Kind::Minute:
            appendNumber(out, time.minute(), step.width);
            break;
        case Kind::Second:
            appendNumber(out, time.second(), step.width);
            break;
        case Kind::AmPm:
            out += time.hour() < 12 ? step.text : step.other;
            break;
        }
    }
    return out;
}

QString VxDateTimePattern::widestText(const std::function<int(const QString&)>& width) const
{
    // The search starts on day 10 at midnight; each later loop varies one part while the winners
    // of the earlier loops are held.
    QDate widestDate(2026, 1, 10);
    QTime widestTime(0, 0, 0);
    QString widest = format(widestDate, widestTime);
    int widestWidth = width(widest);
    // A pattern without some field repeats texts (all 60 seconds of "hh:mm"): each is
    // measured once.
    QSet<QString> measured{widest};
    const auto consider = [&](const QDate& date, const QTime& time) {
        const QString text = format(date, time);
        if (measured.contains(text))
            return;
        measured.insert(text);
        const int textWidth = width(text);
        // Only a strictly wider text wins, so on a tie the earlier text stays.
        if (textWidth > widestWidth) {
            widest = text;
            widestWidth = textWidth;
            widestDate = date;
            widestTime = time;
        }
    };
    // Every month, then days 10 to 28 of the widest: they meet every day name with a two-digit
    // day, and no month lacks them.
    for (int month = 1; month <= 12; ++month)
        consider(QDate(2026, month, widestDate.day()), widestTime);
    const int month = widestDate.month();
    // The 19 days from 10 to 28 cover all seven weekdays with two-digit days, and even February
    // has day 28.
    for (int day = 10; day <= 28; ++day)
        consider(QDate(2026, month, day), widestTime);
    // Years from 1970 to 2099: the tens of each century with the units held, then the units.
    const auto considerYear = [&](int year) {
        if (year >= 1970 && year < 2100)
            consider(QDate(year, month, widestDate.day()), widestTime);
    };
    // With a held year of 2026 this tries 1976, 1986, 1996 and 2006 to 2096, and skips 1906 to
    // 1966; the units pass then tries the ten years of the winning decade.
    for (const int century : {1900, 2000}) {
        for (int tens = 0; tens < 10; ++tens)
            considerYear(century + tens * 10 + widestDate.year() % 10);
    }
    for (int units = 0; units < 10; ++units)
        considerYear(widestDate.year() / 10 * 10 + units);
    for (int hour = 0; hour < 24; ++hour)
        consider(widestDate, QTime(hour, widestTime.minute(), widestTime.second()));
    // Minutes and seconds a digit at a time too: the units, then the tens.
    for (const int step : {1, 10}) {
        // This clears one digit of the minute: for 47 at step 1 the held value is 40 and 40 to 49
        // are tried; at step 10 it is 7, and 7, 17 and so on to 57 are tried.
        const int held = widestTime.minute() - widestTime.minute() / step % 10 * step;
        for (int digit = 0; digit < (step == 1 ? 10 : 6); ++digit)
            consider(widestDate,
                     QTime(widestTime.hour(), held + digit * step, widestTime.second()));
    }
    for (const int step : {1, 10}) {
        const int held = widestTime.second() - widestTime.second() / step % 10 * step;
        for (int digit = 0; digit < (step == 1 ? 10 : 6); ++digit)
            consider(widestDate,
                     QTime(widestTime.hour(), widestTime.minute(), held + digit * step));
    }
    return widest;
}

int VxDateTimePattern::widthBound(const std::function<int(const QString&)>& width) const
{
    // Ten of a digit, so that a number's bound does not add up the rounding of each digit.
    int tenDigits = -1;
    // The widest run of ten equal digits is measured once, on first use; (count * tenDigits + 9) /
    // 10 rounds up, so tenDigits 75 and count 2 give 15.
    const auto digits = [&](int count) {
        if (tenDigits < 0) {
            for (char16_t digit = u'0'; digit <= u'9'; ++digit)
                tenDigits = qMax(tenDigits, width(QString(10, QChar(digit))));
        }
        return (count * tenDigits + 9) / 10;
    };
    const auto widestName = [&width](const QStringList& names) {
        int widest = 0;
        for (const QString& name : names)
            widest = qMax(widest, width(name));
        return widest;
    };
    int bound = 0;
    for (const Step& step : m_steps) {
        // One unit for each step, for the rounding and kerning where the parts meet.
        bound += 1;
        switch (step.kind) {
        case Kind::Text:
            bound += width(step.text);
            break;
        case Kind::Day:
        case Kind::Month:
        case Kind::Hour:
        case Kind::Minute:
        case Kind::Second:
            // Two digits even at width 1, because a day, month, hour, minute or second can always
            // reach two.
            bound += digits(2);
            break;
        case Kind::Year:
            bound += digits(step.width);
            break;
        case Kind::ShortDayName:
            bound += widestName(m_shortDayNames);
            break;
        case Kind::LongDayName:
            bound += widestName(m_longDayNames);
            break;
        case Kind::ShortMonthName:
            bound += widestName(m_shortMonthNames);
            break;
        case Kind::LongMonthName:
            bound += widestName(m_longMonthNames);
            break;
        case Kind::AmPm:
            // AM/PM steps write either text, so the wider of the two counts.
            bound += qMax(width(step.text), width(step.other));
            break;
        }
    }
    return bound;
}

QString VxDateTimePattern::key() const
{
    QString key;
    for (const Step& step : m_steps) {
        // Each field is ended by a space or newline, so different steps cannot run together into
        // the same key.
        key += QString::number(int(step.kind)) + u' ' + QString::number(step.width) +
               (step.twelveHour ? u'h' : u' ') + u'\n' + step.text + u'\n' + step.other + u'\n';
    }
    // The names are included even when no step uses them, so two locales with different names give
    // different keys.
    for (const QStringList* names :
         {&m_shortDayNames, &m_longDayNames, &m_shortMonthNames, &m_longMonthNames})
        key += names->join(u'\n') + u'\n';
    return key;
}
