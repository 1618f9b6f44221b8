// Bad input stops the build with one line naming the file at fault and a non-zero exit, and
// leaves the output of an earlier build as it was.
#include <gtest/gtest.h>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

// One way to break a build and the exact line it must print. The parameter holds plain data only,
// so a new case needs an entry in the list below and no new test body, unless it needs a file that
// WriteContent does not write.
struct BadInput {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits,
  // as gtest requires.
  const char* name;
  std::string bundles;             // the "bundles" array of the rules (or the whole rules text)
  std::vector<std::string> extra;  // more arguments; {scratch} is replaced
  std::string error;               // {rules}, {content} and {scratch} are replaced
  bool wholeRules = false;
};
// Failures and test listings name the case, not its bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

// Replaces each occurrence of the key, not just the first: the DuplicateAssetName message holds
// {content} twice.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
  // The search restarts at the beginning after each replacement and ends when the key is gone. The
  // value must therefore not contain the key, and the key must not be empty, or the loop would not
  // end.
  for (std::size_t at; (at = text.find(key)) != std::string::npos;)
    text.replace(at, key.size(), value);
  return text;
}

// PackTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class PackErrorTest : public PackTest, public ::testing::WithParamInterface<BadInput> {
 protected:
  // A small content folder with one file of each trouble the cases need.
  void WriteContent(const fs::path& root) {
    // The two x.txt files differ in folder and text but give the same asset name, 'x', which is
    // what DuplicateAssetName needs.
    WriteFile(root / "a/x.txt", "one");
    WriteFile(root / "b/x.txt", "two");
    // An extension the packer has no kind for; one case leaves the kind out, another names a kind
    // that does not exist.
    WriteFile(root / "data/x.obj", "mesh");
    WriteFile(root / "scenes/s.scene.json", R"({"format":"alder-scene","version":1})");
    // A plain asset whose name collides with nothing here, for the second bundle of the cycle and
    // for the mix with scenes.
    WriteFile(root / "t/t.txt", "text");
  }
  // Puts a valid gameVersion around the bundles, so that the only mistake left is the one the case
  // makes.
  static std::string Rules(const std::string& bundles) {
    return R"({"gameVersion": {"Version": "1.0.0"}, "bundles": )" + bundles + "}";
  }
  // The messages hold full paths, which depend on the scratch folder, so the cases write
  // placeholders. With scratch at /s, "{content}/a/x.txt" becomes "/s/content/a/x.txt" and
  // "{rules}" becomes "/s/content/rules.json". Rules text does not pass through here; only the
  // extra arguments and the expected error do.
  std::string Fill(const std::string& text) const {
    const fs::path content = scratch() / "content";
    return Replace(Replace(Replace(text, "{rules}", (content / "rules.json").string()), "{content}",
                           content.string()),
                   "{scratch}", scratch().string());
  }
};

TEST_P(PackErrorTest, StopsWithAnErrorNamingTheFile) {
  const BadInput& input = GetParam();
  const fs::path content = scratch() / "content";
  WriteContent(content);
  // No --content is given below, so the patterns are resolved against the folder of this rules
  // file, the one WriteContent has just filled.
  WriteFile(content / "rules.json", input.wholeRules ? input.bundles : Rules(input.bundles));
  // Valid JSON but an array, where --previous wants an object. It is written for each case, though
  // only PreviousMapNotAMap passes it.
  WriteFile(scratch() / "previous.json", "[]");
  std::vector<std::string> args{"build", "--rules", (content / "rules.json").string(), "--out",
                                (scratch() / "out").string()};
  // The extra arguments come last, so a repeated option can take the place of an earlier one:
  // MissingRulesFile gives a second --rules and expects the error to name that file, although the
  // first one exists.
  for (const std::string& arg : input.extra) args.push_back(Fill(arg));
  const PackRun run = Run(args);
  // Status 1 stands for bad input; mistakes on the command line give 2, as
  // CommandLineMistakesPrintTheUsage checks.
  EXPECT_EQ(run.status, 1);
  // The whole of standard error is compared, so a second line or a usage text after the message
  // fails the case too.
  EXPECT_EQ(run.err, "alder-pack: " + Fill(input.error) + "\n");
  EXPECT_FALSE(fs::exists(scratch() / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    BadInputs, PackErrorTest,
    ::testing::Values(
        BadInput{"MissingRulesFile",
                 "[]",
                 {"--rules", "{scratch}/missing.json"},
                 "{scratch}/missing.json: no such file"},
        BadInput{"InvalidJson",
                 R"({"gameVersion": {"Version": "1.0.0"},)",
                 {},
                 "{rules}: invalid JSON at line 1, column 38: syntax error while parsing object "
                 "key - unexpected end "
                 "of input; expected string literal",
                 true},
        // Columns count characters, as an editor shows them: "é" is two bytes and one column.
        BadInput{"InvalidJsonOnALaterLine",
                 "{\n  \"gameVersion\": {\"Version\": \"1.0.0\"},\n  \"bundles\": [\"é\" x]\n}",
                 {},
                 "{rules}: invalid JSON at line 3, column 19: syntax error while parsing array - "
                 "invalid literal; last "
                 "read: '\"é\" x'; expected ']'",
                 true},
        BadInput{"UnknownKey",
                 R"({"gameVersion": {"Version": "1.0.0"}, "bundle": []})",
                 {},
                 "{rules}: unknown key \"bundle\"",
                 true},
        BadInput{"BadVersion",
                 R"({"gameVersion": {"Version": "1.x"}})",
                 {},
                 "{rules}: gameVersion: \"Version\" '1.x' is not dotted numbers",
                 true},
        BadInput{"UnknownKindName",
                 R"([{"name": "a.bundle", "assets": ["data/*"], "kinds": {"data/*.obj": "Mesh"}}])",
                 {},
                 "{rules}: bundle 'a.bundle': unknown kind 'Mesh' for 'data/*.obj'"},
        BadInput{"FileOfNoKnownKind",
                 R"([{"name": "a.bundle", "assets": ["data/*"]}])",
                 {},
                 "{content}/data/x.obj: unknown kind of file (name one under \"kinds\" of bundle "
                 "'a.bundle')"},
        BadInput{
            "DuplicateAssetName",
            R"([{"name": "a.bundle", "assets": ["a/*"]}, {"name": "b.bundle", "assets": ["b/*"]}])",
            {},
            "{content}/b/x.txt: duplicate asset name 'x' (also from {content}/a/x.txt)"},
        BadInput{
            "FileInTwoBundles",
            R"([{"name": "a.bundle", "assets": ["a/*"]}, {"name": "b.bundle", "assets": ["a/x.txt"]}])",
            {},
            "{content}/a/x.txt: listed by bundles 'a.bundle' and 'b.bundle'"},
        BadInput{"DependencyCycle",
                 R"([{"name": "a.bundle", "assets": ["a/*"], "dependencies": ["b.bundle"]},
                     {"name": "b.bundle", "assets": ["t/*"], "dependencies": ["a.bundle"]}])",
                 {},
                 "{rules}: dependency cycle: a.bundle -> b.bundle -> a.bundle"},
        BadInput{"UnknownDependency",
                 R"([{"name": "a.bundle", "assets": ["a/*"], "dependencies": ["c.bundle"]}])",
                 {},
                 "{rules}: bundle 'a.bundle': depends on unknown bundle 'c.bundle'"},
        BadInput{"PatternMatchesNothing",
                 R"([{"name": "a.bundle", "assets": ["nothing/*"]}])",
                 {},
                 "{rules}: bundle 'a.bundle': pattern 'nothing/*' matches no file"},
        BadInput{"SceneBundleWithOtherAssets",
                 R"([{"name": "a.bundle", "assets": ["scenes/*", "t/*"]}])",
                 {},
                 "{rules}: bundle 'a.bundle' mixes scenes with other assets; a scene bundle holds "
                 "scenes only"},
        BadInput{"BundleNameLeavingTheFolder",
                 R"([{"name": "../evil.bundle", "assets": ["a/*"]}])",
                 {},
                 "{rules}: bundles[0]: bundle name '../evil.bundle' is not a relative path of "
                 "[A-Za-z0-9._-] segments"},
        BadInput{"AbsoluteBundleName",
                 R"([{"name": "/tmp/evil.bundle", "assets": ["a/*"]}])",
                 {},
                 "{rules}: bundles[0]: bundle name '/tmp/evil.bundle' is not a relative path of "
                 "[A-Za-z0-9._-] segments"},
        BadInput{"PackageNameLeavingTheFolder",
                 R"([{"name": "a.bundle", "assets": ["a/*"], "package": "p\\q"}])",
                 {},
                 "{rules}: bundle 'a.bundle': package name 'p\\q' is not a relative path of "
                 "[A-Za-z0-9._-] segments"},
        BadInput{"PreviousMapNotAMap",
                 R"([{"name": "a.bundle", "assets": ["a/*"]}])",
                 {"--previous", "{scratch}/previous.json"},
                 "{scratch}/previous.json: not a bundle map (a JSON object of entries)"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The parameterized cases start without an output folder; this one starts from a finished build,
// so a failure that cleared or half replaced the folder would show.
TEST_F(PackTest, FailedBuildLeavesTheEarlierOutputAlone) {
  const fs::path out = scratch() / "out";
  Build("v1", out);
  // Taken before the failing run, because that run writes to the same folder.
  const auto before = ReadTree(out);
  const fs::path rules = scratch() / "rules.json";
  // The pattern matches no file below the scratch folder, so the rules parse well and the build
  // fails only when it looks for the assets.
  WriteFile(
      rules,
      R"({"gameVersion": {"Version": "1.0.1"}, "bundles": [{"name": "a.bundle", "assets": ["none/*"]}]})");
  const PackRun run = Run({"build", "--rules", rules.string(), "--out", out.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadTree(out), before);
}

// Covers no command at all, an unknown command, an option without its value, a missing --rules and
// an unknown option.
TEST_F(PackTest, CommandLineMistakesPrintTheUsage) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"pack"},
           {"build", "--rules"},
           {"build", "--out", "x"},
           {"build", "--rules", "r", "--out", "o", "--fast", "1"}}) {
    const PackRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    // Only the start of the usage is looked for, since the text before it differs from mistake to
    // mistake.
    EXPECT_NE(run.err.find("usage: alder-pack build"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace alder::test
