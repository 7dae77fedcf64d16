#include "lab/sweep_output.h"

#include <QJsonArray>

#include "measure/json.h"
#include "measure/text_table.h"
#include "support/unreachable.h"

namespace zembrat {

namespace {

std::string segmentText(const Segment& s) {
    return "(" + std::to_string(s.x1) + ", " + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) +
           ", " + std::to_string(s.y2) + ")";
}

QJsonValue libraryVersionJson(const PrimitiveInfo& info) {
    return info.libraryVersion.empty() ? QJsonValue()
                                       : QJsonValue(QString::fromStdString(info.libraryVersion));
}

std::string accuracyText(const SweepResult& result) {
    const Accuracy& a = result.accuracy;
    if (result.info.antialiased) {
        return "touches " + std::to_string(a.touched) + " pixels";
    }
    return std::to_string(a.missing) + " missing, " + std::to_string(a.extra) + " extra, end " +
           (a.endPointDrawn ? "drawn" : "left out");
}

std::string fasterAboveText(const SweepResult& result) {
    return result.digitalFasterAbove ? result.digitalFasterAbove->text() : "-";
}

TextTable summaryTable(const SweepReport& report) {
    TextTable table{{{"primitive", false},
                     {"library", false},
                     {"fixed (ns)", true},
                     {"ns/pixel", true},
                     {"R²", true},
                     {"digital faster above", true},
                     {"accuracy on " + segmentText(accuracySegment()), false}},
                    {}};
    for (const SweepResult& r : report.results) {
        table.rows.push_back({r.info.name,
                              r.info.libraryVersion.empty() ? "-" : r.info.libraryVersion,
                              fixed(r.fit.fixedNs, 1), fixed(r.fit.perPixelNs, 3),
                              fixed(r.fit.r2, 4), fasterAboveText(r), accuracyText(r)});
    }
    return table;
}

TextTable mediansTable(const SweepReport& report) {
    TextTable table{{{"ns per line", false}}, {}};
    for (const int length : report.settings.lengths) {
        table.columns.push_back({std::to_string(length), true});
    }
    for (const SweepResult& r : report.results) {
        std::vector<std::string> row{r.info.name};
        for (const SweepPoint& point : r.points) {
            row.push_back(fixed(point.medianNs, point.medianNs < 100 ? 1 : 0));
        }
        table.rows.push_back(row);
    }
    return table;
}

std::string note(const SweepReport& report) {
    return "Medians of " + std::to_string(report.settings.rounds) + " rounds after " +
           std::to_string(report.settings.warmup) +
           " warm-up; each point a batch of about 2 ms.\n"
           "Fit: ns per line = fixed + ns/pixel x pixels, least squares weighted by relative "
           "error.\nAccuracy: against one pixel a column, in the row nearest the ideal line.\n";
}

QJsonValue fasterAboveJson(const SweepResult& result) {
    if (!result.digitalFasterAbove) {
        return {};
    }
    const FasterAbove& above = *result.digitalFasterAbove;
    return above.kind == FasterAbove::Kind::Length
               ? QJsonValue(above.length)
               : QJsonValue(QString::fromStdString(above.text()));
}

QJsonObject resultJson(const SweepResult& r) {
    QJsonArray points;
    for (const SweepPoint& p : r.points) {
        points.append(
            QJsonObject{{"length", p.length},
                        {"pixels", p.pixels},
                        {"median_ns", p.medianNs},
                        {"ci95_low_ns", p.ci95Ns ? QJsonValue(p.ci95Ns->low) : QJsonValue()},
                        {"ci95_high_ns", p.ci95Ns ? QJsonValue(p.ci95Ns->high) : QJsonValue()}});
    }
    const Accuracy& a = r.accuracy;
    const bool aa = r.info.antialiased;
    return {{"name", QString::fromStdString(r.info.name)},
            {"kind", kindName(r.info.kind)},
            {"library_version", libraryVersionJson(r.info)},
            {"antialiased", aa},
            {"points", points},
            {"fit", QJsonObject{{"fixed_ns", r.fit.fixedNs},
                                {"per_pixel_ns", r.fit.perPixelNs},
                                {"r2", r.fit.r2}}},
            {"digital_faster_above", fasterAboveJson(r)},
            {"accuracy", QJsonObject{{"missing", aa ? QJsonValue() : QJsonValue(a.missing)},
                                     {"extra", aa ? QJsonValue() : QJsonValue(a.extra)},
                                     {"end_point_drawn", a.endPointDrawn},
                                     {"touched", a.touched}}}};
}

std::string json(const SweepReport& report) {
    QJsonArray lengths;
    for (const int length : report.settings.lengths) {
        lengths.append(length);
    }
    QJsonArray names;
    QJsonArray sweep;
    for (const SweepResult& r : report.results) {
        names.append(QString::fromStdString(r.info.name));
        sweep.append(resultJson(r));
    }
    return jsonText(
        document(kSweepDocument, {{"context", contextJson(report.context)},
                                  {"settings", QJsonObject{{"lengths", lengths},
                                                           {"rounds", report.settings.rounds},
                                                           {"warmup", report.settings.warmup},
                                                           {"primitives", names}}},
                                  {"sweep", sweep}}));
}

std::string csv(const SweepReport& report) {
    TextTable table;
    for (const char* name : {"name", "kind", "library_version", "antialiased", "fixed_ns",
                             "per_pixel_ns", "r2", "digital_faster_above", "missing", "extra",
                             "end_point_drawn", "touched", "median_ns_by_length"}) {
        table.columns.push_back({name, false});
    }
    for (const SweepResult& r : report.results) {
        std::string medians;
        for (const SweepPoint& point : r.points) {
            medians += medians.empty() ? "" : " ";
            medians += std::to_string(point.length) + ':' + shortest(point.medianNs);
        }
        const bool aa = r.info.antialiased;
        table.rows.push_back({r.info.name, kindName(r.info.kind), r.info.libraryVersion,
                              aa ? "true" : "false", shortest(r.fit.fixedNs),
                              shortest(r.fit.perPixelNs), shortest(r.fit.r2),
                              r.digitalFasterAbove ? r.digitalFasterAbove->text() : "",
                              aa ? "" : std::to_string(r.accuracy.missing),
                              aa ? "" : std::to_string(r.accuracy.extra),
                              r.accuracy.endPointDrawn ? "true" : "false",
                              std::to_string(r.accuracy.touched), medians});
    }
    return table.csv();
}

}  // namespace

std::string formatSweepReport(const SweepReport& report, Format format) {
    switch (format) {
        case Format::Table:
            return "Zembrat line lab\n" + contextLine(report.context) + "\n\n" +
                   summaryTable(report).aligned() + '\n' + mediansTable(report).aligned() + '\n' +
                   note(report);
        case Format::Json:
            return json(report);
        case Format::Csv:
            return csv(report);
        case Format::Markdown:
            return "## Zembrat line lab\n\n" + contextLine(report.context) + "\n\n" +
                   summaryTable(report).markdown() + '\n' + mediansTable(report).markdown() + '\n' +
                   note(report);
    }
    unreachable();
}

std::string formatPrimitiveList(const std::vector<PrimitiveEntry>& primitives, Format format) {
    if (format == Format::Json) {
        QJsonArray list;
        for (const PrimitiveEntry& entry : primitives) {
            list.append(QJsonObject{{"name", QString::fromStdString(entry.info.name)},
                                    {"kind", kindName(entry.info.kind)},
                                    {"library_version", libraryVersionJson(entry.info)},
                                    {"antialiased", entry.info.antialiased}});
        }
        return jsonText(document(kPrimitiveListDocument, {{"primitives", list}}));
    }
    TextTable table{{{"name", false}, {"kind", false}, {"library", false}, {"antialiased", false}},
                    {}};
    const bool text = format == Format::Table || format == Format::Markdown;
    for (const PrimitiveEntry& entry : primitives) {
        const std::string& version = entry.info.libraryVersion;
        table.rows.push_back(
            {entry.info.name, kindName(entry.info.kind), version.empty() && text ? "-" : version,
             entry.info.antialiased ? (text ? "yes" : "true") : (text ? "no" : "false")});
    }
    switch (format) {
        case Format::Table:
            return table.aligned();
        case Format::Markdown:
            return table.markdown();
        case Format::Csv:
            table.columns[2].header = "library_version";
            return table.csv();
        case Format::Json:
            break;
    }
    unreachable();
}

}  // namespace zembrat
