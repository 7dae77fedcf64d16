/*
 * Writes measurements to a stream as a table to read or as one JSON object. Both functions build
 * their whole text in a stream of their own and hand it over in one piece, so the caller's stream
 * keeps its locale and number format. Neither checks that the write succeeded, which is left to
 * the caller.
 */
#include "report/output.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace zembrat {

namespace {

// Numbers look the same whatever the user's locale.
std::ostringstream classicStream() {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    // Makes a precision mean decimals, and stays in force for every later number of the stream.
    stream << std::fixed;
    return stream;
}

std::string fixed(double value, int decimals) {
    std::ostringstream stream = classicStream();
    stream << std::setprecision(decimals) << value;
    return stream.str();
}

}  // namespace

void printTable(std::ostream& out, const ReportHeader& header,
                const std::vector<Measurement>& measurements) {
    // A setw holds for the next item only, while left and right last until changed. The widths
    // here and in the rows below must agree; a longer text is not cut but pushes the rest of its
    // line along.
    std::ostringstream table = classicStream();
    table << "Zembrat line benchmarks: " << header.surfaceWidth << " by " << header.surfaceHeight
          << " surface, median of " << header.rounds << (header.rounds == 1 ? " round" : " rounds")
          << "\n\n"
          << std::left << std::setw(13) << "method" << std::setw(7) << "mode" << std::right
          << std::setw(12) << "repetitions" << std::setw(12) << "pixels/rep" << std::setw(12)
          << "median ms" << std::setw(22) << "(min - max)" << std::setw(11) << "ns/pixel"
          << std::setw(9) << "ratio" << '\n';
    for (const Measurement& m : measurements) {
        // Put together as one string so that setw pads the whole range: "(1.20 - 1.35)" has 13
        // characters and gets 9 blanks before it.
        std::ostringstream range = classicStream();
        range << std::setprecision(2) << '(' << m.minMs << " - " << m.maxMs << ')';
        table << std::left << std::setw(13) << methodName(m.method) << std::setw(7)
              << modeName(m.shortLines) << std::right << std::setw(12) << m.repetitions
              << std::setw(12) << m.pixelsPerRepetition << std::setw(12) << fixed(m.medianMs, 2)
              << std::setw(22) << range.str() << std::setw(11) << fixed(m.nsPerPixel, 3)
              << std::setw(9) << fixed(m.ratio, 2) << '\n';
    }
    table << "\nratio: the traditional method's median time over this one's, in the same mode;"
             " above 1 is faster.\n";
    out << table.str();
}

void printJson(std::ostream& out, const ReportHeader& header,
               const std::vector<Measurement>& measurements) {
    std::ostringstream json = classicStream();
    json << std::setprecision(6) << "{\n  \"surface\": {\"width\": " << header.surfaceWidth
         << ", \"height\": " << header.surfaceHeight << "},\n  \"rounds\": " << header.rounds
         << ",\n  \"results\": [";
    // Written before each result: a line break first, then a comma and a line break, so no comma
    // trails. With no measurements the array is empty and still valid JSON.
    const char* separator = "\n";
    for (const Measurement& m : measurements) {
        // Names go in unescaped, so they must hold no quotes, backslashes or control characters.
        json << separator << "    {\"method\": \"" << methodName(m.method) << "\", \"mode\": \""
             << modeName(m.shortLines) << "\", \"repetitions\": " << m.repetitions
             << ", \"pixels_per_repetition\": " << m.pixelsPerRepetition
             << ", \"median_ms\": " << m.medianMs << ", \"min_ms\": " << m.minMs
             << ", \"max_ms\": " << m.maxMs << ", \"ns_per_pixel\": " << m.nsPerPixel
             << ", \"ratio\": " << m.ratio << "}";
        separator = ",\n";
    }
    json << "\n  ]\n}\n";
    out << json.str();
}

}  // namespace zembrat
