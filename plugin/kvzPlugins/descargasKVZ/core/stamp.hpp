// The update stamp: "%d-%m-%Y %H:%M:%S" in local time, kept in /etc/updates.txt.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kvz {

inline constexpr const char* kStampFile = "/etc/updates.txt";

// Seconds since the epoch of a stamp that matches the whole format; nothing otherwise.
std::optional<std::time_t> parseStamp(std::string_view text);

// The stamp text of a broken-down local time.
std::string formatStamp(const std::tm& t);

}  // namespace kvz
