// Time per read and per write of each palette format, file to file.
#include "PaletteReader.h"
#include "PaletteWriter.h"
#include "TrackPalette.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace palfmt;

namespace {

// Returns the mean time of one call in microseconds, with the warm-up calls left out of the
// measurement.
template <typename F> double microsecondsPerCall(F &&call)
{
    using Clock = std::chrono::steady_clock;
    // Warm up, then run for about 200 ms.
    for (int i = 0; i < 20; ++i)
        call();
    int calls = 0;
    const auto start = Clock::now();
    auto now = start;
    // The first pass always runs because now equals start, so calls is at least 50 at the
    // division. Reading the clock once per batch spreads its cost over 50 calls.
    while (now - start < std::chrono::milliseconds(200)) {
        for (int i = 0; i < 50; ++i)
            call();
        calls += 50;
        now = Clock::now();
    }
    return std::chrono::duration<double, std::micro>(now - start).count() / calls;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Palette palette;
    // The blue values wrap modulo 256: entry 37 gives 259, stored as 3.
    for (int i = 0; i < PaletteSize; ++i)
        palette[i] = Rgb { std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7) };

    std::printf("%-28s %14s %14s\n", "format", "read (us)", "write (us)");
    for (SaveFormat format :
        { SaveFormat::Jasc, SaveFormat::Riff, SaveFormat::Animation, SaveFormat::Tileset }) {
        const QString path = dir.filePath(tagOf(format));
        // Writing is timed first because it also creates the file that the read below needs.
        const double write
            = microsecondsPerCall([&] { (void)writePaletteFile(path, palette, format); });
        // This time covers opening the file twice, once to recognise it and once to read it.
        const double read = microsecondsPerCall([&] { (void)loadPaletteFile(path); });
        std::printf("%-28s %14.1f %14.1f\n", qPrintable(tagOf(format)), read, write);
    }
    // Picture colour tables are read only; a bitmap-like and a GIF-like file.
    for (const char *name : { "BM", "GIF8" }) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Each file is 2004 bytes long, so the 1024-byte rule does not catch it and the signature
        // decides. In the "BM" file the info header size is made of filler bytes and names no
        // known version, so the colour table is taken from offset 54.
        QByteArray bytes = QByteArray(name).leftJustified(4, ' ');
        bytes.append(QByteArray(2000, '\x11'));
        (void)writeBytes(path, bytes);
        const double read = microsecondsPerCall([&] { (void)loadPaletteFile(path); });
        std::printf("%-28s %14.1f %14s\n", name, read, "-");
    }
    {
        const QString path = dir.filePath(QStringLiteral("track.pal"));
        const double write
            = microsecondsPerCall([&] { (void)writeTrackPaletteFile(path, palette); });
        // One record serves all the reads; the file is complete, so each read overwrites every
        // field.
        RiffPalHeader header;
        const double read = microsecondsPerCall([&] { (void)readTrackPaletteFile(path, header); });
        std::printf("%-28s %14.1f %14.1f\n", "track RIFF (1044/1032)", read, write);
    }
    return 0;
}
