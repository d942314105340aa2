#pragma once

#include <QString>

#include <functional>

namespace glimmet {

inline constexpr int FirstFileNumber = 0;
inline constexpr int LastFileNumber = 999;
inline constexpr int FileNumberCount = LastFileNumber - FirstFileNumber + 1;

// "glimm" + the number as three digits with leading zeros + ".bmp".
[[nodiscard]] QString fileNameFor(int number);

struct NameSearch {
    int number = -1; // the free number found; -1: none from the start up to 999
    int nextNumber = 0; // where the following search starts
};

// Tries the numbers from start up to 999 in order and stops at the first
// name that is not taken. After 999 the next search starts again at 0.
[[nodiscard]] NameSearch findFreeName(int start, const std::function<bool(const QString &)> &taken);

} // namespace glimmet
