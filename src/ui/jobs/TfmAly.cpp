/*
 * Builds the analysis panel: the reduced job strip with default hooks above a row holding only
 * Exit. The job row is read again at every show.
 */
#include "TfmAly.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vexa::ui {

TfmAly::TfmAly(db::Session& session, const shell::AppState& state, Options options, QWidget* parent)
    : SmallJobPanel(session, state, jobs::SmallPanel::Analysis, std::move(options), parent)
{
    setObjectName(QStringLiteral("fmAly"));
    setWindowTitle(QStringLiteral("Analyze"));
    m_btExit = new QPushButton(tr("Exit"), this);
    m_btExit->setObjectName(QStringLiteral("btExit"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btExit);
    // Default hooks: no start input, and enableByRow stays false.
    placeStrip({}, bottom);
    connect(m_btExit, &QPushButton::clicked, this, &QWidget::close);
    resize(640, 200);
}

void TfmAly::showEvent(QShowEvent* event)
{
    SmallJobPanel::showEvent(event);
    jobStrip()->refreshJob();
}

} // namespace vexa::ui
