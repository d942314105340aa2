#pragma once

#include <QString>

namespace pimsel {

// The folder path of a file beside the program, with exactly one separator
// between folder and name.
[[nodiscard]] QString fileInFolder(const QString &folder, const QString &name);

// Where pimsel.hlp is read from: beside the program when it is there, else
// in share/pimsel/ of the installation the program's folder belongs to
// (programFolder/../share/pimsel/). When neither exists, the path beside the
// program, which the missing-file message then names.
[[nodiscard]] QString helpFilePath(const QString &programFolder);

// Where pimsel.ini lives: beside the program when that folder can be written,
// otherwise in the user's configuration folder (userConfigFolder/pimsel/),
// which is created when missing. An installed copy (help file in
// share/pimsel/, none beside the program) always uses the configuration folder.
[[nodiscard]] QString settingsFilePath(
    const QString &programFolder, const QString &userConfigFolder);
// The same choice with the program folder's state given: true when it is a
// folder the program can write into.
[[nodiscard]] QString settingsFilePath(
    const QString &programFolder, const QString &userConfigFolder, bool programFolderWritable);

// The folder whose pimsel/ holds the settings when they cannot go beside the
// program: the user's configuration folder (~/.config) on Linux; on Windows
// the roaming application data folder (%APPDATA%), which follows the user.
[[nodiscard]] QString userSettingsRoot();

// The text of the general error display: a full stop is added when the text's
// last character comes after the full stop in character-code order.
[[nodiscard]] QString errorDisplayText(const QString &error);

} // namespace pimsel
