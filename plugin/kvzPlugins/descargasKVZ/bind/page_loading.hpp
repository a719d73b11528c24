// The browser's page loading: a page asked of devUrlContenido, its breadcrumb and title line,
// the back page it saves, and the error page when none comes. Defined in page_loading.cpp.
#pragma once
#include "common.hpp"

namespace kvzpy {

// buildList and formateatitulo on the browser class `cls`.
void definePageLoading(py::handle cls);

}  // namespace kvzpy
