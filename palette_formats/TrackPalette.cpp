/*
 * Reads and writes the track editor's form of a RIFF palette, with a header record that the caller
 * keeps between reads. A read collects up to 1048 bytes, lays the header part over that record,
 * checks the record and only then takes the entries. A failed check is reported inside a
 * successful result, while an Error means that the file could not be opened or read. Writing
 * starts from a fresh header and does not touch the caller's record.
 */
#include "TrackPalette.h"

#include "PaletteWriter.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace palfmt {

RiffPalHeader RiffPalHeader::written()
{
    RiffPalHeader h;
    std::memcpy(h.chunkId.data(), "RIFF", 4);
    h.riffSizeLow = 1044;
    h.riffSizeHigh = 0;
    std::memcpy(h.formAndChunk.data(), "PAL data", 8);
    h.dataSizeLow = 1032;
    h.dataSizeHigh = 0;
    h.version = 0x0300;
    h.entries = 256;
    return h;
}

// Places each field at its own offset in little-endian order, so neither struct padding nor the
// host's byte order affects the 24 bytes.
QByteArray RiffPalHeader::bytes() const
{
    QByteArray out(RiffPalHeaderSize, '\0');
    char *p = out.data();
    std::memcpy(p, chunkId.data(), 4);
    qToLittleEndian(riffSizeLow, p + 4);
    qToLittleEndian(riffSizeHigh, p + 6);
    std::memcpy(p + 8, formAndChunk.data(), 8);
    qToLittleEndian(dataSizeLow, p + 16);
    qToLittleEndian(dataSizeHigh, p + 18);
    qToLittleEndian(version, p + 20);
    qToLittleEndian(entries, p + 22);
    return out;
}

void RiffPalHeader::overlay(const QByteArray &input)
{
    // Starting from the record's present bytes is what preserves the fields a short input does not
    // reach. Five input bytes replace the chunk id and the low byte of riffSizeLow, and its high
    // byte stays.
    QByteArray full = bytes();
    std::memcpy(
        full.data(), input.constData(), std::min<qsizetype>(input.size(), RiffPalHeaderSize));
    const char *p = full.constData();
    std::memcpy(chunkId.data(), p, 4);
    riffSizeLow = qFromLittleEndian<quint16>(p + 4);
    riffSizeHigh = qFromLittleEndian<quint16>(p + 6);
    std::memcpy(formAndChunk.data(), p + 8, 8);
    dataSizeLow = qFromLittleEndian<quint16>(p + 16);
    dataSizeHigh = qFromLittleEndian<quint16>(p + 18);
    version = qFromLittleEndian<quint16>(p + 20);
    entries = qFromLittleEndian<qint16>(p + 22);
}

TrackHeaderCheck checkTrackHeader(const RiffPalHeader &header)
{
    if (std::memcmp(header.chunkId.data(), "RIFF", 4) != 0)
        return TrackHeaderCheck::NotRiff;
    if (std::memcmp(header.formAndChunk.data(), "PAL data", 8) != 0)
        return TrackHeaderCheck::NotPalData;
    if (header.entries != 256)
        return TrackHeaderCheck::CountNot256;
    return TrackHeaderCheck::Ok;
}

Result<TrackPaletteRead> readTrackPalette(QIODevice &device, RiffPalHeader &header)
{
    QByteArray bytes(TrackPaletteFileSize, '\0');
    qint64 got = 0;
    // A single read may deliver fewer bytes than asked for, so reading goes on until the buffer is
    // full or the data ends.
    while (got < TrackPaletteFileSize) {
        const qint64 n = device.read(bytes.data() + got, TrackPaletteFileSize - got);
        if (n < 0)
            return Error { ErrorCode::ReadFailed, device.errorString() };
        if (n == 0)
            break;
        got += n;
    }
    // The caller's record changes here even if the checks below fail; after a read error it is
    // still untouched.
    header.overlay(bytes.left(std::min<qint64>(got, RiffPalHeaderSize)));

    TrackPaletteRead result;
    result.check = checkTrackHeader(header);
    // Comes after the other tests, so a cut header that also fails one of them reports that more
    // specific result.
    if (result.check == TrackHeaderCheck::Ok && got < RiffPalHeaderSize)
        result.check = TrackHeaderCheck::HeaderCut;
    if (result.check != TrackHeaderCheck::Ok)
        return result;
    for (int i = 0; i < PaletteSize; ++i) {
        const qint64 at = RiffPalHeaderSize + 4 * qint64(i);
        // The fourth byte may be missing. The last entry starts at 1044, so 1047 bytes still give
        // 256 entries, but 1046 give 255.
        if (at + 3 > got) // red, green and blue must all be there
            break;
        const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.constData() + at);
        result.entries.entries[i] = Rgb { p[0], p[1], p[2] };
        result.entries.count = i + 1;
    }
    return result;
}

Result<TrackPaletteRead> readTrackPaletteFile(const QString &path, RiffPalHeader &header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ErrorCode::CannotOpen, file.errorString() };
    return readTrackPalette(file, header);
}

QByteArray trackPaletteBytes(const Palette &palette)
{
    QByteArray out = RiffPalHeader::written().bytes();
    out.reserve(TrackPaletteFileSize);
    for (const Rgb &entry : palette) {
        out.append(char(entry.red));
        out.append(char(entry.green));
        out.append(char(entry.blue));
        out.append('\0');
    }
    return out;
}

Result<void> writeTrackPaletteFile(const QString &path, const Palette &palette)
{
    return writeBytes(path, trackPaletteBytes(palette));
}

} // namespace palfmt
