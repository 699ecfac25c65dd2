#pragma once

#include "SmallJobPanel.h"

class QPushButton;

namespace vexa::ui {

// The table analysis job: the reduced strip alone. Frees itself on close.
class TfmAly : public SmallJobPanel {
    Q_OBJECT

public:
    TfmAly(db::Session& session, const shell::AppState& state, Options options, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_btExit = nullptr;
};

} // namespace vexa::ui
