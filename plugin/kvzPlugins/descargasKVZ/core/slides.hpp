// The notification bar's slides, cut from the update text of the server: a header slide and at
// most eight entries, the first entry after a group line carrying that group. No Python here.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvz {

inline constexpr int kMaxSlideEntries = 8;

// Slide 0 (`header`) followed by the entries of `updateText`, lines split at "\n".
std::vector<std::string> buildSlides(std::string_view updateText, const std::string& header);

// What a slide shows: the group named by its "[*...*]" prefix, if it has one, and the text.
struct SlideView {
  std::optional<std::string> group;
  std::string text;
};
SlideView viewSlide(std::string_view slide);

// Seconds a slide stays: 8 for the header slide, else one second per 8 characters shown, plus 6.
long slideSeconds(bool header, std::string_view shown);

}  // namespace kvz
