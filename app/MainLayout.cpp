/*
 * Builds TForm1's menu bar, toolbar, Operation group, folder picker, track list and hidden folder
 * reader, then connects them to the window's handlers and to the command objects that act on them.
 * createCentralControls calls createTrackList and createFileReaders first, then waits for the font
 * configuration read, and only then makes the boxes that lay out text. The command objects are
 * made after the widgets and menu actions they take, so createMenus must run before
 * createCentralControls, or they would receive null actions. applyLayoutTexts only sets texts and
 * sizes on widgets that already exist, so it comes after both.
 */
#include "app/Main.h"

#include "app/DateColumnWidth.h"
#include "app/DeferredPictureLabel.h"
#include "app/Dialog1.h"
#include "app/EntryOrderCommands.h"
#include "app/ExportCommands.h"
#include "app/FileListFollow.h"
#include "app/FirstNumberHint.h"
#include "app/FolderFilesPane.h"
#include "app/FolderStatus.h"
#include "app/GridLineDelegate.h"
#include "app/ListedFolderWatcher.h"
#include "app/MessageBoxes.h"
#include "app/Pictures.h"
#include "app/QtTranslations.h"
#include "app/RecoveryOffer.h"
#include "app/RenameRunCommands.h"
#include "app/SpinEdit.h"
#include "app/TrackListCommands.h"
#include "app/TrackListLoader.h"
#include "app/TrackListModel.h"
#include "app/TrackTagCommands.h"
#include "app/UnseenWidgetGuard.h"
#include "core/NameEscape.h"
#include "core/RowHintTexts.h"
#include "core/Text.h"
#include "core/TrackOptionTexts.h"
#include "core/UndoTexts.h"
#include "core/WhereTexts.h"
#include "core/rename/RenameRecovery.h"
#include "explorer/ListingTexts.h"
#include "explorer/VxDirTreeCombo28.h"
#include "explorer/VxFileListRules.h"
#include "explorer/VxFilelistView28.h"
#include "explorer/VxHeaderView.h"
#include "platform/DirEnum.h"
#include "platform/ui/FontConfigRead.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

// The window's menus, toolbar and controls, and their texts: built once, apart from what
// the window does with them.

namespace {

// The action starts with empty text, and its caption is set later (applyLayoutTexts sets several).
// The object name set here is the only identity it gets at this point.
QAction* addMenuAction(QMenu* menu, const char* name)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// File > Exit and Actions > Create directories reuse the toolbar handlers SpeedButton6Click and
// SpeedButton1Click. Leave out, Write entry order, Tag tracks and Order by tags are not connected
// here; createCentralControls hands those actions to the command objects. The aboutToShow lambda
// dereferences m_runs, which only exists once createCentralControls has run.
void TForm1::createMenus()
{
    m_file1 = menuBar()->addMenu(QString());
    m_file1->setObjectName(QStringLiteral("File1"));
    m_print1 = addMenuAction(m_file1, "Print1");
    m_export1 = addMenuAction(m_file1, "Export1");
    m_exportPdf1 = addMenuAction(m_file1, "ExportPdf1");
    m_file1->addSeparator()->setObjectName(QStringLiteral("N1"));
    m_exit1 = addMenuAction(m_file1, "Exit1");
    connect(m_exit1, &QAction::triggered, this, &TForm1::SpeedButton6Click);

    m_actions1 = menuBar()->addMenu(QString());
    m_actions1->setObjectName(QStringLiteral("Actions1"));
    m_createDir1 = addMenuAction(m_actions1, "CreateDir1");
    m_undoRename1 = addMenuAction(m_actions1, "UndoRename1");
    m_orderByTags1 = addMenuAction(m_actions1, "OrderByTags1");
    connect(m_undoRename1, &QAction::triggered, this, &TForm1::UndoRename1Click);
    // Never Delete: in the folder pane that key sends files to the trash.
    m_leaveOut1 = addMenuAction(m_actions1, "LeaveOut1");
    m_writeEntryOrder1 = addMenuAction(m_actions1, "WriteEntryOrder1");
    // Ctrl+E gives the leave-out command a key that the folder pane does not use for files.
    m_leaveOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // The history may have changed in another window or by the batch mode meanwhile.
    connect(m_actions1, &QMenu::aboutToShow, this, [this] { m_runs->updateUndoAction(); });

    // Print, Export and Export PDF each get their own handler here. The toolbar's print button
    // reaches Print1Click as well.
    connect(m_print1, &QAction::triggered, this, &TForm1::Print1Click);
    connect(m_export1, &QAction::triggered, this, &TForm1::Export1Click);
    connect(m_exportPdf1, &QAction::triggered, this, &TForm1::ExportPdf1Click);
    connect(m_createDir1, &QAction::triggered, this, &TForm1::SpeedButton1Click);

    m_view1 = menuBar()->addMenu(QString());
    m_view1->setObjectName(QStringLiteral("View1"));
    m_folderFiles1 = addMenuAction(m_view1, "FolderFiles1");
    m_folderFiles1->setCheckable(true);
    m_folderFiles1->setShortcut(QKeySequence(Qt::Key_F9));
    connect(m_folderFiles1, &QAction::triggered, this, &TForm1::FolderFiles1Click);
    m_tagTracks1 = addMenuAction(m_view1, "TagTracks1");
    m_tagTracks1->setCheckable(true);

    m_language1 = menuBar()->addMenu(QString());
    m_language1->setObjectName(QStringLiteral("Language1"));
    // In the exclusive group, checking one language unchecks the other. French starts checked,
    // matching the French captions that applyLayoutTexts sets.
    m_languageGroup = new QActionGroup(this);
    m_languageGroup->setExclusive(true);
    m_english1 = addMenuAction(m_language1, "English1");
    m_french1 = addMenuAction(m_language1, "French1");
    for (QAction* item : {m_english1, m_french1}) {
        item->setCheckable(true);
        m_languageGroup->addAction(item);
    }
    m_french1->setChecked(true);
    connect(m_english1, &QAction::triggered, this, &TForm1::English1Click);
    connect(m_french1, &QAction::triggered, this, &TForm1::French1Click);

    m_help1 = menuBar()->addMenu(QString());
    m_help1->setObjectName(QStringLiteral("help1"));
    m_about1 = addMenuAction(m_help1, "about1");
    connect(m_about1, &QAction::triggered, this, &TForm1::about1Click);
}

// Each button is stored in m_hintButtons at its hintEntry slot. The slots run 0 to 6 left to
// right, so the slot equals the position. For example, SpeedButton4 (the move-down picture) lands
// in slot 2 and is connected to SpeedButton4Click. The toolbar's fixed height of 41 leaves room
// for the 37-pixel buttons.
void TForm1::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setFixedHeight(41);
    toolBar->setIconSize(QSize(32, 32));
    toolBar->setContentsMargins(0, 0, 0, 0);
    toolBar->layout()->setSpacing(0);
    addToolBar(Qt::TopToolBarArea, toolBar);

    struct ToolButtonLayout
    {
        const char* name;
        int width;
        pictures::Tool picture;
        int hintEntry;
    };
    // Left to right; the hint table lists them in another order.
    const ToolButtonLayout buttons[] = {
        {"SpeedButton1", 39, pictures::Tool::Rename, 0},
        {"SpeedButton5", 39, pictures::Tool::MoveUp, 1},
        {"SpeedButton4", 40, pictures::Tool::MoveDown, 2},
        {"SpeedButton3", 40, pictures::Tool::MoveToTop, 3},
        {"SpeedButton2", 40, pictures::Tool::MoveToBottom, 4},
        {"SpeedButton7", 40, pictures::Tool::Print, 5},
        {"SpeedButton6", 40, pictures::Tool::Exit, 6},
    };
    for (const ToolButtonLayout& entry : buttons) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setFixedSize(entry.width, 37);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(32, 32));
        button->setIcon(pictures::toolIcon(entry.picture));
        toolBar->addWidget(button);
        m_hintButtons[entry.hintEntry] = button;
    }
    // Slots are connected by their index, not by name. Slot 5 (SpeedButton7, the print picture)
    // goes to Print1Click, the same handler as File > Print. Slot 6 goes to SpeedButton6Click, the
    // same handler as File > Exit.
    connect(m_hintButtons[0], &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(m_hintButtons[5], &QToolButton::clicked, this, &TForm1::Print1Click);
    connect(m_hintButtons[1], &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(m_hintButtons[2], &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(m_hintButtons[3], &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(m_hintButtons[4], &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(m_hintButtons[6], &QToolButton::clicked, this, &TForm1::SpeedButton6Click);

    // Image1 gets no picture here. It only takes 150 pixels of the toolbar before the banner
    // label.
    auto* image1 = new QLabel(toolBar);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setFixedSize(150, 37);
    toolBar->addWidget(image1);
    auto* image2 = new DeferredPictureLabel(&pictures::banner, toolBar);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setFixedSize(200, 37);
    toolBar->addWidget(image2);
}

// The model is owned by the window. The view is made without a parent, and addWidget below
// reparents it into the splitter.
void TForm1::createTrackList(QWidget* central)
{
    m_model = new TrackListModel(this);
    m_listView1 = new QTreeView;
    m_listView1->setObjectName(QStringLiteral("ListView1"));
    auto* columns = new VxHeaderView(m_listView1);
    // The replacement header copies the default header's alignment before setHeader swaps it in,
    // so column titles keep QTreeView's alignment instead of the new header's own default.
    columns->setDefaultAlignment(m_listView1->header()->defaultAlignment());
    m_listView1->setHeader(columns);
    m_listView1->setModel(m_model);
    m_listView1->setItemDelegate(new GridLineDelegate(m_listView1));
    m_listView1->setRootIsDecorated(false);
    m_listView1->setItemsExpandable(false);
    m_listView1->setUniformRowHeights(true);
    m_listView1->setAllColumnsShowFocus(true);
    m_listView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view never sorts by itself, but its sections stay clickable. Each click reaches
    // ListView1ColumnClick through sectionClicked, so the window decides the order.
    m_listView1->setSortingEnabled(false);
    m_listView1->header()->setSectionsClickable(true);
    m_listView1->header()->setSectionsMovable(false);
    // Preview, the last column, takes the width the window has beyond the columns.
    m_listView1->header()->setStretchLastSection(true);
    // The splitter stacks vertically, with the track list on top. It must exist before
    // createFileReaders, which puts the folder pane into it as the lower part.
    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(QStringLiteral("TrackSplitter"));
    m_splitter->addWidget(m_listView1);
    connect(m_listView1->header(), &QHeaderView::sectionClicked, this,
            &TForm1::ListView1ColumnClick);
}

void TForm1::createFileReaders(QWidget* central)
{
    // The folder reader sits under the track list, where it is never seen: it takes no keys,
    // which would act on files nobody sees.
    m_vxFilelistView281 = new TVxFilelistView28(central);
    m_vxFilelistView281->setObjectName(QStringLiteral("VxFilelistView281"));
    // The reader is a child of the central widget but is not added to its layout, so this small
    // absolute geometry stays put. lower() then places it beneath its siblings.
    m_vxFilelistView281->setGeometry(8, 143, 25, 34);
    // Only files matching *.mp3 become rows, with read-only, hidden, system and archive files
    // included. Folders and the parent entry are left out.
    m_vxFilelistView281->setMask(QStringLiteral("*.mp3"));
    m_vxFilelistView281->setFileType({ftReadOnly, ftHidden, ftSystem, ftArchive});
    m_vxFilelistView281->setShowFolders(false);
    m_vxFilelistView281->setParentDirEnabled(false);
    m_vxFilelistView281->setParentDirCaption(QStringLiteral(" Parent"));
    m_vxFilelistView281->setTimeFormat(tfShortFormat);
    m_vxFilelistView281->setColWidth_Size(50);
    m_vxFilelistView281->setColWidth_Type(0);
    m_vxFilelistView281->setColWidth_Mod(125);
    m_vxFilelistView281->setLanguage(lnEnglish);
    // The reader starts at "Drives", the same path that createCentralControls later selects in the
    // picker.
    m_vxFilelistView281->setDirectory(QStringLiteral("Drives"));
    m_vxFilelistView281->lower();
    new UnseenWidgetGuard(m_vxFilelistView281);

    // When the user enters a folder in the pane, folderEntered calls followFolderPane, and the
    // picker and track list go along.
    m_folderPane = new FolderFilesPane(m_splitter);
    connect(m_folderPane, &FolderFilesPane::folderEntered, this, &TForm1::followFolderPane);
}

// The boxes are placed at fixed positions inside m_groupBox1, with no layout, so the group box
// must already exist. The start value ranges over 0 to 99999. The increment begins at 1, so a step
// of zero cannot be entered.
void TForm1::createOperationControls()
{
    m_label1 = new QLabel(m_groupBox1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(8, 16);
    m_spinEdit1 = new SpinEdit(0, 99999, m_groupBox1);
    m_spinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    m_spinEdit1->setGeometry(8, 32, 121, 26);
    m_label2 = new QLabel(m_groupBox1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->move(160, 16);
    m_spinEdit2 = new SpinEdit(1, 99999, m_groupBox1);
    m_spinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    m_spinEdit2->setGeometry(160, 32, 121, 26);
    m_oldNumberBox = new QCheckBox(m_groupBox1);
    m_oldNumberBox->setObjectName(QStringLiteral("OldNumberBox"));
    m_oldNumberBox->move(304, 35);
    // The options of the run's extra writes each get a row: their texts are long in French.
    m_trackTagsBox = new QCheckBox(m_groupBox1);
    m_trackTagsBox->setObjectName(QStringLiteral("TrackTagsBox"));
    m_trackTagsBox->move(8, 62);
    m_entryOrderBox = new QCheckBox(m_groupBox1);
    m_entryOrderBox->setObjectName(QStringLiteral("EntryOrderBox"));
    m_entryOrderBox->move(8, 84);
    // The first-number hint reads both spin edits. It sits at x 304, above the old-number box at y
    // 35.
    m_firstNumber = new FirstNumberHint(m_spinEdit1, m_spinEdit2, m_groupBox1);
    m_firstNumber->move(304, 16);
}

// The layout holds the group box at a fixed 110 pixels, then the picker at 20 pixels, and gives
// the splitter all the remaining height (stretch 1).
void TForm1::createCentralControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    m_groupBox1 = new QGroupBox(central);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox1->setFixedHeight(110);
    layout->addWidget(m_groupBox1);
    // What measures no text comes first, while the fonts are read (FontWarmUp): the boxes
    // that lay out their text when they are made wait for them.
    createTrackList(central);
    createFileReaders(central);
    // The boxes below lay out text: the font configuration must be read by then, or Qt would
    // read it again beside the thread that reads it.
    platform::ui::fontconfigread::wait();
    createOperationControls();
    // The picker uses French and the reader uses English. They are linked both ways before the
    // start path is set.
    m_vxDirTreeCombo281 = new TVxDirTreeCombo28(central);
    m_vxDirTreeCombo281->setObjectName(QStringLiteral("VxDirTreeCombo281"));
    m_vxDirTreeCombo281->setFixedHeight(20);
    m_vxDirTreeCombo281->setTreeHeight(240);
    m_vxDirTreeCombo281->setLanguage(lnFrench);
    layout->addWidget(m_vxDirTreeCombo281);
    layout->addWidget(m_splitter, 1);
    m_vxFilelistView281->setDirTreeCombo(m_vxDirTreeCombo281);
    m_vxDirTreeCombo281->setFileList(m_vxFilelistView281);
    m_vxDirTreeCombo281->setSelectedPath(QStringLiteral("Drives"));
    // The handler is connected after setSelectedPath, so the start path does not reach
    // VxDirTreeCombo281PathChange through this connection.
    connect(m_vxDirTreeCombo281, &TVxDirTreeCombo28::PathChange, this,
            &TForm1::VxDirTreeCombo281PathChange);

    // The listing source gives the commands three callbacks into the hidden reader: its rows, its
    // column sort and its folder names. Each callback captures the reader's pointer, not the
    // window.
    m_commands = new TrackListCommands(m_model, m_listView1, m_spinEdit1, m_spinEdit2, this);
    m_commands->setLeaveOutAction(m_leaveOut1);
    TVxFilelistView28* fileList = m_vxFilelistView281;
    m_commands->setListingSource(
        {[fileList] { return fileList->rows(); },
         [fileList](int column) { fileList->ColumnClickSort(column); },
         [fileList]() -> const std::vector<QByteArray>& { return fileList->folderNames(); }});
    // The View > Tag tracks and Actions > Order by tags actions are wired by TrackTagCommands, not
    // in createMenus.
    m_tags = new TrackTagCommands(
        {m_model, m_commands, m_listView1, m_tagTracks1, m_orderByTags1, this}, this);
    m_folderWatcher = new ListedFolderWatcher(this);
    m_folderWatcher->setObjectName(QStringLiteral("ListedFolderWatcher"));
    // While offerRecovery's question is open, isOfferOpen returns true, so the watcher can hold
    // back. Folder changes it reports otherwise call followListedFolder.
    m_folderWatcher->setBusyCheck(&recoveryoffer::isOfferOpen);
    connect(m_folderWatcher, &ListedFolderWatcher::changed, this, &TForm1::followListedFolder);
    // This builds m_runs, which the Actions menu's aboutToShow lambda uses to update the undo
    // action.
    m_runs = new RenameRunCommands({m_model, m_commands, m_spinEdit1, m_spinEdit2,
                                    m_vxFilelistView281, m_vxDirTreeCombo281, m_folderWatcher,
                                    m_undoRename1, this, m_trackTagsBox});
    m_entryOrder = new EntryOrderCommands(
        {m_entryOrderBox, m_writeEntryOrder1, m_model, m_commands, m_folderWatcher, this});
    // Only a list read whole is the order to write.
    connect(m_writeEntryOrder1, &QAction::triggered, this, [this] {
        // If the listing is not complete, listingComplete has already said why, and nothing is
        // written.
        if (listingComplete())
            m_entryOrder->writeOrder();
    });
    connect(m_spinEdit1, &SpinEdit::changed, this, &TForm1::SpinEdit1Change);
    connect(m_spinEdit2, &SpinEdit::changed, this, &TForm1::SpinEdit2Change);
    connect(m_oldNumberBox, &QCheckBox::toggled, this, &TForm1::OldNumberBoxClick);
    connect(m_trackTagsBox, &QCheckBox::toggled, this, &TForm1::TrackTagsBoxClick);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setFixedHeight(26);
    setStatusBar(statusBar);

    // The status follows the loader. Each progress signal refreshes its listing flag, and finished
    // hands the read error to listingEnded.
    m_status = new FolderStatus(this, m_listView1, m_model);
    // A folder picked is listed on a thread of its own, after the window has painted.
    m_vxFilelistView281->setDeferredFolderReads(true);
    m_loader = new TrackListLoader(m_vxFilelistView281, m_commands, m_folderWatcher, this);
    connect(m_loader, &TrackListLoader::progressed, m_status,
            [this] { m_status->setListing(m_loader->isListing()); });
    connect(m_loader, &TrackListLoader::finished, this, &TForm1::listingEnded);

    // The rich edit stays hidden. It is handed to ExportCommands.
    m_richEdit1 = new QTextEdit(central);
    m_richEdit1->setObjectName(QStringLiteral("RichEdit1"));
    m_richEdit1->setVisible(false);

    m_export = new ExportCommands(m_model, m_commands, m_vxFilelistView281, m_richEdit1, this);

    // setTabOrder puts its second widget right after the first. The chain runs list, spin edits,
    // picker, then the three check boxes. The last call then moves the folder pane's view in
    // between the list and SpinEdit1.
    QWidget::setTabOrder(m_listView1, m_spinEdit1);
    QWidget::setTabOrder(m_spinEdit1, m_spinEdit2);
    QWidget::setTabOrder(m_spinEdit2, m_vxDirTreeCombo281);
    QWidget::setTabOrder(m_vxDirTreeCombo281, m_oldNumberBox);
    QWidget::setTabOrder(m_oldNumberBox, m_trackTagsBox);
    QWidget::setTabOrder(m_trackTagsBox, m_entryOrderBox);
    QWidget::setTabOrder(m_listView1, m_folderPane->view());
}

TVxFilelistView28* TForm1::folderFilesView() const
{
    return m_folderPane->view();
}

// These are fixed captions, most of them French, set directly on the existing menus, buttons and
// group box.
void TForm1::applyLayoutTexts()
{
    m_file1->setTitle(QStringLiteral("&Fichier"));
    m_print1->setText(QStringLiteral("&Print"));
    m_export1->setText(QStringLiteral("&Export"));
    m_exit1->setText(QStringLiteral("&Quitter"));
    m_actions1->setTitle(QStringLiteral("A&ctions"));
    m_createDir1->setText(QStringLiteral("&Créer les répertoires"));
    m_language1->setTitle(QStringLiteral("&Langue"));
    m_english1->setText(QStringLiteral("&English"));
    m_french1->setText(QStringLiteral("&Français"));
    m_help1->setTitle(QStringLiteral("&Aide"));
    m_about1->setText(QStringLiteral("&A propos..."));
    m_hintButtons[0]->setToolTip(QStringLiteral("Créer les répertoires"));
    for (int entry = 1; entry < 7; ++entry)
        m_hintButtons[entry]->setToolTip(QStringLiteral("Quitter"));
    m_groupBox1->setTitle(QStringLiteral(" Opération "));
    m_label1->setText(QStringLiteral("Démarrer à :"));
    m_label2->setText(QStringLiteral("Incrémenter de : "));
    // The labels were only moved when they were made, never sized. adjustSize fits each one to its
    // new text.
    m_label1->adjustSize();
    m_label2->adjustSize();
}
