#pragma once

#include "CaptureSystem.h"

#include <QImage>
#include <QString>

#include <optional>

namespace glimmet {

// The capture step: takes a picture from the clipboard, writes it to the next
// free file of the series glimm000.bmp ... glimm999.bmp, and empties the
// clipboard once the file is on disk. A picture still on its way from the
// clipboard's owner is waited for without blocking; one that cannot be taken
// is reported once and left alone until the clipboard changes.
class PictureCapture {
public:
    struct Outcome {
        enum class Kind {
            Nothing, // no new picture on the clipboard
            Saved, // fileName written with picture, clipboard emptied
            NoFreeName, // none free from the counter up: the next search starts at 0
            AllNamesTaken, // all 1000 names exist; the picture stays on the clipboard
            NotTaken, // the picture cannot be taken, for reason; it stays
            Failed, // writing picture to fileName failed for reason; the picture stays
        };
        Kind kind = Kind::Nothing;
        QString fileName;
        QImage picture;
        QString reason;
    };

    // A clipboard manager that puts the last picture back after the clipboard
    // is emptied does so at once; a picture identical to the one emptied that
    // shows up within this time is that refill, not a new copy, unless the
    // program that put the emptied picture there put it there again (and is
    // not the clipboard manager itself).
    static constexpr qint64 RefillWindowMs = 1000;

    // folder: where the files go; empty for the current working directory.
    PictureCapture(CaptureSystem &system, QString folder);

    // Empties the clipboard, so that what was on it before the start is never
    // saved. A picture there is fetched first (it may come back from a
    // clipboard manager); when it is still on its way, the clipboard is
    // emptied by the step that sees it arrive.
    void start();
    Outcome step();

    // The number from which the next search for a free name starts.
    [[nodiscard]] qint16 nextFileNumber() const { return NextFileNumber; }

private:
    [[nodiscard]] QString pathOf(const QString &fileName) const;
    // Pixels and size, so that a refill is known without keeping the picture.
    struct Fingerprint {
        QSize size;
        size_t hash = 0;
        bool operator==(const Fingerprint &) const = default;
    };
    [[nodiscard]] static Fingerprint fingerprintOf(const QImage &picture);
    [[nodiscard]] bool isRefill(const ClipboardPicture &offered) const;
    void emptyClipboard(const ClipboardPicture &emptied);
    // Empties the clipboard of what it held at the start once its picture is
    // there (or refused); nothing while it is still on its way.
    void finishStart();

    CaptureSystem &system_;
    QString folder_;
    qint16 NextFileNumber = 0;
    // The picture the clipboard was emptied of last, who had put it there,
    // and when.
    std::optional<Fingerprint> emptied_;
    QString emptiedProgram_;
    qint64 emptiedAtMs_ = 0;
    // A refill is left alone until the clipboard changes again.
    bool holdingRefill_ = false;
    quint64 refillChanges_ = 0;
    // So is a picture that could not be taken.
    bool holdingRefused_ = false;
    quint64 refusedChanges_ = 0;
    // The picture from before the start is still on its way.
    bool emptyingStart_ = false;
    quint64 startChanges_ = 0;
};

} // namespace glimmet
