#pragma once

#include "SamplerPlatform.h"

#include <QPainter>
#include <QStringList>

#include <utility>

namespace pimsel {

// A SamplerPlatform for tests. The "screen" is a picture whose top-left pixel
// is the desktop position screenOrigin; beyond it the screen is black, as
// the real one shows it. Everything the window asks for is recorded.
class ScriptedSamplerPlatform final : public SamplerPlatform {
public:
    QImage screen;
    QPoint screenOrigin;
    QPoint pointer;
    QRect desktop; // the pointer is kept inside it when set, if not empty
    bool screenFails = false;
    std::optional<QString> clipboardError; // answer of every clipboard copy

    int grabs = 0;
    int pointerReads = 0;
    std::optional<QString> clipboardText;
    QImage clipboardImage;
    int clipboardWrites = 0;
    QStringList log; // waits, shading and help requests, in order
    std::function<void(bool)> shadingChanged;
    bool reportsMotion = false; // answer of watchPointerMotion
    std::function<void()> motionReport;
    bool motionAwaited = false;
    bool motionPending = false;
    int motionAwaits = 0;
    int motionTakes = 0;

    // The user moves the pointer with the mouse.
    void movePointerByDevice(QPoint pos)
    {
        pointer = pos;
        if (!motionAwaited) {
            motionPending = true;
            return;
        }
        motionAwaited = false;
        motionReport();
    }

    QPoint pointerPos() override
    {
        ++pointerReads;
        return pointer;
    }
    void setPointerPos(QPoint pos) override
    {
        if (!desktop.isEmpty()) {
            pos.setX(qBound(desktop.left(), pos.x(), desktop.right()));
            pos.setY(qBound(desktop.top(), pos.y(), desktop.bottom()));
        }
        pointer = pos;
    }
    bool watchPointerMotion(std::function<void()> moved) override
    {
        motionReport = std::move(moved);
        return reportsMotion;
    }
    bool takePointerMotion() override
    {
        ++motionTakes;
        motionAwaited = false;
        return std::exchange(motionPending, false);
    }
    void awaitPointerMotion() override
    {
        ++motionAwaits;
        if (!motionPending) {
            motionAwaited = true;
            return;
        }
        motionPending = false;
        motionReport();
    }
    QImage grabScreen(const QRect &rect) override
    {
        ++grabs;
        if (screenFails)
            return {};
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.drawImage(screenOrigin - rect.topLeft(), screen);
        return image;
    }
    std::optional<QString> setClipboardText(const QString &text) override
    {
        if (clipboardError)
            return clipboardError;
        ++clipboardWrites;
        clipboardText = text;
        clipboardImage = {};
        return std::nullopt;
    }
    std::optional<QString> setClipboardImage(const QImage &image) override
    {
        if (clipboardError)
            return clipboardError;
        ++clipboardWrites;
        clipboardText.reset();
        clipboardImage = image;
        return std::nullopt;
    }
    void showHelpContents(QWidget *, const QString &helpFile) override
    {
        log << QStringLiteral("help contents ") + helpFile;
    }
    void showHelpTopic(QWidget *, const QString &helpFile, int context) override
    {
        log << QStringLiteral("help topic %1 ").arg(context) + helpFile;
    }
    void waitProcessingEvents(int ms) override { log << QStringLiteral("wait %1").arg(ms); }
    void setShaded(QWidget *, bool shaded) override
    {
        log << (shaded ? QStringLiteral("shade") : QStringLiteral("unshade"));
    }
    void watchShading(QWidget *, std::function<void(bool)> changed) override
    {
        shadingChanged = std::move(changed);
    }
};

} // namespace pimsel
