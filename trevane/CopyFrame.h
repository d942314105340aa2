#pragma once

#include "Result.h"

#include <QString>

#include <variant>

namespace trevane {

// The arithmetic of the copy frame's six text boxes, apart from any widget.
// A box's text that cannot be used fails with a BadEntry error whose reason
// is the whole message.

// A number taken as an index: the nearest integer, halves to the even one.
[[nodiscard]] int nearestIndex(double number);

// A number written back into a box: plain decimal, no blank.
[[nodiscard]] QString frameText(double number);

// The texts of the six boxes, by role.
struct FrameTexts {
    QString sourcePanel; // CopyPal1
    QString sourceFrom; // CopyPal1From
    QString sourceTo; // CopyPal1To
    QString destPanel; // CopyPal2
    QString destFrom; // CopyPal2From
    QString destTo; // CopyPal2To
};

// The number in a box, or the message that names the box when it is none.
// `role` says what the box is ("Copy From first index").
[[nodiscard]] kit::Result<double> numberIn(const QString &text, const QString &role);

// An index 0-255 in a box, or the message.
[[nodiscard]] kit::Result<int> indexIn(const QString &text, const QString &role);

// CopyPal2To after a selection click: the destination start plus the length of
// the source run less one, so that both runs are equally long.
[[nodiscard]] kit::Result<QString> destinationEnd(const FrameTexts &texts);

// One copy as the Copy button runs it: entries sourceFrom, sourceFrom +
// sourceStep, ... sourceTo of the source panel onto destFrom, destFrom +
// destStep, ... of the destination panel.
struct CopyRun {
    int sourcePanel = 1;
    int destPanel = 2;
    int sourceFrom = 0;
    int sourceTo = 0;
    int sourceStep = 1;
    int destFrom = 0;
    int destStep = 1;
};
// A panel number between 1 and 2 that is neither exactly (1.5): no copy, no message.
struct NoCopy { };

[[nodiscard]] kit::Result<std::variant<CopyRun, NoCopy>> planCopy(const FrameTexts &texts);

} // namespace trevane
