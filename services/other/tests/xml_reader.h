// A reader for the XML documents that the tests hand to the contracts: the qualified
// names of the elements in document order. It reads only the text it is given, loads
// no DTD (a document type declaration is refused), declares and expands no entity
// (references stay as they are written) and checks that the tags nest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xmltest {

struct ReadResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> elements;
};

ReadResult ReadElementNames(std::string_view xml);

}  // namespace xmltest
