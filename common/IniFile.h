#pragma once

#include "Result.h"

#include <QString>

#include <optional>

namespace kit {

// A settings file of "[section]" lines followed by "key=value" lines, read and
// written one key at a time, straight from and to the file (no cache), with the
// rules of the classic profile-file calls:
// - section and key names match without regard to letter case; the first
//   matching section and the first matching key in it win;
// - a value read loses its leading and trailing blanks and one pair of
//   enclosing quote marks, and is cut to its first 2047 characters;
// - a missing key, or a file that cannot be read, gives the default;
// - a write creates the file, the section or the key when missing and
//   otherwise replaces the value in place; every other byte of the file stays
//   as it was. The file is replaced atomically, so a failed write leaves the
//   old file whole.
class IniFile {
public:
    static constexpr int maxValueLength = 2047;

    explicit IniFile(QString path);

    [[nodiscard]] const QString &path() const { return path_; }

    [[nodiscard]] QString readString(
        const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, "0x"/"0X" hexadecimal (more than two characters) or "$"
    // hexadecimal; hexadecimal up to FFFFFFFF wraps to the signed range. A value
    // that does not convert gives the default.
    [[nodiscard]] int readInteger(
        const QString &section, const QString &key, int defaultValue) const;
    // An integer that is true when it is not 0.
    [[nodiscard]] bool readBool(
        const QString &section, const QString &key, bool defaultValue) const;

    // Each fails with the reason when the file could not be written.
    [[nodiscard]] Result<void> writeString(
        const QString &section, const QString &key, const QString &value);
    [[nodiscard]] Result<void> writeInteger(const QString &section, const QString &key, int value);
    [[nodiscard]] Result<void> writeBool(const QString &section, const QString &key, bool value);

    // The message for a failed write: "Unable to write to " and the full path.
    [[nodiscard]] QString writeErrorText() const;

private:
    QString path_;
};

// The integer conversion of readInteger; nothing when the text does not convert.
[[nodiscard]] std::optional<int> parseSettingsInteger(const QString &text);

} // namespace kit
