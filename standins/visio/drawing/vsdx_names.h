#pragma once
// The part names, namespaces, content types and relationship types of a drawing package.

namespace drawing::vsdx {

inline constexpr const char* kContentTypesPart = "[Content_Types].xml";
inline constexpr const char* kPackageRelsPart = "_rels/.rels";
inline constexpr const char* kCorePart = "docProps/core.xml";
inline constexpr const char* kAppPart = "docProps/app.xml";
inline constexpr const char* kDocumentPart = "visio/document.xml";
inline constexpr const char* kPagesPart = "visio/pages/pages.xml";

inline constexpr const char* kVisioNs = "http://schemas.microsoft.com/office/visio/2012/main";
inline constexpr const char* kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* kContentTypesNs =
    "http://schemas.openxmlformats.org/package/2006/content-types";

inline constexpr const char* kDocumentRel =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
inline constexpr const char* kPagesRel =
    "http://schemas.microsoft.com/visio/2010/relationships/pages";
inline constexpr const char* kPageRel =
    "http://schemas.microsoft.com/visio/2010/relationships/page";
inline constexpr const char* kCoreRel =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* kAppRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";

inline constexpr const char* kDocumentType = "application/vnd.ms-visio.drawing.main+xml";
inline constexpr const char* kPagesType = "application/vnd.ms-visio.pages+xml";
inline constexpr const char* kPageType = "application/vnd.ms-visio.page+xml";
inline constexpr const char* kCoreType =
    "application/vnd.openxmlformats-package.core-properties+xml";
inline constexpr const char* kAppType =
    "application/vnd.openxmlformats-officedocument.extended-properties+xml";
inline constexpr const char* kRelsType = "application/vnd.openxmlformats-package.relationships+xml";

// Where a line's ends are glued, in a Connect element.
inline constexpr int kFromBegin = 9;  // the BeginX/BeginY point
inline constexpr int kFromEnd = 12;   // the EndX/EndY point
inline constexpr int kToWholeShape = 3;

}  // namespace drawing::vsdx
