/*
 * Captures the calling thread's stack and turns it into text for log entries. Capture collects
 * return addresses and has Resolve find a module and name for each, first through the dynamic
 * linker and then through the object's own symbol table. ForLog drops the logger's leading frames
 * and, for ScriptOnly, system frames; Format prints every frame it is given.
 */
#include "engine/core/log/stack_trace.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/log/elf_symbols.hpp"

namespace alder {

namespace {

// Addresses run from the innermost call outwards, so a deeper stack loses its outermost frames.
constexpr int kMaxFrames = 64;

// Names that are not mangled, such as main, fail to demangle and come back unchanged. The
// demangler allocates its result with malloc, hence std::free as the deleter.
std::string Demangle(std::string_view mangled) {
  std::string name(mangled);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), &std::free);
  if (status == 0 && demangled) return demangled.get();
  return name;
}

StackFrame Resolve(void* returnAddress) {
  StackFrame frame;
  // A return address points after the call; step back into it so a call that ends a
  // function is attributed to that function, not to the next one.
  const auto address = reinterpret_cast<std::uintptr_t>(returnAddress) - 1;
  frame.address = address;

  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(address), &info, reinterpret_cast<void**>(&map),
               RTLD_DL_LINKMAP) ||
      !map) {
    // The module stays unset here, which IsSystemFrame treats as a system frame, so ScriptOnly
    // traces leave this frame out.
    frame.method = fmt::format("0x{:x}", address);
    return frame;
  }
  // The main program's link map has no name; its file is /proc/self/exe.
  frame.module = (map->l_name && map->l_name[0]) ? map->l_name : "/proc/self/exe";
  // Symbol values in the file do not include the load bias. Address 0x7f0000002100 in an object
  // loaded at 0x7f0000000000 becomes 0x2100.
  const std::uintptr_t relative = address - map->l_addr;

  std::string_view symbol = info.dli_sname ? std::string_view(info.dli_sname) : std::string_view{};
  if (symbol.empty()) symbol = detail::ElfSymbolTable::Of(frame.module).FunctionAt(relative);
  if (!symbol.empty()) {
    frame.method = Demangle(symbol);
  } else {
    std::string_view module = frame.module;
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole
    // name. A nameless frame in /opt/app/libgame.so then reads libgame.so+0x2100.
    module = module.substr(module.find_last_of('/') + 1);
    frame.method = fmt::format("{}+0x{:x}", module, relative);
  }
  return frame;
}

// Compares demangled names, so it must run on resolved frames.
bool IsLoggerFrame(const StackFrame& frame) {
  constexpr std::string_view kOwnPrefixes[] = {
      "alder::StackTrace::", "alder::Logger::", "alder::Debug::"};
  for (std::string_view prefix : kOwnPrefixes)
    if (frame.method.starts_with(prefix)) return true;
  return false;
}

void AppendLine(std::string& text, const StackFrame& frame) {
  text += frame.method;
  if (!frame.file.empty()) {
    text += " (at ";
    text += frame.file;
    text += ')';
  }
  text += '\n';
}

}  // namespace

// Judges by path prefix alone: a library in /usr/local/lib/ counts as the program's own.
bool StackFrame::IsSystemFrame() const {
  if (module.empty()) return true;
  std::string_view m = module;
  return m.starts_with("/lib/") || m.starts_with("/lib64/") || m.starts_with("/usr/lib/") ||
         m.starts_with("/usr/lib64/") || m.find("linux-vdso") != std::string_view::npos;
}

std::vector<StackFrame> StackTrace::Capture(int skipFrames) {
  void* addresses[kMaxFrames];
  const int count = backtrace(addresses, kMaxFrames);
  // Start at our caller. Its frame is found by its return address rather than assumed to be
  // second: sanitizers put their own frames in front of ours.
  void* const caller = __builtin_return_address(0);
  // Used if the caller's address is not found: entry 0 is then taken to be Capture itself.
  int first = 1;
  for (int i = 0; i < count; ++i) {
    if (addresses[i] == caller) {
      first = i;
      break;
    }
  }
  first += skipFrames > 0 ? skipFrames : 0;
  std::vector<StackFrame> frames;
  // With more frames skipped than captured, the difference would be negative and turn into a huge
  // size; the guard leaves the result empty instead.
  if (count > first) frames.reserve(static_cast<std::size_t>(count - first));
  for (int i = first; i < count; ++i) frames.push_back(Resolve(addresses[i]));
  return frames;
}

std::string StackTrace::Format(const std::vector<StackFrame>& frames) {
  std::string text;
  for (const auto& frame : frames) AppendLine(text, frame);
  return text;
}

std::string StackTrace::ForLog(StackTraceLogType detail) {
  if (detail == StackTraceLogType::None) return {};
  const std::vector<StackFrame> frames = Capture(0);
  // Only the unbroken run at the top is skipped; a logger frame further out stays, since it is
  // part of how the code was reached.
  std::size_t first = 0;
  while (first < frames.size() && IsLoggerFrame(frames[first])) ++first;
  std::string text;
  for (std::size_t i = first; i < frames.size(); ++i) {
    if (detail == StackTraceLogType::ScriptOnly && frames[i].IsSystemFrame()) continue;
    AppendLine(text, frames[i]);
  }
  return text;
}

}  // namespace alder
