/*
 * Reads the symbol table of a 64-bit ELF file and answers which function covers an address. Of
 * builds one table per path under a lock and caches it; the constructor keeps only defined
 * functions, sorted by start, so that FunctionAt can use a binary search. A failed check in the
 * constructor returns early with no symbols, and lookups then find nothing.
 */
#include "engine/core/log/elf_symbols.hpp"

#include <elf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace alder::detail {

namespace {

// Reads raw structs straight from the file, so T must match the on-disk layout. A short read
// returns false, though part of out may already be written.
template <class T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T* out, std::size_t count = 1) {
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(sizeof(T) * count));
  return static_cast<bool>(in);
}

// Undefined symbols are imports whose code lives in another object, so they have no range here to
// match.
bool IsFunction(const Elf64_Sym& sym) {
  const unsigned type = ELF64_ST_TYPE(sym.st_info);
  return (type == STT_FUNC || type == STT_GNU_IFUNC) && sym.st_shndx != SHN_UNDEF &&
         sym.st_value != 0;
}

}  // namespace

const ElfSymbolTable& ElfSymbolTable::Of(const std::string& path) {
  // Never freed: frames are resolved while static destructors run, too.
  static auto* mutex = new std::mutex;
  static auto* tables = new std::map<std::string, std::unique_ptr<ElfSymbolTable>>;
  std::lock_guard lock(*mutex);
  // A new path gets a null slot, filled while the lock is held, so a second thread asking for the
  // same file waits instead of parsing it again. Failed files are cached too, as empty tables.
  auto& slot = (*tables)[path];
  if (!slot) slot = std::make_unique<ElfSymbolTable>(path);
  return *slot;
}

ElfSymbolTable::ElfSymbolTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in || !ReadAt(in, 0, &header)) return;
  if (std::string_view(reinterpret_cast<const char*>(header.e_ident), 4) !=
          std::string_view(ELFMAG, SELFMAG) ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) ||
      header.e_shnum == 0)
    return;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!ReadAt(in, header.e_shoff, sections.data(), sections.size())) return;

  // Prefer the full table; a stripped object still has the dynamic one.
  const Elf64_Shdr* symtab = nullptr;
  for (const auto& s : sections)
    if (s.sh_type == SHT_SYMTAB) symtab = &s;
  if (!symtab)
    for (const auto& s : sections)
      if (s.sh_type == SHT_DYNSYM) symtab = &s;
  if (!symtab || symtab->sh_link >= sections.size() || symtab->sh_entsize != sizeof(Elf64_Sym))
    return;
  // A symbol table's sh_link is the index of the section holding its names.
  const Elf64_Shdr& strtab = sections[symtab->sh_link];

  std::vector<Elf64_Sym> symbols(symtab->sh_size / sizeof(Elf64_Sym));
  _names.resize(strtab.sh_size);
  if (!ReadAt(in, symtab->sh_offset, symbols.data(), symbols.size()) ||
      !ReadAt(in, strtab.sh_offset, _names.data(), _names.size())) {
    _names.clear();
    return;
  }
  _names.push_back('\0');  // a malformed table must not let a name run off the end
  for (const auto& sym : symbols)
    if (IsFunction(sym) && sym.st_name < _names.size())
      _symbols.push_back({sym.st_value, sym.st_size, sym.st_name});
  std::sort(_symbols.begin(), _symbols.end(),
            [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
}

// Finds the first symbol starting above the address and steps back one. With a symbol at 0x1000 of
// size 0x20, address 0x101f matches and 0x1020 yields an empty name. The returned view points into
// _names and is valid only as long as this table.
std::string_view ElfSymbolTable::FunctionAt(std::uintptr_t address) const {
  auto it = std::upper_bound(_symbols.begin(), _symbols.end(), address,
                             [](std::uintptr_t a, const Symbol& s) { return a < s.start; });
  if (it == _symbols.begin()) return {};
  --it;
  // Hand-written assembly may carry no size; take the nearest symbol below then.
  if (it->size != 0 && address >= it->start + it->size) return {};
  return std::string_view(_names.data() + it->name);
}

}  // namespace alder::detail
