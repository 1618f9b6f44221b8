// The build packs again whenever the set of content files changes, not only when a file is newer
// than the last pack: a small CMake project over a scratch content set, with the content rule of
// tools/CMakeLists.txt (tools/pack_inputs.cmake and the built alder-pack), built with the
// project's own CMake and generator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

class PackRepackTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    project = scratch() / "project";
    content = project / "content";
    data = project / "build/data";
    WriteFile(content / "rules.json", Rules("1.0.0"));
    WriteFile(content / "texts/a.txt", "a");
    WriteFile(content / "images/hero.png", ReadFile(TestSet("v1") / "images/hero.png"));
    WriteFile(project / "CMakeLists.txt",
              "cmake_minimum_required(VERSION 3.25)\n"
              "project(repack LANGUAGES NONE)\n"
              "include(\"" ALDER_SOURCE_DIR
              "/tools/pack_inputs.cmake\")\n"
              "set(_content ${CMAKE_SOURCE_DIR}/content)\n"
              "set(_data ${CMAKE_BINARY_DIR}/data)\n"
              "alder_pack_inputs(_inputs ${_content} ${CMAKE_BINARY_DIR}/content.inputs)\n"
              "add_custom_command(OUTPUT ${_data}/.pack-stamp\n"
              "  COMMAND \"" ALDER_PACK_EXE
              "\" build --rules ${_content}/rules.json --out ${_data}\n"
              "  COMMAND ${CMAKE_COMMAND} -E touch ${_data}/.pack-stamp\n"
              "  DEPENDS ${_inputs} VERBATIM)\n"
              "add_custom_target(content ALL DEPENDS ${_data}/.pack-stamp)\n");
    const PackRun configure =
        RunProgram({ALDER_CMAKE_COMMAND, "-S", project.string(), "-B", (project / "build").string(),
                    "-G", ALDER_CMAKE_GENERATOR, "-DCMAKE_MAKE_PROGRAM=" ALDER_CMAKE_MAKE_PROGRAM});
    ASSERT_EQ(configure.status, 0) << configure.out << configure.err;
  }

  static std::string Rules(const std::string& version) {
    return R"({"gameVersion": {"Version": ")" + version + R"("}, "bundles": [
        {"name": "text.bundle", "assets": ["texts/*.txt"]},
        {"name": "image.bundle", "assets": ["images/hero.png"]}]})";
  }

  // One build; whether it packed (alder-pack's summary line is in its output).
  struct Result {
    int status;
    bool packed;
    std::string output;
  };
  Result BuildProject() const {
    const PackRun run = RunProgram({ALDER_CMAKE_COMMAND, "--build", (project / "build").string()});
    const std::string output = run.out + run.err;
    return {run.status, output.find("built 2 bundles, 0 resources into ") != std::string::npos,
            output};
  }

  // The asset names in the packed bundle map.
  std::vector<std::string> Packed() const {
    std::vector<std::string> names;
    const nlohmann::json map =
        nlohmann::json::parse(ReadFile(data / "Resources/AssetBundleMap.json"));
    for (const auto& [name, entry] : map.items()) names.push_back(name);
    return names;
  }

  // A time well before any build: a file copied or moved in keeps such a time.
  static void MakeOld(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
  }

  fs::path project, content, data;
};

TEST_F(PackRepackTest, AddingRenamingOrDeletingAFileRepacks) {
  ASSERT_TRUE(BuildProject().packed);
  EXPECT_EQ(Packed(), (std::vector<std::string>{"a", "hero"}));
  EXPECT_FALSE(BuildProject().packed) << "nothing changed";

  WriteFile(content / "texts/b.txt", "b");
  MakeOld(content / "texts/b.txt");
  ASSERT_TRUE(BuildProject().packed) << "added";
  EXPECT_EQ(Packed(), (std::vector<std::string>{"a", "b", "hero"}));

  fs::rename(content / "texts/a.txt", content / "texts/c.txt");
  ASSERT_TRUE(BuildProject().packed) << "renamed";
  EXPECT_EQ(Packed(), (std::vector<std::string>{"b", "c", "hero"}));
  EXPECT_FALSE(BuildProject().packed);

  const std::string hero = ReadFile(content / "images/hero.png");
  fs::remove(content / "texts/b.txt");
  fs::remove(content / "images/hero.png");
  const Result deleted = BuildProject();
  EXPECT_NE(deleted.status, 0);
  EXPECT_NE(deleted.output.find("\nalder-pack: " + (content / "images/hero.png").string() +
                                ": no such file (listed by bundle 'image.bundle')\n"),
            std::string::npos)
      << deleted.output;
  // The earlier output stays whole, and a failed pack is never taken for a current one.
  EXPECT_EQ(Packed(), (std::vector<std::string>{"b", "c", "hero"}));
  EXPECT_NE(BuildProject().status, 0);

  WriteFile(content / "images/hero.png", hero);
  MakeOld(content / "images/hero.png");
  ASSERT_TRUE(BuildProject().packed) << "restored";
  EXPECT_EQ(Packed(), (std::vector<std::string>{"c", "hero"}));
}

TEST_F(PackRepackTest, ChangedRulesRepack) {
  ASSERT_TRUE(BuildProject().packed);
  WriteFile(content / "rules.json", Rules("1.0.1"));
  // Past the stamp for certain, whatever the file system's clock resolution.
  const fs::file_time_type packed = fs::last_write_time(data / ".pack-stamp");
  fs::last_write_time(content / "rules.json", packed + std::chrono::seconds(2));
  ASSERT_TRUE(BuildProject().packed);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(data / "Resources/GameVersion.json"))["Version"],
            "1.0.1");
}

}  // namespace
}  // namespace alder::test
