// An XML document as the contracts hold it: the schema and content of a dataset read
// from a reply, kept as its text exactly as read and shared by reference. The module
// neither parses nor interprets it; the last holder to let go releases it.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace soap {

class XmlDocument {
public:
    explicit XmlDocument(std::string xml) noexcept : xml_(std::move(xml)) {}
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The document's text, unchanged.
    const std::string& Xml() const noexcept { return xml_; }

private:
    const std::string xml_;
};

// A hold on a document; empty when the element holds none.
using XmlDocumentRef = std::shared_ptr<const XmlDocument>;

inline XmlDocumentRef MakeXmlDocument(std::string xml)
{
    return std::make_shared<const XmlDocument>(std::move(xml));
}

}  // namespace soap
