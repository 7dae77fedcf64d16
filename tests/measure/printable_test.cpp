#include "measure/printable.h"

#include <gtest/gtest.h>

namespace zembrat {
namespace {

TEST(Printable, WritesOutEveryControlAndBidirectionalFormatCharacter) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"AMD EPYC 7B13", "AMD EPYC 7B13"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},   // é and ✓ stay
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},  // OSC, BEL, CSI
        {"a\xc2\x9b"
         "2Jb",
         "a\\x9b2Jb"},                                           // C1 CSI, U+009B
        {"\xe2\x80\xaegnp.exe", "\\u{202e}gnp.exe"},             // right-to-left override
        {"x\xe2\x81\xa6y\xe2\x81\xa9", "x\\u{2066}y\\u{2069}"},  // isolates
        {"tab\there\x7f", "tab\\x09here\\x7f"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},  // U+FFFD
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.text), c.shown) << c.shown;
    }
}

// However large the value, what is echoed is bounded and says how much was left out; a cut
// through a character leaves no broken byte.
TEST(Printable, BoundedCutsALongValueAndSaysSo) {
    EXPECT_EQ(printable("short", 10), "short");
    EXPECT_EQ(printable(std::string(50'000'000, 'x'), 4), "xxxx... (49999996 more bytes)");
    EXPECT_EQ(printable("ab\xc3\xa9", 3), "ab\xef\xbf\xbd... (1 more byte)");
    EXPECT_EQ(printable("\x1b[2J!", 4), "\\x1b[2J... (1 more byte)");
}

}  // namespace
}  // namespace zembrat
