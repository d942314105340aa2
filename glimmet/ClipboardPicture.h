#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>

#include <utility>

namespace glimmet {

// Who put the clipboard's contents there, as far as the platform tells.
struct PictureSource {
    // The program that owns the clipboard (its executable where that can be
    // found, else its connection); empty when unknown.
    QString program;
    // The owner is the desktop's clipboard manager, which puts back what the
    // clipboard held when it is emptied.
    bool clipboardManager = false;
};

// The clipboard's picture as far as it has been fetched.
struct ClipboardPicture {
    enum class State {
        Pending, // still on its way from the clipboard's owner
        Ready, // image holds the picture
        Refused, // it cannot be taken, for reason
    };
    State state = State::Pending;
    QImage image;
    QString reason; // short, for the window: "too large for a bitmap file"
    PictureSource source; // who offered it

    // What cannot be taken, for reason.
    [[nodiscard]] static ClipboardPicture refused(QString reason)
    {
        return { State::Refused, {}, std::move(reason), {} };
    }
};

// Reads picture bytes as a clipboard's owner sends them (PNG, BMP, JPEG ...).
// Every picture that a bitmap file can hold is read, also one beyond Qt's
// usual image allocation limit; one that a bitmap cannot hold is refused
// from its header alone, before its pixels are allocated.
[[nodiscard]] ClipboardPicture decodePicture(const QByteArray &bytes);

// Raises Qt's image allocation limit, for every reader of the process, to
// the largest picture a bitmap file can hold. Called once at start, before
// any other thread reads pictures; decodePicture() calls it too.
void allowBitmapSizedPictures();

// The MIME types a picture is read from: Qt's image MIME types and "image/"
// with each of its reader formats. Listing them loads Qt's image plugins, so
// they are listed once, when first asked for, on whichever thread asks.
[[nodiscard]] const QSet<QByteArray> &readableImageTypes();

} // namespace glimmet
