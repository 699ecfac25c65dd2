/*
 * Runs one read through SessionCalls, folds requests made while it runs into a single repeat, and
 * hands results to the panel only while the panel is visible.
 */
#include "MergedRead.h"

#include "ui/common/SessionCalls.h"

#include <QPointer>
#include <QWidget>

namespace vexa::ui {

void MergedRead::run(SessionCalls& calls, QWidget* panel, Work work, std::function<void()> repeat,
                     std::function<void(const QString&)> failed, std::function<void()> ended)
{
    if (running) {
        again = true;
        return;
    }
    running = true;
    // The calls belong to the panel, so nothing is handed back once it has gone.
    auto finish = [this, repeat, ended] {
        // running is cleared before repeat, so repeat starts a real read; ended still follows,
        // whether or not a repeat was asked for.
        running = false;
        if (again) {
            again = false;
            repeat();
        }
        if (ended)
            ended();
    };
    calls.run(
        [panel, work, finish](db::Session& s) -> std::function<void()> {
            std::function<void()> show = work(s);
            return [panel, show, finish] {
                // A hidden panel drops the result, but finish still runs so a merged request is
                // not lost.
                if (panel->isVisible())
                    show();
                finish();
            };
        },
        [panel, failed, finish](const QString& message) {
            if (panel->isVisible())
                failed(message);
            finish();
        });
}

} // namespace vexa::ui
