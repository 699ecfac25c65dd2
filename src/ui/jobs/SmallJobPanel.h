#pragma once

#include "MergedRead.h"
#include "SmallJobStrip.h"
#include "core/jobs/LockMonitor.h"

#include <QWidget>
#include <functional>

class QTableWidget;

namespace vexa::db {
class Session;
}
namespace vexa::shell {
struct AppState;
}

namespace vexa::ui {

class Messenger;
class SessionCalls;

// What the cube, analysis, table-length and monitor panels share: the reduced strip at the top, the main
// session's calls off the UI thread, reads of one kind merged while one runs, and late results dropped once
// the panel is hidden. The panels free themselves on close.
class SmallJobPanel : public QWidget {
    Q_OBJECT

public:
    struct Options {
        std::function<bool()> pendingWork; // the main session holds uncommitted work
        Messenger* messenger = nullptr;    // tests record what the panel says
    };

    SmallJobPanel(db::Session& session, const shell::AppState& state, jobs::SmallPanel panel, Options options,
                  QWidget* parent);

    SmallJobStrip* jobStrip() const { return m_strip; }
    bool busy() const;

Q_SIGNALS:
    void panelRead(); // a read of the panel's own lists ended
    void changeDone(bool ok);

protected:
    using Work = std::function<std::function<void()>(db::Session&)>;
    using Read = MergedRead;
    void runRead(MergedRead& read, Work work, std::function<void()> repeat);
    void runChange(Work work);
    Messenger& messenger() const;
    // Puts the strip above `body` in the panel's layout.
    void placeStrip(SmallJobStrip::Hooks hooks, QLayout* body);
    static void fillGrid(QTableWidget* grid, const jobs::TextRows& rows);

    db::Session& m_session;
    const shell::AppState& m_state;
    Options m_options;
    SessionCalls* m_calls = nullptr;

private:
    jobs::SmallPanel m_panel;
    SmallJobStrip* m_strip = nullptr;
};

} // namespace vexa::ui
