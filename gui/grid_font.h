// The grid font of the settings file as a Qt font, and back.
#pragma once

#include <QFont>

#include "model/settings.h"

namespace tessaly::gui {

QFont ToQFont(const GridFont& font);
GridFont FromQFont(const QFont& font);

}  // namespace tessaly::gui
