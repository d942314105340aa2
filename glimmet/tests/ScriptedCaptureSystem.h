#pragma once

#include "CaptureSystem.h"
#include "FileNames.h"
#include "FileSystem.h"

#include <QFileInfo>
#include <QSet>

namespace glimmet {

// A clipboard in memory, the real existence test (with names that can be made
// to look free although they exist) and a clock the test sets.
class ScriptedCaptureSystem final : public CaptureSystem {
public:
    // What another program puts on the clipboard; each is one change.
    void putImage(const QImage &image)
    {
        image_ = image;
        text_.clear();
        ++changes_;
    }
    void putText(const QString &text)
    {
        image_ = QImage();
        text_ = text;
        ++changes_;
    }
    [[nodiscard]] QImage image() const { return image_; }
    [[nodiscard]] QString text() const { return text_; }

    bool clipboardHasImage() override { return !image_.isNull(); }
    QImage clipboardImage() override { return image_; }
    void clearClipboard() override
    {
        ++clears;
        const QImage was = image_;
        image_ = QImage();
        text_.clear();
        ++changes_;
        // A clipboard manager puts the last picture back at once.
        if (refillOnClear && !was.isNull())
            putImage(was);
    }
    quint64 clipboardChanges() override { return changes_; }
    bool nameTaken(const QString &path) override
    {
        return !pretendFree.contains(QFileInfo(path).fileName()) && pathTaken(path);
    }
    qint64 nowMs() override { return now; }

    bool refillOnClear = false;
    // Names the existence test calls free: files made just after it looked.
    QSet<QString> pretendFree;
    qint64 now = 0;
    int clears = 0;

private:
    QImage image_;
    QString text_;
    quint64 changes_ = 0;
};

} // namespace glimmet
