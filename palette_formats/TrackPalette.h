#pragma once

#include "PaletteTypes.h"

#include <QByteArray>

#include <array>

class QIODevice;

namespace palfmt {

// The 24-byte header of a RIFF palette as the track editor reads and writes
// it: packed, little-endian, the size fields split in 16-bit halves.
struct RiffPalHeader {
    std::array<char, 4> chunkId {}; // "RIFF"
    quint16 riffSizeLow = 0; // written 1044
    quint16 riffSizeHigh = 0;
    std::array<char, 8> formAndChunk {}; // "PAL data"
    quint16 dataSizeLow = 0; // written 1032
    quint16 dataSizeHigh = 0;
    quint16 version = 0; // written 0x0300
    qint16 entries = 0; // written 256

    // The values the track editor writes.
    [[nodiscard]] static RiffPalHeader written();
    [[nodiscard]] QByteArray bytes() const;
    // Lays bytes over the record from its start; a short input leaves the
    // remaining fields as they were.
    void overlay(const QByteArray &bytes);
};

inline constexpr int RiffPalHeaderSize = 24;
inline constexpr int TrackPaletteFileSize = 1048;

// HeaderCut: the file ends inside the 24 header bytes, so what passed the
// tests would be what an earlier file left in the record.
enum class TrackHeaderCheck { Ok, NotRiff, NotPalData, CountNot256, HeaderCut };

// The three tests of a read header: chunk id "RIFF", the eight bytes
// "PAL data", and 256 entries. Sizes and version are not looked at.
[[nodiscard]] TrackHeaderCheck checkTrackHeader(const RiffPalHeader &header);

struct TrackPaletteEntries {
    int count = 0; // entries fully present in the file, from index 0
    Palette entries; // those beyond count are black and are not to be used
};

// Reads a RIFF palette as the track editor does: the first 24 bytes are laid
// over the caller's header record (which lasts between reads), then, when the
// header passes its checks, the entries from offset 24. Only complete entries
// count, so the caller can leave the rest unchanged for a short file.
struct TrackPaletteRead {
    TrackHeaderCheck check = TrackHeaderCheck::Ok;
    TrackPaletteEntries entries;
};
[[nodiscard]] Result<TrackPaletteRead> readTrackPalette(QIODevice &device, RiffPalHeader &header);
[[nodiscard]] Result<TrackPaletteRead> readTrackPaletteFile(
    const QString &path, RiffPalHeader &header);

// The 1048 bytes the track editor writes: its header, then red, green, blue, 0
// per entry.
[[nodiscard]] QByteArray trackPaletteBytes(const Palette &palette);
[[nodiscard]] Result<void> writeTrackPaletteFile(const QString &path, const Palette &palette);

} // namespace palfmt
