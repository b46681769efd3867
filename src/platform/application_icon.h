#pragma once

#include <QIcon>

namespace ants {

// The program's icon for title bars and task bars: the SVG kept in the program's
// resources, drawn at 16 to 256 pixels. Needs a QGuiApplication; null if the resource
// is missing or cannot be read.
QIcon ApplicationIcon();

}  // namespace ants
