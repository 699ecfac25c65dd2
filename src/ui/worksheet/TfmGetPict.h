#pragma once

#include "core/db/Value.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace vexa::ui {

class Messenger;

// Shows one large value of a result: a picture for binary data, a text for long text. In an editable
// result a file can be loaded into the value, and an edited text is handed back when the viewer closes;
// either way the caller receives the new value and keeps it as a pending change of the cell.
class TfmGetPict : public QDialog {
    Q_OBJECT

public:
    // Chooses a file to load (empty: cancelled); `filter` is a file-dialog filter.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
    // Receives a value loaded or edited in the viewer.
    using ValueSink = std::function<void(const db::Value& value)>;

    TfmGetPict(const db::Value& value, bool picture, bool editable, Messenger& messenger,
               QWidget* parent = nullptr);

    // Public state, as other windows set and read it.
    bool pImage = false;       // a picture, else a text
    bool popravljanje = false; // the result is editable

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void setValueSink(ValueSink sink) { m_sink = std::move(sink); }

    QPushButton* btLoad() const { return m_btLoad; }
    QPushButton* btExit() const { return m_btExit; }
    QLabel* picture() const { return m_picture; }
    QPlainTextEdit* memo() const { return m_memo; }
    const db::Value& value() const { return m_value; }

    void btLoadClick();
    // Loads a file as the load button does once it has a name; false with a message when it cannot be read.
    bool loadFile(const QString& path);

protected:
    void done(int result) override;

private:
    void showValue();

    db::Value m_value;
    Messenger& m_messenger;
    FileChooser m_chooser;
    ValueSink m_sink;
    bool m_textEdited = false;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_btLoad = nullptr;
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
