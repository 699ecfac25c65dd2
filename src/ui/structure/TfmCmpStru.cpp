/*
 * A window with four stacked pages: two read-only views of structure files (source and original),
 * a page that generates a structure script from the database, and a page that compares the two
 * texts and lists the differences. Generation runs as a SessionWorker job. Its progress callbacks
 * post texts to the status label, and it returns a closure that calls generated or automaticEnded.
 * setRunning keeps the buttons consistent with busy(). m_comparison holds the last comparison,
 * which the grid, the detail memo and the differences file all read. In batch mode (pAuto, set by
 * openAutomatic), the first show runs the whole chain. The window then emits workFinished, keeps
 * the run in m_lastRun, and closes itself on success.
 */
#include "TfmCmpStru.h"

#include "StructureUi.h"
#include "core/db/Session.h"
#include "core/shell/AppState.h"
#include "core/structure/DifferencesFile.h"
#include "core/structure/StructureFile.h"
#include "ui/common/BatchWindow.h"
#include "ui/common/SessionWorker.h"
#include "ui/shell/Messenger.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {

// The order must match the order in which buildControls adds widgets to m_pages and the modes
// array in showPage.
enum Page { OriginalPage, CurrentPage, CreatePage, ComparePage };

QString joinedLines(const QPlainTextEdit* memo)
{
    return memo->toPlainText();
}

} // namespace

TfmCmpStru::TfmCmpStru(db::Session& session, shell::AppState& state, Messenger* messenger, QWidget* parent)
    : QDialog(parent, Qt::Window), m_session(session), m_state(state), m_messenger(messenger)
{
    // With WA_DeleteOnClose the window deletes itself once closed, so a pointer returned by
    // openAutomatic is stale after that.
    setObjectName(QStringLiteral("fmCmpStru"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_worker = new SessionWorker(this);
    buildControls();
    setTexts();
    // The user box starts as the connected user, upper-cased.
    m_edUser->setText(state.connUser.toUpper());
    showPage(ComparePage);
    resize(820, 560);
}

TfmCmpStru::~TfmCmpStru() = default;

Messenger& TfmCmpStru::messenger() const
{
    // openAutomatic passes a null messenger, so batch windows report through Messenger::current().
    return m_messenger ? *m_messenger : Messenger::current();
}

void TfmCmpStru::buildControls()
{
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mmMenu"));
    auto* file = new QMenu(m_menu);
    file->setObjectName(QStringLiteral("mmFile"));
    m_mmFile = m_menu->addMenu(file);
    // A null menu puts the action straight on the menu bar, as with Compare.
    const auto entry = [this](QMenu* menu, const char* name, void (TfmCmpStru::*slot)()) {
        QAction* a = menu ? menu->addAction(QString()) : m_menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_mmShowOriginal = entry(file, "mmShowOriginal", &TfmCmpStru::showOriginal);
    m_mmShowCurrent = entry(file, "mmShowCurrent", &TfmCmpStru::showCurrent);
    m_mmCreate = entry(file, "mmCreate", &TfmCmpStru::showCreate);
    m_mmCompare = entry(nullptr, "mmCompare", &TfmCmpStru::showCompare);
    m_mmExit = m_menu->addAction(QString());
    m_mmExit->setObjectName(QStringLiteral("mmExit"));
    // Exit goes through QWidget::close, so closeEvent still waits for a running job.
    connect(m_mmExit, &QAction::triggered, this, &QWidget::close);

    const auto speed = [this](const char* name, QStyle::StandardPixmap icon, void (TfmCmpStru::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    m_sbOriginal = speed("sbOriginal", QStyle::SP_DialogOpenButton, &TfmCmpStru::showOriginal);
    m_sbCurrent = speed("sbCurrent", QStyle::SP_DirOpenIcon, &TfmCmpStru::showCurrent);
    m_sbCreate = speed("sbCreate", QStyle::SP_FileDialogNewFolder, &TfmCmpStru::showCreate);
    m_sbCompare = speed("sbCompare", QStyle::SP_FileDialogContentsView, &TfmCmpStru::showCompare);
    m_lbMode = new QLabel(this);
    m_lbMode->setObjectName(QStringLiteral("lbMode"));
    QFont bold = m_lbMode->font();
    bold.setBold(true);
    m_lbMode->setFont(bold);
    m_lbStatus = new QLabel(this);
    m_lbStatus->setObjectName(QStringLiteral("lbStatus"));
    m_lbStatus->setFont(bold);
    m_lbStatus->setWordWrap(true);
    auto* bar = new QHBoxLayout;
    for (QToolButton* b : {m_sbOriginal, m_sbCurrent, m_sbCreate, m_sbCompare})
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(m_lbMode);
    bar->addStretch();

    m_meSource = new QPlainTextEdit(this);
    m_meSource->setObjectName(QStringLiteral("meSource"));
    m_meDest = new QPlainTextEdit(this);
    m_meDest->setObjectName(QStringLiteral("meDest"));
    for (QPlainTextEdit* m : {m_meSource, m_meDest}) {
        m->setReadOnly(true);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // The page indexes follow the Page enum: source memo, destination memo, create page, compare
    // page.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    m_pages->addWidget(m_meSource);
    m_pages->addWidget(m_meDest);
    m_pages->addWidget(buildCreatePage());
    m_pages->addWidget(buildComparePage());

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menu);
    layout->addLayout(bar);
    layout->addWidget(m_lbStatus);
    layout->addWidget(m_pages, 1);
}

QWidget* TfmCmpStru::buildCreatePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCreate"));
    auto* form = new QGridLayout;
    // The label goes in column 0 and the editor in column 1. The buddy lets the label's mnemonic
    // move focus to the editor.
    const auto field = [page, form](const char* name, QLabel*& label, QWidget* edit, int row) {
        label = new QLabel(page);
        label->setBuddy(edit);
        edit->setObjectName(QString::fromLatin1(name));
        form->addWidget(label, row, 0);
        form->addWidget(edit, row, 1);
    };
    m_edFile = new QLineEdit(page);
    m_edUser = new QLineEdit(page);
    m_edName = new QLineEdit(QStringLiteral("%"), page);
    m_cbType = new QComboBox(page);
    m_cbType->addItems(structure::generatorTypes());
    // setCurrentText selects TABLE only if generatorTypes lists it.
    m_cbType->setCurrentText(QStringLiteral("TABLE"));
    field("edFile", m_laFile, m_edFile, 0);
    field("edUser", m_laUser, m_edUser, 1);
    field("edName", m_laName, m_edName, 2);
    field("cbType", m_laType, m_cbType, 3);
    auto* browse = new QPushButton(QStringLiteral("..."), page);
    browse->setObjectName(QStringLiteral("btFile"));
    browse->setMaximumWidth(32);
    form->addWidget(browse, 0, 2);
    // A cancelled dialog changes nothing. A chosen path also becomes the remembered folder for
    // later dialogs.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QString(), dialogFolder(), QStringLiteral("SFG (*.sfg)"));
        if (path.isEmpty())
            return;
        rememberFolder(path);
        m_edFile->setText(QDir::toNativeSeparators(path));
    });

    m_btCreate = new QPushButton(page);
    m_btCreate->setObjectName(QStringLiteral("btCreate"));
    m_btStop = new QPushButton(page);
    m_btStop->setObjectName(QStringLiteral("btStop"));
    // Stop is enabled only while a job runs, and Save only once a generation has succeeded.
    m_btStop->setEnabled(false);
    m_btSaveScript = new QPushButton(page);
    m_btSaveScript->setObjectName(QStringLiteral("btSaveScript"));
    m_btSaveScript->setEnabled(false);
    connect(m_btCreate, &QPushButton::clicked, this, &TfmCmpStru::btCreateClick);
    connect(m_btStop, &QPushButton::clicked, this, &TfmCmpStru::btStopClick);
    connect(m_btSaveScript, &QPushButton::clicked, this, [this] {
        // A path already in the file box is saved to without a dialog. Cancelling the dialog
        // writes nothing.
        QString path = m_edFile->text().trimmed();
        if (path.isEmpty()) {
            path =
                QFileDialog::getSaveFileName(this, QString(), dialogFolder(), QStringLiteral("SFG (*.sfg)"));
            if (path.isEmpty())
                return;
        }
        saveScript(path);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btCreate);
    buttons->addWidget(m_btStop);
    buttons->addWidget(m_btSaveScript);
    buttons->addStretch();

    m_meCreate = new QPlainTextEdit(page);
    m_meCreate->setObjectName(QStringLiteral("meCreate"));
    m_meCreate->setReadOnly(true);
    m_meCreate->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_meCreate, 1);
    return page;
}

QWidget* TfmCmpStru::buildComparePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCompare"));
    auto* form = new QGridLayout;
    // The source flag decides whether the browse button loads into the source memo or the
    // destination memo, through chooseFile.
    const auto box = [this, page, form](const char* name, QLabel*& label, QLineEdit*& edit, int row,
                                        bool source) {
        label = new QLabel(page);
        edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        label->setBuddy(edit);
        auto* browse = new QPushButton(QStringLiteral("..."), page);
        browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
        browse->setMaximumWidth(32);
        form->addWidget(label, row, 0);
        form->addWidget(edit, row, 1);
        form->addWidget(browse, row, 2);
        connect(browse, &QPushButton::clicked, this, [this, source] { chooseFile(source); });
    };
    box("edfSource", m_laSource, m_edfSource, 0, true);
    box("edfDest", m_laDest, m_edfDest, 1, false);

    m_btCompare = new QPushButton(page);
    m_btCompare->setObjectName(QStringLiteral("btCompare"));
    // As the default button, Compare takes the Enter key.
    m_btCompare->setDefault(true);
    m_btSaveDiff = new QPushButton(page);
    m_btSaveDiff->setObjectName(QStringLiteral("btSaveDiff"));
    m_btSaveDiff->setEnabled(false);
    connect(m_btCompare, &QPushButton::clicked, this, &TfmCmpStru::btCompareClick);
    connect(m_btSaveDiff, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QString(), dialogFolder(), QStringLiteral("DFR (*.dfr)"));
        // Cancelling keeps the list on the screen: nothing is written and nothing is lost.
        if (path.isEmpty())
            return;
        saveDifferences(path);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btCompare);
    buttons->addWidget(m_btSaveDiff);
    buttons->addStretch();

    m_sgErrors = new QTableWidget(0, 3, page);
    m_sgErrors->setObjectName(QStringLiteral("sgErrors"));
    setupListGrid(m_sgErrors, 3);
    // Every column fits its contents except the third, which takes the remaining width.
    m_sgErrors->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_sgErrors->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Moving to a row shows that difference's full text in m_meError.
    connect(m_sgErrors, &QTableWidget::currentCellChanged, this, &TfmCmpStru::showSelectedError);
    m_meError = new QPlainTextEdit(page);
    m_meError->setObjectName(QStringLiteral("meError"));
    m_meError->setReadOnly(true);
    m_meError->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(m_sgErrors);
    split->addWidget(m_meError);
    // The grid gets three quarters of the splitter height and the detail memo one quarter.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    return page;
}

void TfmCmpStru::setTexts()
{
    setWindowTitle(tr("Compare structure") + QStringLiteral("  (") + m_state.connUser + QLatin1Char('@') +
                   m_state.connServer + QLatin1Char(')'));
    m_mmFile->setText(tr("&File"));
    m_mmShowOriginal->setText(tr("Show Original"));
    m_mmShowCurrent->setText(tr("Show Current"));
    m_mmCreate->setText(tr("Create "));
    m_mmCompare->setText(tr("&Compare"));
    m_mmExit->setText(tr("&Exit"));
    m_sbOriginal->setToolTip(tr("Open original script"));
    m_sbCurrent->setToolTip(tr("Open current script"));
    m_sbCreate->setToolTip(tr("Create script"));
    m_sbCompare->setToolTip(tr("Compare"));
    m_laFile->setText(tr("File:"));
    m_laUser->setText(tr("User:"));
    m_laName->setText(tr("Name:"));
    m_laType->setText(tr("Type:"));
    m_btCreate->setText(tr("Create"));
    m_btStop->setText(tr("Stop"));
    m_btSaveScript->setText(tr("Save"));
    m_laSource->setText(tr("Source:"));
    // The destination file is labelled Original, matching the grid header SOURCE --> ORIGINAL.
    m_laDest->setText(tr("Original:"));
    m_btCompare->setText(tr("Compare", "button"));
    m_btSaveDiff->setText(tr("&Save differences"));
    m_sgErrors->setHorizontalHeaderLabels({tr("TYPE"), tr("NAME"), tr("SOURCE   -->  ORIGINAL")});
}

void TfmCmpStru::showPage(int index)
{
    // QT_TR_NOOP only marks the texts. tr translates them when they are shown, and index must be a
    // Page value because it indexes both this array and m_pages.
    static const char* const modes[] = {QT_TR_NOOP("SOURCE"), QT_TR_NOOP("DESTINATION"),
                                        QT_TR_NOOP("CREATE SOURCE"), QT_TR_NOOP("COMPARE STRUCTURE")};
    m_pages->setCurrentIndex(index);
    // saveScript and saveDifferences hide the pages after writing, so every page switch shows them
    // again.
    m_pages->show();
    m_lbMode->setText(tr(modes[index]));
}

void TfmCmpStru::showOriginal()
{
    showPage(OriginalPage);
    // A file dialog opens only interactively, when no job runs and nothing is loaded yet.
    if (!pAuto && !busy() && m_meSource->document()->isEmpty())
        chooseFile(true);
}

void TfmCmpStru::showCurrent()
{
    showPage(CurrentPage);
    if (!pAuto && !busy() && m_meDest->document()->isEmpty())
        chooseFile(false);
}

void TfmCmpStru::showCreate()
{
    showPage(CreatePage);
}

void TfmCmpStru::showCompare()
{
    showPage(ComparePage);
}

QString TfmCmpStru::dialogFolder() const
{
    return m_state.CurrentCheckInitDir;
}

void TfmCmpStru::rememberFolder(const QString& path)
{
    // The folder is stored in AppState with native separators, so the next file dialog starts
    // there.
    m_state.CurrentCheckInitDir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

void TfmCmpStru::chooseFile(bool source)
{
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), dialogFolder(), QStringLiteral("SFG (*.sfg)"));
    if (path.isEmpty())
        return;
    if (source)
        loadSource(path);
    else
        loadDest(path);
}

bool TfmCmpStru::loadSource(const QString& path)
{
    const structure::TextFileRead r = structure::readStructureFile(path);
    // A failed read shows the message and leaves the box and memo as they were.
    if (!r.ok) {
        messenger().error(this, r.message);
        return false;
    }
    rememberFolder(path);
    m_edfSource->setText(QDir::toNativeSeparators(path));
    m_meSource->setPlainText(r.text);
    // loadedFrom records the path exactly as the box shows it. This lets btCompareClick tell
    // whether the box was edited after loading.
    m_meSource->setProperty("loadedFrom", m_edfSource->text());
    return true;
}

bool TfmCmpStru::loadDest(const QString& path)
{
    const structure::TextFileRead r = structure::readStructureFile(path);
    if (!r.ok) {
        messenger().error(this, r.message);
        return false;
    }
    rememberFolder(path);
    m_edfDest->setText(QDir::toNativeSeparators(path));
    m_meDest->setPlainText(r.text);
    m_meDest->setProperty("loadedFrom", m_edfDest->text());
    return true;
}

bool TfmCmpStru::busy() const
{
    return m_worker->isRunning();
}

void TfmCmpStru::setRunning(bool running)
{
    m_btCreate->setEnabled(!running);
    m_btCompare->setEnabled(!running);
    m_btStop->setEnabled(running);
    // The save buttons come back with what they would save: the handlers of a finished run decide.
    if (running) {
        m_btSaveScript->setEnabled(false);
        m_btSaveDiff->setEnabled(false);
    } else {
        // Save differences comes back only if the kept comparison has entries. Save script is
        // re-enabled by generated alone.
        m_btSaveDiff->setEnabled(!m_comparison.bError.empty());
    }
}

void TfmCmpStru::btCreateClick()
{
    // A second click during a run is ignored.
    if (busy())
        return;
    structure::GenerationRequest request;
    request.user = m_edUser->text().trimmed().toUpper();
    request.name = m_edName->text().trimmed();
    request.type = m_cbType->currentText();
    // The script memo stays hidden and empty until generated shows the new lines.
    m_meCreate->clear();
    m_meCreate->hide();
    m_lbStatus->setStyleSheet(QString());
    m_lbStatus->setText(structure::nizCr());
    setRunning(true);
    // If the label is destroyed before a posted update runs, the QPointer is null and the update
    // is skipped.
    QPointer<QLabel> status = m_lbStatus;
    m_worker->start(unownedSession(m_session), [this, request, status](SessionWorker::Call& call) {
        structure::GenerationProgress progress;
        // The Creating phase shows the nizCr text, and every other phase shows the nizPrep text.
        progress.phase = [&call, status](structure::GenerationPhase p) {
            const QString text =
                p == structure::GenerationPhase::Creating ? structure::nizCr() : structure::nizPrep();
            call.post([status, text] {
                if (status)
                    status->setText(text);
            });
        };
        // A count is appended to the preparing text, e.g. 250 lines gives nizPrep() + "  250".
        progress.lines = [&call, status](int lines) {
            call.post([status, lines] {
                if (status)
                    status->setText(structure::nizPrep() + QStringLiteral("  %1").arg(lines));
            });
        };
        structure::GenerationResult r;
        // The generation uses the job's session and stop flag, so btStopClick's breakCall can end
        // it early.
        call.hold(
            [&] { r = structure::generateStructure(call.session(), request, progress, call.stopFlag()); });
        // The result is copied into the closure, which hands it to generated.
        return std::function<void()>([this, r] { generated(r); });
    });
}

void TfmCmpStru::btStopClick()
{
    m_worker->breakCall();
}

void TfmCmpStru::generated(const structure::GenerationResult& result)
{
    setRunning(false);
    m_lbStatus->clear();
    // Lines are shown even after a failure or a stop.
    m_meCreate->setPlainText(result.lines.join(QLatin1Char('\n')));
    m_meCreate->show();
    // Only a successful run enables Save. A stopped run explains itself in the status label, and
    // any other failure gets an error box.
    if (result.ok)
        m_btSaveScript->setEnabled(true);
    else if (result.stopped)
        m_lbStatus->setText(result.message);
    else
        messenger().error(this, result.message);
    // workFinished is emitted on every outcome.
    Q_EMIT workFinished();
}

bool TfmCmpStru::saveScript(const QString& path)
{
    // An empty memo gives an empty list. Splitting "" would give one empty line instead.
    const QStringList lines = m_meCreate->document()->isEmpty()
                                  ? QStringList()
                                  : m_meCreate->toPlainText().split(QLatin1Char('\n'));
    const structure::FileWrite w = structure::writeLinesCrLf(path, lines);
    if (!w.ok) {
        messenger().error(this, w.message);
        return false;
    }
    rememberFolder(path);
    m_edFile->setText(QDir::toNativeSeparators(path));
    // The pages stay hidden until the next page switch.
    m_pages->hide();
    m_btSaveScript->setEnabled(false);
    return true;
}

void TfmCmpStru::btCompareClick()
{
    if (busy())
        return;
    // The boxes name the files; a box typed in (not yet read) is read now.
    const auto reload = [this](QLineEdit* box, QPlainTextEdit* memo, bool source) {
        const QString path = box->text().trimmed();
        // An empty box, or one still showing the loaded path, keeps the memo text. Otherwise the
        // file is read now: with C:\b.sfg loaded and C:\a.sfg typed in, the paths differ and a.sfg
        // is read.
        if (path.isEmpty() || memo->property("loadedFrom").toString() == QDir::toNativeSeparators(path))
            return true;
        return source ? loadSource(path) : loadDest(path);
    };
    // A failed read has already shown its error and stops the comparison. The source is read
    // first, and its failure skips the original.
    if (!reload(m_edfSource, m_meSource, true) || !reload(m_edfDest, m_meDest, false))
        return;
    showPage(ComparePage);
    const structure::StructureComparison c =
        structure::compareStructures(joinedLines(m_meSource), joinedLines(m_meDest));
    // The grid is refilled before the ok check, so even a failed comparison replaces the old list.
    showComparison(c);
    if (!c.ok()) {
        messenger().error(this, c.message());
        return;
    }
    // In batch mode no box says that there are no differences.
    if (c.tooMany)
        messenger().information(this, structure::nizToMuch());
    else if (c.bError.empty() && !pAuto)
        messenger().information(this, structure::nizNiNapak());
}

void TfmCmpStru::showComparison(const structure::StructureComparison& comparison)
{
    // The stored copy is what showSelectedError and saveDifferences read later.
    m_comparison = comparison;
    m_sgErrors->setRowCount(0);
    m_meError->clear();
    const int rows = comparison.stNapak();
    // The grid always keeps at least one row. With no differences that row stays blank, and
    // showSelectedError clears the detail because row 0 is not below a count of 0.
    m_sgErrors->setRowCount(std::max(rows, 1));
    for (int r = 0; r < rows; ++r) {
        const structure::tipError& e = comparison.bError[std::size_t(r)];
        setGridRow(m_sgErrors, r, {e.tip, e.ime, structure::firstLineOf(e)});
    }
    if (rows > 0)
        m_sgErrors->setCurrentCell(0, 0);
    pNapake = rows > 0;
    m_btSaveDiff->setEnabled(rows > 0);
}

void TfmCmpStru::showSelectedError()
{
    const int row = m_sgErrors->currentRow();
    if (row < 0 || row >= m_comparison.stNapak()) {
        m_meError->clear();
        return;
    }
    m_meError->setPlainText(m_comparison.bError[std::size_t(row)].napaka);
}

bool TfmCmpStru::saveDifferences(const QString& path)
{
    // Outside a batch run the report header is empty.
    const structure::FileWrite w = structure::writeDifferencesFile(path, m_job.header, m_comparison);
    if (!w.ok) {
        messenger().error(this, w.message);
        return false;
    }
    rememberFolder(path);
    m_pages->hide();
    m_btSaveDiff->setEnabled(false);
    // After writing, both save buttons stay off until a new run or comparison turns them on.
    m_btSaveScript->setEnabled(false);
    return true;
}

void TfmCmpStru::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer starts the chain after the show event returns. m_firstTime is cleared on
    // every path, so later shows never restart it.
    if (m_firstTime && pAuto) {
        m_firstTime = false;
        QTimer::singleShot(0, this, &TfmCmpStru::runAutomatic);
    }
    m_firstTime = false;
}

void TfmCmpStru::runAutomatic()
{
    // The boxes are filled from fixed values and the job, so the window shows what the batch runs.
    // The generated script file and the original are the same path.
    m_edUser->setText(QStringLiteral("KALM"));
    m_edName->setText(QStringLiteral("%"));
    m_cbType->setCurrentText(QStringLiteral("TABLE"));
    m_edfSource->setText(QDir::toNativeSeparators(m_job.source));
    m_edfDest->setText(QDir::toNativeSeparators(m_job.current));
    m_edFile->setText(QDir::toNativeSeparators(m_job.current));
    pShraniDir = m_job.differences;
    showPage(CreatePage);
    m_lbStatus->setText(structure::nizCr());
    setRunning(true);
    QPointer<QLabel> status = m_lbStatus;
    // The closure gets its own copy of the job.
    const batch::CompareJob job = m_job;
    m_worker->start(unownedSession(m_session), [this, job, status](SessionWorker::Call& call) {
        const auto show = [&call, status](const QString& text) {
            call.post([status, text] {
                if (status)
                    status->setText(text);
            });
        };
        batch::CompareProgress progress;
        // Each step shows its own status text. Saving reuses the button text with the mnemonic
        // removed, so "&Save differences" becomes "Save differences".
        progress.step = [show](batch::CompareStep s) {
            switch (s) {
            case batch::CompareStep::Generating:
                show(structure::nizCr());
                break;
            case batch::CompareStep::Preparing:
                show(structure::nizPrep());
                break;
            case batch::CompareStep::Comparing:
                show(tr("COMPARE STRUCTURE"));
                break;
            case batch::CompareStep::Saving:
                show(tr("&Save differences").remove(QLatin1Char('&')));
                break;
            }
        };
        progress.lines = [show](int lines) {
            show(structure::nizPrep() + QStringLiteral("  %1").arg(lines));
        };
        batch::CompareRun run;
        call.hold([&] { run = batch::runCompareChain(call.session(), job, progress, call.stopFlag()); });
        // The finished run is copied into the closure, which calls automaticEnded.
        return std::function<void()>([this, run] { automaticEnded(run); });
    });
}

void TfmCmpStru::automaticEnded(const batch::CompareRun& run)
{
    // m_lastRun is what lastRun returns, so showForBatch can collect it.
    m_lastRun = run;
    setRunning(false);
    m_meCreate->setPlainText(run.generated.join(QLatin1Char('\n')));
    // The memos are reloaded from the job's files unless the run failed after a comparison took
    // place. The read results are not checked.
    if (run.ok || run.comparison.outcome != structure::ComparisonOutcome::Compared) {
        const structure::TextFileRead source = structure::readStructureFile(m_job.source);
        const structure::TextFileRead current = structure::readStructureFile(m_job.current);
        m_meSource->setPlainText(source.text);
        m_meDest->setPlainText(current.text);
    }
    showPage(ComparePage);
    showComparison(run.comparison);
    // When the chain has already written the differences file, Save differences is turned off.
    if (run.differencesWritten)
        m_btSaveDiff->setEnabled(false);
    // workFinished comes before the close, so the batch has the run before the window goes.
    Q_EMIT workFinished();
    if (run.ok) {
        m_lbStatus->clear();
        // The close is deferred to the event loop, not done inside this handler.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // Nobody may be there to answer a box: the window stays open and says why.
    m_lbStatus->setStyleSheet(QStringLiteral("color: #b00000"));
    m_lbStatus->setText(run.message);
}

void TfmCmpStru::closeEvent(QCloseEvent* event)
{
    // A running job is given finish(2000) before the dialog closes.
    if (busy())
        m_worker->finish(2000);
    QDialog::closeEvent(event);
}

TfmCmpStru* TfmCmpStru::openAutomatic(db::Session& session, shell::AppState& state,
                                      const batch::CompareJob& job, QWidget* parent, AutomaticEnd finished)
{
    auto* window = new TfmCmpStru(session, state, nullptr, parent);
    window->m_job = job;
    // pAuto must be set before the window is shown, because showEvent reads it to start the chain.
    window->pAuto = true;
    // Until the chain has reported, a window that goes counts as a failure.
    batch::CompareRun unfinished;
    unfinished.message = tr("The structure comparison window was closed before the comparison ended");
    showForBatch(window, &TfmCmpStru::workFinished, &TfmCmpStru::lastRun, unfinished, std::move(finished));
    return window;
}

} // namespace vexa::ui
