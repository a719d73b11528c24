// UTF-8 as the interpreter reads it, for every module: strict (no overlong forms, no surrogates,
// nothing past U+10FFFF), and a part that is no UTF-8 read as the interpreter's decoder with
// errors="replace" reads it: one U+FFFD for each maximal bad part. Texts that come from the
// interpreter's str are always valid; only bytes from files and the console meet that rule.
// Plain C++, no Python types.
#pragma once
#include <cstddef>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One character read from the start of a text.
struct Char {
  enum Kind : unsigned char {
    Good,
    Bad,  // no UTF-8: a byte that starts nothing, or a sequence broken off before its end
    Cut,  // the text ends inside a sequence that more bytes could still complete
  };
  char32_t code;     // the code point; kReplacement unless Good
  std::size_t size;  // bytes taken: the character's, or those of the maximal bad part (at least 1)
  Kind kind;
};

// The first character of `s`, which must not be empty.
Char decode(std::string_view s);

// Whether the whole of `s` is UTF-8 (a Cut end is not).
bool valid(std::string_view s);

// Number of characters in `s`; each maximal bad part and a Cut end count as one, as each shows
// as one U+FFFD.
std::size_t count(std::string_view s);

// Byte offset at which character `n` of `s` begins (counted as `count` does); s.size() when `s`
// holds `n` characters or fewer.
std::size_t offset(std::string_view s, std::size_t n);

}  // namespace utf8
