// Outside text in a message (an option, a file name, a word of a keys file, a variable of the
// environment, a library's own complaint), made safe to print on one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kurpo {

// A word from the command line, the environment or a file as a message shows it: every byte that is
// not printable ASCII written as \xHH (and a backslash as two), so that no escape sequence reaches
// the terminal and no NUL cuts the message short, and cut after limit bytes with "..." so that the
// message stays one readable line. Quoted puts it in quotes as well.
constexpr size_t kQuotedWordBytes = 40;
constexpr size_t kQuotedPathBytes = 240;
std::string Escaped(std::string_view word, size_t limit = kQuotedWordBytes);
std::string Quoted(std::string_view word, size_t limit = kQuotedWordBytes);

}  // namespace kurpo
