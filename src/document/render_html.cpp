/*
 * Builds a self-contained HTML page from documents already in JSON. Saved bytes come in through
 * pageDocument(), which checks their kind and schema, while htmlRendered() passes the JSON just
 * rendered straight to htmlPage(). The page carries each document as inert data in a script
 * element of its own, escaped so that its text cannot end that element, and the page's script
 * follows the data it sets out.
 */
#include <algorithm>
#include <array>

#include "document/keys.h"
#include "document/page.h"
#include "document/renderers.h"

namespace zembrat {

namespace {

// The kinds pageDocument() accepts; a new kind of document is refused there until it is listed
// here.
constexpr std::array kPageKinds{kRunReportDocument, kComparisonDocument, kSweepDocument,
                                kPrimitiveListDocument, kHistoryDocument};

// Text in an attribute or between tags, where a document's name cannot be taken for markup.
std::string escapedHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// JSON inside a script element: a '<' can stand only in a string, where \u003c means the same,
// so no "</script>" in a document's text can end the element early.
std::string scriptSafeJson(std::string_view json) {
    // Each '<' grows from one byte to six, so the size reserved is only the least that is needed.
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace

PageDocument pageDocument(std::string name, std::string_view json) {
    std::string error;
    const std::optional<JsonValue> document = parsedJson(json, error);
    if (!document || !document->is_object()) {
        throw PageDocumentError("not a JSON object");
    }
    // A missing or non-text kind reads as an empty string, which matches none of the names and so
    // is refused just below.
    const std::string kind = textIn(at(*document, key::kDocument));
    const auto known = std::ranges::find_if(
        kPageKinds, [&kind](const DocumentKind& each) { return kind == each.name; });
    if (known == kPageKinds.end()) {
        throw PageDocumentError(
            "not a document of zembrat-report (a run, sweep, comparison, "
            "primitives list or history)");
    }
    // The fallback of -1 equals no schema, so a document without a number here is refused too. The
    // match is exact: a sweep of schema 3 is turned away while kSweepDocument says 4.
    if (numberIn(at(*document, key::kSchema), -1) != known->schema) {
        throw PageDocumentError(std::string("a ") + known->name + " not of schema " +
                                std::to_string(known->schema));
    }
    // The bytes are kept as they came, not written anew from the parsed tree, which served only
    // for the checks.
    return {std::move(name), std::string(json)};
}

std::string htmlPage(const std::vector<PageDocument>& documents) {
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Nothing on the page may reach out: no request can leave it, whatever a document holds.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
        "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"generator\" content=\"zembrat-report\">\n<title>Zembrat</title>\n<style>\n";
    page += kUplotStyle;
    page += kPageStyle;
    page +=
        "</style>\n</head>\n<body>\n<noscript>This page sets out its documents with "
        "JavaScript.</noscript>\n<main id=\"page\"></main>\n";
    // The name stands in an attribute and the JSON in a script element, where HTML entities are
    // not decoded; hence the two different escapes.
    for (const PageDocument& document : documents) {
        page += "<script type=\"application/json\" class=\"zembrat-document\" data-name=\"" +
                escapedHtml(document.name) + "\">\n" + scriptSafeJson(document.json) +
                "</script>\n";
    }
    // Inline scripts run in the order they stand: the chart library has to come before the page's
    // script, and both after the main element and the data.
    page += "<script>\n";
    page += kUplotScript;
    page += "\n</script>\n<script>\n";
    page += kPageScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

std::string htmlRendered(const Document& document) {
    return htmlPage({{"", jsonRendered(document)}});
}

}  // namespace zembrat
