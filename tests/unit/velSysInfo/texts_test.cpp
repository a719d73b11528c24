#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "../scratch.hpp"
#include "probes.hpp"

using namespace vsi;
namespace fs = std::filesystem;

namespace {

// The box's sensor files below root/proc/stb: each path there with its content.
void sensorTree(const fs::path& root, const std::map<std::string, std::string>& files) {
  for (const auto& [rel, content] : files) {
    fs::path p = root / "proc/stb" / rel;
    fs::create_directories(p.parent_path());
    put(p.string(), content);
  }
}

}  // namespace

TEST(BoxTemperature, SensorFilesInTheirOrder) {
  const Label labels = [](const char* w) { return std::string(w) == "System" ? "Sistema" : "Procesador"; };
  struct Case { std::map<std::string, std::string> files; const char* want; };
  const Case cases[] = {
      {{{"sensors/temp0/value", "45\n"}}, "Sistema: 45\xC2\xB0" "C"},
      {{{"sensors/temp0/value", "45\n"}, {"fp/temp_sensor_avs", "52\n"}},
       "Sistema: 45\xC2\xB0" "CProcesador: 52\xC2\xB0" "C"},
      {{{"fp/temp_sensor", " +48 \n"}}, "Sistema: +48\xC2\xB0" "C"},
      {{{"sensors/temp0/value", ""}, {"fp/temp_sensor", "48\n"}}, ""},   // the first file is there, empty
      {{{"sensors/temp0/value", "0\n"}, {"fp/temp_sensor_avs", "52\n"}}, "Procesador: 52\xC2\xB0" "C"},
      {{{"sensors/temp0/value", "4 5\n"}, {"fp/temp_sensor_avs", "52\n"}}, ""},
      {{{"fp/temp_sensor_avs", "-1\n"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    Scratch s;
    sensorTree(s.dir, c.files);
    EXPECT_EQ(boxTemperature(labels, s.dir.string()), c.want) << c.want;
  }
}

TEST(BoxTemperature, AFailingLabelEndsTheUnitKeepingItsParts) {
  struct Case { const char* fails; const char* want; };
  const Case cases[] = {
      {"Processor", "System: 45\xC2\xB0" "C"},
      {"System", ""},              // the processor file is not read then
      {"CPU", "System: 45\xC2\xB0" "CProcessor: 52\xC2\xB0" "C"},
  };
  Scratch s;
  sensorTree(s.dir, {{"sensors/temp0/value", "45\n"}, {"fp/temp_sensor_avs", "52\n"}});
  for (const auto& c : cases) {
    const Label label = [&](const char* w) -> std::optional<std::string> {
      if (std::string(w) == c.fails) return std::nullopt;
      return std::string(w);
    };
    EXPECT_EQ(boxTemperature(label, s.dir.string()), c.want) << c.fails;
    EXPECT_EQ(thermalTemperature("47512\n", label), std::string(c.fails) == "CPU" ? "" : "CPU: 47.5\xC2\xB0" "C");
  }
}

TEST(ThermalZone, MillidegreesWithOneDecimal) {
  struct Case { const char* content; const char* want; };
  const Case cases[] = {
      {"47512\n", "CPU: 47.5\xC2\xB0" "C"}, {"45000", "CPU: 45.0\xC2\xB0" "C"}, {"45678 \n", "CPU: 45.7\xC2\xB0" "C"},
      {"0\n", ""}, {"-4000\n", ""}, {"warm\n", ""}, {"", ""}, {"47.5\n", ""},
  };
  const Label label = [](const char* w) { return std::string(w); };
  for (const auto& c : cases) EXPECT_EQ(thermalTemperature(c.content, label), c.want) << c.content;
}

TEST(TextRules, AddressesDatesAndVersions) {
  struct Case { std::string (*f)(const std::string&); const char* in; const char* want; };
  const Case cases[] = {
      {[](const std::string& s) { return cleanNetText(s); }, "IP: [192, 168, 1, 20] (DHCP)", "IP: 192.168.1.20 (DHCP)"},
      {[](const std::string& s) { return cleanNetText(s); }, "IP: 10.0.0.7", "IP: 10.0.0.7"},
      // each replacement on what the one before left, each pair replaced once
      {[](const std::string& s) { return cleanNetText(s); }, "a,[ b.  c]", "a.b. c"},
      {driverDate, "20230415", "15-04-2023"},
      {driverDate, "2023", "--2023"},
      {driverDate, "202304", "-04-2023"},
      {driverDate, "2023\u20AC415", "15-\u20AC4-2023"},   // cut by characters, not bytes
      {driverDate, "\u20AC\u20AC\u20AC\u20AC\u20AC", "-\u20AC-\u20AC\u20AC\u20AC\u20AC"},
      {imageDate, "2023-05-01", "01-05-2023"},
      {imageDate, "2023-05-01 (release)", "01-05-2023"},
      {imageDate, "", "--"},
      {imageDate, "2023-\u00E9\u00E9-01 (\u00E9t\u00E9)", "01-\u00E9\u00E9-2023"},
      {[](const std::string& s) { return gstreamerVersion(s); }, "GStreamer 1.22.0 (GIT)", " 1.22.0 "},
      {[](const std::string& s) { return gstreamerVersion(s); }, "1.20.3", "1.20.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.f(c.in), c.want) << c.in;
}
