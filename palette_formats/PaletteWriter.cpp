/*
 * Builds the complete bytes of a palette in memory and hands them to a single atomic write, so a
 * file is never put together piece by piece.
 */
#include "PaletteWriter.h"

#include "AtomicFile.h"

#include <QtEndian>

namespace palfmt {

namespace {

void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendEntries(QByteArray &out, const Palette &palette, bool withFourthByte)
{
    for (const Rgb &entry : palette) {
        out.append(char(entry.red));
        out.append(char(entry.green));
        out.append(char(entry.blue));
        // The filler byte widens an entry from three bytes to four: 256 entries take 1024 bytes
        // with it and 768 without.
        if (withFourthByte)
            out.append('\0');
    }
}

} // namespace

Result<void> writeBytes(const QString &path, const QByteArray &bytes)
{
    return kit::writeFileAtomically(path, bytes);
}

QByteArray paletteBytes(const Palette &palette, SaveFormat format)
{
    QByteArray out;
    switch (format) {
    case SaveFormat::Animation:
        out.reserve(768);
        appendEntries(out, palette, false);
        break;
    case SaveFormat::Tileset:
        // This format carries no signature of its own; recognise() knows it by its length, so the
        // output has to stay at exactly 1024 bytes.
        out.reserve(1024);
        appendEntries(out, palette, true);
        break;
    case SaveFormat::Riff:
        // 24 header bytes and 256 * 4 entry bytes.
        out.reserve(1048);
        out.append("RIFF");
        appendLe32(out, 1040); // file length - 8
        out.append("PAL data");
        appendLe32(out, 1028); // 4 + 4 * entries
        appendLe16(out, 0x0300);
        appendLe16(out, 256);
        appendEntries(out, palette, true);
        break;
    case SaveFormat::Jasc:
        // Entry 255, 0, 7 becomes the line "255 0 7". readJasc looks for the two single spaces to
        // split a line.
        out.append("JASC-PAL\r\n0100\r\n256\r\n");
        for (const Rgb &entry : palette)
            out.append(QByteArray::number(entry.red) + ' ' + QByteArray::number(entry.green) + ' '
                + QByteArray::number(entry.blue) + "\r\n");
        break;
    }
    return out;
}

Result<void> writePaletteFile(const QString &path, const Palette &palette, SaveFormat format)
{
    return writeBytes(path, paletteBytes(palette, format));
}

} // namespace palfmt
