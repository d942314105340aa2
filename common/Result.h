#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace kit {

// Why an operation of the kit failed. Readers, writers and parsers return the
// code with its reason, so that a window can turn it into a message or stay
// silent, as its program's rules ask.
enum class ErrorCode {
    // Files
    CannotOpen, // the file cannot be opened for reading
    ReadFailed, // an I/O error while reading
    TooShort, // the file ends before the fixed part its format starts with
    CannotWrite, // the file cannot be created, written or replaced
    AlreadyExists, // a new file was asked for and the name is taken
    // 8-bit Windows bitmaps
    NotBm, // the type is not "BM"
    NotInfoHeader, // the info header's size is not 40, 108 or 124
    Not8Bit, // the bits per pixel are not 8
    BadSize, // width or height zero, negative width, or a side too long
    TooLarge, // width x height above the bound
    BadCompression, // neither uncompressed nor RLE8
    Truncated, // uncompressed pixel rows missing from the file
    // JASC text palettes
    JascBadItem, // a colour line without two separating spaces
    JascNotANumber, // a component that is not a decimal number
    JascOutOfRange, // a component outside 0-255 once its fraction is dropped
    JascTooFewLines, // the file ends before 256 colour lines
    // Text typed into a window
    BadEntry, // text that cannot be used; the reason is the whole message
};

struct Error {
    ErrorCode code;
    QString reason; // the system's reason, the offending text, or for BadEntry the message
};

// The one sentence for an error that a message box shows: what failed, then
// the reason ("The file cannot be written: Permission denied."). A BadEntry
// error is its reason as it stands.
[[nodiscard]] QString describe(const Error &error);

// A value or the reason there is none.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : data_(std::move(value))
    {
    }
    Result(Error error)
        : data_(std::move(error))
    {
    }
    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const & { return std::get<T>(data_); }
    [[nodiscard]] T &value() & { return std::get<T>(data_); }
    [[nodiscard]] T &&value() && { return std::get<T>(std::move(data_)); }
    [[nodiscard]] const T &operator*() const & { return value(); }
    [[nodiscard]] T &operator*() & { return value(); }
    [[nodiscard]] const T *operator->() const { return &value(); }
    [[nodiscard]] T *operator->() { return &value(); }
    [[nodiscard]] const Error &error() const { return std::get<Error>(data_); }

private:
    std::variant<T, Error> data_;
};

// Done, or the reason it was not: for operations that give no value.
// A default-made Result<void> is a success.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : error_(std::move(error))
    {
    }
    [[nodiscard]] bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Error &error() const { return error_.value(); }

private:
    std::optional<Error> error_;
};

} // namespace kit
