/*
 * Builds the properties dialog from one lstat of the path. The name and parent folder come from
 * the path's bytes; the type, size, time and permissions come from the stat result, and addRow
 * puts each one in a selectable label. For a folder, the size row first shows the counting text
 * while measure runs measureTree on a separate thread. When that thread finishes, the label named
 * SizeValue is looked up again and given the totals. The shared m_stop flag lets the destructor
 * stop a count that is still running.
 */
#include "platform/ui/PropertiesDialog.h"

#include "platform/DirEnum.h"
#include "platform/TreeSize.h"
#include "platform/TypeNames.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

#include <sys/stat.h>

namespace platform {

namespace {

QString permissionText(mode_t mode)
{
    QString text;
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) ? QLatin1Char(letters[bit]) : QLatin1Char('-');
    return text;
}

QString sizeText(const QString& pattern, qint64 bytes)
{
    const QLocale locale;
    // %1 gets the locale's unit form and %2 the exact count; in an English locale, 1536 gives
    // "1.50 KiB (1,536 bytes)".
    return pattern.arg(locale.formattedDataSize(bytes), locale.toString(bytes));
}

} // namespace

PropertiesDialog::PropertiesDialog(const QByteArray& path, QWidget* parent,
                                   const PropertiesTexts& texts)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    QByteArray clean = path;
    // Trailing slashes are dropped so "/a/b/" names b; a lone "/" is kept.
    while (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    const qsizetype slash = clean.lastIndexOf('/');
    const QString name = displayName(slash < 0 ? clean : clean.mid(slash + 1));
    const QString location =
        slash < 0 ? QString() : displayName(slash == 0 ? QByteArray("/") : clean.left(slash));
    struct stat st = {};
    // lstat describes a link itself rather than its target; when it fails, every row that depends
    // on stat stays empty.
    const bool found = ::lstat(clean.constData(), &st) == 0;
    const bool isDir = found && S_ISDIR(st.st_mode);
    setWindowTitle(texts.title.arg(name));

    QString size;
    if (found && isDir)
        size = texts.counting;
    else if (found)
        size = sizeText(texts.sizeBytes, qint64(st.st_size));
    // Seconds and nanoseconds are folded into milliseconds; when lstat failed, st stays zeroed and
    // this value is not shown.
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 +
                                                              st.st_mtim.tv_nsec / 1000000);

    auto* form = new QFormLayout;
    addRow(form, texts.name, "NameValue", name);
    addRow(form, texts.type, "TypeValue", found ? typeNameFor(name, isDir) : QString());
    addRow(form, texts.location, "LocationValue", location);
    addRow(form, texts.size, "SizeValue", size);
    addRow(form, texts.modified, "ModifiedValue",
           found ? QLocale().toString(modified, QLocale::ShortFormat) : QString());
    addRow(form, texts.permissions, "PermissionsValue",
           found ? permissionText(st.st_mode) : QString());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Started last, after the SizeValue label exists, because the finished handler looks it up by
    // name.
    if (found && isDir)
        measure(clean, texts);
}

PropertiesDialog::~PropertiesDialog()
{
    // This only raises the flag. The thread holds its own share of the flag, so it may run on
    // briefly after the dialog is gone.
    m_stop->store(true);
}

void PropertiesDialog::measure(const QByteArray& folder, const PropertiesTexts& texts)
{
    // Counting a big tree takes a while: it runs beside the dialog, which stays usable, and a
    // dialog closed first stops it.
    auto totals = std::make_shared<TreeTotals>();
    QThread* counter = QThread::create(
        [folder, totals, stop = m_stop] { *totals = measureTree(folder, stop.get()); });
    // With the dialog as context, the connection ends when the dialog is destroyed, and a count
    // that finishes later updates nothing.
    connect(counter, &QThread::finished, this, [this, totals, texts] {
        findChild<QLabel*>(QStringLiteral("SizeValue"))
            ->setText(sizeText(texts.sizeBytes, totals->bytes) +
                      texts.folderCounts.arg(totals->files).arg(totals->folders));
    });
    connect(counter, &QThread::finished, counter, &QObject::deleteLater);
    counter->start();
}

void PropertiesDialog::addRow(QFormLayout* form, const QString& caption, const char* objectName,
                              const QString& value)
{
    auto* label = new QLabel(value, this);
    label->setObjectName(QLatin1String(objectName));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, label);
}

} // namespace platform
