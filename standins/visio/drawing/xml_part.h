#pragma once
// XML parts of a drawing package, made and read with pugixml: a part's text with its XML
// declaration, element names without their namespace prefix, and texts checked before they go
// into a part.

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "standins/visio/drawing/file_result.h"

namespace drawing::vsdx {

// The part's text: the XML declaration and the elements, without added white space.
std::string PartText(const pugi::xml_document& document);

// Parses a part; a part that is not well-formed XML, or whose root element is not rootName,
// fails with MalformedPart naming the part.
FileResult ParsePart(const std::string& partName, const std::string& text, const char* rootName,
                     pugi::xml_document& document);

// An element's name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node);
// The first child element with this local name.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName);

// Whether text is UTF-8 that an XML part can hold (no control characters but tab, line feed
// and carriage return).
bool IsXmlText(std::string_view text);

}  // namespace drawing::vsdx
