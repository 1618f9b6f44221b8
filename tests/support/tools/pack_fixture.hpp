/*
 * Each test gets an empty folder, made in SetUp and removed in TearDown. Build assembles the
 * arguments for packing a content set and passes them to Run, which puts the tool's path in front
 * and calls RunProgram. That goes through the shell, sends both output streams to files in the
 * folder and reads them back. ReadTree and FileNames turn a folder into sorted values that tests
 * can compare directly.
 */
#pragma once
// Runs the built alder-pack in a scratch folder of its own and reads back what it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace alder::test {

struct PackRun {
  // Stays -1 unless the command exited normally.
  int status = -1;
  std::string out;
  std::string err;
};

// Relative path ("/"-separated) -> bytes of every file below `root`.
inline std::map<std::string, std::vector<std::uint8_t>> ReadTree(
    const std::filesystem::path& root) {
  // The map sorts by path, so the unspecified order of directory iteration does not show in
  // comparisons. Folders get no entry, so an empty one leaves no trace.
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file())
      files[entry.path().lexically_relative(root).generic_string()] = ReadFileBytes(entry.path());
  }
  return files;
}

inline std::vector<std::string> FileNames(
    const std::map<std::string, std::vector<std::uint8_t>>& tree) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : tree) names.push_back(name);
  return names;
}

class PackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Process id, suite and test name together keep tests that run in parallel out of each other's
    // folders.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have "/" in their names.
    std::string name = "alder-pack-" + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                       "-" + info->name();
    // A slash would make nested folders, and TearDown would remove only the innermost: "A/B"
    // becomes "A_B".
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    _scratch = std::filesystem::temp_directory_path() / name;
    // Process ids get reused, so a folder left by an earlier run could have the same name.
    std::filesystem::remove_all(_scratch);
    std::filesystem::create_directories(_scratch);
  }
  void TearDown() override {
    std::filesystem::remove_all(_scratch);
    EngineTest::TearDown();
  }

  const std::filesystem::path& scratch() const { return _scratch; }
  static std::filesystem::path TestSet(const std::string& version) {
    return std::filesystem::path(ALDER_SOURCE_DIR) / "tests" / "data" / "pack" / version;
  }

  // Exit status and both output streams of one run.
  PackRun Run(const std::vector<std::string>& args) const {
    std::vector<std::string> command{ALDER_PACK_EXE};
    command.insert(command.end(), args.begin(), args.end());
    return RunProgram(command);
  }

  // Any program, by its path and arguments.
  PackRun RunProgram(const std::vector<std::string>& argv) const {
    std::string command;
    // Each argument is quoted on its own, so spaces and shell characters reach the program
    // unchanged.
    for (const std::string& arg : argv) command += (command.empty() ? "" : " ") + Quote(arg);
    const std::filesystem::path out = _scratch / "stdout.txt", err = _scratch / "stderr.txt";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    PackRun run;
    const int raw = std::system(command.c_str());
    // system returns a wait status, not the exit code: an exit with 3 must be unpacked to give 3.
    // A command the shell cannot find shows up as 127.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    // Removed once read, so the capture files do not appear when a test lists the scratch folder.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
  }

  // Packs one version of the test content set; fails the test when the tool does.
  PackRun Build(const std::string& version, const std::filesystem::path& out,
                const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args{"build", "--rules", (TestSet(version) / "rules.json").string(),
                                  "--out", out.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    PackRun run = Run(args);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
    // caller still gets the run.
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
  }

 private:
  // Within single quotes the shell expands nothing. A quote in the text closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  static std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  std::filesystem::path _scratch;
};

}  // namespace alder::test
