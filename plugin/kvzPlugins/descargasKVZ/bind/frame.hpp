// The module functions of the frame (translation, version, listeners, request layer, text
// records and display formatting), with the server client's where the set-up defines them, and
// what other screens take from the frame: the clock, the date labels and the likes labels.
// Defined in frame.cpp.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "common.hpp"

namespace kvzpy {

// The frame's module functions, in the set-up's order.
void defineFrame(py::module_& m);

// A broken-down time from a struct_time or a sequence of 9 or more items, as the host's time
// functions give one; nothing for a shorter one.
std::optional<std::tm> brokenDownTime(py::handle timeTuple);

// formateafecha's short label of a date already parsed (None when it has none), with the clock
// `localtime` read now.
py::object shortDateLabel(const std::tm& date, py::handle localtime);

// devLikes(count, sepa) of the module's own: "", "<10", "<20", or FormatWithCommas(count) as
// the module holds it, after `sepa`.
std::string likesLabel(long long count, std::string_view sepa);

// The request stamp the server takes: the local time now, in whole seconds since the epoch.
std::string requestStamp();
// The module's time.time() now, in whole seconds.
long long nowSeconds();

}  // namespace kvzpy
