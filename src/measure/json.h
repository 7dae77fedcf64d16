#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>
#include <string>
#include <vector>

#include "measure/context.h"

namespace zembrat {

// The pieces every JSON document of the report is made of.

QJsonValue orNull(const std::optional<double>& value);
QJsonValue orNull(const std::optional<int>& value);
QJsonValue orNull(const std::optional<std::string>& value);
QJsonArray numbers(const std::vector<double>& values);
QJsonObject contextJson(const Context& context);

// What each document says it is, so that a reader can tell one from another: its name and the
// version of its layout, counted for each document on its own.
struct DocumentKind {
    const char* name;
    int schema;
};

// Every document the report writes, with the version of its layout.
inline constexpr DocumentKind kRunReportDocument{"run", 2};
inline constexpr DocumentKind kComparisonDocument{"comparison", 3};
inline constexpr DocumentKind kSweepDocument{"sweep", 3};
inline constexpr DocumentKind kPrimitiveListDocument{"primitives", 1};

// The document's kind first, then its own fields.
QJsonObject document(const DocumentKind& kind, QJsonObject fields);

// Indented JSON text, ending in a newline.
std::string jsonText(const QJsonObject& document);

}  // namespace zembrat
