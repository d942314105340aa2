// Runs reads and writes on arbitrary settings bytes twice: on one document
// whose index is mended after each write, as a batch does, and on documents
// built afresh from the bytes before each call, as single calls are. Any
// difference in a value read or in the bytes written is a finding.
#include "IniDocument.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

// Names and values that reach every rule: case, blanks, quotes, brackets, an
// "=" or a line break in a name, a value that makes a line a header.
const QStringList sections { "position", "POSITION", "form2", "s", "[x", "x=", "a]b", " s ",
    "new\nline", "", QString::fromUtf8("gr\xc3\xb8n"), QString::fromUtf8("GR\xc3\x98N") };
const QStringList keys { "left", "LEFT", "1n", "k", "[x", "a=b", " k", "x\ny", "", "K",
    QString::fromUtf8("\xe2\x84\xaa"), "x=", "y" };
const QStringList values { "1", "", "]", " \"q\" ", "a\r\nb", "[z]", "2047" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t steps = data[0] % 16;
    if (size < 1 + 3 * steps)
        return 0;
    const QByteArray file(
        reinterpret_cast<const char *>(data + 1 + 3 * steps), qsizetype(size - 1 - 3 * steps));
    kit::IniDocument mended(file);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::uint8_t *step = data + 1 + 3 * i;
        const QString &section = sections[step[1] % sections.size()];
        const QString &key = keys[step[2] % keys.size()];
        if (step[0] & 1) {
            const QString &value = values[(step[0] >> 1) % values.size()];
            kit::IniDocument fresh(mended.bytes());
            fresh.write(section, key, value);
            mended.write(section, key, value);
            if (mended.bytes() != fresh.bytes())
                __builtin_trap();
        } else if (mended.value(section, key)
            != kit::IniDocument(mended.bytes()).value(section, key)) {
            __builtin_trap();
        }
    }
    return 0;
}
