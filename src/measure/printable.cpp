#include "measure/printable.h"

#include <QList>
#include <QString>
#include <cstdio>

#include "support/plural.h"

namespace zembrat {

namespace {

bool bidirectionalFormat(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string escaped(char32_t c) {
    char text[16];
    if (c < 0x100) {
        std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(c));
    } else {
        std::snprintf(text, sizeof text, "\\u{%04x}", static_cast<unsigned>(c));
    }
    return text;
}

}  // namespace

std::string printable(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string safe;
    for (const uint code : text.toUcs4()) {
        const auto c = static_cast<char32_t>(code);
        if (control(c) || bidirectionalFormat(c)) {
            safe += escaped(c);
        } else {
            safe += QString::fromUcs4(&c, 1).toStdString();
        }
    }
    return safe;
}

std::string printable(std::string_view utf8, std::size_t longest) {
    if (utf8.size() <= longest) {
        return printable(utf8);
    }
    // A cut through a character shows as U+FFFD, not as a bad byte.
    return printable(utf8.substr(0, longest)) + "... (" +
           plural(utf8.size() - longest, "more byte", "more bytes") + ")";
}

}  // namespace zembrat
