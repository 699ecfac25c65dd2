#pragma once

#include <QDialog>
#include <QFlags>
#include <QString>
#include <array>

class QPushButton;

namespace vexa::ui {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// In the order the buttons stand in the dialog.
enum class MsgDlgBtn : unsigned {
    Yes = 0x001,
    No = 0x002,
    OK = 0x004,
    Cancel = 0x008,
    Abort = 0x010,
    Retry = 0x020,
    Ignore = 0x040,
    All = 0x080,
    Help = 0x100,
    Popravi = 0x200, // "Edit": answers like Retry
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)

// What a message dialog answers; the numbers are the ones the callers compare with.
enum ModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 12,
};

// The message dialog whose buttons speak the program's language. The default button is OK, else Yes, else
// Retry; Escape answers with Cancel, else No, else Ignore, else OK.
class TMessageForm : public QDialog {
    Q_OBJECT

public:
    TMessageForm(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext,
                 QWidget* parent = nullptr);

    // Null when the button is not in the set.
    QPushButton* button(MsgDlgBtn which) const;
    QPushButton* defaultButton() const { return m_default; }
    // Makes `which` the button Enter presses and the one with the focus (when the dialog has it).
    void setDefaultButton(MsgDlgBtn which);
    QPushButton* cancelButton() const { return m_cancel; }
    int helpContext() const { return m_helpContext; }
    // Places the dialog at (left, top); -1 leaves that coordinate centred on the screen.
    void placeAt(int top, int left);

    static QString caption(MsgDlgBtn which);
    static int resultOf(MsgDlgBtn which);

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void helpRequested(int helpContext);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<QPushButton*, 10> m_buttons{};
    QPushButton* m_default = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_helpContext = 0;
};

// Shows the message modally and returns the pressed button's result.
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext,
               QWidget* parent = nullptr);
int MessageDlgPos(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext, int top,
                  int left, QWidget* parent = nullptr);

} // namespace vexa::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(vexa::ui::MsgDlgButtons)
