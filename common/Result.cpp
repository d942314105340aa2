/*
 * Turns an Error into one line of text for the user: a fixed sentence chosen by the code, then the
 * reason, if there is one, after a colon, and one closing full stop. The fixed sentences carry no
 * full stop of their own, so that a reason can follow them.
 */
#include "Result.h"

namespace kit {

QString describe(const Error &error)
{
    QString text;
    // A new ErrorCode needs a case here, as text starts empty and the reason would otherwise stand
    // after a bare colon.
    switch (error.code) {
    case ErrorCode::CannotOpen: text = QStringLiteral("The file cannot be opened"); break;
    case ErrorCode::ReadFailed: text = QStringLiteral("The file cannot be read"); break;
    case ErrorCode::TooShort: text = QStringLiteral("The file is too short"); break;
    case ErrorCode::CannotWrite: text = QStringLiteral("The file cannot be written"); break;
    case ErrorCode::AlreadyExists:
        text = QStringLiteral("A file of that name exists already");
        break;
    case ErrorCode::NotBm: text = QStringLiteral("The file is no Windows bitmap"); break;
    case ErrorCode::NotInfoHeader:
        text = QStringLiteral("The bitmap's info header is not of 40, 108 or 124 bytes");
        break;
    case ErrorCode::Not8Bit: text = QStringLiteral("The bitmap is not of 8 bits per pixel"); break;
    case ErrorCode::BadSize:
        text = QStringLiteral("The bitmap's width or height is unusable");
        break;
    case ErrorCode::TooLarge: text = QStringLiteral("The bitmap is too large"); break;
    case ErrorCode::BadCompression:
        text = QStringLiteral("The bitmap's compression is not supported");
        break;
    case ErrorCode::Truncated:
        text = QStringLiteral("The bitmap's pixel data is incomplete");
        break;
    case ErrorCode::JascBadItem:
        text = QStringLiteral("A colour line does not hold three numbers");
        break;
    case ErrorCode::JascNotANumber:
        text = QStringLiteral("A colour component is not a number");
        break;
    case ErrorCode::JascOutOfRange:
        text = QStringLiteral("A colour component lies outside 0-255");
        break;
    case ErrorCode::JascTooFewLines:
        text = QStringLiteral("The file ends before 256 colour lines");
        break;
    // Returned as it is, with no sentence before it and no full stop added, so the reason must be
    // the complete message.
    case ErrorCode::BadEntry: return error.reason;
    }
    // ReadFailed with "it is not a regular file" becomes "The file cannot be read: it is not a
    // regular file."
    if (!error.reason.isEmpty())
        text += QStringLiteral(": ") + error.reason;
    // Windows' own reasons are sentences that end in a full stop already.
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace kit
