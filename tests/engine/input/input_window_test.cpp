// Smoke test with a real window: under xvfb-run the test runs itself again as a probe that opens
// the desktop host's window and steps the engine, while xdotool focuses it, presses a key,
// clicks, types and lets go. What Input saw comes back as lines, with the pointer counted from
// the window's lower-left pixel. Skipped where xvfb-run or xdotool are missing
// (scripts/install-deps installs both, so CI runs it).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/app/screen.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/platforms/sdl/host_window.hpp"

namespace alder {
namespace {

constexpr const char* kProbeVariable = "ALDER_INPUT_WINDOW_PROBE";
constexpr const char* kTitle = "alder input probe";

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Steps frames until `seen` holds, waiting between them for the X server's events (never
// sleeping a fixed time); false after 300 frames.
bool StepUntil(const std::function<bool()>& seen, std::string& text) {
  for (int frame = 0; frame < 300; ++frame) {
    Engine::Instance().Step(1.0f / 60.0f);
    if (Input::GetKeyDown(KeyCode::A)) std::printf("probe: a down\n");
    if (Input::GetKeyUp(KeyCode::A)) std::printf("probe: a up\n");
    for (int button = 0; button < 3; ++button) {
      const Vector3 at = Input::mousePosition();
      if (Input::GetMouseButtonDown(button))
        std::printf("probe: mouse %d down at %g %g\n", button, at.x, at.y);
      if (Input::GetMouseButtonUp(button)) std::printf("probe: mouse %d up\n", button);
    }
    text += Input::inputString();
    if (seen()) return true;
    SDL_WaitEventTimeout(nullptr, 100);
  }
  return false;
}

bool Xdotool(const std::string& commands) {
  return std::system(("xdotool " + commands + " >/dev/null").c_str()) == 0;
}

// The child's part: runs only inside the display xvfb-run made.
int RunProbe() {
  // SDL takes a click within 10 ms of the window gaining focus for the focusing click and drops
  // it; xdotool clicks right after focusing.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  std::string error;
  auto window = HostWindow::Open({kTitle, 320, 240}, error);
  if (!window) {
    std::printf("probe: no window (%s)\n", error.c_str());
    return 1;
  }
  window->Attach();
  std::string text;
  const std::string find = std::string("search --sync --name '^") + kTitle + "$' ";
  if (!Xdotool(find + "windowfocus --sync %1 mousemove --window %1 20 30 keydown a mousedown 1"))
    return 2;
  if (!StepUntil([] { return Input::GetKey(KeyCode::A) && Input::GetMouseButton(0); }, text))
    return 3;
  if (!Xdotool("keyup a mouseup 1")) return 4;
  if (!StepUntil([] { return !Input::anyKey(); }, text)) return 5;
  text.clear();  // what the held key's repeats typed
  if (!Xdotool("type --delay 0 ok")) return 6;
  if (!StepUntil([&] { return text.size() >= 2; }, text)) return 7;
  std::printf("probe: typed %s\n", text.c_str());
  std::fflush(stdout);
  return 0;
}

TEST(InputWindowTest, XdotoolKeysAndClicksReachInputThroughTheHostWindow) {
  if (std::getenv(kProbeVariable)) {
    const int status = RunProbe();
    std::fflush(stdout);
    ASSERT_EQ(status, 0);
    return;
  }
  if (!OnPath("xvfb-run") || !OnPath("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps installs both)";
  // A display of its own, SDL left to find it, and the leaks of the libraries below SDL kept
  // out of the sanitizer's report as for the program's tests.
  const std::string command =
      std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ") + kProbeVariable +
      "=1 LSAN_OPTIONS=suppressions=" ALDER_SOURCE_DIR
      "/tests/game/sdl_leaks.supp:fast_unwind_on_malloc=0:print_suppressions=0"
      " timeout 120 xvfb-run -a -s '-screen 0 640x480x24' /proc/" +
      std::to_string(::getpid()) +
      "/exe --gtest_filter=InputWindowTest.XdotoolKeysAndClicksReachInputThroughTheHostWindow "
      "2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string output, probe;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get())) {
    output += line;
    if (std::string(line).starts_with("probe: ")) probe += line + 7;
  }
  const int status = ::pclose(pipe.release());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // 240 rows: SDL's row 30 from the top is row 209 from the bottom.
  EXPECT_EQ(probe,
            "a down\n"
            "mouse 0 down at 20 209\n"
            "a up\n"
            "mouse 0 up\n"
            "typed ok\n")
      << output;
}

}  // namespace
}  // namespace alder
