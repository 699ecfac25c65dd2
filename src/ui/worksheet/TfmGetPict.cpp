/*
 * Shows one value either as a picture, decoded from its bytes into a scrollable label, or as text
 * in a plain-text editor; the constructor builds only one of the two, chosen by the picture flag.
 * The constructor builds the widgets and fills them through showValue. Load runs btLoadClick, then
 * the chooser or a file dialog, then loadFile, which replaces m_value, redraws it and hands it to
 * the sink. Typing in the text sets m_textEdited, and done() turns that text into the new value
 * when the dialog ends.
 */
#include "TfmGetPict.h"

#include "core/common/TextCodec.h"
#include "ui/shell/Messenger.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vexa::ui {

namespace {
// The viewer has always been English only, whatever the program's language.
const QString kCaption = QStringLiteral("Show/Load Blob");
const QString kNotEditable =
    QStringLiteral("This result cannot be changed: only a query that selects ROWID can take a loaded file.");
const QString kPictureFilter = QStringLiteral("Bitmaps (*.bmp,*.jpg) (*.jpg *.bmp)");
const QString kTextFilter = QStringLiteral("teksti (*.txt)");
} // namespace

TfmGetPict::TfmGetPict(const db::Value& value, bool picture, bool editable, Messenger& messenger,
                       QWidget* parent)
    : QDialog(parent), m_value(value), m_messenger(messenger)
{
    // The flags live in public fields, and every later method reads these fields rather than the
    // constructor's arguments.
    pImage = picture;
    popravljanje = editable;
    setObjectName(QStringLiteral("fmGetPict"));
    // The dialog deletes itself once closed, so a caller must not use the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    if (pImage) {
        m_scroll = new QScrollArea(this);
        m_picture = new QLabel(m_scroll);
        m_picture->setObjectName(QStringLiteral("dbImage"));
        m_picture->setAlignment(Qt::AlignCenter);
        m_scroll->setWidget(m_picture);
        m_scroll->setWidgetResizable(true);
        layout->addWidget(m_scroll, 1);
    } else {
        m_memo = new QPlainTextEdit(this);
        m_memo->setObjectName(QStringLiteral("dbMemo"));
        m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Only an editable result takes the text back; elsewhere it is for reading.
        m_memo->setReadOnly(!popravljanje);
        layout->addWidget(m_memo, 1);
    }
    auto* buttons = new QHBoxLayout;
    m_btLoad = new QPushButton(pImage ? QStringLiteral("Load Image") : QStringLiteral("Load text"), this);
    m_btLoad->setObjectName(QStringLiteral("btLoad"));
    m_btExit = new QPushButton(QStringLiteral("&Exit"), this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    buttons->addWidget(m_btLoad);
    buttons->addStretch();
    buttons->addWidget(m_btExit);
    layout->addLayout(buttons);

    // The display is filled before textChanged is connected, so the first text shown does not
    // count as an edit.
    showValue();
    if (m_memo)
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { m_textEdited = true; });
    connect(m_btLoad, &QPushButton::clicked, this, &TfmGetPict::btLoadClick);
    connect(m_btExit, &QPushButton::clicked, this, &QDialog::close);
}

void TfmGetPict::showValue()
{
    if (pImage) {
        // QImage works out the format from the bytes; a null value, empty bytes or data that is
        // not an image give a null image, and the label is cleared.
        const QImage image = QImage::fromData(m_value.toBytes());
        if (image.isNull())
            m_picture->clear();
        else
            m_picture->setPixmap(QPixmap::fromImage(image));
        return;
    }
    // setPlainText fires textChanged, which would set the flag; restoring it keeps a redraw from
    // counting as the user's edit.
    const bool edited = m_textEdited;
    m_memo->setPlainText(m_value.isNull() ? QString() : m_value.toString());
    m_textEdited = edited;
}

void TfmGetPict::btLoadClick()
{
    // The check comes first so that a read-only result shows the message without opening a file
    // dialog.
    if (!popravljanje) {
        m_messenger.information(this, kNotEditable);
        return;
    }
    const QString filter = pImage ? kPictureFilter : kTextFilter;
    QString path;
    // An installed chooser replaces the file dialog; an empty answer from either one means
    // cancelled, and nothing is loaded.
    if (m_chooser) {
        path = m_chooser(this, filter);
    } else {
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!pImage)
            dialog.setDefaultSuffix(QStringLiteral("txt"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (!path.isEmpty())
        loadFile(path);
}

bool TfmGetPict::loadFile(const QString& path)
{
    // loadFile is public and can be called without the button, so it checks again.
    if (!popravljanje) {
        m_messenger.information(this, kNotEditable);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // On failure the QFile error text is shown and m_value is left as it was.
        m_messenger.error(this, f.errorString());
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Picture bytes are kept unchanged as binary; text bytes are decoded into a text value.
    m_value = pImage ? db::Value::binary(bytes) : db::Value::text(common::decodeText(bytes));
    showValue();
    // The loaded text is what the cell now holds; a later edit of the memo starts from it.
    m_textEdited = false;
    if (m_sink)
        m_sink(m_value);
    return true;
}

void TfmGetPict::done(int result)
{
    // Closing, Escape and accept or reject all end here, so edited text is handed back however the
    // viewer is left.
    if (m_memo && popravljanje && m_textEdited) {
        m_value = db::Value::text(m_memo->toPlainText());
        // Clearing the flag means a second call to done does not send the same text again.
        m_textEdited = false;
        if (m_sink)
            m_sink(m_value);
    }
    QDialog::done(result);
}

} // namespace vexa::ui
