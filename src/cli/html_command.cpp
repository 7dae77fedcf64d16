#include <iostream>

#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/session.h"
#include "document/page.h"
#include "report/report_json.h"

namespace zembrat {

int htmlCommand(const HtmlOptions& options, std::ostream& out) {
    // Made before anything is read, so that a path that cannot be written fails at once.
    OutputFile page(options.outputPath.value_or(std::string(kStandardStream)), "--output");
    std::vector<PageDocument> documents;
    for (const std::string& path : options.documents) {
        const std::string bytes = readInput(path, std::cin);
        const std::string name = inputName(path);
        try {
            documents.push_back(pageDocument(path == kStandardStream ? "" : path, bytes));
        } catch (const PageDocumentError& error) {
            throw ReportFileError(name + " cannot go on a page: " + error.what());
        }
    }
    writeTo(page, htmlPage(documents), out);
    return 0;
}

}  // namespace zembrat
