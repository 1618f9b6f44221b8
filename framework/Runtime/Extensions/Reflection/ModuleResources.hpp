#pragma once
// Resources that belong to a code module (Util::CodeModule: the first part of a registered
// class's full name): string tables, the managed ".resources" files that a resource manager
// reads by base name, and embedded resources, the managed manifest resources, by full name.
//
//   ModuleResources::AddStringTable("Game", "Game.Strings", {{"Greeting", "Hello"}});
//   ModuleResources::AddManifestResource("Game", "Game.Data.levels.json", bytes);
//
// A module's code adds its resources at start-up. Safe from any thread; the tables handed out
// stay valid and unchanged for the rest of the run (adding a table again replaces it for
// later lookups only).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CorvidFramework {

class ModuleResources {
 public:
  ModuleResources() = delete;

  using StringTable = std::map<std::string, std::string, std::less<>>;

  static void AddStringTable(std::string module, std::string table, StringTable strings);
  static void AddManifestResource(std::string module, std::string name,
                                  std::vector<std::uint8_t> bytes);

  // Null when the module has none of that name.
  static std::shared_ptr<const StringTable> FindStringTable(std::string_view module,
                                                            std::string_view table);
  static std::shared_ptr<const std::vector<std::uint8_t>> FindManifestResource(
      std::string_view module, std::string_view name);
};

}  // namespace CorvidFramework
