#include "ToolLook.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vexa::ui {

namespace {

QPixmap faded(const QPixmap& normal)
{
    QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    QPixmap out(normal.size());
    out.setDevicePixelRatio(normal.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(0.35);
    p.drawImage(QPoint(0, 0), grey);
    return out;
}

} // namespace

QIcon clearlyDisabledIcon(const QIcon& icon)
{
    QIcon out;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32)};
    for (const QSize& size : std::as_const(sizes)) {
        const QPixmap normal = icon.pixmap(size);
        if (normal.isNull())
            continue;
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(icon.pixmap(size, QIcon::Active), QIcon::Active);
        out.addPixmap(faded(normal), QIcon::Disabled);
    }
    return out;
}

QString notAvailableText(const QString& name)
{
    QString plain = name;
    plain.remove(QLatin1Char('&'));
    plain = plain.trimmed();
    return QCoreApplication::translate("vexa::ui::ToolLook", "%1: not available yet").arg(plain);
}

void markNotAvailable(QAction* action)
{
    action->setEnabled(false);
    const QString text = notAvailableText(action->text());
    action->setToolTip(text);
    action->setStatusTip(text);
}

void markNotAvailable(QWidget* widget, const QString& name)
{
    widget->setEnabled(false);
    const QString text = notAvailableText(name);
    widget->setToolTip(text);
    widget->setStatusTip(text);
}

void keepUpperCase(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int position = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(position);
    });
}

void addFormField(QGridLayout* grid, QWidget* parent, const char* name, QLabel*& label, QLineEdit*& edit)
{
    const int row = grid->rowCount();
    label = new QLabel(parent);
    edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
}

} // namespace vexa::ui
