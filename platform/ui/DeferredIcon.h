#pragma once

#include <QIcon>

#include <functional>

namespace platform {

// An icon made by `make` the first time it is painted, measured or added to: a theme lookup and
// the style's fallback, which reads image files and loads Qt's image plugins, wait until then.
// It is never null before it is made, and a size up to 16 x 16 is taken whole before then.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace platform
