#include "IniDocument.h"

#include "IniFile.h"

#include <QHashFunctions>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <tuple>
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

// The line that starts at `start`. A "\r" before the line's end is no part of
// its content, also on a last line without "\n"; nor are several ("\r\r\n"
// ends a line as "\r\n" does).
Line lineAt(const QByteArray &bytes, qsizetype start)
{
    Line line;
    line.start = start;
    const qsizetype nl = bytes.indexOf('\n', start);
    line.end = nl < 0 ? bytes.size() : nl + 1;
    line.contentEnd = nl < 0 ? bytes.size() : nl;
    while (line.contentEnd > line.start && bytes[line.contentEnd - 1] == '\r')
        --line.contentEnd;
    return line;
}

QByteArrayView contentOf(const QByteArray &bytes, const Line &line)
{
    return QByteArrayView(bytes.constData() + line.start, line.contentEnd - line.start);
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

// The name between the brackets when the line is a section header: its text
// without blanks starts with "[" and has a "]" after that.
std::optional<QByteArrayView> headerName(QByteArrayView content)
{
    const QByteArrayView text = trimmed(content);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(']');
    if (close <= 0)
        return std::nullopt;
    return text.sliced(1, close - 1);
}

// The name before the first "=", without blanks; nothing for a line without "=".
std::optional<QByteArrayView> keyName(QByteArrayView content)
{
    const qsizetype eq = content.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    return trimmed(content.first(eq));
}

// Names match when their case-folded texts are equal, which is what a
// case-insensitive comparison of the texts gives.
QString folded(QByteArrayView name)
{
    return decode(name).toCaseFolded();
}

std::size_t hashOf(QStringView foldedName)
{
    return qHashBits(
        foldedName.utf16(), size_t(foldedName.size()) * sizeof(char16_t), QHashSeed::globalSeed());
}

// hashOf(folded(name)), without building a string for the common ASCII name.
std::size_t nameHash(QByteArrayView name)
{
    QVarLengthArray<char16_t, 64> ascii;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return hashOf(folded(name));
        ascii.append(char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return hashOf(QStringView(ascii.constData(), ascii.size()));
}

} // namespace

IniDocument::IniDocument(QByteArray bytes)
    : bytes_(std::move(bytes))
{
    rebuild();
}

void IniDocument::rebuild()
{
    sections_.clear();
    names_.clear();
    keys_.clear();
    crlf_ = bytes_.contains("\r\n");
    const char *data = bytes_.constData();
    const qsizetype size = bytes_.size();
    qsizetype pos = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < size) {
        if (data[pos] == '\n') { // an empty line, the common case of a padded file
            ++pos;
            continue;
        }
        const Line line = lineAt(bytes_, pos);
        const QByteArrayView content = contentOf(bytes_, line);
        if (const auto name = headerName(content)) {
            names_.push_back({ nameHash(*name), int(sections_.size()) });
            sections_.push_back({ line.start, line.start });
        } else if (!sections_.empty() && !trimmed(content).isEmpty()) {
            sections_.back().lastStart = line.start;
        }
        pos = line.end;
    }
    std::sort(names_.begin(), names_.end(), [](const Name &a, const Name &b) {
        return std::tie(a.hash, a.section) < std::tie(b.hash, b.section);
    });
}

void IniDocument::indexKeys(int section) const
{
    const Section &s = sections_[size_t(section)];
    if (s.keysIndexed)
        return;
    s.keysIndexed = true;
    const qsizetype end = size_t(section) + 1 < sections_.size()
        ? sections_[size_t(section) + 1].start
        : bytes_.size();
    std::vector<Key> found;
    for (qsizetype pos = lineAt(bytes_, s.start).end; pos < end;) {
        if (bytes_[pos] == '\n') {
            ++pos;
            continue;
        }
        const Line line = lineAt(bytes_, pos);
        if (const auto name = keyName(contentOf(bytes_, line)))
            found.push_back({ section, nameHash(*name), line.start });
        pos = line.end;
    }
    std::sort(found.begin(), found.end(), [](const Key &a, const Key &b) {
        return std::tie(a.hash, a.start) < std::tie(b.hash, b.start);
    });
    const auto at = std::lower_bound(
        keys_.begin(), keys_.end(), section, [](const Key &k, int sec) { return k.section < sec; });
    keys_.insert(at, found.begin(), found.end());
}

int IniDocument::findSection(const QString &section) const
{
    const QString wanted = section.toCaseFolded();
    const std::size_t hash = hashOf(wanted);
    auto it = std::lower_bound(names_.begin(), names_.end(), hash,
        [](const Name &name, std::size_t h) { return name.hash < h; });
    // Equal hashes come in file order, so the first that matches is the first
    // matching section of the file.
    for (; it != names_.end() && it->hash == hash; ++it) {
        const Line line = lineAt(bytes_, sections_[size_t(it->section)].start);
        if (folded(*headerName(contentOf(bytes_, line))) == wanted)
            return it->section;
    }
    return -1;
}

qsizetype IniDocument::findKey(int section, const QString &key) const
{
    indexKeys(section);
    const QString wanted = key.toCaseFolded();
    const std::size_t hash = hashOf(wanted);
    auto it = std::lower_bound(keys_.begin(), keys_.end(), std::pair(section, hash),
        [](const Key &k, const std::pair<int, std::size_t> &v) {
            return std::pair(k.section, k.hash) < v;
        });
    for (; it != keys_.end() && it->section == section && it->hash == hash; ++it) {
        const Line line = lineAt(bytes_, it->start);
        if (folded(*keyName(contentOf(bytes_, line))) == wanted)
            return it->start;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    const qsizetype start = findKey(s, key);
    if (start < 0)
        return std::nullopt;
    const Line line = lineAt(bytes_, start);
    qsizetype valueStart = start + contentOf(bytes_, line).indexOf('=') + 1;
    while (valueStart < line.contentEnd && isBlank(bytes_[valueStart]))
        ++valueStart;
    QByteArrayView value
        = trimmed(QByteArrayView(bytes_.constData() + valueStart, line.contentEnd - valueStart));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    QString text = decode(value);
    if (text.size() > IniFile::maxValueLength) {
        qsizetype cut = IniFile::maxValueLength;
        if (text[cut - 1].isHighSurrogate())
            --cut; // never leave half a character behind
        text.truncate(cut);
    }
    return text;
}

void IniDocument::write(const QString &section, const QString &key, const QString &value)
{
    const QByteArray nl = crlf_ ? QByteArray("\r\n") : QByteArray("\n");
    // A value is one line: a line break in it would end the line and turn the
    // rest into lines of their own.
    QByteArray encoded = value.toUtf8();
    encoded.replace('\r', ' ').replace('\n', ' ');
    const QByteArray keyLine = key.toUtf8() + '=' + encoded;
    // A name with a line break in it, or a new line that reads as a section
    // header, changes the file's lines beyond what is mended below; the index
    // is then built anew. No program writes such names.
    const auto breaks
        = [](const QString &name) { return name.contains(u'\r') || name.contains(u'\n'); };
    const bool plain = !breaks(key) && !headerName(keyLine);
    const bool unended = !bytes_.isEmpty() && !bytes_.endsWith('\n');

    const int s = findSection(section);
    if (s >= 0) {
        if (const qsizetype start = findKey(s, key); start >= 0) {
            const Line line = lineAt(bytes_, start);
            const QByteArrayView content = contentOf(bytes_, line);
            // All after "=" is replaced, the old value's blanks with it, so that
            // the line holds the value as given (and a value written with
            // blanks does not gain more each time).
            const qsizetype valueStart = start + content.indexOf('=') + 1;
            // Only a line that starts with "[" can become a header by its value.
            const bool mayTurnHeader = trimmed(content).startsWith('[');
            const qsizetype oldLength = line.contentEnd - valueStart;
            bytes_.replace(valueStart, oldLength, encoded);
            shift(start + 1, encoded.size() - oldLength);
            if (mayTurnHeader)
                rebuild();
            return;
        }
        const Line last = lineAt(bytes_, sections_[size_t(s)].lastStart);
        qsizetype at = 0;
        if (unended && last.end == bytes_.size()) {
            endLastLine();
            at = bytes_.size();
            bytes_ += keyLine;
        } else {
            at = last.end;
            bytes_.insert(at, keyLine + nl);
            shift(at, keyLine.size() + nl.size());
        }
        if (!plain)
            return rebuild();
        sections_[size_t(s)].lastStart = at;
        addKey(s, at);
        return;
    }

    if (unended)
        endLastLine();
    const qsizetype headerAt = bytes_.size();
    bytes_ += '[' + section.toUtf8() + ']' + nl;
    const qsizetype keyAt = bytes_.size();
    bytes_ += keyLine + nl;
    if (!plain || breaks(section))
        return rebuild();
    const int added = int(sections_.size());
    sections_.push_back({ headerAt, keyAt });
    const Name name { nameHash(*headerName(contentOf(bytes_, lineAt(bytes_, headerAt)))), added };
    names_.insert(std::upper_bound(names_.begin(), names_.end(), name,
                      [](const Name &a, const Name &b) {
                          return std::tie(a.hash, a.section) < std::tie(b.hash, b.section);
                      }),
        name);
    addKey(added, keyAt);
}

void IniDocument::addKey(int section, qsizetype start)
{
    if (!sections_[size_t(section)].keysIndexed)
        return; // the line is found with the others when the section is first asked for
    const Key key { section, nameHash(*keyName(contentOf(bytes_, lineAt(bytes_, start)))), start };
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key,
                     [](const Key &a, const Key &b) {
                         return std::tie(a.section, a.hash, a.start)
                             < std::tie(b.section, b.hash, b.start);
                     }),
        key);
}

void IniDocument::shift(qsizetype from, qsizetype by)
{
    if (by == 0)
        return;
    for (Section &section : sections_) {
        if (section.start >= from)
            section.start += by;
        if (section.lastStart >= from)
            section.lastStart += by;
    }
    for (Key &key : keys_)
        if (key.start >= from)
            key.start += by;
}

// Ends the file's last line when it has no "\n"; a lone "\r" there is half a
// line break already.
void IniDocument::endLastLine()
{
    if (bytes_.endsWith('\r')) {
        bytes_ += '\n';
        crlf_ = true;
    } else {
        bytes_ += crlf_ ? QByteArray("\r\n") : QByteArray("\n");
    }
}

} // namespace kit
