#pragma once

// The clipboard of the headless sway session as other programs use it:
// wl-copy puts bytes there, wl-paste reads them back.
#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

namespace glimmet {

// wl-copy in the foreground, serving bytes as the selection until another
// client replaces it.
inline std::unique_ptr<QProcess> copy(const QByteArray &bytes, const QByteArray &type)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("wl-copy"),
        { QStringLiteral("--foreground"), QStringLiteral("--type"), QString::fromLatin1(type) });
    process->waitForStarted();
    process->write(bytes);
    // Written now, also when the caller does not run the event loop next.
    process->waitForBytesWritten(5000);
    process->closeWriteChannel();
    return process;
}

// What wl-paste reads from the selection; nullopt when it finds none.
inline std::optional<QByteArray> paste(const QByteArray &type)
{
    QProcess process;
    process.start(QStringLiteral("wl-paste"),
        { QStringLiteral("--no-newline"), QStringLiteral("--type"), QString::fromLatin1(type) });
    process.waitForFinished(5000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

inline void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace glimmet
