#pragma once

#include <QString>

namespace pimsel {

// The folder path of a file beside the program, with exactly one separator
// between folder and name.
[[nodiscard]] QString fileInFolder(const QString &folder, const QString &name);

// Where pimsel.ini lives: beside the program when that folder can be written,
// otherwise in the user's configuration folder (userConfigFolder/pimsel/),
// which is created when missing.
[[nodiscard]] QString settingsFilePath(const QString &programFolder,
                                       const QString &userConfigFolder);
// The same choice with the program folder's state given: true when it is a
// folder the program can write into.
[[nodiscard]] QString settingsFilePath(
    const QString &programFolder, const QString &userConfigFolder, bool programFolderWritable);

// The text of the general error display: a full stop is added when the text's
// last character comes after the full stop in character-code order.
[[nodiscard]] QString errorDisplayText(const QString &error);

} // namespace pimsel
