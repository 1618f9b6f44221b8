#pragma once
// Function names for addresses in the loaded program, read from the objects' own symbol
// tables. dladdr only knows the dynamic (exported) symbols, and executables are linked
// without -rdynamic, so without this almost every frame of our own code would be nameless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace alder::detail {

class ElfSymbolTable {
 public:
  // The table of the object file at `path`, read once and kept for the life of the process.
  // A file that cannot be read yields an empty table.
  static const ElfSymbolTable& Of(const std::string& path);

  // The (mangled) name of the function that contains `address`, an address relative to the
  // object's load bias; empty when no function covers it.
  std::string_view FunctionAt(std::uintptr_t address) const;

  explicit ElfSymbolTable(const std::string& path);

 private:
  struct Symbol {
    std::uintptr_t start;
    std::uintptr_t size;
    std::uint32_t name;  // offset into _names
  };
  std::vector<Symbol> _symbols;  // sorted by start
  std::string _names;
};

}  // namespace alder::detail
