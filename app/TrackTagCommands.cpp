/*
 * Reads the track numbers of the listed files' tags on demand and hands them to the track list
 * model, which shows them in a column and can order the rows by them. Model resets, inserted rows
 * and row changes arm a zero-interval single-shot timer, so a burst of changes leads to one
 * readOrApply. readOrApply has readMissing start a scan of the rows whose name, size and time the
 * cache lacks; each batch fills the cache, and the scan's end calls readOrApply again, which
 * refreshes the model and applies a pending order. A progress dialog appears only if the scan
 * outlasts a delay; cancelling it stops the scan, drops the order and hides the column.
 */
#include "app/TrackTagCommands.h"

#include "app/MessageBoxes.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "core/TagTexts.h"
#include "core/Text.h"
#include "core/TrackOptionTexts.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

namespace {

// The program's own settings beside ORVENFR.cfg, whose three lines stay as they are.
constexpr char ShowColumnKey[] = "TrackList/TagTrackNumbers";

// A read of a few hundred files ends before anyone could read a progress bar.
constexpr int ProgressDelayMilliseconds = 400;

QSettings programSettings()
{
    return QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR"));
}

} // namespace

TrackTagCommands::TrackTagCommands(const Controls& controls, QObject* parent)
    : QObject(parent), m_controls(controls), m_rowsChanged(new QTimer(this)),
      m_progressDelay(new QTimer(this))
{
    TrackListModel* model = m_controls.model;
    // The model is given the cache by address, so tagsChanged only has to tell it to look again.
    model->setTrackTags(&m_cache);
    m_rowsChanged->setSingleShot(true);
    // Single shot at zero: every signal in one pass of the event loop restarts the same timer, so
    // one read follows the whole listing.
    m_rowsChanged->setInterval(0);
    connect(m_rowsChanged, &QTimer::timeout, this, &TrackTagCommands::readOrApply);
    m_progressDelay->setSingleShot(true);
    m_progressDelay->setInterval(ProgressDelayMilliseconds);
    connect(m_progressDelay, &QTimer::timeout, this, &TrackTagCommands::showProgress);

    connect(model, &QAbstractItemModel::modelReset, this, &TrackTagCommands::rowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TrackTagCommands::rowsChanged);
    // A folder change gives rows new sizes and times through the whole rows' data.
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        // A change whose top-left cell is past the first column starts no read.
        if (topLeft.column() == 0)
            rowsChanged();
    });
    // The Track column may only exist after restore, so its hidden state is applied again once it
    // is inserted.
    connect(model, &QAbstractItemModel::columnsInserted, this, &TrackTagCommands::applyShown);
    connect(m_controls.showColumn, &QAction::triggered, this, &TrackTagCommands::setShown);
    connect(m_controls.order, &QAction::triggered, this, &TrackTagCommands::orderByTags);
    connect(m_controls.view->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == TrackListModel::TagTrackColumn)
            orderByTags();
    });
    connect(&m_scan, &tags::TagScan::read, this, &TrackTagCommands::batchRead);
    connect(&m_scan, &tags::TagScan::progress, this, &TrackTagCommands::updateProgress);
    connect(&m_scan, &tags::TagScan::finished, this, &TrackTagCommands::readOrApply);
}

void TrackTagCommands::restore()
{
    m_controls.showColumn->setChecked(
        programSettings().value(QLatin1String(ShowColumnKey)).toBool());
    applyShown();
    rowsChanged();
}

void TrackTagCommands::applyLanguage()
{
    m_controls.showColumn->setText(tagtexts::entry(tagtexts::ViewItem));
    m_controls.order->setText(tagtexts::entry(tagtexts::OrderItem));
    if (m_progress) {
        m_progress->setCancelButtonText(tagtexts::entry(tagtexts::Cancel));
        updateProgress(m_progress->value(), m_progress->maximum());
    }
}

bool TrackTagCommands::isShown() const
{
    return m_controls.showColumn->isChecked();
}

void TrackTagCommands::setShown(bool shown)
{
    m_controls.showColumn->setChecked(shown);
    applyShown();
    // Shown, the column is filled in; hidden, a read for it alone stops.
    m_rowsChanged->start();
    QSettings settings = programSettings();
    // An unchanged value is neither written nor reported.
    if (settings.value(QLatin1String(ShowColumnKey)).toBool() == shown)
        return;
    settings.setValue(QLatin1String(ShowColumnKey), shown);
    settings.sync();
    // A write error is only known after sync.
    if (settings.status() != QSettings::NoError)
        messageboxes::showError(m_controls.window,
                                text::entry(text::OldNumberTexts, 1)
                                    .arg(QDir::toNativeSeparators(settings.fileName())));
}

void TrackTagCommands::applyShown()
{
    // Hiding a column the model does not have yet does nothing; columnsInserted applies it later.
    if (m_controls.model->columnCount() > TrackListModel::TagTrackColumn)
        m_controls.view->setColumnHidden(TrackListModel::TagTrackColumn, !isShown());
}

void TrackTagCommands::orderByTags()
{
    m_orderWanted = true;
    // Called directly, not through the timer: when every tag is cached, the order is applied at
    // once.
    readOrApply();
}

void TrackTagCommands::rowsChanged()
{
    if (isShown() || m_orderWanted)
        m_rowsChanged->start();
}

void TrackTagCommands::readOrApply()
{
    if (!isShown() && !m_orderWanted) {
        m_scan.cancel();
        hideProgress();
        return;
    }
    // A scan was started; its finished signal brings the call back here.
    if (readMissing())
        return;
    hideProgress();
    m_controls.model->tagsChanged();
    if (m_orderWanted)
        applyOrder();
}

bool TrackTagCommands::readMissing()
{
    const QByteArray folder = m_controls.commands->folder();
    // Another folder can hold files with the same name, size and time, so its entries are dropped.
    if (folder != m_cacheFolder) {
        m_cache.clear();
        m_cacheFolder = folder;
    }
    // What the rows no longer name goes: renamed files are read again under their new name.
    tags::TrackTagCache kept;
    QByteArrayList names;
    m_wanted.clear();
    // m_wanted and names keep the same order, which batchRead relies on: rows A (cached), B, C
    // give m_wanted [B, C], and a batch with first 1 and one tag stores it for C.
    for (const TrackRow& row : m_controls.model->rows()) {
        if (const tags::TrackTag* tag = m_cache.find(row.nameBytes, row.size, row.mtimeNsec)) {
            kept.insert(row.nameBytes, row.size, row.mtimeNsec, *tag);
            continue;
        }
        m_wanted.append({row.nameBytes, row.size, row.mtimeNsec});
        names.append(row.nameBytes);
    }
    m_cache = std::move(kept);
    // Nothing missing: a scan still running for earlier rows is stopped.
    if (names.isEmpty()) {
        m_scan.cancel();
        return false;
    }
    m_scan.start(folder, names);
    // A restarted scan neither resets a running delay nor opens a second dialog.
    if (!m_progress && !m_progressDelay->isActive())
        m_progressDelay->start();
    return true;
}

void TrackTagCommands::batchRead(int first, const QVector<tags::TrackTag>& tags)
{
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // `first` counts from the start of the names given to the scan, the same positions as in
        // m_wanted.
        const Wanted& wanted = m_wanted.at(first + i);
        m_cache.insert(wanted.name, wanted.size, wanted.mtimeNsec, tags.at(i));
    }
    m_controls.model->tagsChanged();
}

void TrackTagCommands::applyOrder()
{
    // Cleared first, so a later row change only reads and does not reorder again.
    m_orderWanted = false;
    const QVector<TrackRow>& rows = m_controls.model->rows();
    if (rows.isEmpty())
        return;
    std::vector<tags::TrackTag> rowTags;
    rowTags.reserve(size_t(rows.size()));
    for (const TrackRow& row : rows) {
        const tags::TrackTag* tag = m_cache.find(row.nameBytes, row.size, row.mtimeNsec);
        // A row with no cached tag sorts as an empty tag.
        rowTags.push_back(tag ? *tag : tags::TrackTag());
    }
    m_controls.model->reorderRows(tags::tagOrder(rowTags));
    m_controls.commands->setSortMarker(TrackListModel::TagTrackColumn);
    m_controls.commands->UpdatePreview();
}

void TrackTagCommands::showProgress()
{
    // The delay can run out after the scan has ended or while a dialog is already shown.
    if (!m_scan.isRunning() || m_progress)
        return;
    m_progress = new QProgressDialog(m_controls.window);
    m_progress->setObjectName(QStringLiteral("TagProgress"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Neither closed nor reset when the value reaches the maximum; only hideProgress takes it
    // away.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // The delay has already passed, so it shows at once.
    m_progress->setMinimumDuration(0);
    m_progress->setCancelButtonText(tagtexts::entry(tagtexts::Cancel));
    connect(m_progress, &QProgressDialog::canceled, this, &TrackTagCommands::cancelReading);
    m_progress->show();
    updateProgress(0, int(m_wanted.size()));
}

void TrackTagCommands::updateProgress(int done, int total)
{
    if (!m_progress)
        return;
    m_progress->setLabelText(tagtexts::entry(tagtexts::Reading).arg(done).arg(total));
    m_progress->setMaximum(total);
    // Last: a modal progress dialog lets events through here, the end of the read or a Cancel
    // click among them, either of which takes the dialog away.
    m_progress->setValue(done);
}

void TrackTagCommands::hideProgress()
{
    m_progressDelay->stop();
    if (!m_progress)
        return;
    // Disconnected first, so nothing the dialog emits while going away reaches cancelReading.
    m_progress->disconnect(this);
    m_progress->hide();
    // Deferred: this can run inside the dialog's own canceled signal.
    m_progress->deleteLater();
    m_progress = nullptr;
}

void TrackTagCommands::cancelReading()
{
    m_scan.cancel();
    m_orderWanted = false;
    hideProgress();
    // Its unread rows would pass for rows without a number.
    if (isShown())
        setShown(false);
}
