// Plain text helpers of the downloads module: the server's text records and reply framing,
// windows-1252 decoding, query encoding and the skin title fill. No Python types here.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kvz {

// The ASCII white space: blank, tab, line feed, carriage return, vertical tab, form feed.
bool isBlank(char c);

// The text without the blanks (isBlank) at either end.
std::string_view trim(std::string_view text);

// UTF-8 text without the white space at either end that the host's str.strip() removes: the
// ASCII blanks, and the Unicode ones such as the no-break space.
std::string_view stripText(std::string_view text);

bool contains(std::string_view text, std::string_view part);

// Text between the first `inicio` and the next `fin` (or the next `inicio`, whichever comes
// first); the rest of that piece when `fin` is empty; "" when `inicio` is empty or absent.
std::string devStrTm(std::string_view cadena, std::string_view inicio, std::string_view fin);

// Field `cual` of a text record: ".cual:|:value:|:"; with `cual2`, the value ends at `cual2` + ":|:".
std::string devDato(std::string_view cadena, std::string_view cual, std::string_view cual2 = {});

// Server reply framing: the text without its "\n[*ok*]" trailers, or nothing for a failed reply.
std::optional<std::string> unframeReply(std::string_view text);

// windows-1252 bytes to UTF-8; nothing when a byte is one the code page leaves undefined.
std::optional<std::string> decodeCp1252(std::string_view bytes);

// Percent-encoding of one query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string quoteValue(std::string_view value);

// Escapes a text for use inside an XML attribute or element.
std::string xmlEscape(std::string_view text);

// The skin string with its "%s" title placeholder (if any) replaced by the escaped title.
std::string fillSkinTitle(std::string_view skin, std::string_view title);

// A text in single quotes for the shell, any single quote in it closed, escaped and reopened.
std::string shellQuote(std::string_view text);

}  // namespace kvz
