#include "PaletteReader.h"

#include "Recognition.h"

#include <QFile>
#include <QIODevice>

#include <charconv>
#include <cmath>

namespace palfmt {

namespace {

// Where the entries of a fixed layout start, how wide each entry is, and the
// order of its components.
struct FixedLayout {
    qint64 offset;
    int stride;
    bool blueFirst; // bitmap colour tables store blue, green, red
};

FixedLayout layoutOf(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Riff: return { 24, 4, false };
    case SourceKind::Tileset: return { 0, 4, false };
    case SourceKind::Bitmap: return { 54, 4, true };
    case SourceKind::Gif: return { 13, 3, false };
    case SourceKind::Animation:
    case SourceKind::Jasc: break;
    }
    return { 0, 3, false };
}

// Up to `wanted` bytes from the device's current position; fewer only at the
// end of the data.
Result<QByteArray> readUpTo(QIODevice &device, qint64 wanted)
{
    QByteArray bytes(wanted, '\0');
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = device.read(bytes.data() + got, wanted - got);
        if (n < 0)
            return Error { ErrorCode::ReadFailed, device.errorString() };
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// The entries of a fixed layout from bytes that start at the start of the
// file; entries (or components) beyond their end are black.
Palette entriesOf(QByteArray bytes, const FixedLayout &layout)
{
    bytes.resize(layout.offset + qint64(layout.stride) * PaletteSize, '\0');
    Palette palette;
    for (int i = 0; i < PaletteSize; ++i) {
        const auto *p = reinterpret_cast<const std::uint8_t *>(
            bytes.constData() + layout.offset + qint64(layout.stride) * i);
        palette[i] = layout.blueFirst ? Rgb { p[2], p[1], p[0] } : Rgb { p[0], p[1], p[2] };
    }
    return palette;
}

Result<Palette> readFixed(QIODevice &device, const FixedLayout &layout)
{
    // Never more than the layout holds, whatever the file's length.
    const Result<QByteArray> bytes
        = readUpTo(device, layout.offset + qint64(layout.stride) * PaletteSize);
    if (!bytes)
        return bytes.error();
    return entriesOf(*bytes, layout);
}

Result<Palette> readBitmap(QIODevice &device)
{
    constexpr qint64 headBytes = 18; // the file header and the info header's size field
    const Result<QByteArray> head = readUpTo(device, headBytes);
    if (!head)
        return head.error();
    FixedLayout layout = layoutOf(SourceKind::Bitmap);
    layout.offset = bitmapColourTableOffset(*head);
    const Result<QByteArray> rest
        = readUpTo(device, layout.offset + qint64(layout.stride) * PaletteSize - head->size());
    if (!rest)
        return rest.error();
    return entriesOf(*head + *rest, layout);
}

// Reads a device a block at a time; QIODevice::getChar costs far more per
// byte than a colour line is worth.
class ByteSource {
public:
    explicit ByteSource(QIODevice &device)
        : device_(device)
    {
    }

    bool get(char &ch)
    {
        if (!fill())
            return false;
        ch = block_[pos_++];
        return true;
    }

    bool peek(char &ch)
    {
        if (!fill())
            return false;
        ch = block_[pos_];
        return true;
    }

    [[nodiscard]] bool failed() const { return failed_; }

private:
    bool fill()
    {
        if (pos_ < block_.size())
            return true;
        block_.resize(4096);
        const qint64 n = device_.read(block_.data(), block_.size());
        failed_ = failed_ || n < 0;
        block_.resize(n > 0 ? n : 0);
        pos_ = 0;
        return n > 0;
    }

    QIODevice &device_;
    QByteArray block_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// The next text item: leading blanks are skipped, then everything up to the
// next line end or comma. A CR LF pair ends one item. Empty optional at the
// end of the data. Items are short; anything longer than maxItem is cut off
// there, which keeps a hostile file from growing memory.
std::optional<QByteArray> nextItem(ByteSource &source)
{
    constexpr qsizetype maxItem = 4096;
    char ch = 0;
    do {
        if (!source.get(ch))
            return std::nullopt;
    } while (ch == ' ' || ch == '\t');

    QByteArray item;
    while (true) {
        if (ch == ',' || ch == '\n')
            break;
        if (ch == '\r') {
            char next = 0;
            if (source.peek(next) && next == '\n')
                source.get(next);
            break;
        }
        if (item.size() < maxItem)
            item.append(ch);
        if (!source.get(ch))
            break;
    }
    return item;
}

// A decimal number with its fraction dropped towards minus infinity, which
// must lie in 0-255.
Result<int> componentOf(const QByteArray &text)
{
    QByteArray trimmed = text.trimmed();
    if (trimmed.startsWith('+'))
        trimmed.remove(0, 1);
    double value = 0;
    const char *end = trimmed.constData() + trimmed.size();
    const auto [stop, status] = std::from_chars(trimmed.constData(), end, value);
    const bool ok = !trimmed.isEmpty() && status == std::errc() && stop == end;
    if (!ok || !std::isfinite(value))
        return Error { ErrorCode::JascNotANumber, QString::fromLatin1(text) };
    const double whole = std::floor(value);
    if (whole < 0 || whole > 255)
        return Error { ErrorCode::JascOutOfRange, QString::fromLatin1(text) };
    return static_cast<int>(whole);
}

// Passes over one line and its end, which is LF, CR LF or CR. False when
// the data ends before a line end.
bool skipLine(ByteSource &source)
{
    char ch = 0;
    while (source.get(ch)) {
        if (ch == '\n')
            return true;
        if (ch == '\r') {
            char next = 0;
            if (source.peek(next) && next == '\n')
                source.get(next);
            return true;
        }
    }
    return false;
}

Result<Palette> readJasc(QIODevice &device)
{
    ByteSource source(device);
    // The three header lines ("JASC-PAL", "0100" and the count) are passed
    // over unread, by their line ends, whichever kind they are.
    for (int line = 0; line < 3; ++line) {
        if (!skipLine(source)) {
            if (source.failed())
                return Error { ErrorCode::ReadFailed, device.errorString() };
            return Error { ErrorCode::JascTooFewLines, {} };
        }
    }
    Palette palette;
    for (int i = 0; i < PaletteSize; ++i) {
        const std::optional<QByteArray> item = nextItem(source);
        if (!item && source.failed())
            return Error { ErrorCode::ReadFailed, device.errorString() };
        if (!item)
            return Error { ErrorCode::JascTooFewLines, QStringLiteral("it holds %1").arg(i) };
        const qsizetype p1 = item->indexOf(' ');
        const qsizetype p2 = p1 < 0 ? -1 : item->indexOf(' ', p1 + 1);
        if (p2 < 0)
            return Error { ErrorCode::JascBadItem, QString::fromLatin1(*item) };
        const Result<int> red = componentOf(item->left(p1));
        const Result<int> green = componentOf(item->mid(p1 + 1, p2 - p1 - 1));
        const Result<int> blue = componentOf(item->mid(p2 + 1));
        for (const Result<int> *c : { &red, &green, &blue })
            if (!c->ok())
                return c->error();
        palette[i] = Rgb { static_cast<std::uint8_t>(*red), static_cast<std::uint8_t>(*green),
            static_cast<std::uint8_t>(*blue) };
    }
    return palette;
}

} // namespace

qint64 bitmapColourTableOffset(QByteArrayView head)
{
    constexpr qint64 fileHeaderSize = 14;
    constexpr qint64 classicOffset = fileHeaderSize + 40;
    if (head.size() < 18 || !head.startsWith("BM"))
        return classicOffset;
    const auto *size = reinterpret_cast<const std::uint8_t *>(head.data() + fileHeaderSize);
    const std::uint32_t infoHeaderSize
        = size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t(size[3]) << 24;
    // The info header and its later, longer versions, all followed by a
    // table of four-byte entries.
    switch (infoHeaderSize) {
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: return fileHeaderSize + infoHeaderSize;
    default: return classicOffset;
    }
}

Result<Palette> readPalette(QIODevice &device, SourceKind kind)
{
    switch (kind) {
    case SourceKind::Jasc: return readJasc(device);
    case SourceKind::Bitmap: return readBitmap(device);
    default: return readFixed(device, layoutOf(kind));
    }
}

Result<Palette> readPaletteFile(const QString &path, SourceKind kind)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ErrorCode::CannotOpen, file.errorString() };
    return readPalette(file, kind);
}

Result<LoadedPalette> loadPaletteFile(const QString &path)
{
    const Result<SourceKind> kind = recogniseFile(path);
    if (!kind)
        return kind.error();
    const Result<Palette> palette = readPaletteFile(path, *kind);
    if (!palette)
        return palette.error();
    return LoadedPalette { *kind, *palette };
}

} // namespace palfmt
