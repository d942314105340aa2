#pragma once

#include <QByteArray>
#include <QString>

namespace kit {

// Fixture files for tests, written and read plainly (no atomic replace).

// Creates or replaces the file with these bytes; false when that fails.
[[nodiscard]] bool writeTestFile(const QString &path, const QByteArray &bytes);

// The file's bytes; empty when it cannot be read.
[[nodiscard]] QByteArray readTestFile(const QString &path);

} // namespace kit
