/*
 * Jumps from one '<' to the next through the text and collects the name of every start tag, while
 * a stack of open names checks each end tag against the innermost open element. The first
 * violation ends the scan through Fail, whose result carries the error and no names; ok becomes
 * true only once the whole text has been scanned and the stack is empty. Text between tags is not
 * looked at.
 */
#include "xml_reader.h"

namespace xmltest {

namespace {

// Bytes from 0x80 up count as name characters, so a UTF-8 name is taken whole without decoding it.
// The cast matters because char may be signed, and such bytes would then compare as negative.
bool NameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

ReadResult Fail(std::string error)
{
    ReadResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

ReadResult ReadElementNames(std::string_view xml)
{
    ReadResult r;
    std::vector<std::string> open;
    std::size_t i = 0;
    // Searches from i and moves i just past the end marker. If the marker is not found, i stays
    // where it was and the caller gives up.
    auto skipTo = [&](std::string_view end) {
        std::size_t k = xml.find(end, i);
        if (k == std::string_view::npos) return false;
        i = k + end.size();
        return true;
    };
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        std::string_view rest = xml.substr(i);
        if (rest.starts_with("<?")) {
            if (!skipTo("?>")) return Fail("unterminated processing instruction");
        } else if (rest.starts_with("<!--")) {
            if (!skipTo("-->")) return Fail("unterminated comment");
        } else if (rest.starts_with("<![CDATA[")) {
            if (!skipTo("]]>")) return Fail("unterminated CDATA section");
        } else if (rest.starts_with("<!")) {
            // This test has to come after those for comments and CDATA, which begin with the same
            // two characters and would be refused here too.
            return Fail("document type declarations are refused");
        } else {
            bool closing = rest.starts_with("</");
            // For "</ab>" at i = 0, start is 2 and k stops at 4 on the '>', which gives the name
            // "ab".
            std::size_t k = i + (closing ? 2 : 1), start = k;
            while (k < xml.size() && NameChar(xml[k])) ++k;
            if (k == start) return Fail("a tag without a name");
            std::string name(xml.substr(start, k - start));
            char quote = 0;  // attributes are skipped, quoted values included
            // A '>' inside a quoted value does not end the tag: in <a b="x>y"> the scan stops at
            // the last character. Only the kind of quote that opened the value closes it.
            for (; k < xml.size() && (quote || xml[k] != '>'); ++k)
                if (quote ? xml[k] == quote : (xml[k] == '"' || xml[k] == '\''))
                    quote = quote ? 0 : xml[k];
            if (k >= xml.size()) return Fail("unterminated tag " + name);
            // The name is not empty, so k - 1 still lies inside the tag. For "<a/>" k is 3 and
            // xml[2] is the slash.
            bool empty = xml[k - 1] == '/';
            i = k + 1;
            if (closing) {
                if (open.empty() || open.back() != name) return Fail("unexpected end tag " + name);
                open.pop_back();
            } else {
                // An empty stack with names already collected means that the root has been closed,
                // so this start tag would be a sibling of it.
                if (open.empty() && !r.elements.empty()) return Fail("a second root element " + name);
                r.elements.push_back(name);
                if (!empty) open.push_back(std::move(name));
            }
        }
    }
    if (!open.empty()) return Fail("unclosed element " + open.back());
    if (r.elements.empty()) return Fail("no element");
    r.ok = true;
    return r;
}

}  // namespace xmltest
