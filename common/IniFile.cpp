/*
 * Reads and writes single keys of a settings file. Each single-key call of IniFile goes through a
 * temporary IniBatch, so both classes share one set of rules. The batch loads the file in its
 * constructor, answers reads and applies writes on its IniDocument in memory, and writes the file
 * only in commit. Integers and booleans travel as text: readBool goes through readInteger, which
 * converts what readString finds, and the typed writes end in writeString.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "IniDocument.h"
#include "RegularFile.h"

#include <QFileInfo>

#include <cstdint>
#include <utility>

namespace kit {

namespace {

std::optional<std::uint32_t> parseHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - '0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next step and the
        // 64-bit product cannot overflow, however many digits follow.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<int> parseDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // The bound is one past the largest int because the sign is applied later: "-2147483648"
        // must get through here, while "2147483648" is turned away by the check after the sign.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<int> parseSettingsInteger(const QString &text)
{
    std::optional<std::uint32_t> hex;
    // A bare "0x" goes to the decimal parse and fails there at the x; a bare "$" fails as an empty
    // run of digits.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        hex = parseHex(QStringView(text).sliced(2));
    else if (text.startsWith(u'$'))
        hex = parseHex(QStringView(text).sliced(1));
    else
        return parseDecimal(text);
    if (!hex)
        return std::nullopt;
    // Keeps the 32 bits and reads them as signed: "$FFFFFFFF" gives -1.
    return static_cast<int>(*hex);
}

IniFile::IniFile(QString path)
    : path_(std::move(path))
{
}

// One call is a batch of one: the same reading, rules and writing.

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return IniBatch(*this).readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return IniBatch(*this).readInteger(section, key, defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return IniBatch(*this).readBool(section, key, defaultValue);
}

Result<void> IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniBatch batch(*this);
    if (auto written = batch.writeString(section, key, value); !written)
        return written;
    return batch.commit();
}

Result<void> IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

Result<void> IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString IniFile::writeErrorText() const
{
    return QStringLiteral("Unable to write to %1").arg(QFileInfo(path_).absoluteFilePath());
}

IniBatch::IniBatch(const IniFile &file)
    : path_(file.path())
{
    RegularFileRead read = readRegularFile(path_, IniFile::maxFileBytes);
    // A missing file leaves unreadable_ unset and the document empty, so reads give defaults and a
    // write can create the file; only a refused one blocks writes.
    if (read.outcome == RegularFileRead::Outcome::Refused)
        unreadable_ = read.reason;
    document_ = std::make_unique<IniDocument>(std::move(read.bytes));
}

// Defined here, where IniDocument is complete, as unique_ptr needs the full type to delete it.
IniBatch::~IniBatch() = default;
// A batch moved from has no document, so it must not be read or written until another is assigned
// to it.
IniBatch::IniBatch(IniBatch &&) noexcept = default;
IniBatch &IniBatch::operator=(IniBatch &&) noexcept = default;

QString IniBatch::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return document_->value(section, key).value_or(defaultValue);
}

int IniBatch::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key reads as an empty string, which does not convert, so it reaches the default
    // the same way as text like "abc".
    return parseSettingsInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniBatch::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // "-5" reads as true, while the word "true" does not convert and gives the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

Result<void> IniBatch::writeString(const QString &section, const QString &key, const QString &value)
{
    // A file that exists but cannot be read is never replaced by one that
    // would hold only what this batch wrote.
    if (unreadable_) {
        // Remembered so that commit fails too, even when the caller dropped this error.
        refused_ = true;
        return Error { ErrorCode::ReadFailed, *unreadable_ };
    }
    document_->write(section, key, value);
    changed_ = true;
    return {};
}

Result<void> IniBatch::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

Result<void> IniBatch::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

Result<void> IniBatch::commit()
{
    // Tested before changed_, which a refused write does not set: the other order would report
    // success for writes that were lost.
    if (refused_)
        return Error { ErrorCode::ReadFailed, *unreadable_ };
    if (!changed_)
        return {};
    // A link at the path is followed: a settings file kept elsewhere through
    // a link (as dotfile managers do) stays where the user put it.
    if (auto written = writeFileAtomically(path_, document_->bytes(), LinkPolicy::Follow); !written)
        return written;
    // Cleared only once the file is written, so that a failed commit can be called again with the
    // same changes.
    changed_ = false;
    return {};
}

QString IniBatch::writeErrorText() const
{
    return IniFile(path_).writeErrorText();
}

} // namespace kit
