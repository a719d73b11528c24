#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "probes.hpp"
#include "utf8.hpp"
#include "util.hpp"

namespace vsi {
namespace {
const char* const kDegreeC = "\xC2\xB0" "C";

// One part from a sensor file's text; nullopt when the text is no whole number.
std::optional<std::string> sensorPart(const std::string& content, const Label& label, const char* word) {
  auto n = parseWhole(removeAll(content, "\n"));
  if (!n) return std::nullopt;
  if (*n <= 0) return std::string();
  auto shown = label(word);
  if (!shown) return std::nullopt;
  return *shown + ": " + removeAll(removeAll(content, "\n"), " ") + kDegreeC;
}
}  // namespace

std::string boxTemperature(const Label& label, const std::string& root) {
  std::string cret;
  const std::string temp0 = root + "/proc/stb/sensors/temp0/value";
  const std::string fp = root + "/proc/stb/fp/temp_sensor";
  const std::string avs = root + "/proc/stb/fp/temp_sensor_avs";
  // One unit: a file that cannot be read or does not hold a number ends it where it stands.
  // Each file is opened straight away; only a failed open tells whether it is there at all.
  bool missing;
  std::optional<std::string> text = fileio::readFile(temp0, missing);
  if (!text && missing) text = fileio::readFile(fp, missing);
  if (!text && missing) text = std::string();
  if (!text) return cret;
  if (!text->empty()) {
    auto part = sensorPart(*text, label, "System");
    if (!part) return cret;
    cret += *part;
  }
  text = fileio::readFile(avs, missing);
  if (!text) return cret;
  if (!text->empty()) {
    auto part = sensorPart(*text, label, "Processor");
    if (part) cret += *part;
  }
  return cret;
}

std::string thermalTemperature(const std::string& content, const Label& label) {
  std::string t = content;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  if (t.empty()) return "";
  auto n = parseWhole(removeAll(t, "\n"));
  if (!n || *n <= 0) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", double(*n) / 1000.0);
  auto shown = label("CPU");
  if (!shown) return "";
  return *shown + ": " + removeAll(removeAll(buf, "\n"), " ") + kDegreeC;
}

std::string cleanNetText(std::string s) {
  // The four replacements in turn ("[" and "]" dropped, "," to ".", then ". " to "."), in place:
  // the first three touch single characters, the last one pairs that the first three made.
  size_t out = 0;
  for (char c : s)
    if (c != '[' && c != ']') s[out++] = c == ',' ? '.' : c;
  s.resize(out);
  out = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    s[out++] = s[i];
    if (s[i] == '.' && i + 1 < s.size() && s[i + 1] == ' ') ++i;
  }
  s.resize(out);
  return s;
}

std::string slice(const std::string& s, size_t from, size_t to) {
  if (to <= from) return "";
  size_t begin = utf8::offset(s, from);
  return s.substr(begin, utf8::offset(s, to) - begin);
}

std::string driverDate(const std::string& d) {
  return slice(d, 6, 8) + "-" + slice(d, 4, 6) + "-" + slice(d, 0, 4);
}

std::string imageDate(const std::string& v) {
  std::string first = v.substr(0, v.find(' '));
  return slice(first, 8, 10) + "-" + slice(first, 5, 7) + "-" + slice(first, 0, 4);
}

std::string gstreamerVersion(std::string s) { return removeAll(removeAll(std::move(s), "GStreamer"), "(GIT)"); }
}  // namespace vsi
