/*
 * Keeps the window title, the status bar's path and count labels, and a centred label over an
 * empty track list in step with the listed folder and the track model. Every setter and each
 * relevant model signal ends in update(), which rebuilds all three texts from the stored folder,
 * read error and listing flag and the model's rows. The empty label lives on the list's viewport,
 * so the event filter resizes it with the viewport, inset by 8 pixels on each side.
 */
#include "app/FolderStatus.h"

#include "app/TrackListModel.h"
#include "core/WhereTexts.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeView>

namespace {

// Column 0 shows the caption, then the row's sub-items.
constexpr int SizeColumn = TrackRow::SizeText + 1;

} // namespace

FolderStatus::FolderStatus(QMainWindow* window, QTreeView* trackView, TrackListModel* model)
    : QObject(window), m_window(window), m_view(trackView), m_model(model),
      m_pathLabel(new QLabel(window)), m_countLabel(new QLabel(window)),
      m_emptyLabel(new QLabel(trackView->viewport()))
{
    m_pathLabel->setObjectName(QStringLiteral("FolderPathLabel"));
    m_pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_countLabel->setObjectName(QStringLiteral("TrackCountLabel"));
    window->statusBar()->addWidget(m_pathLabel, 1);
    window->statusBar()->addPermanentWidget(m_countLabel);

    m_emptyLabel->setObjectName(QStringLiteral("EmptyListLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setEnabled(false);
    // Drops and clicks reach the list under it.
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel->hide();
    trackView->viewport()->installEventFilter(this);

    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &FolderStatus::update);
    connect(model, &QAbstractItemModel::modelReset, this, &FolderStatus::update);
    // The count and the size stay while only previews change (each folder change shows some).
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Only a change whose column range covers the size column can alter the total; a
                // change confined to other columns leaves the labels alone.
                if (topLeft.column() <= SizeColumn && bottomRight.column() >= SizeColumn)
                    update();
            });
    update();
}

void FolderStatus::setFolder(const QString& path)
{
    m_folder = path;
    // A new folder drops the previous folder's read error, so the empty label never gives a reason
    // from the folder before.
    m_readError.clear();
    m_window->setWindowTitle(wheretexts::windowTitle(m_folder));
    update();
}

void FolderStatus::setListing(bool listing)
{
    m_listing = listing;
    update();
}

void FolderStatus::setReadError(const QString& reason)
{
    m_readError = reason;
    update();
}

void FolderStatus::applyLanguage()
{
    update();
}

QString FolderStatus::pathText() const
{
    if (m_folder.isEmpty())
        return QString();
    // Duplicate and trailing separators go before the path is shown, e.g. "C:/music//a/" becomes
    // "C:\music\a" on Windows.
    const QString clean = QDir::cleanPath(m_folder);
    return QDir::toNativeSeparators(clean);
}

QString FolderStatus::countText() const
{
    if (m_folder.isEmpty())
        return QString();
    // Summed in 64 bits, so many large files cannot overflow the total.
    qint64 bytes = 0;
    for (const TrackRow& row : m_model->rows())
        bytes += row.size;
    return wheretexts::countText(m_model->rowCount(), bytes, m_listing, text::languageIndex());
}

QString FolderStatus::emptyText() const
{
    // No text for the drives, while rows are still arriving, or once any row is there; otherwise
    // the text depends on the recorded read error.
    if (m_folder.isEmpty() || m_listing || m_model->rowCount() > 0)
        return QString();
    return wheretexts::emptyListText(m_readError, text::languageIndex());
}

bool FolderStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        m_emptyLabel->setGeometry(m_view->viewport()->rect().adjusted(8, 8, -8, -8));
    // The event is always passed on, never consumed.
    return QObject::eventFilter(watched, event);
}

void FolderStatus::update()
{
    m_pathLabel->setText(pathText());
    m_countLabel->setText(countText());
    const QString empty = emptyText();
    m_emptyLabel->setText(empty);
    // Placed here as well, since the label can be shown before any resize of the viewport reaches
    // the filter.
    m_emptyLabel->setGeometry(m_view->viewport()->rect().adjusted(8, 8, -8, -8));
    m_emptyLabel->setVisible(!empty.isEmpty());
}
