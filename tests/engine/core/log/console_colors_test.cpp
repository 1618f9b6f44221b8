// The console's rendering of colour tags, text in and text out, on a terminal and elsewhere.
#include "engine/core/log/console_colors.hpp"

#include <gtest/gtest.h>

#include <string>

namespace alder::detail {
namespace {

// Starts from an empty string, so the tests see just what AppendConsoleText adds; terminal chooses
// between escape codes and plain text.
std::string Render(std::string_view text, bool terminal) {
  std::string out;
  AppendConsoleText(out, text, terminal);
  return out;
}

constexpr const char* kBlue = "\x1b[38;2;36;166;255m";  // #24A6FF
constexpr const char* kGreen = "\x1b[38;2;0;128;0m";    // the HTML green
constexpr const char* kRed = "\x1b[38;2;255;0;0m";
// Resets the foreground colour alone and leaves other attributes as they are.
constexpr const char* kDefault = "\x1b[39m";

TEST(ConsoleColorsTest, TagsBecomeTerminalColoursOrAreDroppedAndTheRestStaysAsWritten) {
  struct Case {
    const char* name;
    std::string text;
    std::string onTerminal;
    // Expected where the output is no terminal: valid tags vanish without escape codes, and
    // malformed ones stay as written.
    std::string elsewhere;
  };
  const std::string b = kBlue, g = kGreen, r = kRed, d = kDefault;
  // A closing tag brings back the colour around it, not the default: in the nested row the red
  // code appears again after b. Short hex doubles its digits, so #f00 is ff0000, and the last two
  // digits of #24a6ffcc are ignored. A tag that names no colour opens nothing, so in the row with
  // the "nope" tag the first closing tag ends red and the second stays as text.
  const Case cases[] = {
      {"no tags", "plain [Log] text", "plain [Log] text", "plain [Log] text"},
      {"empty", "", "", ""},
      {"a module line",
       "<color=#24A6FF>2026/12/27 5:22:37[模块日志]</color>创建游戏模块: HotUpdateManager",
       b + "2026/12/27 5:22:37[模块日志]" + d + "创建游戏模块: HotUpdateManager",
       "2026/12/27 5:22:37[模块日志]创建游戏模块: HotUpdateManager"},
      {"a named colour", "<color=green>运行时导表成功！</color>", g + "运行时导表成功！" + d,
       "运行时导表成功！"},
      {"lower-case and short hex", "<color=#f00>x</color><color=#24a6ffcc>y</color>",
       r + "x" + d + b + "y" + d, "xy"},
      {"nested: the outer colour comes back", "<color=red>a<color=#24A6FF>b</color>c</color>d",
       r + "a" + b + "b" + r + "c" + d + "d", "abcd"},
      {"two deep, closed at once", "<color=red><color=green>x</color></color>", r + g + "x" + r + d,
       "x"},
      {"left open: closed at the end", "<color=red>to the end", r + "to the end" + d, "to the end"},
      {"nested, outer left open", "<color=red>a<color=green>b</color>c",
       r + "a" + g + "b" + r + "c" + d, "abc"},
      {"a closing tag with none open", "a</color>b", "a</color>b", "a</color>b"},
      {"not a colour", "<color=blurple>x</color>", "<color=blurple>x</color>",
       "<color=blurple>x</color>"},
      {"hex without '#'", "<color=24A6FF>x</color>", "<color=24A6FF>x</color>",
       "<color=24A6FF>x</color>"},
      {"bad hex length", "<color=#24A6F>x", "<color=#24A6F>x", "<color=#24A6F>x"},
      {"empty value", "<color=>x", "<color=>x", "<color=>x"},
      {"quoted value", "<color=\"red\">x", "<color=\"red\">x", "<color=\"red\">x"},
      {"no '>'", "<color=#24A6FF text", "<color=#24A6FF text", "<color=#24A6FF text"},
      {"cut short", "a<color=", "a<color=", "a<color="},
      {"upper-case tag name", "<COLOR=red>x</COLOR>", "<COLOR=red>x</COLOR>",
       "<COLOR=red>x</COLOR>"},
      {"other tags and angle brackets", "<b>1 < 2</b> <size=3>", "<b>1 < 2</b> <size=3>",
       "<b>1 < 2</b> <size=3>"},
      {"a bad tag inside a good one", "<color=red><color=nope>x</color>y</color>z",
       r + "<color=nope>x" + d + "y</color>z", "<color=nope>xy</color>z"},
      {"UTF-8 on both sides and inside", "日志<color=#0F0>绿色 ✓</color>结束 😀",
       "日志\x1b[38;2;0;255;0m绿色 ✓" + d + "结束 😀", "日志绿色 ✓结束 😀"},
  };
  for (const Case& c : cases) {
    // Puts the row's name into the failure output of both comparisons.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Render(c.text, true), c.onTerminal);
    EXPECT_EQ(Render(c.text, false), c.elsewhere);
  }
}

TEST(ConsoleColorsTest, AppendsToWhatIsAlreadyThere) {
  std::string out = "[Log] ";
  AppendConsoleText(out, "<color=red>x</color>", false);
  EXPECT_EQ(out, "[Log] x");
}

TEST(ConsoleColorsTest, NestingDeeperThanRememberedStillClosesEveryTag) {
  std::string text;
  // Colours alternate, green at even and red at odd steps, so forty tags are open when x is added.
  // Forty closing tags follow, and they must all be consumed even where the outer colours are no
  // longer remembered.
  for (int i = 0; i < 40; ++i) text += i % 2 ? "<color=red>" : "<color=green>";
  text += "x";
  for (int i = 0; i < 40; ++i) text += "</color>";
  text += "after";
  const std::string onTerminal = Render(text, true);
  // The last code before the trailing text must be the default; a miscount would leave "after"
  // coloured or let a closing tag through.
  EXPECT_TRUE(onTerminal.ends_with(std::string(kDefault) + "after")) << onTerminal;
  // The escape codes do not contain this word, so finding it would mean a tag was left in the
  // text.
  EXPECT_EQ(onTerminal.find("color"), std::string::npos);
  EXPECT_EQ(Render(text, false), "xafter");
}

}  // namespace
}  // namespace alder::detail
