#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace vexa::ui {

// Shows a tool window that a batch command drives in its automatic mode: modally, without waiting here.
// `finished` runs on the UI thread once the window has gone, with what `last` held at the window's last
// `reported` signal, or with `unfinished` when it never reported (closed before its work ended).
template <typename Window, typename Result>
void showForBatch(Window* window, void (Window::*reported)(),
                  const std::optional<Result>& (Window::*last)() const, Result unfinished,
                  std::function<void(const Result&)> finished)
{
    auto outcome = std::make_shared<Result>(std::move(unfinished));
    QObject::connect(window, reported, window, [outcome, window, last] {
        if ((window->*last)())
            *outcome = *(window->*last)();
    });
    if (finished)
        QObject::connect(window, &QObject::destroyed,
                         [outcome, finished = std::move(finished)] { finished(*outcome); });
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

} // namespace vexa::ui
