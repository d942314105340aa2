// Feeds arbitrary bytes to recognition and to every reader.
#include "PaletteReader.h"
#include "Recognition.h"
#include "TrackPalette.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Wraps the input without copying it, which holds because data outlives every use in this
    // call.
    const QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // recognise() requires exactly four signature bytes, so shorter inputs skip it.
    if (bytes.size() >= 4)
        (void)palfmt::recognise(QByteArrayView(bytes).first(4), bytes.size());
    for (palfmt::SourceKind kind :
        { palfmt::SourceKind::Jasc, palfmt::SourceKind::Riff, palfmt::SourceKind::Tileset,
            palfmt::SourceKind::Bitmap, palfmt::SourceKind::Gif, palfmt::SourceKind::Animation }) {
        // A new buffer per kind makes each reader start at position 0, not where the previous one
        // stopped.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        (void)palfmt::readPalette(buffer, kind);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A fresh record keeps the outcome independent of earlier inputs.
    palfmt::RiffPalHeader header;
    (void)palfmt::readTrackPalette(buffer, header);
    return 0;
}
