#include "QuickPng.h"

#ifdef GLIMMET_HAVE_LIBDEFLATE
#include <libdeflate.h>

#include <QByteArray>
#include <QScopeGuard>
#include <QtEndian>

#include <sys/mman.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace glimmet {

#ifdef GLIMMET_HAVE_LIBDEFLATE

namespace {

const char Signature[] = "\x89PNG\r\n\x1a\n";
constexpr qsizetype SignatureSize = 8;
constexpr qsizetype ChunkFrame = 12; // length, type and CRC around the data

quint32 be32(const char *bytes)
{
    return qFromBigEndian<quint32>(bytes);
}

// Undoes a row's filter in place; above is the row before, as undone (zeros
// for the first row). False for a filter PNG does not have.
bool unfilter(uchar *row, const uchar *above, qsizetype length, int bpp, uchar filter)
{
    switch (filter) {
    case 0: return true;
    case 1:
        for (qsizetype i = bpp; i < length; ++i)
            row[i] = uchar(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (qsizetype i = 0; i < length; ++i)
            row[i] = uchar(row[i] + above[i]);
        return true;
    case 3:
        for (qsizetype i = 0; i < bpp; ++i)
            row[i] = uchar(row[i] + (above[i] >> 1));
        for (qsizetype i = bpp; i < length; ++i)
            row[i] = uchar(row[i] + ((row[i - bpp] + above[i]) >> 1));
        return true;
    case 4:
        for (qsizetype i = 0; i < bpp; ++i)
            row[i] = uchar(row[i] + above[i]); // left and above-left are zero
        for (qsizetype i = bpp; i < length; ++i) {
            const int a = row[i - bpp];
            const int b = above[i];
            const int c = above[i - bpp];
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            row[i] = uchar(row[i] + predicted);
        }
        return true;
    default: return false;
    }
}

// Memory for a picture, mapped with its pages in place: one call instead of
// a fault for every page touched, which costs more than the decoding. Where
// the system gives huge pages on request, a large picture gets them: a few
// 2 MiB pages cost far less to put in place than thousands of small ones.
struct Block {
    uchar *bytes = nullptr;
    size_t size = 0;
    void *mapped = nullptr;
    size_t mappedSize = 0;

    static constexpr size_t HugePage = size_t(1) << 21;

    static Block *make(size_t size)
    {
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
        if (size >= 2 * HugePage) {
            // Whole huge pages: a last one cut short would be put in place
            // as hundreds of small pages, which cost more than all the huge
            // ones. Mapped a huge page larger, so that the block can start
            // on one.
            const size_t pages = (size + HugePage - 1) & ~(HugePage - 1);
            const size_t mappedSize = pages + HugePage;
            void *mapped = ::mmap(
                nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped != MAP_FAILED) {
                const auto start = (reinterpret_cast<uintptr_t>(mapped) + HugePage - 1)
                    & ~uintptr_t(HugePage - 1);
                auto *bytes = reinterpret_cast<uchar *>(start);
                ::madvise(bytes, pages, MADV_HUGEPAGE);
                if (::madvise(bytes, pages, MADV_POPULATE_WRITE) == 0)
                    return new Block { bytes, size, mapped, mappedSize };
                ::munmap(mapped, mappedSize); // an older system: the plain way
            }
        }
#endif
        void *mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
            MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        return new Block { static_cast<uchar *>(mapped), size, mapped, size };
    }
    static void release(void *block)
    {
        if (auto *b = static_cast<Block *>(block)) {
            ::munmap(b->mapped, b->mappedSize);
            delete b;
        }
    }
};

// Red, green, blue (and alpha) pixels to blue, green, red ones.
template <int Bpp>
void toBlueGreenRed(const uchar *__restrict in, uchar *__restrict out, qsizetype width)
{
    for (qsizetype x = 0; x < width; ++x) {
        out[3 * x] = in[Bpp * x + 2];
        out[3 * x + 1] = in[Bpp * x + 1];
        out[3 * x + 2] = in[Bpp * x];
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Five pixels a step, with one byte shuffle (SSSE3, which nearly every x86-64
// processor has; the others take the 64-bit steps below). Each step stores
// 16 bytes, the last of which the next step or the tail puts right. With
// AddAbove each byte is added to the one above it: an RGB row whose filter is
// "up" undone in the same step. Gives the pixels done.
template <bool AddAbove>
__attribute__((target("ssse3"))) qsizetype toBlueGreenRedFives(const uchar *__restrict in,
    const uchar *__restrict above, uchar *__restrict out, qsizetype width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    qsizetype x = 0;
    for (; 3 * x + 16 <= 3 * width; x += 5) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 3 * x));
        __m128i turned = _mm_shuffle_epi8(pixels, order);
        if constexpr (AddAbove)
            turned = _mm_add_epi8(
                turned, _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 3 * x)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * x), turned);
    }
    return x;
}

bool haveByteShuffle()
{
    static const bool have = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return have;
}
#else
template <bool AddAbove>
qsizetype toBlueGreenRedFives(const uchar *, const uchar *, uchar *, qsizetype)
{
    return 0;
}

bool haveByteShuffle()
{
    return false;
}
#endif

// The same for RGB rows, two pixels a step in a 64-bit word (red and blue of
// each change places; the word's last two bytes are the next step's):
// byte by byte it costs more than inflating a flat picture.
template <>
void toBlueGreenRed<3>(const uchar *__restrict in, uchar *__restrict out, qsizetype width)
{
    qsizetype x = haveByteShuffle() ? toBlueGreenRedFives<false>(in, nullptr, out, width) : 0;
    for (; 3 * x + 8 <= 3 * width; x += 2) {
        quint64 word;
        std::memcpy(&word, in + 3 * x, 8);
        word = qFromLittleEndian(word);
        word = (word & 0xffff00ff0000ff00u) | ((word << 16) & 0x0000ff0000ff0000u)
            | ((word >> 16) & 0x00000000ff0000ffu);
        word = qToLittleEndian(word);
        std::memcpy(out + 3 * x, &word, 8);
    }
    for (; x < width; ++x) {
        out[3 * x] = in[3 * x + 2];
        out[3 * x + 1] = in[3 * x + 1];
        out[3 * x + 2] = in[3 * x];
    }
}

struct Header {
    quint32 width = 0;
    quint32 height = 0;
    int bpp = 0; // bytes a pixel: 3 for RGB, 4 for RGBA
};

// The header of the kind read here; nothing for any other.
std::optional<Header> commonHeader(const char *data)
{
    Header header { be32(data), be32(data + 4), 0 };
    const uchar depth = uchar(data[8]);
    const uchar colour = uchar(data[9]);
    const bool plain = data[10] == 0 && data[11] == 0 && data[12] == 0; // deflate, no interlace
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu
        || header.height > 0x7fffffffu || depth != 8 || !plain || (colour != 2 && colour != 6))
        return std::nullopt;
    header.bpp = colour == 2 ? 3 : 4;
    return header;
}

} // namespace

std::optional<QImage> readCommonPng(QByteArrayView bytes, qint64 maxPixels)
{
    if (bytes.size() < SignatureSize || std::memcmp(bytes.data(), Signature, SignatureSize) != 0)
        return std::nullopt;
    // The chunks, each checked as libpng checks them (a critical chunk whose
    // CRC is wrong is an error); anything unusual is left to Qt's reader.
    std::optional<Header> header;
    QByteArrayView data; // the one IDAT chunk's data, or the joined ones
    QByteArray joined;
    int dataChunks = 0;
    bool ended = false;
    for (qsizetype at = SignatureSize; !ended && at + ChunkFrame <= bytes.size();) {
        const quint32 length = be32(bytes.data() + at);
        if (length > 0x7fffffffu || qint64(length) > bytes.size() - at - ChunkFrame)
            return std::nullopt;
        const char *type = bytes.data() + at + 4;
        const char *content = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && libdeflate_crc32(0, type, length + 4) != be32(content + length))
            return std::nullopt;
        const QByteArrayView name(type, 4);
        if (!header) {
            if (name != "IHDR" || length != 13 || !(header = commonHeader(content)))
                return std::nullopt;
        } else if (name == "IDAT") {
            const QByteArrayView part(content, length);
            if (dataChunks == 0) {
                data = part;
            } else {
                if (dataChunks == 1)
                    joined = data.toByteArray();
                joined.append(part);
                data = joined;
            }
            ++dataChunks;
        } else if (name == "IEND") {
            ended = true;
        } else if (critical && name != "PLTE") { // a suggested palette is allowed
            return std::nullopt;
        }
        at += ChunkFrame + length;
    }
    if (!header || dataChunks == 0 || !ended)
        return std::nullopt;
    if (qint64(header->width) * header->height > maxPixels)
        return std::nullopt;

    // One block of memory serves for the inflated rows and for the picture:
    // a new block costs more to touch than to fill. The inflated rows lie at
    // its end, so that the picture's rows, written from the start, never
    // overtake the rows still to be read.
    const qsizetype width = header->width;
    const qsizetype height = header->height;
    const qsizetype inRow = width * header->bpp + 1; // the filter byte first
    const qsizetype stride = (width * 3 + 3) / 4 * 4;
    const qsizetype inflatedSize = inRow * height;
    const qsizetype blockSize = std::max(inflatedSize, stride * height);
    Block *owned = Block::make(size_t(blockSize));
    if (!owned)
        return std::nullopt;
    const auto freeBlock = qScopeGuard([&owned] { Block::release(owned); });
    uchar *block = owned->bytes;
    uchar *inflated = block + (blockSize - inflatedSize);
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
        inflater(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    // Exactly the rows' bytes; a stream that gives more or less is Qt's.
    if (!inflater
        || libdeflate_zlib_decompress(inflater.get(), data.data(), size_t(data.size()), inflated,
               size_t(inflatedSize), nullptr)
            != LIBDEFLATE_SUCCESS)
        return std::nullopt;

    // Each row is turned into blue, green, red order first and its filter
    // undone after: the filters work on each channel by itself, so they
    // undo alike in either order, on the row above as already turned.
    std::vector<uchar> row(static_cast<size_t>(inRow));
    const std::vector<uchar> zeros(size_t(width) * 3, 0);
    const uchar *above = zeros.data();
    const int bpp = header->bpp;
    for (qsizetype y = 0; y < height; ++y) {
        std::memcpy(row.data(), inflated + y * inRow, size_t(inRow)); // out may overlap it
        uchar *out = block + y * stride;
        if (bpp == 3 && row[0] == 2 && haveByteShuffle()) {
            // The filter flat pictures use on nearly every row: one pass.
            const uchar *in = row.data() + 1;
            for (qsizetype x = toBlueGreenRedFives<true>(in, above, out, width); x < width; ++x) {
                out[3 * x] = uchar(in[3 * x + 2] + above[3 * x]);
                out[3 * x + 1] = uchar(in[3 * x + 1] + above[3 * x + 1]);
                out[3 * x + 2] = uchar(in[3 * x] + above[3 * x + 2]);
            }
        } else {
            if (bpp == 3)
                toBlueGreenRed<3>(row.data() + 1, out, width);
            else
                toBlueGreenRed<4>(row.data() + 1, out, width);
            if (!unfilter(out, above, width * 3, 3, row[0]))
                return std::nullopt;
        }
        // The row's padding goes into the bitmap as it is: zeros.
        std::memset(out + 3 * width, 0, size_t(stride - 3 * width));
        above = out;
    }
    QImage image(
        block, int(width), int(height), stride, QImage::Format_BGR888, &Block::release, owned);
    if (image.isNull())
        return std::nullopt;
    owned = nullptr; // the picture releases it
    return image;
}

bool quickPngReaderBuilt()
{
    return true;
}

#else

std::optional<QImage> readCommonPng(QByteArrayView, qint64)
{
    return std::nullopt; // built without libdeflate: Qt's reader reads every PNG
}

bool quickPngReaderBuilt()
{
    return false;
}

#endif

} // namespace glimmet
