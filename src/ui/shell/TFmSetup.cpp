/*
 * A dialog that shows the shell's settings in line edits, combo boxes and check boxes, the
 * shortcut and pop-up macro grids of a macro file, and one value of the database parameter table.
 * Settings flow one way. The constructor fills the boxes from AppState. Change and Save gather
 * them with readBoxes, and runApply hands them to the set-up engine on a copy of AppState. That
 * copy replaces the shared state only when the engine reports the settings applied. Every database
 * job runs on the single SessionWorker, so busy() guards each start and reject() refuses to close
 * while a job runs. The macro grids are read on the first show and written back only by their own
 * Save button.
 */
#include "TFmSetup.h"

#include "Messenger.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "core/shell/MainUtilities.h"
#include "core/shell/Texts.h"
#include "core/shell/Transactions.h"
#include "ui/common/SessionWorker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

using Member = QString shell::SetupBoxes::*;

// One free-text box of the settings page. objectName names the QLineEdit, label is the
// untranslated caption, and member points at the SetupBoxes string it shows and edits. password
// switches the box to hidden echo.
struct LineBox {
    const char* objectName;
    const char* label;
    Member member;
    bool password;
};

// The free-text boxes of the settings page, in the order they are laid out.
const std::vector<LineBox>& lineBoxes()
{
    using B = shell::SetupBoxes;
    // Built once on first call. Its order is both the layout order and the order of m_lineBoxes.
    // The labels are marked with the class's translation context, so tr(b.label) in
    // buildSettingsPage finds their translations.
    static const std::vector<LineBox> boxes = {
        {"edDateFormat", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Date Format"), &B::dateFormat, false},
        {"edUser", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "User:"), &B::user, false},
        {"edPassword", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Password:"), &B::password, true},
        {"edPasswordUtil", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Password VEXA_UTIL:"), &B::passwordUtil,
         true},
        {"edServer", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Server"), &B::server, false},
        {"edKalmiraUser", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Kalmira User:"), &B::kalmiraUser, false},
        {"edLanguage", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Lang:"), &B::language, false},
        {"edLastnik", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Owner:"), &B::owner, false},
        {"edPLFont", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Current Font:"), &B::editPLFont, false},
        {"edDesc", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Descriptor(ASC)"), &B::descriptor, false},
        {"edMDQDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Master/Detail: Current dir:"), &B::mdqDir,
         false},
        {"edMDQFile", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Master/Detail: Current file:"), &B::mdqFile,
         false},
        {"edPartDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Part SQL: Current dir:"), &B::partDir, false},
        {"edPartFile", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Part SQL: Current file:"), &B::partFile,
         false},
        {"edEditDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Edit PL/SQL: Current dir:"), &B::editDir,
         false},
        {"edVerOwner", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Version Check: User:"), &B::verOwner, false},
        {"edVerType", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Version Check: Type:"), &B::verType, false},
        {"edVerFile", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Version Check: File:"), &B::verFile, false},
        {"edLastVer", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Last Ver.:"), &B::lastVer, false},
        {"edProject", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Current Project:"), &B::project, false},
        {"edProjectType", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Current Type:"), &B::projectType, false},
        {"edScriptDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Script: Current dir:"), &B::scriptDir,
         false},
        {"edScriptFile", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Script: Current file:"), &B::scriptFile,
         false},
        {"edMacroFile", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Macro File:"), &B::macroFile, false},
        {"edRefreshDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Refresh Dir:"), &B::refreshDir, false},
        {"edCompareDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Compare Dir:"), &B::compareDir, false},
        {"edTop", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Top:"), &B::top, false},
        {"edLeft", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Left:"), &B::left, false},
        {"edCommentDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Comment FIle Dir:"), &B::commentDir, false},
        {"edLargeRB", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Large RB name:"), &B::largeRBName, false},
        {"edShowLog", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Show Log:"), &B::showLog, false},
        {"edLoader", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Loader:"), &B::loader, false},
        {"edKalmiraDir", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "KALMIRA dir:"), &B::kalmiraDir, false},
        {"edCubeComp", QT_TRANSLATE_NOOP("vexa::ui::TFmSetup", "Cube comp:"), &B::cubeCompany, false},
    };
    return boxes;
}

// Item data role, past Qt's own roles, that holds a pop-up macro's full text on column 0 of its
// row. The caption stays in the display role.
constexpr int TextRole = Qt::UserRole + 1;

// Appends a top-level row owned by grid, with one cell per string. The row can be edited in place.
QTreeWidgetItem* gridRow(QTreeWidget* grid, const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(grid, cells);
    // Rows move by dragging but never into one another.
    item->setFlags((item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    return item;
}

} // namespace

// m_dialogUser is taken from state.connUser once, here. A later change of connUser does not reach
// the saves this dialog starts.
TFmSetup::TFmSetup(db::Session& session, shell::AppState& state, const shell::SharedTexts& texts,
                   std::vector<shell::TransactionHolder*> holders, Place place, bool autoSave,
                   QWidget* parent)
    : QDialog(parent), m_session(session), m_state(state), m_holders(std::move(holders)), m_place(place),
      m_autoSave(autoSave), m_dialogUser(state.connUser)
{
    setObjectName(QStringLiteral("FmSetup"));
    setWindowTitle(tr("Setup"));
    // The single worker for every database job of the dialog: Change and Save while connected, and
    // the parameter read and write.
    m_worker = new SessionWorker(this);

    auto* layout = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("mmSetup"));
    layout->setMenuBar(menu);
    QMenu* file = menu->addMenu(tr("File"));
    QAction* fileSave = file->addAction(tr("Save"));
    fileSave->setObjectName(QStringLiteral("mmFileSave"));
    connect(fileSave, &QAction::triggered, this, &TFmSetup::btSaveToDiskClick);
    QAction* params = menu->addAction(tr("Params"));
    params->setObjectName(QStringLiteral("mmParams"));
    // Menu entries call showPage with 0 to 3. Shortcuts (1) and pop-up macros (2) share one
    // stacked page.
    connect(params, &QAction::triggered, this, [this] { showPage(0); });
    QMenu* macros = menu->addMenu(tr("Shortcuts/Macros"));
    QAction* shortcuts = macros->addAction(tr("ShortCuts"));
    shortcuts->setObjectName(QStringLiteral("mmShortcuts"));
    connect(shortcuts, &QAction::triggered, this, [this] { showPage(1); });
    QAction* popups = macros->addAction(tr("Macros-PopUp"));
    popups->setObjectName(QStringLiteral("mmMacros"));
    connect(popups, &QAction::triggered, this, [this] { showPage(2); });
    QAction* special = menu->addAction(tr("Special"));
    special->setObjectName(QStringLiteral("mmSpecial"));
    connect(special, &QAction::triggered, this, [this] { showPage(3); });
    QAction* exit = menu->addAction(texts.nizExit);
    exit->setObjectName(QStringLiteral("mmExit"));
    // Goes through the overridden reject, so Exit does nothing while a job is running.
    connect(exit, &QAction::triggered, this, &TFmSetup::reject);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcSetup"));
    layout->addWidget(m_pages);
    auto* settings = new QWidget;
    auto* macroPage = new QWidget;
    auto* specialPage = new QWidget;
    // The pages must exist before fillBoxes and showPage below, which use the boxes and
    // m_lbMacroKind. Stack indexes 0, 1 and 2 must match the mapping in showPage.
    buildSettingsPage(settings);
    buildMacroPage(macroPage);
    buildSpecialPage(specialPage);
    m_pages->addWidget(settings);
    m_pages->addWidget(macroPage);
    m_pages->addWidget(specialPage);

    auto* buttons = new QHBoxLayout;
    auto* change = new QPushButton(tr("Change"));
    change->setObjectName(QStringLiteral("btChangeParam"));
    connect(change, &QPushButton::clicked, this, &TFmSetup::btChangeParamClick);
    auto* save = new QPushButton(texts.nizSave);
    save->setObjectName(QStringLiteral("btSaveToDisk"));
    connect(save, &QPushButton::clicked, this, &TFmSetup::btSaveToDiskClick);
    auto* close = new QPushButton(texts.nizExit);
    close->setObjectName(QStringLiteral("btExit"));
    connect(close, &QPushButton::clicked, this, &TFmSetup::reject);
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    fillBoxes(shell::setupBoxesFrom(m_state, m_place.collapsedTop, m_place.collapsedLeft));
    showPage(0);
}

TFmSetup::~TFmSetup()
{
    // Runs while the dialog's widgets still exist. The reports handed to the worker capture this
    // and write to those widgets.
    m_worker->finish(2000);
}

void TFmSetup::buildSettingsPage(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Lays two label and box pairs per grid row. Counter row n goes to grid row n/2, in columns
    // 0–1 when n is even and 2–3 when odd. For example, n=4 lands on grid row 2, columns 0 and 1,
    // and n=5 on grid row 2, columns 2 and 3.
    const auto place = [&](const QString& label, QWidget* box) {
        const int column = (row % 2) * 2;
        grid->addWidget(new QLabel(label), row / 2, column);
        grid->addWidget(box, row / 2, column + 1);
        ++row;
    };
    for (const LineBox& b : lineBoxes()) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(b.objectName));
        if (b.password)
            edit->setEchoMode(QLineEdit::Password);
        // readBoxes and fillBoxes walk these pairs, so a box added to lineBoxes is read and filled
        // with no further code.
        m_lineBoxes.emplace_back(b.member, edit);
        place(tr(b.label), edit);
        // Keeps direct pointers to the three boxes the dialog handles on their own. The connect
        // below needs the descriptor entry to be in lineBoxes, or m_edDesc stays null.
        if (b.member == &shell::SetupBoxes::descriptor)
            m_edDesc = edit;
        if (b.member == &shell::SetupBoxes::macroFile)
            m_edMacroFile = edit;
        if (b.member == &shell::SetupBoxes::editPLFont)
            m_edPLFont = edit;
    }
    // A descriptor that fails descriptorValid is reported and the box goes back to the state's
    // current descriptor. A valid one is left for Change or Save to apply.
    connect(m_edDesc, &QLineEdit::editingFinished, this, [this] {
        if (shell::descriptorValid(m_edDesc->text()))
            return;
        Messenger::current().error(this, shell::nizWrongDescriptor());
        m_edDesc->setText(m_state.currDescriptor);
    });

    // Only two fonts are listed. fillBoxes shows any other font name in the free font box instead.
    m_cbEditPLFont = new QComboBox;
    m_cbEditPLFont->setObjectName(QStringLiteral("cbEditPLFont"));
    m_cbEditPLFont->addItems({QStringLiteral("Ms Sans Serif"), QStringLiteral("Courier New")});
    place(tr("Edit PL Font:"), m_cbEditPLFont);
    m_cbForceOCI = new QComboBox;
    m_cbForceOCI->setObjectName(QStringLiteral("cbForceOCI"));
    // Passed on as the text "Yes" or "No" by readBoxes.
    m_cbForceOCI->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
    place(tr("Force OCI:"), m_cbForceOCI);
    m_cbCharSet = new QComboBox;
    m_cbCharSet->setObjectName(QStringLiteral("cbCharSet"));
    // Editable, so a character set outside the three listed can be typed and is kept through
    // setCurrentText in fillBoxes.
    m_cbCharSet->setEditable(true);
    m_cbCharSet->addItems({QStringLiteral("OEM"), QStringLiteral("EASTEUROPE"), QStringLiteral("RUSSIAN")});
    place(tr("Charset:"), m_cbCharSet);
    m_cbSavePassword = new QCheckBox(tr("Save "));
    m_cbSavePassword->setObjectName(QStringLiteral("cbSavePassword"));
    place(QString(), m_cbSavePassword);
    m_cbUnicode = new QCheckBox(tr("Unicode"));
    m_cbUnicode->setObjectName(QStringLiteral("cbUnicode"));
    place(QString(), m_cbUnicode);
    m_cbSmall = new QCheckBox(tr("Minimized Main Screen"));
    m_cbSmall->setObjectName(QStringLiteral("cbSmall"));
    // Unlike the other boxes, this one is not gathered by readBoxes. A click writes "D" or "N"
    // into the shared state at once and emits the signal, with no Change or Save.
    m_cbSmall->setChecked(m_state.currMinimizedMain == QLatin1String("D"));
    connect(m_cbSmall, &QCheckBox::clicked, this, [this](bool on) {
        m_state.currMinimizedMain = on ? QStringLiteral("D") : QStringLiteral("N");
        Q_EMIT minimizedMainChanged(on);
    });
    place(QString(), m_cbSmall);
}

void TFmSetup::buildMacroPage(QWidget* page)
{
    // One page serves both grids. Both stay visible, and the "grid" property of m_lbMacroKind, set
    // by showPage, decides which one New and Delete act on.
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_lbMacroKind = new QLabel;
    m_lbMacroKind->setObjectName(QStringLiteral("lbMacroKind"));
    top->addWidget(m_lbMacroKind);
    top->addStretch();
    auto* add = new QPushButton(tr("New"));
    add->setObjectName(QStringLiteral("btNewMacro"));
    add->setToolTip(tr("New Macro"));
    connect(add, &QPushButton::clicked, this, &TFmSetup::newMacroRow);
    auto* remove = new QPushButton(tr("Delete"));
    remove->setObjectName(QStringLiteral("btDeleteMacro"));
    remove->setToolTip(tr("Delete Macro"));
    connect(remove, &QPushButton::clicked, this, &TFmSetup::deleteMacroRow);
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("btSaveMacros"));
    connect(save, &QPushButton::clicked, this, &TFmSetup::saveMacros);
    top->addWidget(add);
    top->addWidget(remove);
    top->addWidget(save);
    layout->addLayout(top);

    const auto makeGrid = [](const char* name, const QStringList& titles) {
        auto* grid = new QTreeWidget;
        grid->setObjectName(QString::fromLatin1(name));
        grid->setHeaderLabels(titles);
        grid->setRootIsDecorated(false);
        // Rows can be reordered by dragging. saveMacros writes them in the order shown.
        grid->setDragDropMode(QAbstractItemView::InternalMove);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        return grid;
    };
    m_sgShortcuts = makeGrid("sgShortcuts", {tr("Key"), tr("ShortCut Value")});
    m_sgMacros = makeGrid("sgMacros", {tr("PopUp Text")});
    m_meMacro = new QPlainTextEdit;
    m_meMacro->setObjectName(QStringLiteral("meMacro"));
    m_meMacro->setToolTip(tr("You can type Tabulator as   #9"));
    layout->addWidget(m_sgShortcuts);
    layout->addWidget(m_sgMacros);
    layout->addWidget(m_meMacro);

    // The blocker keeps the textChanged handler below from running during setPlainText. Without
    // it, selecting a row would write the editor text back into the row with every line end turned
    // into \r\n. The editor shows \n line ends. A null item, as after clear(), empties it.
    connect(m_sgMacros, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const QSignalBlocker block(m_meMacro);
        m_meMacro->setPlainText(
            item ? item->data(0, TextRole).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                 : QString());
    });
    // The row stores \r\n line ends: typed "a\nb" is kept as "a\r\nb". With no current row the
    // edit is kept nowhere.
    connect(m_meMacro, &QPlainTextEdit::textChanged, this, [this] {
        if (QTreeWidgetItem* item = m_sgMacros->currentItem())
            item->setData(0, TextRole,
                          m_meMacro->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    });
}

void TFmSetup::buildSpecialPage(QWidget* page)
{
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(tr("All parameters are in table    VEXA_UTIL.Kalmira.sys")), 0, 0, 1, 3);
    layout->addWidget(new QLabel(tr("Oracle Version:")), 1, 0);
    m_edOracleVersion = new QLineEdit;
    m_edOracleVersion->setObjectName(QStringLiteral("edOracleVersion"));
    layout->addWidget(m_edOracleVersion, 1, 1);
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("btSaveSpecial"));
    connect(save, &QPushButton::clicked, this, &TFmSetup::saveSpecial);
    layout->addWidget(save, 1, 2);
    // The empty third row takes the spare height, so the label and the parameter line stay at the
    // top.
    layout->setRowStretch(2, 1);
}

void TFmSetup::showPage(int page)
{
    // 0 shows the settings page and 3 the special page. Every other value, including 1 and 2,
    // shows the macro page.
    m_pages->setCurrentIndex(page == 0 ? 0 : page == 3 ? 2 : 1);
    if (page == 1 || page == 2) {
        m_lbMacroKind->setText(page == 1 ? tr("Shortcuts") : tr("Macro"));
        // Read back by newMacroRow and deleteMacroRow. Before any showPage(1) or showPage(2) the
        // property is unset, reads as 0, and selects the shortcut grid.
        m_lbMacroKind->setProperty("grid", page);
    }
    // The parameter is read again on every visit to the page, unless a job is running or there is
    // no connection.
    if (page == 3)
        loadSpecial();
}

bool TFmSetup::busy() const
{
    return m_worker->isRunning();
}

void TFmSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Read on the first show only. By then the constructor has put the macro file name from the
    // state into m_edMacroFile.
    if (!m_macrosRead) {
        m_macrosRead = true;
        readMacros();
    }
    // Runs once per dialog. Half a second after the first show, Save is pressed. The single-shot
    // connection closes the dialog on the next finishedWork, whatever its outcome. If a job is
    // already running, runApply starts nothing, and the connection waits for a later finishedWork.
    if (m_autoSave) {
        m_autoSave = false;
        QTimer::singleShot(500, this, [this] {
            connect(this, &TFmSetup::finishedWork, this, &QDialog::accept, Qt::SingleShotConnection);
            btSaveToDiskClick();
        });
    }
}

void TFmSetup::reject()
{
    // Escape and the window's close button also come through here.
    if (busy())
        return; // the date format or a parameter is being written; its answer comes shortly
    QDialog::reject();
}

shell::SetupBoxes TFmSetup::readBoxes() const
{
    shell::SetupBoxes b;
    // Each pair writes its edit's text into the member it points at. The free font box lands in
    // editPLFont, and the font list's choice goes separately to editPLFontChoice.
    for (const auto& [member, edit] : m_lineBoxes)
        b.*member = edit->text();
    b.editPLFontChoice = m_cbEditPLFont->currentText();
    b.forceOCI = m_cbForceOCI->currentText();
    b.charset = m_cbCharSet->currentText();
    b.savePassword = m_cbSavePassword->isChecked();
    b.unicode = m_cbUnicode->isChecked();
    return b;
}

void TFmSetup::fillBoxes(const shell::SetupBoxes& b)
{
    // The loop first puts b.editPLFont into the free font box. The branch below then overrides it.
    // For example, the choice "Courier New" selects that list entry and empties the box, while
    // "Arial" is written into the box and the list keeps its previous entry.
    for (const auto& [member, edit] : m_lineBoxes)
        edit->setText(b.*member);
    // The free font box shows a font only when it is not one of the list's.
    if (m_cbEditPLFont->findText(b.editPLFontChoice) >= 0) {
        m_cbEditPLFont->setCurrentText(b.editPLFontChoice);
        m_edPLFont->clear();
    } else {
        m_edPLFont->setText(b.editPLFontChoice);
    }
    m_cbForceOCI->setCurrentText(b.forceOCI);
    m_cbCharSet->setCurrentText(b.charset);
    m_cbSavePassword->setChecked(b.savePassword);
    m_cbUnicode->setChecked(b.unicode);
}

void TFmSetup::btChangeParamClick()
{
    runApply(false);
}

void TFmSetup::btSaveToDiskClick()
{
    runApply(true);
}

// The date format is tried on the main session, so when connected the whole apply runs on the worker, on a
// copy of the settings that replaces the shared ones when it is back.
void TFmSetup::runApply(bool save)
{
    // One job at a time: a second Change or Save while one runs is ignored without a message.
    if (busy())
        return;
    const shell::SetupBoxes boxes = readBoxes();
    // apply works only on this copy, the box values and the shared outcome, all captured by value.
    // So the worker never touches the dialog, and report reads the results after runApply has
    // returned.
    auto copy = std::make_shared<shell::AppState>(m_state);
    auto outcome = std::make_shared<shell::SetupSave>();
    const QString dialogUser = m_dialogUser;
    const auto apply = [=](db::Session* main) {
        if (save)
            *outcome = shell::saveSetup(*copy, boxes, main, dialogUser);
        else {
            outcome->change = shell::applySetup(*copy, boxes, main);
            outcome->message = outcome->change.message;
        }
    };
    const auto report = [this, copy, outcome] {
        // Compared before m_state is replaced, so the copy's language is checked against the one
        // in use.
        const bool languageChanged = copy->currLanguage != m_state.currLanguage;
        if (outcome->change.applied) {
            // The whole state is replaced by the copy, so any write to m_state while the job ran,
            // such as a Minimized Main Screen click, gives way to the copy's value.
            m_state = *copy;
            Q_EMIT settingsApplied(languageChanged);
        }
        if (!outcome->message.isEmpty())
            Messenger::current().error(this, outcome->message);
        // The dialog closes itself only when the settings were applied and the date format was
        // accepted. A failed date format leaves it open after the message.
        const bool close = outcome->change.applied && outcome->change.dateFormatOk;
        Q_EMIT finishedWork();
        if (close && isVisible())
            accept();
    };
    // Without a connection the engine gets a null session and runs on the UI thread, and the
    // report follows at once.
    if (!m_session.isConnected()) {
        apply(nullptr);
        report();
        return;
    }
    // Empty-owner aliasing shared pointer: it points at m_session but owns nothing, so no copy of
    // it ever deletes the session.
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    // The worker's session is given to apply inside call.hold. The returned std::function is the
    // report.
    m_worker->start(shared, [apply, report](SessionWorker::Call& call) {
        call.hold([&] { apply(&call.session()); });
        return std::function<void()>(report);
    });
}

void TFmSetup::readMacros()
{
    // The grids are emptied first. A missing file leaves both empty and currMacroFile as it was.
    m_sgShortcuts->clear();
    m_sgMacros->clear();
    const QString name = m_edMacroFile->text();
    if (!QFile::exists(name))
        return;
    m_state.currMacroFile = name;
    const shell::MacroRows rows = shell::readMacroRows(name);
    for (const shell::ShortcutRow& r : rows.shortcuts)
        gridRow(m_sgShortcuts, {r.key, r.text});
    for (const worksheet::PopupMacro& m : rows.macros)
        gridRow(m_sgMacros, {m.caption})->setData(0, TextRole, m.text);
}

void TFmSetup::newMacroRow()
{
    // Macro rows get one empty cell and shortcut rows two. The new row becomes current, so its
    // text is the one the editor now shows.
    QTreeWidget* grid = m_lbMacroKind->property("grid").toInt() == 2 ? m_sgMacros : m_sgShortcuts;
    QTreeWidgetItem* item = gridRow(grid, grid == m_sgMacros ? QStringList{QString()} : QStringList{{}, {}});
    grid->setCurrentItem(item);
    if (grid == m_sgMacros)
        m_meMacro->clear();
}

void TFmSetup::deleteMacroRow()
{
    QTreeWidget* grid = m_lbMacroKind->property("grid").toInt() == 2 ? m_sgMacros : m_sgShortcuts;
    // The macro grid can be emptied, but the last shortcut row is never deleted. With no current
    // row, delete gets null and nothing happens.
    if (grid == m_sgShortcuts && grid->topLevelItemCount() <= 1)
        return; // the shortcut grid keeps one entry row
    delete grid->currentItem();
}

void TFmSetup::saveMacros()
{
    shell::MacroRows rows;
    for (int i = 0; i < m_sgShortcuts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_sgShortcuts->topLevelItem(i);
        rows.shortcuts.push_back({item->text(0), item->text(1)});
    }
    for (int i = 0; i < m_sgMacros->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_sgMacros->topLevelItem(i);
        rows.macros.push_back({item->text(0), item->data(0, TextRole).toString()});
    }
    // Rows are written in on-screen order to the file named in the box now, which may differ from
    // the one read on the first show. This runs on the UI thread and does not wait for a running
    // job.
    const shell::SetupResult r = shell::saveMacroFile(m_state, m_edMacroFile->text(), rows);
    if (r.ok)
        Messenger::current().information(this, r.message);
    else
        Messenger::current().error(this, r.message);
}

void TFmSetup::loadSpecial()
{
    // Skipped without a message. Unlike saveSpecial, a missing connection is not reported here.
    if (busy() || !m_session.isConnected())
        return;
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(shared, [this](SessionWorker::Call& call) {
        auto value = std::make_shared<QString>();
        // The value is filled on the worker and written into the box only by the returned
        // function.
        call.hold(
            [&] { *value = shell::BeriParameter(call.session(), QStringLiteral("OracleVersion")).value; });
        return std::function<void()>([this, value] { m_edOracleVersion->setText(*value); });
    });
}

void TFmSetup::saveSpecial()
{
    if (busy())
        return;
    // Each refusal below leaves the dialog open with a message. Only the busy check is silent.
    if (!m_session.isConnected()) {
        Messenger::current().error(this, tr("Not connected: the parameter table cannot be written."));
        return;
    }
    // Asked here: the windows answer on the UI thread.
    if (shell::SessionInTransaction(m_holders, m_state.connServer)) {
        Messenger::current().error(this, shell::nizVTransSave());
        return;
    }
    const QString value = m_edOracleVersion->text();
    const std::shared_ptr<db::Session> shared(std::shared_ptr<db::Session>(), &m_session);
    m_worker->start(shared, [this, value](SessionWorker::Call& call) {
        auto result = std::make_shared<shell::SetupResult>();
        call.hold([&] {
            *result = shell::setSysParam(call.session(), {}, QString(), QStringLiteral("OracleVersion"),
                                         value, QString());
        });
        return std::function<void()>([this, result] {
            // Emitted before the outcome is shown, so an auto-save connection closes the dialog
            // even when the write failed.
            Q_EMIT finishedWork();
            if (!result->ok) {
                Messenger::current().error(this, result->message);
                return;
            }
            accept();
        });
    });
}

} // namespace vexa::ui
