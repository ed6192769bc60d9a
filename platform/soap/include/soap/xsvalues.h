// XML Schema value classes and the scalar holders of the contracts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "soap/remotable.h"

namespace soap {

// Raised when a text is not a valid lexical form of the XML Schema type asked for.
class EXSConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsXSDecimal(std::string_view text) noexcept;
bool IsXSDateTime(std::string_view text) noexcept;

// An xs:decimal held as the text it was read or given as, written back unchanged
// ("1.50" stays "1.50").
class TXSDecimal final : public TRemotable {
public:
    TXSDecimal() = default;
    explicit TXSDecimal(std::string_view text);  // throws EXSConvertError

    // Reads a value from its XML text; a text that is no decimal is refused and the
    // value stays as it was.
    void XSToNative(std::string_view text);
    const std::string& NativeToXS() const noexcept { return text_; }
    const std::string& DecimalString() const noexcept { return text_; }

private:
    std::string text_ = "0";
};

// An xs:dateTime held as its text; a new one holds "0001-01-01T00:00:00".
class TXSDateTime final : public TRemotable {
public:
    static constexpr std::string_view kInitial = "0001-01-01T00:00:00";

    TXSDateTime() = default;
    explicit TXSDateTime(std::string_view text);  // throws EXSConvertError

    void XSToNative(std::string_view text);
    const std::string& NativeToXS() const noexcept { return text_; }

private:
    std::string text_{kInitial};
};

// anyType: a value of any simple XML type, with its type, or unassigned.
class Variant {
public:
    using Holder = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string>;

    Variant() = default;
    Variant(bool v) : v_(v) {}
    Variant(std::int32_t v) : v_(v) {}
    Variant(std::int64_t v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}

    bool IsAssigned() const noexcept { return v_.index() != 0; }
    // The XML Schema type name of the value ("int", "string", ...); empty when unassigned.
    std::string_view XmlType() const noexcept;
    const Holder& Get() const noexcept { return v_; }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    Holder v_;
};

// base64Binary and the StreamBody array: the bytes, written as one base64 value.
using StreamBody = std::vector<std::uint8_t>;

}  // namespace soap
