#pragma once
// The module's exception types. Every failure is an exception carrying a user-readable
// message; the silent abort ends an operation after the user has already been told.
#include <QString>
#include <exception>
#include <string>

namespace orvex {

class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// The silent abort: never shown by the error window, swallowed by the window-event guard,
// and passed unchanged to the host from an entry point.
class EAbort : public Exception {
public:
    EAbort();
    ~EAbort() override;
};

// Raises the silent abort.
[[noreturn]] void Abort();

// A conversion that cannot be done (a text that is no number, a value of the wrong kind).
class EConvertError : public Exception {
public:
    using Exception::Exception;
    ~EConvertError() override;
};

}  // namespace orvex
