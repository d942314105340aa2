#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace kit {

// The bytes of a settings file with an index of its sections and keys, for
// IniFile and IniBatch. One pass over the bytes finds the sections, one pass
// over a section the keys when it is first asked for; a read is then a lookup,
// and a write changes the bytes in place and mends the index, so that a run of
// calls costs one pass over the file, not one per call. The
// rules are those IniFile describes; every result is the one the same calls
// give on the bytes one at a time.
class IniDocument {
public:
    explicit IniDocument(QByteArray bytes = {});

    [[nodiscard]] const QByteArray &bytes() const { return bytes_; }

    // The value as read (blanks, one pair of quotes and all past 2047
    // characters dropped); nothing when the key is missing.
    [[nodiscard]] std::optional<QString> value(const QString &section, const QString &key) const;
    void write(const QString &section, const QString &key, const QString &value);

private:
    struct Section {
        qsizetype start; // its header line
        qsizetype lastStart; // its last line that is not blank (the header when none)
        // Whether keys_ holds its keys: they are looked for when the section is
        // first asked for, so that a call for one section costs no work on the
        // keys of the others.
        mutable bool keysIndexed = false;
    };
    struct Name {
        std::size_t hash; // of the section's name, case folded
        int section; // index in sections_
    };
    struct Key {
        int section; // index in sections_
        std::size_t hash; // of the key's name, case folded
        qsizetype start; // its line
    };

    void rebuild();
    [[nodiscard]] int findSection(const QString &section) const;
    [[nodiscard]] qsizetype findKey(int section, const QString &key) const;
    void indexKeys(int section) const;
    void addKey(int section, qsizetype start);
    void shift(qsizetype from, qsizetype by);
    void endLastLine();

    QByteArray bytes_;
    bool crlf_ = false; // the line break of lines added: "\r\n" once the file holds one
    // Every section header in file order, also those whose name an earlier
    // one has: they end the section before them, and lookups pass them by.
    std::vector<Section> sections_;
    std::vector<Name> names_; // sorted by hash, then by section
    // Lines with "=" in the sections whose keys are indexed; sorted by section,
    // hash and place.
    mutable std::vector<Key> keys_;
};

} // namespace kit
