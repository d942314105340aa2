#include "IniFile.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <cstdint>
#include <utility>

namespace kit {

namespace {

// The file is handled as bytes so that every line the caller does not touch is
// written back exactly as it was read, whatever its encoding. Names and values
// are decoded as UTF-8, or as Latin-1 when they are not valid UTF-8 (files
// written by older 8-bit tools).

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

struct Line {
    qsizetype start = 0;
    qsizetype contentEnd = 0; // without the line break ("\n" and any "\r" before it)
    qsizetype end = 0; // after the line break
};

QList<Line> splitLines(const QByteArray &bytes)
{
    QList<Line> lines;
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < bytes.size()) {
        Line line;
        line.start = pos;
        const qsizetype nl = bytes.indexOf('\n', pos);
        line.end = nl < 0 ? bytes.size() : nl + 1;
        line.contentEnd = nl < 0 ? bytes.size() : nl;
        // A carriage return is never part of a value: "\r\r\n" ends a line
        // as "\r\n" does.
        while (line.contentEnd > line.start && bytes[line.contentEnd - 1] == '\r')
            --line.contentEnd;
        lines.append(line);
        pos = line.end;
    }
    return lines;
}

QString decode(QByteArrayView bytes)
{
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

bool sameName(QByteArrayView bytes, const QString &name)
{
    return decode(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the file, as far as it was found.
struct Location {
    const Line *section = nullptr; // header of the first matching section
    const Line *lastInSection = nullptr; // last non-blank line of that section
    const Line *key = nullptr; // first matching key line in it
    qsizetype valueStart = 0; // after "=" and the blanks that follow it
    qsizetype afterEquals = 0; // where a written value goes: all after "=" is replaced
};

Location locate(
    const QByteArray &bytes, const QList<Line> &lines, const QString &section, const QString &key)
{
    Location at;
    bool inSection = false;
    for (const Line &line : lines) {
        const QByteArrayView content(bytes.constData() + line.start, line.contentEnd - line.start);
        const QByteArrayView text = trimmed(content);
        if (text.startsWith('[')) {
            const qsizetype close = text.lastIndexOf(']');
            if (close > 0) {
                if (inSection)
                    break;
                inSection = sameName(text.sliced(1, close - 1), section);
                if (inSection)
                    at.section = at.lastInSection = &line;
                continue;
            }
        }
        if (!inSection)
            continue;
        if (!text.isEmpty())
            at.lastInSection = &line;
        const qsizetype eq = content.indexOf('=');
        if (eq < 0 || !sameName(trimmed(content.first(eq)), key))
            continue;
        at.key = &line;
        at.valueStart = at.afterEquals = line.start + eq + 1;
        while (at.valueStart < line.contentEnd && isBlank(bytes[at.valueStart]))
            ++at.valueStart;
        break;
    }
    return at;
}

std::optional<QByteArray> readAll(const QString &path, QString *reason = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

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
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        hex = parseHex(QStringView(text).sliced(2));
    else if (text.startsWith(u'$'))
        hex = parseHex(QStringView(text).sliced(1));
    else
        return parseDecimal(text);
    if (!hex)
        return std::nullopt;
    return static_cast<int>(*hex);
}

IniFile::IniFile(QString path)
    : path_(std::move(path))
{
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<QByteArray> bytes = readAll(path_);
    if (!bytes)
        return defaultValue;
    const QList<Line> lines = splitLines(*bytes);
    const Location at = locate(*bytes, lines, section, key);
    if (!at.key)
        return defaultValue;
    QByteArrayView value = trimmed(
        QByteArrayView(bytes->constData() + at.valueStart, at.key->contentEnd - at.valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    QString text = decode(value);
    if (text.size() > maxValueLength) {
        qsizetype cut = maxValueLength;
        if (text[cut - 1].isHighSurrogate())
            --cut; // never leave half a character behind
        text.truncate(cut);
    }
    return text;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseSettingsInteger(readString(section, key, QString())).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

Result<void> IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes;
    if (QFileInfo::exists(path_)) {
        // A file that exists but cannot be read is never replaced by one that
        // would hold only this key.
        QString reason;
        std::optional<QByteArray> old = readAll(path_, &reason);
        if (!old)
            return Error { ErrorCode::ReadFailed, reason };
        bytes = std::move(*old);
    }
    const QByteArray nl = bytes.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");

    // A value is one line: a line break in it would end the line and turn the
    // rest into lines of their own.
    QByteArray encoded = value.toUtf8();
    encoded.replace('\r', ' ').replace('\n', ' ');

    const QList<Line> lines = splitLines(bytes);
    const Location at = locate(bytes, lines, section, key);
    if (at.key) {
        // The old value's blanks go with it, so that the line holds the value
        // as given (and a value written with blanks does not gain more each time).
        bytes.replace(at.afterEquals, at.key->contentEnd - at.afterEquals, encoded);
    } else {
        const QByteArray keyLine = key.toUtf8() + '=' + encoded;
        // Ends the file's last line when it has no "\n"; a lone "\r" there is half
        // a line break already.
        const bool unended = !bytes.isEmpty() && !bytes.endsWith('\n');
        auto endLastLine = [&] { bytes += bytes.endsWith('\r') ? QByteArray("\n") : nl; };
        if (at.section) {
            const Line &after = *at.lastInSection;
            if (unended && after.end == bytes.size()) {
                endLastLine();
                bytes += keyLine;
            } else {
                bytes.insert(after.end, keyLine + nl);
            }
        } else {
            if (unended)
                endLastLine();
            bytes += '[' + section.toUtf8() + ']' + nl + keyLine + nl;
        }
    }
    return writeFileAtomically(path_, bytes);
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

} // namespace kit
