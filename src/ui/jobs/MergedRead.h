#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vexa::db {
class Session;
}

namespace vexa::ui {

class SessionCalls;

// A read of one kind of a job panel: asked for again while it runs, it runs once more afterwards, so a
// tick, an activation or Refresh meanwhile become one follow-up. What comes back while the panel is hidden
// is dropped.
struct MergedRead {
    bool running = false;
    bool again = false;

    using Work = std::function<std::function<void()>(db::Session&)>;
    // `repeat` asks for the read again (with the boxes as they are then); `failed` shows a database error;
    // `ended` follows every outcome, shown or dropped.
    void run(SessionCalls& calls, QWidget* panel, Work work, std::function<void()> repeat,
             std::function<void(const QString&)> failed, std::function<void()> ended = {});
};

} // namespace vexa::ui
