#include "app/DateColumnWidth.h"

#include "app/AfterFirstPaint.h"
#include "explorer/VxDateTimePattern.h"

#include <QAbstractItemView>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Everything the widest text depends on: Qt, the style, the font as asked for and as found (the
// header table of its file holds its version and checksum) and what the pattern writes. Empty
// when a text needs a character the font lacks: which font draws it is not known here.
QByteArray widestTextKey(const QAbstractItemView& view, const VxDateTimePattern& pattern)
{
    const QString texts = pattern.key();
    const QRawFont font = QRawFont::fromFont(view.font());
    if (!font.isValid())
        return QByteArray();
    for (const QChar c : texts) {
        if (c != u'\n' && !font.supportsCharacter(c))
            return QByteArray();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The first part names how the text was searched for: a search that changes changes it.
    for (const QString& part :
         {QStringLiteral("digit-wise 1"), QString::fromLatin1(qVersion()), view.style()->name(),
          view.font().key(), font.familyName(), font.styleName(), texts})
        hash.addData(part.toUtf8() + '\0');
    hash.addData(font.fontTable("head"));
    return hash.result().toHex();
}

// The key on the first line, the text on the second.
QString keptWidestText(const QByteArray& key)
{
    const QString name = dateColumnCacheFileName();
    // A folder or a pipe in its place is no cache.
    if (key.isEmpty() || !QFileInfo(name).isFile())
        return QString();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray content = file.read(4096);
    const qsizetype end = content.indexOf('\n');
    if (end < 0 || content.left(end) != key)
        return QString();
    return QString::fromUtf8(content.mid(end + 1));
}

// Nothing is lost when this fails: the next start searches again.
void keepWidestText(const QByteArray& key, const QString& text)
{
    const QString name = dateColumnCacheFileName();
    if (key.isEmpty() || !QDir().mkpath(QFileInfo(name).path()))
        return;
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(key + '\n' + text.toUtf8()) >= 0)
        file.commit();
}

} // namespace

QString dateColumnCacheFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/date-column");
}

int dateColumnWidth(const QAbstractItemView& view, const VxDateTimePattern& pattern, int minimum)
{
    // Measured as the item delegate sizes a cell: the style's margins around the text.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    const auto width = [&](const QString& text) {
        option.text = text;
        return view.style()
            ->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view)
            .width();
    };
    // The search compares hundreds of texts: their advances rank them as the style's layout
    // does, at a fraction of its cost; the widest is then measured as the cell measures it.
    const QFontMetrics metrics = view.fontMetrics();
    const auto advance = [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    };
    // A search's answer is kept between runs, as long as nothing it depends on changes.
    const QByteArray key = widestTextKey(view, pattern);
    const QString kept = keptWidestText(key);
    if (!kept.isEmpty())
        return qMax(minimum, width(kept));
    // Most patterns fit the layout's width by far: a bound from a few texts shows it, and the
    // search is left for those that may not. The cell adds the style's margins to the advance,
    // and a pixel where its layout rounds up what the advance rounds to the nearest.
    const QString sample = pattern.format(QDate(2026, 1, 10), QTime(0, 0));
    const int margins = width(sample) - advance(sample) + 1;
    if (pattern.widthBound(advance) + margins <= minimum)
        return minimum;
    const QString widest = pattern.widestText(advance);
    // Written once the window shows: the first frame waits for no file.
    new AfterFirstPaint(view.window(), [key, widest] { keepWidestText(key, widest); });
    return qMax(minimum, width(widest));
}
