#include "Platform.h"

#include "Terminal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vexa::common {

void prepareProcessEnvironment()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
#endif
}

bool openOwnerOnly(QFileDevice& file, QIODevice::OpenMode mode)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (auto* plain = qobject_cast<QFile*>(&file)) {
        if (!plain->open(mode, ownerOnly))
            return false;
    } else if (!file.open(mode)) {
        return false;
    }
    // An existing file keeps its permissions when opened, and a QSaveFile's temporary copy takes those of
    // the file it replaces: narrowed here, before the first byte. A QSaveFile's copy keeps them on commit.
    file.setPermissions(ownerOnly);
    return true;
}

namespace {

// The entry `path` names, matched step by step without regard to case; its last step a file or a folder.
QString findIgnoringCase(const QString& path, bool folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(QLatin1Char('/'));
    // An absolute path starts at the root (or a drive); a relative one at the current folder.
    QString current = parts.first().isEmpty()       ? QStringLiteral("/")
                      : QDir::isAbsolutePath(clean) ? parts.first() + QLatin1Char('/')
                                                    : QString();
    for (qsizetype i = current.isEmpty() ? 0 : 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
        const bool last = i == parts.size() - 1;
        QString match;
        if (part == QLatin1String("..") || QFileInfo::exists(dir.filePath(part))) {
            match = part;
        } else {
            const QStringList entries =
                dir.entryList(last && !folder ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) != 0)
                    continue;
                if (!match.isEmpty())
                    return QString();
                match = entry;
            }
            if (match.isEmpty())
                return QString();
        }
        current = current.isEmpty() ? match : QDir(current).filePath(match);
    }
    if (folder)
        return QFileInfo(current.isEmpty() ? QStringLiteral(".") : current).isDir() ? current : QString();
    return QFileInfo(current).isFile() ? current : QString();
}

} // namespace

QString findFileIgnoringCase(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isFile())
        return path;
    return findIgnoringCase(path, false);
}

QString findFolderIgnoringCase(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).isDir())
        return path;
    return findIgnoringCase(path, true);
}

qsizetype fileNameStart(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
}

bool standardInputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

QString readSecretFromTerminal(const QString& prompt)
{
    if (!standardInputIsTerminal())
        return QString();
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool hidden = GetConsoleMode(in, &mode) && SetConsoleMode(in, mode & ~DWORD(ENABLE_ECHO_INPUT));
#else
    termios saved{};
    const bool hidden = tcgetattr(STDIN_FILENO, &saved) == 0 && [&saved] {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        return tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }();
#endif
    std::string line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.push_back(char(c));
#ifdef Q_OS_WIN
    if (hidden)
        SetConsoleMode(in, mode);
    std::fputc('\n', stderr);
#else
    if (hidden)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    QString secret = QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
    // Our copy of the typed bytes does not linger in freed memory.
    std::fill(line.begin(), line.end(), '\0');
    return secret;
}

} // namespace vexa::common
