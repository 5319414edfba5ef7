// Words that the tools did not expect (an option, a file name, a word of a keys file), made safe to
// print in a one-line refusal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kurpo {

// A word from the command line or a file the tool reads as a refusal shows it: every byte that is
// not printable ASCII written as \xHH (and a backslash as two), so that no escape sequence reaches
// the terminal and no NUL cuts the message short, and cut after limit bytes with "..." so that the
// message stays one readable line. Quoted puts it in quotes as well.
constexpr size_t kQuotedWordBytes = 40;
constexpr size_t kQuotedPathBytes = 240;
std::string Escaped(std::string_view word, size_t limit = kQuotedWordBytes);
std::string Quoted(std::string_view word, size_t limit = kQuotedWordBytes);

}  // namespace kurpo
