#pragma once
// All dependencies of each bundle, dependencies before the bundles that need them, so a loader
// can load them front to back. A cycle is an error: no order would load such a group.
#include <map>
#include <string>
#include <vector>

#include "tools/alder-pack/rules.hpp"

namespace alder::pack {

// Bundle name -> every direct and indirect dependency in load order (the bundle itself not
// included). Throws PackError naming the rules file and the cycle ("a -> b -> a").
std::map<std::string, std::vector<std::string>> AllDependencies(const Rules& rules);

}  // namespace alder::pack
