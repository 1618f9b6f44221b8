#pragma once
// Starts the built program as a child process in an environment the test controls, in a
// scratch folder of the test's own, and collects its exit code and output.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_files.hpp"

extern char** environ;

namespace alder::test {

struct ProgramRun {
  int status = -1;  // exit code; -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Set in the child on top of the test's environment, from which the display and video
// settings are removed first: a test never reaches the developer's screen.
using ChildEnv = std::vector<std::pair<std::string, std::string>>;

// Permission checks mean nothing to root, so those runs switch to an ordinary user.
enum class RunAs { Tester, OrdinaryUser };

// Who the child runs as: unchanged unless the test runs as root, then "nobody" if it exists.
struct OrdinaryUser {
  uid_t uid = 0;
  gid_t gid = 0;
  bool needed = false;
  bool found = true;
};

inline OrdinaryUser FindOrdinaryUser() {
  OrdinaryUser user;
  if (::geteuid() != 0) return user;
  user.needed = true;
  const passwd* nobody = ::getpwnam("nobody");
  user.found = nobody != nullptr;
  if (nobody) {
    user.uid = nobody->pw_uid;
    user.gid = nobody->pw_gid;
  }
  return user;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "alder-program-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _scratch = pattern;
    // mkdtemp makes it private to us; an ordinary-user child has to enter it.
    std::filesystem::permissions(_scratch, std::filesystem::perms(0755));
  }
  void TearDown() override { RemoveTree(_scratch); }

  // Removes a tree the test may have left without permissions.
  static void RemoveTree(const std::filesystem::path& path) {
    MakeRemovable(path);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }

  const std::filesystem::path& scratch() const { return _scratch; }

  // A copy of the program in the scratch folder: its data folder is <scratch>/data.
  std::filesystem::path CopyProgram() const {
    const std::filesystem::path copy = _scratch / "platformer";
    std::filesystem::copy_file(ALDER_PROGRAM_EXE, copy);
    return copy;
  }
  // The data folder the build packed, copied to where the program copy looks for it.
  std::filesystem::path CopyData() const {
    const std::filesystem::path data = _scratch / "data";
    std::filesystem::copy(ALDER_PROGRAM_DATA, data, std::filesystem::copy_options::recursive);
    return data;
  }

  // The built program, next to the data the build packed.
  ProgramRun Run(const std::vector<std::string>& args, const ChildEnv& env = {}) const {
    return RunAt(ALDER_PROGRAM_EXE, args, env, RunAs::Tester);
  }

  ProgramRun RunAt(const std::filesystem::path& exe, const std::vector<std::string>& args,
                   const ChildEnv& env, RunAs as) const {
    const OrdinaryUser user = as == RunAs::OrdinaryUser ? FindOrdinaryUser() : OrdinaryUser{};
    const std::filesystem::path outPath = _scratch / "stdout.txt",
                                errPath = _scratch / "stderr.txt";
    std::vector<std::string> argStore{exe.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<std::string> envStore = ChildEnvironment(env);
    // Everything the child needs is built before fork: after it, only exec-safe calls.
    std::vector<char*> argv = Pointers(argStore), envp = Pointers(envStore);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ProgramRun run;
    if (out < 0 || err < 0) {
      ADD_FAILURE() << "cannot open the output files in " << _scratch;
      return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      if (user.needed &&
          (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
        ::_exit(126);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out);
    ::close(err);
    int raw = 0;
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) {
      ADD_FAILURE() << "cannot start " << exe;
      return run;
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
  }

 private:
  static std::vector<std::string> ChildEnvironment(const ChildEnv& set) {
    const char* removed[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool keep = true;
      for (const char* r : removed) keep = keep && name != r;
      for (const auto& [setName, value] : set) keep = keep && name != setName;
      if (keep) env.push_back(text);
    }
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
  }

  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  static void MakeRemovable(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) return;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (const auto& entry : std::filesystem::directory_iterator(path, ec))
      MakeRemovable(entry.path());
  }

  std::filesystem::path _scratch;
};

}  // namespace alder::test
