/*
 * Checks what may go into an HTML page and what comes out of it. pageDocument is the gate: it
 * takes a file's name and text and either hands the text on or throws. htmlPage then embeds such
 * named texts in a page with its scripts and styles, where they must neither end their element nor
 * turn into markup. The last test ties this to rendered, whose HTML format must embed the same
 * JSON that its JSON format writes.
 */
#include "document/page.h"

#include <gtest/gtest.h>

#include <string>

#include "document/document.h"
#include "document/render.h"

namespace zembrat {
namespace {

TEST(PageDocument, TakesTheReportsDocumentsAtTheirSchemaAndRefusesTheRest) {
    const struct {
        const char* json;
        const char* fault;  // how the refusal begins; none: taken
    } cases[] = {
        {R"({"document": "sweep", "schema": 4, "sweep": []})", nullptr},
        {R"({"document": "run", "schema": 2})", nullptr},
        {R"({"document": "comparison", "schema": 3})", nullptr},
        {R"({"document": "history", "schema": 1})", nullptr},
        {"not json", "not a JSON object"},
        {R"([{"document": "sweep", "schema": 4}])", "not a JSON object"},
        {R"({"document": "spreadsheet", "schema": 1})", "not a document of zembrat-report"},
        {R"({"schema": 4})", "not a document of zembrat-report"},
        {R"({"document": "sweep", "schema": 3})", "a sweep not of schema 4"},
        {R"({"document": "sweep", "schema": "4"})", "a sweep not of schema 4"},
    };
    // Each case is either taken or refused; the schema must match the document's kind in value and
    // type, so "4" in quotes fails where 4 passes.
    for (const auto& [json, fault] : cases) {
        SCOPED_TRACE(json);
        if (!fault) {
            // The text comes back character for character, not parsed and written anew.
            EXPECT_EQ(pageDocument("saved.json", json).json, json);
            continue;
        }
        try {
            pageDocument("saved.json", json);
            // Reached only if nothing was thrown. It records a failure without throwing, so the
            // handler below does not mistake it for a refusal.
            ADD_FAILURE() << "taken";
        } catch (const PageDocumentError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(fault)) << error.what();
        }
    }
}

// The part of the page between the document's script element's tags.
std::string embedded(const std::string& page) {
    const std::string opening = "class=\"zembrat-document\"";
    // The content starts after the first '>' that follows the class attribute. With several
    // documents in a page this finds the first one.
    const std::size_t start = page.find('>', page.find(opening)) + 1;
    return page.substr(start, page.find("</script>", start) - start);
}

TEST(HtmlPage, NoTextOfADocumentCanEndItsElementOrBecomeMarkup) {
    const std::string json = R"({"label": "</script><script>alert(1)</script><!--"})";
    const std::string page = htmlPage({{"a\"b<c>&'.json", json}});
    const std::string inside = embedded(page);
    EXPECT_EQ(inside.find('<'), std::string::npos) << inside;
    EXPECT_NE(inside.find(R"(\u003c/script>\u003cscript>alert(1)\u003c/script>\u003c!--)"),
              std::string::npos)
        << inside;
    EXPECT_NE(page.find(R"(data-name="a&quot;b&lt;c&gt;&amp;&#39;.json")"), std::string::npos);
}

TEST(HtmlPage, HoldsItsDocumentsInOrderAndEverythingItNeeds) {
    const std::string page = htmlPage({{"old.json", R"({"n": 1})"}, {"new.json", R"({"n": 2})"}});
    EXPECT_LT(page.find("data-name=\"old.json\""), page.find("data-name=\"new.json\""));
    for (const std::string_view part : {kUplotScript, kUplotStyle, kPageScript, kPageStyle}) {
        // An empty part would be found in any page, at position 0, so the size is checked before
        // the search means anything.
        EXPECT_GT(part.size(), 500u);
        EXPECT_NE(page.find(part), std::string::npos);
    }
    // No address for a browser to fetch: no network, whatever the page holds.
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos);
    EXPECT_EQ(page.find("href=\"http"), std::string::npos);
}

TEST(HtmlPage, IsTheHtmlFormatOfADocument) {
    const Document document{kRunReportDocument, "title", {}, {}, {{"label", "v1"}}};
    const std::string page = rendered(document, Format::Html, std::nullopt);
    // The script's content starts on a new line, hence the "\n". The label has no '<', so no
    // escape makes the two texts differ.
    EXPECT_EQ(embedded(page), "\n" + rendered(document, Format::Json, std::nullopt));
}

}  // namespace
}  // namespace zembrat
