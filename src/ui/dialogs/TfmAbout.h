#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vexa::ui {

// The program's version and what it can do, what an installation needs, and how the program is started.
class TfmAbout : public QDialog {
    Q_OBJECT

public:
    // `tools`: the windows and tools the program offers now, as their menus name them.
    explicit TfmAbout(const QStringList& tools = {}, QWidget* parent = nullptr);

    QTabWidget* pages() const { return m_pages; }
    QTreeWidget* tree(int page) const;
    QPushButton* btExit() const { return m_btExit; }

private:
    QTabWidget* m_pages = nullptr;
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
