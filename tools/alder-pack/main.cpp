// alder-pack: the content build. `build` turns a content folder and its rules into what the
// game installs and what the content server serves; `ls` and `verify` look into bundles.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/alder-pack/build.hpp"
#include "tools/alder-pack/inspect.hpp"
#include "tools/alder-pack/pack_error.hpp"

namespace {

constexpr const char* kUsage =
    "usage: alder-pack build --rules <rules.json> --out <dir> [--content <dir>] [--server <dir>]\n"
    "                        [--previous <AssetBundleMap.json>] [--remote <url>]\n"
    "       alder-pack ls <bundle>\n"
    "       alder-pack verify <bundle|folder>...\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "alder-pack: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

int Build(int argc, char** argv) {
  alder::pack::BuildOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(flag + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--rules") {
      options.rules = value;
    } else if (flag == "--out") {
      options.out = value;
    } else if (flag == "--content") {
      options.content = value;
    } else if (flag == "--server") {
      options.server = value;
    } else if (flag == "--previous") {
      options.previous = value;
    } else if (flag == "--remote") {
      options.remoteAddress = value;
    } else {
      return Usage("unknown option " + flag);
    }
  }
  if (options.rules.empty() || options.out.empty()) return Usage("build needs --rules and --out");
  alder::pack::RunBuild(options, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("");
  const std::string command = argv[1];
  try {
    if (command == "build") return Build(argc, argv);
    if (command == "ls") {
      if (argc != 3) return Usage("ls takes one bundle");
      alder::pack::ListBundle(argv[2], std::cout);
      return 0;
    }
    if (command == "verify") {
      if (argc < 3) return Usage("verify needs a bundle or folder");
      const std::vector<std::filesystem::path> paths(argv + 2, argv + argc);
      return alder::pack::VerifyBundles(paths, std::cout, std::cerr) == 0 ? 0 : 1;
    }
    if (command == "--help" || command == "-h") return Usage("");
    return Usage("unknown command " + command);
  } catch (const alder::pack::PackError& error) {
    std::cerr << "alder-pack: " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "alder-pack: " << error.what() << "\n";
    return 1;
  }
}
