// Time and peak memory of the colour bank's settings reads and writes (61
// keys of [form2]) and of the sampler's (6 keys) on settings files of 50 MB,
// with one batch and with single calls. Each figure comes from a process of
// its own, so that one step's memory does not hide the next one's.
#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace kit;

namespace {

const QString Form2 = QStringLiteral("form2");
// Decimal megabytes, matching the 1e6 divisor in main's headings; the sections around the padding
// come on top of it.
constexpr qint64 Padding = 50'000'000;

// Gives 4 window keys and three for each number from 1 to 19, such as "7", "7h" and "7n": 4 + 19 x
// 3 = 61, the count that the printed titles name.
QStringList bankKeys()
{
    QStringList keys { "left", "top", "width", "height" };
    for (int i = 1; i <= 19; ++i)
        keys << QString::number(i) << QString::number(i) + 'h' << QString::number(i) + 'n';
    return keys;
}

// `before`, 50 MB of lines from `filler`, `after`.
void makeFile(const QString &path, const QByteArray &before,
    const std::function<QByteArray(qint64)> &filler, const QByteArray &after)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(before);
    qint64 written = 0;
    // The size is checked before each line, so the last one may run past Padding by less than its
    // own length. The line number is handed over so that a filler can make every line different.
    for (qint64 line = 0; written < Padding; ++line) {
        const QByteArray text = filler(line);
        file.write(text);
        written += text.size();
    }
    file.write(after);
}

// Reads the kernel's high-water mark of this process's resident memory, in kB. Gives -1 when the
// status file cannot be opened or has no such line.
long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The label is 6 characters long, so "VmHWM:   5120 kB" is cut to "5120 kB" and the part
    // before the blank gives 5120.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs the step in a child process on a fresh copy of the file and prints
// its time and the child's peak memory.
void measure(const char *what, const QString &original, const QString &copy,
    const std::function<void(const QString &)> &step)
{
    // QFile::copy refuses to overwrite, so the copy that the previous step may have changed has to
    // be removed first.
    QFile::remove(copy);
    QFile::copy(original, copy);
    // Text still in the buffer at the fork would be inherited by the child and printed twice.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        // The clock starts after the copy and the fork, so the figure covers the step alone.
        const auto start = std::chrono::steady_clock::now();
        step(copy);
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("  %-44s %9.2f s %9.0f MiB\n", what, seconds, double(peakKilobytes()) / 1024.0);
        // _exit does not flush stdio buffers, so the figures would be lost without this. Leaving
        // by _exit also keeps the child from returning into main and running the remaining steps
        // itself.
        std::fflush(stdout);
        ::_exit(0);
    }
    // Waiting makes the steps run one after another: they do not compete for the machine, and the
    // next one replaces the copy only when this child is done with it.
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList keys = bankKeys();
    // Holds the same six keys that the sampler steps below read and write, two in one section and
    // four in the other.
    const QByteArray sampler
        = "[position]\nleft=100\ntop=50\n[zoom]\nRBut1x=0\nRBut2x=0\nRBut4x=1\nRBut8x=0\n";
    QByteArray bank = "[form2]\n";
    for (int i = 0; i < keys.size(); ++i)
        bank += keys[i].toUtf8() + "=" + QByteArray::number(i) + "\n";

    // One layout of the settings file: the sections in front of the padding, the padding's lines,
    // and the sections behind it.
    struct Kind {
        const char *name;
        QByteArray before;
        std::function<QByteArray(qint64)> filler;
        QByteArray after;
    };
    const auto emptyLine = [](qint64) { return QByteArray("\n"); };
    // The layouts differ in where a search has to pass the padding. In the second, [form2] lies
    // behind it; in the third, the bank comes last in front of it, so the filler's k0, k1, k2 and
    // so on become further keys of [form2].
    const QList<Kind> kinds {
        { "50 MB of empty lines after the sections", sampler + bank, emptyLine, {} },
        { "50 MB of empty lines between the sections", sampler, emptyLine, bank },
        { "50 MB of distinct keys in [form2]", sampler + bank,
            [](qint64 line) { return "k" + QByteArray::number(line) + "=1\n"; }, {} },
    };
    const QString original = dir.filePath(QStringLiteral("original.ini"));
    const QString copy = dir.filePath(QStringLiteral("pimsel.ini"));
    std::printf("  %-44s %11s %13s\n", "", "time", "peak memory");
    for (const Kind &kind : kinds) {
        makeFile(original, kind.before, kind.filler, kind.after);
        std::printf("%s (%.1f MB):\n", kind.name, double(QFile(original).size()) / 1e6);
        // The values read are thrown away here and in the other read steps, as only time and
        // memory count.
        measure("bank opens: 61 reads in one batch", original, copy, [&](const QString &path) {
            const IniBatch batch { IniFile(path) };
            for (const QString &key : keys)
                (void)batch.readString(Form2, key, QString());
        });
        measure("bank closes: 61 writes in one batch", original, copy, [&](const QString &path) {
            IniBatch batch { IniFile(path) };
            for (const QString &key : keys)
                (void)batch.writeString(Form2, key, QStringLiteral("changed"));
            if (batch.commit())
                std::abort();
        });
        measure("sampler starts: 6 single reads", original, copy, [&](const QString &path) {
            const IniFile ini(path);
            (void)ini.readInteger("position", "left", 0);
            (void)ini.readInteger("position", "top", 0);
            for (const char *key : { "RBut1x", "RBut2x", "RBut4x", "RBut8x" })
                (void)ini.readBool("zoom", key, false);
        });
        measure("sampler closes: 6 single writes", original, copy, [&](const QString &path) {
            IniFile ini(path);
            (void)ini.writeInteger("position", "left", 1);
            (void)ini.writeInteger("position", "top", 2);
            for (const char *key : { "RBut1x", "RBut2x", "RBut4x", "RBut8x" })
                (void)ini.writeBool("zoom", key, true);
        });
        // Reads the same 61 keys as the first step, so the difference between the two figures is
        // what the batch saves.
        measure(
            "61 single reads (the bank without a batch)", original, copy, [&](const QString &path) {
                const IniFile ini(path);
                for (const QString &key : keys)
                    (void)ini.readString(Form2, key, QString());
            });
    }
    return 0;
}
