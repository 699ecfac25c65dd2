#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace vexa::test {

// Saves a picture of `w` as `name` in VEXA_SCREENSHOT_DIR when that is set; nothing otherwise.
inline void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// The language of a run that takes screenshots: VEXA_SHOT_LANGUAGE, "ANG" when unset.
inline QString shotLanguage()
{
    const QByteArray l = qgetenv("VEXA_SHOT_LANGUAGE");
    return l.isEmpty() ? QStringLiteral("ANG") : QString::fromLatin1(l);
}

} // namespace vexa::test
