#pragma once
// The one failure the tool reports: a text that already names the file (or bundle) at fault.
// main() prints it after "alder-pack: " and exits with status 1.
#include <stdexcept>
#include <string>

namespace alder::pack {

class PackError : public std::runtime_error {
 public:
  explicit PackError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace alder::pack
