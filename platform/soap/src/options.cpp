/*
 * Reads and writes the bracketed option text kept by the registries, hands out their registration
 * numbers and turns invoke options into names. OptionValue parses the text anew on each call, and
 * FormatOptions writes the form that ParseOptions accepts.
 */
#include <atomic>

#include "soap/registry.h"

namespace soap {

// Both registries draw from this one counter, which makes numbers comparable between them. Relaxed
// order is enough because the atomic add alone keeps numbers distinct; it publishes no other data.
std::uint64_t NextRegistrationNumber() noexcept
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// [Key="Value", Key2="Value2"]; keys are letters and digits, values hold no quote.
std::optional<std::vector<OptionPair>> ParseOptions(std::string_view text)
{
    std::vector<OptionPair> pairs;
    // Empty text is valid and means no options, whereas nullopt reports malformed text.
    if (text.empty()) return pairs;
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::string_view body = text.substr(1, text.size() - 2);
    std::size_t pos = 0;
    while (true) {
        std::size_t eq = body.find('=', pos);
        if (eq == std::string_view::npos || eq == pos) return std::nullopt;
        std::string_view key = body.substr(pos, eq - pos);
        for (char c : key)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
        if (eq + 1 >= body.size() || body[eq + 1] != '"') return std::nullopt;
        std::size_t close = body.find('"', eq + 2);
        if (close == std::string_view::npos) return std::nullopt;
        // The value lies between the quotes. For the body A="x", eq is 1 and close is 4, so one
        // character is taken from position 3.
        pairs.push_back({std::string(key), std::string(body.substr(eq + 2, close - eq - 2))});
        pos = close + 1;
        if (pos == body.size()) return pairs;
        // The separator is exactly a comma and one space. A trailing separator fails on the next
        // round, where no '=' is found.
        if (body.substr(pos, 2) != ", ") return std::nullopt;
        pos += 2;
    }
}

// Keys are compared with case, and the first of several equal keys wins. Nullopt covers both a
// missing key and malformed text.
std::optional<std::string> OptionValue(std::string_view text, std::string_view key)
{
    std::optional<std::vector<OptionPair>> pairs = ParseOptions(text);
    if (!pairs) return std::nullopt;
    for (OptionPair& p : *pairs)
        if (p.key == key) return std::move(p.value);
    return std::nullopt;
}

std::string FormatOptions(const std::vector<OptionPair>& pairs)
{
    if (pairs.empty()) return {};
    std::string out = "[";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) out += ", ";
        out += pairs[i].key;
        out += "=\"";
        out += pairs[i].value;
        out += '"';
    }
    out += ']';
    return out;
}

std::string_view InvokeOptionName(TIntfInvokeOption option) noexcept
{
    // Indexed by the numeric value of the option, so the order here must follow the enum.
    static constexpr std::string_view kNames[kInvokeOptionCount] = {
        "default",       "document",           "literal",      "has-default-SOAP-action", "has-return-parameter-names",
        "has-namespace", "application-server", "has-UDDI-information", "has-all-SOAP-actions", "SOAP 1.2"};
    auto i = static_cast<std::size_t>(option);
    return i < kInvokeOptionCount ? kNames[i] : std::string_view{};
}

std::vector<TIntfInvokeOption> TIntfInvokeOptions::List() const
{
    std::vector<TIntfInvokeOption> out;
    for (int i = 0; i < kInvokeOptionCount; ++i)
        if (Has(static_cast<TIntfInvokeOption>(i))) out.push_back(static_cast<TIntfInvokeOption>(i));
    return out;
}

}  // namespace soap
