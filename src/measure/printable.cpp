/*
 * Makes text fit to show on a terminal or in a document by escaping control and bidirectional
 * formatting characters and replacing malformed UTF-8. The text is decoded one character at a time
 * by takeCharacter, tested, and then either written as a visible escape or encoded again by
 * appendUtf8. Each step takes at least one byte off the front, so the loop ends on any input.
 */
#include "measure/printable.h"

#include <cstdio>

#include "support/plural.h"

namespace zembrat {

namespace {

bool bidirectionalFormat(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Newline and tab fall in the first range, so they are escaped too and the result stays on one
// line.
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

constexpr char32_t kReplacement = 0xFFFD;

// The character that starts at the front of the text, taken off it: U+FFFD for a byte that
// starts none (a stray continuation, a cut sequence, an overlong form, a surrogate), which is
// then taken off alone.
char32_t takeCharacter(std::string_view& text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The lead byte gives the length. 0xC0 and 0xC1 could only start overlong forms, and 0xF5
    // upwards would pass U+10FFFF, so they get 0 like a stray continuation.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // The mask drops the length bits. For the bytes C3 A9 the lead leaves 3, and the loop makes it
    // 3 x 64 + 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    // The size is checked before any further byte is read, so a sequence cut off by the end of the
    // text is not read past.
    bool whole = length != 0 && text.size() >= length;
    for (std::size_t i = 1; whole && i < length; ++i) {
        whole = (byte(i) & 0xC0) == 0x80;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // The least value that needs each length, indexed by that length: anything smaller is an
    // overlong form.
    constexpr char32_t kLeastOf[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!whole || c < kLeastOf[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        // One byte only, so that a good character straight after a broken sequence is still
        // decoded.
        text.remove_prefix(1);
        return kReplacement;
    }
    text.remove_prefix(length);
    return c;
}

void appendUtf8(std::string& to, char32_t c) {
    if (c < 0x80) {
        to += static_cast<char>(c);
        return;
    }
    const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    // With one continuation, 0xFF00 shifted right by 2 leaves 0xC0 in the low byte; with two it is
    // 0xE0, with three 0xF0.
    const unsigned lead = (0xFF00U >> (continuations + 1)) & 0xFFU;  // 110..., 1110..., 11110...
    to += static_cast<char>(lead | (c >> (6 * continuations)));
    for (int i = continuations - 1; i >= 0; --i) {
        to += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
    }
}

}  // namespace

std::string printable(std::string_view utf8) {
    std::string safe;
    while (!utf8.empty()) {
        const char32_t c = takeCharacter(utf8);
        if (control(c) || bidirectionalFormat(c)) {
            safe += escaped(c);
        } else {
            appendUtf8(safe, c);
        }
    }
    return safe;
}

// The limit is in bytes of the input, not characters of the output, which escapes and the closing
// note can make longer. With a limit of 10, 25 bytes end in "... (15 more bytes)".
std::string printable(std::string_view utf8, std::size_t longest) {
    if (utf8.size() <= longest) {
        return printable(utf8);
    }
    // A cut through a character shows as U+FFFD, not as a bad byte.
    return printable(utf8.substr(0, longest)) + "... (" +
           plural(utf8.size() - longest, "more byte", "more bytes") + ")";
}

}  // namespace zembrat
