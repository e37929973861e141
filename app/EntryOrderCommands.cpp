/*
 * Connects the main window's entry-order option and action to the listed folder's volume, and
 * handles writing and recovering entry-order runs. setFolder probes the volume and enables or
 * disables both controls. optionToggled stores the option in the program settings. writeOrder
 * holds the folder watcher, refuses to start while a rename or entry-order journal is left in the
 * folder, and runs the ordering with the listed names. offerRecovery loads such a journal and lets
 * the user finish or roll back the interrupted run.
 */
#include "app/EntryOrderCommands.h"

#include "app/ListedFolderWatcher.h"
#include "app/MessageBoxes.h"
#include "app/RecoveryOffer.h"
#include "app/TrackListCommands.h"
#include "app/TrackListModel.h"
#include "core/TrackOptionTexts.h"
#include "core/rename/EntryOrderReport.h"
#include "core/rename/EntryOrderRun.h"
#include "core/rename/EntryOrderTexts.h"
#include "core/rename/RenameRecovery.h"
#include "core/rename/RenameTexts.h"
#include "platform/EntryOrderVolume.h"
#include "platform/SyncedFolder.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>

#include <memory>

namespace {

// Settings key of the option; a missing value reads as false.
constexpr char EntryOrderKey[] = "TrackList/WriteEntryOrder";

QSettings programSettings()
{
    return QSettings(QStringLiteral("ORVEN"), QStringLiteral("ORVENFR"));
}

QString said(int k)
{
    // Looks up entry k of the entry-order texts in the current interface language.
    return text::entry(text::EntryOrderTexts, k);
}

} // namespace

EntryOrderCommands::EntryOrderCommands(const EntryOrderControls& controls)
    : QObject(controls.window), m_controls(controls)
{
    connect(m_controls.option, &QCheckBox::toggled, this, &EntryOrderCommands::optionToggled);
    connect(m_controls.action, &QAction::triggered, this, &EntryOrderCommands::writeOrder);
    // An empty folder disables both controls and gives the not-kept tooltip with "?" as the volume
    // type.
    setFolder(QByteArray());
}

void EntryOrderCommands::restore()
{
    // setChecked emits toggled only when the state changes, and optionToggled then finds the
    // stored value equal and writes nothing.
    m_controls.option->setChecked(programSettings().value(QLatin1String(EntryOrderKey)).toBool());
}

void EntryOrderCommands::applyLanguage()
{
    m_controls.option->setText(said(text::entryorder::OptionCaption));
    m_controls.option->adjustSize();
    m_controls.action->setText(said(text::entryorder::ActionCaption));
    applyTooltip();
}

void EntryOrderCommands::applyTooltip()
{
    // Where the volume does not keep the order, its type fills the tooltip's placeholder, or "?"
    // when the type is unknown.
    m_controls.option->setToolTip(m_keepsOrder ? said(text::entryorder::OptionTip)
                                               : said(text::entryorder::OptionNotKeptTip)
                                                     .arg(m_volumeType.isEmpty()
                                                              ? QStringLiteral("?")
                                                              : QString::fromUtf8(m_volumeType)));
}

void EntryOrderCommands::setFolder(const QByteArray& folder)
{
    m_folder = folder;
    // Both are reset before probing, so an empty folder leaves the controls disabled and nothing
    // of the previous folder's volume.
    m_keepsOrder = false;
    m_volumeType.clear();
    if (!folder.isEmpty()) {
        const platform::SyncedFolder open(folder);
        const platform::EntryOrderVolume volume = platform::entryOrderVolume(open);
        m_keepsOrder = volume.keepsEntryOrder;
        m_volumeType = volume.type;
    }
    m_controls.option->setEnabled(m_keepsOrder);
    m_controls.action->setEnabled(m_keepsOrder);
    applyTooltip();
}

bool EntryOrderCommands::isWanted() const
{
    // The checkbox alone is not enough: a checked option on a volume that does not keep the order
    // is ignored.
    return m_keepsOrder && m_controls.option->isChecked();
}

void EntryOrderCommands::optionToggled(bool checked)
{
    QSettings settings = programSettings();
    // An unchanged value is not written again, as when restore() sets the stored state.
    if (settings.value(QLatin1String(EntryOrderKey)).toBool() == checked)
        return;
    settings.setValue(QLatin1String(EntryOrderKey), checked);
    settings.sync();
    // A failed write names the settings file in the error box; the checkbox keeps its new state.
    if (settings.status() != QSettings::NoError)
        messageboxes::showError(m_controls.window,
                                text::entry(text::OldNumberTexts, 1).arg(settings.fileName()));
}

void EntryOrderCommands::writeOrder()
{
    const QByteArray folder = m_controls.commands->folder();
    // Nothing is held or written without a listed folder or on a volume that does not keep the
    // order.
    if (folder.isEmpty() || !m_keepsOrder)
        return;
    // The moves change the folder's entries, not its names: the rows stay as they are.
    m_controls.folderWatcher->hold();
    // The guard releases the watcher on every return below, including the one after the recovery
    // offer.
    const auto release = qScopeGuard([this] { m_controls.folderWatcher->release(); });
    // A journal left by either kind of run means the folder is mid-run: recovery is offered
    // instead of a new order.
    if (renaming::RenameRecovery::hasJournal(folder) ||
        renaming::EntryOrderRun::hasJournal(folder)) {
        recoveryoffer::offerRecovery(m_controls.window, folder);
        return;
    }
    std::vector<QByteArray> names;
    // The names go to the run in the order the rows are listed now.
    for (const TrackRow& row : m_controls.model->rows())
        names.push_back(row.nameBytes);
    renaming::EntryOrderRun run(folder);
    {
        // The wait cursor lasts only through prepare and run, so it is gone before the report box
        // opens.
        WaitCursor wait;
        // The run starts only if its plan could be prepared; the report is shown either way.
        if (run.prepare(names))
            run.run();
    }
    // The whole-success check picks the box: a plain report, or a warning when anything fell
    // short.
    const QString report = entryorderreport::outcomeText(run, text::languageIndex());
    if (entryorderreport::isWholeSuccess(run))
        messageboxes::showReport(m_controls.window, report, QString());
    else
        messageboxes::showWarning(m_controls.window, report);
}

namespace entryorderoffer {

bool offerRecovery(QWidget* parent, const QByteArray& folderPath)
{
    renaming::EntryOrderRun run(folderPath);
    switch (run.load()) {
    case renaming::EntryOrderJournal::Load::Missing:
        // No journal means there is nothing to recover.
        return true;
    case renaming::EntryOrderJournal::Load::Busy:
        messageboxes::showWarning(
            parent, said(text::entryorder::NotWritten)
                        .arg(QString::fromUtf8(folderPath), said(text::entryorder::RunGoingOn)));
        return false;
    case renaming::EntryOrderJournal::Load::Incomplete:
        // Cut off before its plan was whole: nothing was moved.
        return run.discardJournal();
    case renaming::EntryOrderJournal::Load::Damaged:
        messageboxes::showWarning(parent,
                                  text::entry(text::RecoveryTexts, text::recovery::JournalUnusable)
                                      .arg(QString::fromUtf8(folderPath), QString()));
        return false;
    case renaming::EntryOrderJournal::Load::Ok:
        break;
    }
    // The box has no standard buttons: the three added below carry the recovery texts and object
    // names, so they can be found by name.
    QMessageBox box(QMessageBox::Question, QString::fromUtf16(messageboxes::ConfirmationTitle),
                    entryorderreport::recoveryQuestion(run, text::languageIndex()),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("EntryOrderRecoveryBox"));
    const auto button = [&box](const char* name, text::recovery::Entry caption,
                               QMessageBox::ButtonRole role) {
        QPushButton* added = box.addButton(text::entry(text::RecoveryTexts, caption), role);
        added->setObjectName(QString::fromLatin1(name));
        return added;
    };
    QPushButton* finish =
        button("FinishButton", text::recovery::FinishButton, QMessageBox::AcceptRole);
    QPushButton* rollBack =
        button("RollBackButton", text::recovery::RollBackButton, QMessageBox::ActionRole);
    QPushButton* later =
        button("LaterButton", text::recovery::LaterButton, QMessageBox::RejectRole);
    box.setDefaultButton(finish);
    box.setEscapeButton(later);
    box.exec();
    // Later, Escape or closing the box leaves the journal in place and returns false.
    if (box.clickedButton() != finish && box.clickedButton() != rollBack)
        return false;
    const renaming::EntryOrderRun::Action action = box.clickedButton() == finish
                                                       ? renaming::EntryOrderRun::Action::Finish
                                                       : renaming::EntryOrderRun::Action::RollBack;
    {
        WaitCursor wait;
        run.recover(action);
    }
    // The outcome of a finish or a rollback is always shown in a warning box.
    messageboxes::showWarning(parent,
                              entryorderreport::recoveryText(run, action, text::languageIndex()));
    // True only when the recovery removed the journal.
    return run.journalRemoved();
}

} // namespace entryorderoffer
