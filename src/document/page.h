#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrat {

// The HTML page: one self-contained file that a browser draws with no network, the documents'
// JSON inside it, and the script that sets them out (tables, and charts by the vendored uPlot).

// A document on a page: where it came from ("sweep.json", or empty for the page of the
// document a command writes) and its JSON as the JSON renderer writes it.
struct PageDocument {
    std::string name;
    std::string json;
};

// A saved JSON that is no document of this program at its schema; what() says which fault.
class PageDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a saved document, checked to be one that the page can set out: a JSON object that
// names one of the report's documents at the schema this program writes. Throws
// PageDocumentError.
PageDocument pageDocument(std::string name, std::string_view json);

// The page of the documents, side by side in their order.
std::string htmlPage(const std::vector<PageDocument>& documents);

// The files the page is made of, compiled in.
extern const std::string_view kUplotScript;
extern const std::string_view kUplotStyle;
extern const std::string_view kPageScript;
extern const std::string_view kPageStyle;

}  // namespace zembrat
