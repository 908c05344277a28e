#include "export/jet_properties.h"

namespace tessaly {

std::string BooleanProperties(const std::vector<JetColumn>&) { return {}; }

}  // namespace tessaly
