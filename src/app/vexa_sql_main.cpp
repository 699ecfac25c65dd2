// vexa_sql: the desktop workbench.

#include "CommandLine.h"
#include "core/Version.h"
#include "core/common/Platform.h"
#include "ui/shell/TfmMain.h"

#include <QApplication>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vexa_sql", text);
}

QString usage()
{
    return tr("Usage: vexa_sql [--demo | --replay SCENARIO.json] [--transcript TRANSCRIPT.jsonl]\n"
              "               [--record SCENARIO.json] [BATCH PARAMETERS]\n"
              "\n"
              "Batch parameters (after the options):\n"
              "  @FILE [USER [PASSWORD [SERVER]]]   run the commands of a command file; USER, PASSWORD\n"
              "                                     and SERVER complete its first CONNECT line\n"
              "  COMMAND [P1 [P2 [P3]]]             run one command after an interactive logon\n"
              "  USER SELECTOR [SERVER]             log on automatically and end (SELECTOR: part of\n"
              "                                     12345XY)\n"
              "\n"
              "Options:\n"
              "  --replay FILE       answer from a scenario file instead of an Oracle database\n"
              "  --demo              answer from the bundled demo instance (logon KALM/demo@DEMO)\n"
              "  --transcript FILE   write every database call as a JSON line (passwords hidden)\n"
              "  --record FILE       write the sessions as a scenario file that --replay can run\n"
              "                      (passwords hidden)\n"
              "  --help              show this help\n"
              "  --version           show the version\n");
}

// The program's own options; the same for the look before the application exists and the real parse.
struct Options {
    bool help = false;
    bool version = false;
    QString screenshot; // not in the help: grabs the main window into a PNG file and quits
    vexa::app::DatabaseOptions database;
    QStringList batchParameters;
    vexa::app::CommandLine line;

    Options()
    {
        line.addFlag(QStringLiteral("--help"), &help);
        line.addFlag(QStringLiteral("--version"), &version);
        line.addValue(QStringLiteral("--screenshot"), &screenshot);
        database.addTo(line);
        // The first argument that is not an option begins the batch parameters.
        line.setPositional(&batchParameters);
    }
    Options(const Options&) = delete; // the parser points into this object
    Options& operator=(const Options&) = delete;
};

// What can be answered without a window: help, version and a wrong option. Returns the exit code, or -1
// to go on. Qt's own options begin with one dash, so to this parser they start the batch parameters and
// are left for the real parse after QApplication has taken them out.
int answerWithoutWindow(Options& options, const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    if (!options.line.parse(arguments, &error)) {
        err << "vexa_sql: " << error << '\n' << tr("Try 'vexa_sql --help' for more information.") << '\n';
        return 2;
    }
    if (options.help) {
        out << usage();
        return 0;
    }
    if (options.version) {
        out << "vexa_sql " VEXA_VERSION_STRING "\n";
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    vexa::common::prepareProcessEnvironment();
    {
        // Before the application: it needs a display, which --help and --version must not.
        QStringList raw;
        for (int i = 1; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        Options early;
        if (const int code = answerWithoutWindow(early, raw); code >= 0)
            return code;
    }
    // QApplication takes its own options (-platform, -style ...) out of the arguments first.
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ZEPKalmira"));
    QCoreApplication::setApplicationName(QStringLiteral("Vexa_Sql"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXA_VERSION_STRING));

    QTextStream err(stderr);
    Options options;
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (const int code = answerWithoutWindow(options, arguments); code >= 0)
        return code;
    QString error;
    if (!options.database.apply(&error)) {
        err << "vexa_sql: " << error << '\n';
        return 2;
    }
    const QString& screenshot = options.screenshot;

    // The main window reads MONITOR.INI and chooses the language; the program lives as long as it does.
    vexa::ui::TfmMain::StartOptions start;
    start.arguments = options.batchParameters;
    vexa::ui::TfmMain mainWindow(std::move(start));
    QObject::connect(&mainWindow, &vexa::ui::TfmMain::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    mainWindow.show();

    if (!screenshot.isEmpty()) {
        // Give the window one turn of the event loop to lay itself out before it is grabbed.
        QTimer::singleShot(300, &mainWindow, [&mainWindow, &screenshot, &err] {
            if (!mainWindow.grab().save(screenshot, "PNG")) {
                err << "vexa_sql: " << tr("cannot write %1").arg(screenshot) << '\n';
                QCoreApplication::exit(1);
                return;
            }
            // Leaving the logon of the main session ends the program, as the user's Exit would.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            mainWindow.close();
        });
    }
    return app.exec();
}
