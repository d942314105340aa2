#pragma once

#include "CaptureSystem.h"
#include "FileNames.h"

#include <QFileInfo>
#include <QSet>

namespace glimmet {

// A clipboard in memory, the real existence test (with names that can be made
// to look free although they exist) and a clock the test sets.
class ScriptedCaptureSystem final : public CaptureSystem {
public:
    // What another program puts on the clipboard; each is one change.
    void putImage(const QImage &image, const PictureSource &source = {})
    {
        image_ = image;
        source_ = source;
        bytes_.clear();
        text_.clear();
        ++changes_;
        // Announced after the step that may have made the change, as the
        // real clipboard's events come.
        if (announcing)
            QMetaObject::invokeMethod(
                this, [this] { emit clipboardChanged(); }, Qt::QueuedConnection);
    }
    // Bytes offered as a picture, read as the program reads what an owner sends.
    void putPictureBytes(const QByteArray &bytes)
    {
        putImage(QImage());
        bytes_ = bytes;
    }
    void putText(const QString &text)
    {
        putImage(QImage());
        text_ = text;
    }
    [[nodiscard]] QImage image() const { return image_; }
    [[nodiscard]] QString text() const { return text_; }
    [[nodiscard]] bool holdsPicture() const { return !image_.isNull() || !bytes_.isEmpty(); }

    bool clipboardHasImage() override { return holdsPicture(); }
    ClipboardPicture clipboardImage() override
    {
        ++asks;
        if (pendingAsks > 0) {
            --pendingAsks;
            return {};
        }
        ClipboardPicture offered;
        if (!refusal.isEmpty())
            offered = { ClipboardPicture::State::Refused, {}, refusal, {} };
        else if (!bytes_.isEmpty())
            offered = decodePicture(bytes_);
        else
            offered = { ClipboardPicture::State::Ready, image_, {}, {} };
        offered.source = source_;
        return offered;
    }
    void clearClipboard() override
    {
        ++clears;
        const QImage was = image_;
        putImage(QImage());
        // A clipboard manager puts the last picture back at once.
        if (refillOnClear && !was.isNull())
            putImage(was, manager);
    }
    quint64 clipboardChanges() override { return changes_; }
    bool nameTaken(const QString &path) override
    {
        return !pretendFree.contains(QFileInfo(path).fileName()) && pathTaken(path);
    }
    qint64 nowMs() override { return now; }
    bool announcesChanges() const override { return announcing; }

    // Every change is announced (the test sends clipboardChanged()), so the
    // window runs no timer.
    bool announcing = false;
    bool refillOnClear = false;
    // Who puts the picture back.
    PictureSource manager { QStringLiteral("/usr/bin/clipboard-manager"), true };
    // Names the existence test calls free: files made just after it looked.
    QSet<QString> pretendFree;
    qint64 now = 0;
    int clears = 0;
    // The owner's side of a fetch: the first pendingAsks asks find the picture
    // still on its way; a refusal ends every later one.
    int pendingAsks = 0;
    QString refusal;
    int asks = 0;

private:
    QImage image_;
    PictureSource source_;
    QByteArray bytes_;
    QString text_;
    quint64 changes_ = 0;
};

} // namespace glimmet
