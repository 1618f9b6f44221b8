#include "engine/core/base/test_reset.hpp"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace alder {

namespace {

struct Registration {
  int order;
  std::string name;
  void (*reset)();
};

// Built on first use: registrations run from other libraries' static initialisers, in an
// order nobody chooses.
std::vector<Registration>& Registry() {
  static std::vector<Registration> registry;
  return registry;
}

std::vector<Registration> Sorted() {
  std::vector<Registration> sorted = Registry();
  std::stable_sort(sorted.begin(), sorted.end(), [](const Registration& a, const Registration& b) {
    return std::tie(a.order, a.name) < std::tie(b.order, b.name);
  });
  return sorted;
}

}  // namespace

bool detail::RegisterReset(int order, const char* name, void (*reset)()) {
  Registry().push_back({order, name, reset});
  return true;
}

void ResetStaticStateForTests(int before) {
  for (const Registration& r : Sorted()) {
    if (r.order < before) r.reset();
  }
}

}  // namespace alder
