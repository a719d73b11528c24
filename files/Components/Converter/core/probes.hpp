// Probes of the system-information converter: processor counters, memory, file-system usage,
// temperature sensors and the small text rules of its outputs. Plain C++, no Python types.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileio.hpp"  // the one whole-file reader and rewrite

namespace vsi {

// ---- processor counters -------------------------------------------------------------------
struct CpuRecord {
  std::string name;
  long long total = 0;
  long long busy = 0;  // total without idle and I/O wait
  bool operator==(const CpuRecord&) const = default;
};
using CpuSample = std::vector<CpuRecord>;

// The "cpu" lines of a /proc/stat text, up to the first other line after them; reading stops
// silently at the first bad line: a word that is no whole number, a negative counter, a total
// that 64 bits cannot hold, or a line that is no UTF-8 text. The file is read only as far as
// those lines go.
CpuSample parseCpuSample(std::string_view stat);
CpuSample readCpuSample(const std::string& path = "/proc/stat");

struct Usage {
  double share;  // busy share in per cent, within 0..100
  bool raised;   // the share came out as 0 and is shown as the whole number 1
};
// One entry per record of `curr`; a record with no counterpart in `prev` counts from zero.
std::vector<Usage> usageShares(const CpuSample& prev, const CpuSample& curr);

// ---- memory ---------------------------------------------------------------------------------
struct Memory {
  enum Kind { Pair, NoTotal, Error } kind = Error;
  long long freeKb = 0;
  long long totalKb = 0;
  bool operator==(const Memory&) const = default;
};
Memory parseMeminfo(std::string_view meminfo);
Memory readMeminfo(const std::string& path = "/proc/meminfo");

// What the memory texts and the memory gauge show of a (free, total) pair in kB; nothing
// when the pair is no reading (a total not above 0, a free figure below 0 or above the total,
// a total whose byte count does not fit in 64 bits).
struct MemoryFigures {
  long long totalBytes, freeBytes;
  long long usedShare, freeShare;  // per cent of the total, truncated from real numbers
  long long gaugeShare;            // used per cent in whole numbers
};
std::optional<MemoryFigures> memoryFigures(long long freeKb, long long totalKb);

// ---- file systems ---------------------------------------------------------------------------
struct DiskStats {
  std::uint64_t bsize = 0, blocks = 0, bfree = 0, bavail = 0;
};
std::optional<DiskStats> statDisk(const std::string& path);

// A byte count as the converter's Humanizer writes it: below 1024 the count and " bytes"; else
// in Kb, Mb or Gb (powers of 1024, no unit beyond Gb), with two decimals ("%.2f", rounded) or,
// when `ndec` is 0, as a whole number ("%d", truncated toward zero). Any other `ndec` gives
// two decimals.
std::string sizeText(long long size, int ndec = 2);

// Whether the sizes in bytes and 100 times the available blocks fit in a long long, as
// diskUsageText needs.
bool diskFiguresFit(const DiskStats& st);
// "<label>: <total>, <free> (<pct>%) <free word>", or "" when the figures cannot be had, for
// figures that diskFiguresFit.
std::string diskUsageText(const DiskStats& st, const std::string& label, const std::string& freeWord);
}  // namespace vsi

namespace vsi {
// ---- temperature ----------------------------------------------------------------------------
// Gives the shown form of a label ("System", "Processor", "CPU"), or nothing when the lookup
// fails, which ends the unit that asked like a bad sensor file. Asked only for a part that is
// made, since looking a label up costs more than reading the sensors.
using Label = std::function<std::optional<std::string>(const char*)>;
// The box's own sensor files below `root` (a test folder; "" on the receiver): System part
// (temp0, else fp/temp_sensor) and Processor part (fp/temp_sensor_avs); "" when none reads.
std::string boxTemperature(const Label& label, const std::string& root = "");
// The kernel's thermal-zone text (millidegrees) as the CPU part, or "".
std::string thermalTemperature(const std::string& content, const Label& label);
inline const char* const kThermalZone = "/sys/class/thermal/thermal_zone0/temp";

// ---- text rules -----------------------------------------------------------------------------
// "[192, 168, 1, 20]" as the host writes an address list, to "192.168.1.20".
std::string cleanNetText(std::string s);
std::string driverDate(const std::string& yyyymmdd);     // DD-MM-YYYY
std::string imageDate(const std::string& versionText);   // first word, YYYY-MM-DD to DD-MM-YYYY
std::string gstreamerVersion(std::string s);
// Slice of a UTF-8 text as the host interpreter cuts one, by characters: a character is never
// split, and out-of-range parts are empty.
std::string slice(const std::string& s, size_t from, size_t to);
}  // namespace vsi
