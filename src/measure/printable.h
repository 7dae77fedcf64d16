#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zembrat {

// Text from a file or from the machine, made safe to show on a terminal or in a table: every
// control character (C0, DEL and the C1 range, among them the escape and CSI that start
// terminal sequences) and every bidirectional formatting character (which can make a line read
// otherwise than it is) is written out, as \xNN below 0x100 and \u{NNNN} above. Bytes that are
// not UTF-8 come out as U+FFFD.
std::string printable(std::string_view utf8);
// The same, cut after this many bytes of the text where it is longer, and saying so: a value
// echoed into a message or a table, however large the file it came from.
std::string printable(std::string_view utf8, std::size_t longest);

}  // namespace zembrat
