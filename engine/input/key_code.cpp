/*
 * Translates between key names, as the axis settings spell them, and KeyCode values. One table
 * lists the irregular names; digits, letters, function keys and mouse buttons come from lists
 * whose order follows the codes. The first lookup builds KeyTables from all of them, and later
 * lookups in both directions only read it. Names must match exactly, including case.
 */
#include "engine/input/key_code.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace alder {
namespace {

struct KeyNameEntry {
  std::string_view name;
  KeyCode key;
};

// Main and keypad keys need different names: "return" is the main key and "enter" the keypad's,
// and "=" and "equals" differ the same way. A name used twice would make its lookup ambiguous; for
// a key listed twice, KeyName would give the later name.
constexpr KeyNameEntry kNamedKeys[] = {
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"clear", KeyCode::Clear},
    {"return", KeyCode::Return},
    {"pause", KeyCode::Pause},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"!", KeyCode::Exclaim},
    {"\"", KeyCode::DoubleQuote},
    {"#", KeyCode::Hash},
    {"$", KeyCode::Dollar},
    {"%", KeyCode::Percent},
    {"&", KeyCode::Ampersand},
    {"'", KeyCode::Quote},
    {"(", KeyCode::LeftParen},
    {")", KeyCode::RightParen},
    {"*", KeyCode::Asterisk},
    {"+", KeyCode::Plus},
    {",", KeyCode::Comma},
    {"-", KeyCode::Minus},
    {".", KeyCode::Period},
    {"/", KeyCode::Slash},
    {":", KeyCode::Colon},
    {";", KeyCode::Semicolon},
    {"<", KeyCode::Less},
    {"=", KeyCode::Equals},
    {">", KeyCode::Greater},
    {"?", KeyCode::Question},
    {"@", KeyCode::At},
    {"[", KeyCode::LeftBracket},
    {"\\", KeyCode::Backslash},
    {"]", KeyCode::RightBracket},
    {"^", KeyCode::Caret},
    {"_", KeyCode::Underscore},
    {"`", KeyCode::BackQuote},
    {"{", KeyCode::LeftCurlyBracket},
    {"|", KeyCode::Pipe},
    {"}", KeyCode::RightCurlyBracket},
    {"~", KeyCode::Tilde},
    {"delete", KeyCode::Delete},
    {"[.]", KeyCode::KeypadPeriod},
    {"[/]", KeyCode::KeypadDivide},
    {"[*]", KeyCode::KeypadMultiply},
    {"[-]", KeyCode::KeypadMinus},
    {"[+]", KeyCode::KeypadPlus},
    {"enter", KeyCode::KeypadEnter},
    {"equals", KeyCode::KeypadEquals},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},
    {"insert", KeyCode::Insert},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
    {"page up", KeyCode::PageUp},
    {"page down", KeyCode::PageDown},
    {"numlock", KeyCode::Numlock},
    {"caps lock", KeyCode::CapsLock},
    {"scroll lock", KeyCode::ScrollLock},
    {"right shift", KeyCode::RightShift},
    {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl},
    {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},
    {"left alt", KeyCode::LeftAlt},
    {"right cmd", KeyCode::RightCommand},
    {"left cmd", KeyCode::LeftCommand},
    {"alt gr", KeyCode::AltGr},
    {"help", KeyCode::Help},
    {"print screen", KeyCode::Print},
    {"sys req", KeyCode::SysReq},
    {"break", KeyCode::Break},
    {"menu", KeyCode::Menu},
};

// Position carries the meaning in these lists: entry i names the code i after the first, so
// inserting or reordering entries shifts the keys.
constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Brackets keep the keypad's digits apart from the main row's.
constexpr std::string_view kKeypadDigits[] = {"[0]", "[1]", "[2]", "[3]", "[4]",
                                              "[5]", "[6]", "[7]", "[8]", "[9]"};
constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                         "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                         "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr std::string_view kFunctionKeys[] = {"f1", "f2",  "f3",  "f4",  "f5",  "f6",  "f7", "f8",
                                              "f9", "f10", "f11", "f12", "f13", "f14", "f15"};
constexpr std::string_view kMouseKeys[] = {"mouse 0", "mouse 1", "mouse 2", "mouse 3",
                                           "mouse 4", "mouse 5", "mouse 6"};

// Both directions built once: names by code for KeyName, and the entries sorted by name so a
// lookup from the axes' settings costs a binary search and no allocation.
struct KeyTables {
  // Codes without a name keep an empty view, which KeyName hands back as it is.
  std::array<std::string_view, kKeyCodeCount> names{};
  std::array<KeyNameEntry, kKeyCodeCount> sorted{};
  int count = 0;

  void Add(std::string_view name, KeyCode key) {
    names[static_cast<int>(key)] = name;
    sorted[count++] = {name, key};
  }
  template <std::size_t N>
  void AddRun(const std::string_view (&list)[N], KeyCode first) {
    // With first = F1, i = 4 gives the code F1 + 4 the name "f5", which holds only while the codes
    // are consecutive.
    for (std::size_t i = 0; i < N; ++i)
      Add(list[i], static_cast<KeyCode>(static_cast<int>(first) + static_cast<int>(i)));
  }

  KeyTables() {
    for (const auto& entry : kNamedKeys) Add(entry.name, entry.key);
    AddRun(kDigits, KeyCode::Alpha0);
    AddRun(kKeypadDigits, KeyCode::Keypad0);
    AddRun(kLetters, KeyCode::A);
    AddRun(kFunctionKeys, KeyCode::F1);
    AddRun(kMouseKeys, KeyCode::Mouse0);
    // Stops at count: the unused slots have empty names and would sort to the front. The order
    // must be the one KeyCodeFromName searches by.
    std::sort(sorted.begin(), sorted.begin() + count,
              [](const KeyNameEntry& a, const KeyNameEntry& b) { return a.name < b.name; });
  }
};

// Built on first use, so a lookup made during another file's static initialisation still finds
// full tables.
const KeyTables& Tables() {
  static const KeyTables tables;
  return tables;
}

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) noexcept {
  const KeyTables& tables = Tables();
  const auto* end = tables.sorted.begin() + tables.count;
  const auto* it = std::lower_bound(
      tables.sorted.begin(), end, name,
      [](const KeyNameEntry& entry, std::string_view wanted) { return entry.name < wanted; });
  // The search gives the first name not below the wanted one, so the match has to be checked:
  // "page" lands on "page down" and yields None.
  return it != end && it->name == name && !name.empty() ? it->key : KeyCode::None;
}

std::string_view KeyName(KeyCode key) noexcept {
  const int code = static_cast<int>(key);
  // The check keeps a code outside the table from indexing it.
  return IsValidKeyCode(code) ? Tables().names[code] : std::string_view();
}

}  // namespace alder
