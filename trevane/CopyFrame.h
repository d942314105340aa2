#pragma once

#include <QString>

#include <optional>
#include <variant>

// The arithmetic of the copy frame's six text boxes, apart from any widget.

// A number taken as an index: the nearest integer, halves to the even one.
[[nodiscard]] int nearestIndex(double number);

// A number written back into a box: plain decimal, no blank.
[[nodiscard]] QString frameText(double number);

// The texts of the six boxes, by role.
struct FrameTexts {
    QString sourcePanel; // CopyPal1
    QString sourceFrom;  // CopyPal1From
    QString sourceTo;    // CopyPal1To
    QString destPanel;   // CopyPal2
    QString destFrom;    // CopyPal2From
    QString destTo;      // CopyPal2To
};

// Why a box's text cannot be used; the text is a whole message.
struct FrameError {
    QString message;
};

// The number in a box, or the message that names the box when it is none.
// `role` says what the box is ("Copy From first index").
[[nodiscard]] std::variant<double, FrameError> numberIn(const QString &text, const QString &role);

// An index 0-255 in a box, or the message.
[[nodiscard]] std::variant<int, FrameError> indexIn(const QString &text, const QString &role);

// CopyPal2To after a selection click: the destination start plus the length of
// the source run less one, so that both runs are equally long.
[[nodiscard]] std::variant<QString, FrameError> destinationEnd(const FrameTexts &texts);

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

[[nodiscard]] std::variant<CopyRun, NoCopy, FrameError> planCopy(const FrameTexts &texts);
