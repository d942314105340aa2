// Start -> main window shown for the kit's four programs, each beside a bare
// Qt window started in turn with it, and beside the same window showing a
// line of text (the font set-up that any window with text pays for): medians
// of fifteen runs after one that is not counted (medians of seven moved by a
// tenth of the ratio from one run of the bench to the next). Shown means
// listed by the window manager (glimmet starts minimised), or mapped where no
// window manager runs.
#include "BenchTools.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Runs = 15;

std::optional<double> once(
    const QString &program, const QString &folder, const QStringList &arguments = {})
{
    QProcess process;
    process.setWorkingDirectory(folder); // glimmet saves pictures where it starts
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const std::optional<double> shown
        = kitbench::startUntilWindowShown(process, program, arguments);
    process.kill();
    process.waitForFinished(3000);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const struct {
        const char *name;
        QString program;
    } programs[] = {
        { "pimsel", QStringLiteral(KIT_PIMSEL) },
        { "glimmet", QStringLiteral(KIT_GLIMMET) },
        { "mosswick", QStringLiteral(KIT_MOSSWICK) },
        { "trevane", QStringLiteral(KIT_TREVANE) },
    };
    std::printf("start -> main window shown, medians of %d runs, each beside a bare Qt window "
                "started in turn (goal: within 1.30 x), and beside that window with a line of "
                "text\n",
        Runs);
    bool complete = true;
    for (const auto &program : programs) {
        std::vector<double> own;
        std::vector<double> floor;
        std::vector<double> withText;
        for (int run = 0; run <= Runs; ++run) {
            const std::optional<double> bare = once(kitbench::floorWindowProgram(), folder.path());
            const std::optional<double> text
                = once(kitbench::floorWindowProgram(), folder.path(), { QStringLiteral("--text") });
            const std::optional<double> shown = once(program.program, folder.path());
            if (!bare || !text || !shown) {
                std::printf("%-9s no window shown within 10 s\n", program.name);
                complete = false;
                own.clear();
                break;
            }
            if (run > 0) {
                floor.push_back(*bare);
                withText.push_back(*text);
                own.push_back(*shown);
            }
        }
        if (own.empty())
            continue;
        const double mine = kitbench::median(own);
        const double bare = kitbench::median(floor);
        const double text = kitbench::median(withText);
        std::printf("%-9s %7.1f ms   bare Qt window %7.1f ms   %s   with text %7.1f ms   %s\n",
            program.name, mine, bare, qPrintable(kitbench::ratio(mine, bare)), text,
            qPrintable(kitbench::ratio(mine, text)));
    }
    return complete ? 0 : 1;
}
