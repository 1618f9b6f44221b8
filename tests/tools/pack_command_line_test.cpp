// Every command answers --help with its own usage on standard output and status 0; an option
// the command does not know is named on standard error with that command's usage, status 2.
#include <gtest/gtest.h>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(PackTest, HelpOnEveryCommandPrintsItsUsage) {
  struct Ask {
    std::vector<std::string> args;
    std::string usage;  // first line of what is printed
  };
  const std::string build =
      "usage: alder-pack build --rules <rules.json> --out <dir> [--content <dir>] [--server <dir>]";
  const std::vector<Ask> asks{
      {{"--help"}, build},
      {{"-h"}, build},
      {{"build", "--help"}, build},
      // Help wins over what else the line holds, even a mistake.
      {{"build", "--rules", "r.json", "--fast", "-h"}, build},
      {{"ls", "--help"}, "usage: alder-pack ls <bundle|folder>"},
      {{"verify", "--help"}, "usage: alder-pack verify <bundle|folder>..."},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.args.front() + (ask.args.size() > 1 ? " " + ask.args[1] : ""));
    const PackRun run = Run(ask.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(FirstLine(run.out), ask.usage);
    EXPECT_EQ(run.err, "");
  }
  // The build's help names every option it takes.
  const std::string help = Run({"build", "--help"}).out;
  for (const char* option :
       {"--rules", "--out", "--content", "--server", "--previous", "--remote"}) {
    EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
}

TEST_F(PackTest, UnknownOptionsAreNamedWithTheCommandsUsage) {
  struct Mistake {
    std::vector<std::string> args;
    std::string error;  // the first line on standard error
    std::string usage;  // the line after it
  };
  const std::string build =
      "usage: alder-pack build --rules <rules.json> --out <dir> [--content <dir>] [--server <dir>]";
  for (const Mistake& mistake :
       std::vector<Mistake>{{{"build", "--rules", "r.json", "--out", "o", "--fast"},
                             "alder-pack: build: unknown option '--fast'",
                             build},
                            {{"build", "--rules", "r.json", "o"},
                             "alder-pack: build: unexpected argument 'o'",
                             build},
                            {{"build", "--out"}, "alder-pack: build: --out needs a value", build},
                            {{"ls", "-l", "x.bundle"},
                             "alder-pack: ls: unknown option '-l'",
                             "usage: alder-pack ls <bundle|folder>"},
                            {{"ls", "a.bundle", "b.bundle"},
                             "alder-pack: ls takes one bundle or folder",
                             "usage: alder-pack ls <bundle|folder>"},
                            {{"verify", "--all", "x.bundle"},
                             "alder-pack: verify: unknown option '--all'",
                             "usage: alder-pack verify <bundle|folder>..."}}) {
    SCOPED_TRACE(mistake.error);
    const PackRun run = Run(mistake.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FirstLine(run.err), mistake.error);
    EXPECT_EQ(FirstLine(run.err.substr(run.err.find('\n') + 1)), mistake.usage);
  }
}

TEST_F(PackTest, DoubleDashEndsTheOptionsOfVerify) {
  const PackRun run = Run({"verify", "--", "-missing.bundle"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "-missing.bundle: no such file\n");
}

}  // namespace
}  // namespace alder::test
