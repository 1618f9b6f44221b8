// alder-pack: the content build. `build` turns a content folder and its rules into what the
// game installs and what the content server serves; `ls` and `verify` look into bundles.
#include <iostream>
#include <string>
#include <vector>

#include "tools/alder-pack/build.hpp"
#include "tools/alder-pack/inspect.hpp"

namespace {

// Printed for `build --help` and after a mistake in `build`. kUsage repeats these lines for the
// whole tool, so a new option has to be added to both, and to kBuildHelp.
constexpr const char* kBuildUsage =
    "usage: alder-pack build --rules <rules.json> --out <dir> [--content <dir>] [--server <dir>]\n"
    "                        [--previous <AssetBundleMap.json>] [--remote <url>]\n";
constexpr const char* kLsUsage = "usage: alder-pack ls <bundle|folder>\n";
constexpr const char* kVerifyUsage = "usage: alder-pack verify <bundle|folder>...\n";
// For mistakes made before a command is known, and for the tool's own --help; the continuation
// lines are indented to line up under the first command.
constexpr const char* kUsage =
    "usage: alder-pack build --rules <rules.json> --out <dir> [--content <dir>] [--server <dir>]\n"
    "                        [--previous <AssetBundleMap.json>] [--remote <url>]\n"
    "       alder-pack ls <bundle|folder>\n"
    "       alder-pack verify <bundle|folder>...\n";

constexpr const char* kBuildHelp =
    "Packs the content folder by its rules: bundles, their manifest and the built-in records\n"
    "into <dir> (replaced whole), the content-server tree into the --server folder.\n"
    "  --rules <file>      the rules file (docs/alder-pack.md)\n"
    "  --out <dir>         the output folder\n"
    "  --content <dir>     the folder the rules' patterns are relative to (default: the rules')\n"
    "  --server <dir>      also write the content-server tree there\n"
    "  --previous <file>   the AssetBundleMap.json of the version before: bundles unchanged\n"
    "                      since keep its version\n"
    "  --remote <url>      replaces the rules' AssetRemoteAddress\n";
constexpr const char* kLsHelp =
    "Shows the header and the assets of a bundle, or of every bundle below a folder.\n";
constexpr const char* kVerifyHelp =
    "Checks each bundle in full (header, index, CRC, payloads, content hash), and every bundle\n"
    "below each folder; one line per bundle. Exit status 1 when any fails.\n";
constexpr const char* kHelp = "alder-pack <command> --help shows what a command does.\n";

// A command-line mistake: the problem, the usage of the command concerned, status 2.
int Mistake(const std::string& problem, const char* usage) {
  // The problem may be empty, as when the tool is started without a command; then the usage stands
  // alone.
  if (!problem.empty()) std::cerr << "alder-pack: " << problem << "\n";
  std::cerr << usage;
  return 2;
}

// Help that was asked for goes to standard output with status 0, while the usage after a mistake
// goes to standard error, so the two can be told apart in a script.
int Help(const char* usage, const char* help) {
  std::cout << usage << "\n" << help;
  return 0;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Called before a command parses anything, so "build --bogus --help" shows the help instead of
// complaining about the unknown option.
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return true;
  }
  return false;
}

// Parses flag and value pairs into the options, then hands over to RunBuild. Mistakes in the
// command line return 2 from here; failures of the build itself travel as exceptions to main(),
// which returns 1.
int Build(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) return Help(kBuildUsage, kBuildHelp);
  alder::pack::BuildOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (!flag.starts_with("-"))
      return Mistake("build: unexpected argument '" + flag + "'", kBuildUsage);
    // Points at the member to fill for the three options handled alike; the other three leave it
    // null and are told apart by name further down.
    std::filesystem::path* path = flag == "--rules"     ? &options.rules
                                  : flag == "--out"     ? &options.out
                                  : flag == "--content" ? &options.content
                                                        : nullptr;
    // An option added to the branches below must be named here too, or it is refused before it
    // gets there.
    const bool known = path || flag == "--server" || flag == "--previous" || flag == "--remote";
    if (!known) return Mistake("build: unknown option '" + flag + "'", kBuildUsage);
    if (i + 1 >= args.size()) return Mistake("build: " + flag + " needs a value", kBuildUsage);
    // Takes the next argument whatever it looks like and moves past it: in "--out --server x" the
    // output folder becomes "--server" and x is then the unexpected argument. A repeated option
    // overwrites the earlier value.
    const std::string& value = args[++i];
    if (path) {
      *path = value;
    } else if (flag == "--server") {
      options.server = value;
    } else if (flag == "--previous") {
      options.previous = value;
    } else {
      // Only --remote can arrive here, since unknown flags were turned away above.
      options.remoteAddress = value;
    }
  }
  // Tests the values, not whether the flags were seen, so an empty string given for either counts
  // as missing.
  if (options.rules.empty() || options.out.empty()) {
    return Mistake("build needs --rules and --out", kBuildUsage);
  }
  alder::pack::RunBuild(options, std::cout);
  return 0;
}

// The paths of `ls` and `verify`; "--" ends the options, for a path that starts with "-".
// False (with the mistake reported) on an unknown option.
bool Paths(const char* command, const std::vector<std::string>& args, const char* usage,
           std::vector<std::filesystem::path>& paths, int& status) {
  // Stays true until the first "--"; from then on each argument is a path, a second "--" included.
  // With "-- -old.bundle" the result is the one path "-old.bundle".
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.starts_with("-") && arg != "-") {
      // `status` is set on this way out alone, so callers read it just when the result is false. A
      // lone "-" does not come here but is taken as a path.
      status = Mistake(std::string(command) + ": unknown option '" + arg + "'", usage);
      return false;
    } else {
      paths.emplace_back(arg);
    }
  }
  return true;
}

int Ls(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) return Help(kLsUsage, kLsHelp);
  std::vector<std::filesystem::path> paths;
  int status = 0;
  if (!Paths("ls", args, kLsUsage, paths, status)) return status;
  // Checked after the options, so none and two paths give the same message.
  if (paths.size() != 1) return Mistake("ls takes one bundle or folder", kLsUsage);
  // The count of failures is reduced to 0 or 1: many systems keep just the low eight bits of an
  // exit status, and 256 failures would look like success.
  return alder::pack::ListBundles(paths.front(), std::cout, std::cerr) == 0 ? 0 : 1;
}

int Verify(const std::vector<std::string>& args) {
  if (AsksForHelp(args)) return Help(kVerifyUsage, kVerifyHelp);
  std::vector<std::filesystem::path> paths;
  int status = 0;
  if (!Paths("verify", args, kVerifyUsage, paths, status)) return status;
  if (paths.empty()) return Mistake("verify needs a bundle or folder", kVerifyUsage);
  // Reduced to 0 or 1 for the same reason as in Ls.
  return alder::pack::VerifyBundles(paths, std::cout, std::cerr) == 0 ? 0 : 1;
}

}  // namespace

// Picks the command and turns its outcome into the exit status: 0 when all went well, 1 when
// content or files failed, 2 when the command line was wrong.
int main(int argc, char** argv) {
  if (argc < 2) return Mistake("", kUsage);
  const std::string command = argv[1];
  // Leaves out the program name and the command. The check of argc above keeps the start of this
  // range from passing its end.
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "build") return Build(args);
    if (command == "ls") return Ls(args);
    if (command == "verify") return Verify(args);
    // Help before any command; `--help` after one is answered by that command with its own text.
    if (IsHelp(command)) return Help(kUsage, kHelp);
    return Mistake("unknown command " + command, kUsage);
  } catch (const std::exception& error) {
    // PackError and the rest alike: one line, the text names the file at fault.
    std::cerr << "alder-pack: " << error.what() << "\n";
    return 1;
  }
}
