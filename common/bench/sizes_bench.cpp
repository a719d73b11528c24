// The receiver modules as they are shipped (stripped, in the staged receiver tree), against the
// flash they may take: the native build's, and the armhf build's when it has been staged.
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kLimit = 600 * 1024;

std::vector<fs::path> modules(const fs::path& stage) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(stage))
    if (e.is_regular_file() && e.path().extension() == ".so") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

void report(const std::string& build, const fs::path& stage) {
  for (const fs::path& m : modules(stage)) {
    std::uintmax_t size = fs::file_size(m);
    char detail[64];
    std::snprintf(detail, sizeof detail, "%ju bytes, %.0f KiB", size, size / 1024.0);
    std::string name = (m.parent_path().filename() / m.filename()).string();
    bench::goal(name + " (" + build + "), stripped: at most 600 KiB", size <= kLimit, detail);
  }
}
}  // namespace

int main() {
  const char* root = std::getenv("BUILD_ROOT");
  fs::path top = root ? root : "build";   // the sandbox gives the build folder as reached inside
  utsname u{};
  ::uname(&u);
  std::printf("receiver modules as shipped, from %s\n\ngoals:\n", top.c_str());
  if (!fs::exists(top / "stage")) {
    std::printf("  no staged receiver tree in %s\n", top.c_str());
    return 1;
  }
  report(u.machine, top / "stage");
  if (fs::exists(top / "armhf/stage"))
    report("armhf", top / "armhf/stage");
  else
    std::printf("  (no armhf tree staged: ./run cross builds one)\n");
  return 0;
}
