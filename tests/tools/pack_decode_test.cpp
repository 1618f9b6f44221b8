// Every file is decoded by its kind before it is packed: one that the game could not load stops
// the build with one line naming the file and the decoder's reason, status 1, and no output.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <optional>

#include "tests/support/tools/pack_fixture.hpp"

namespace alder::test {
namespace {

namespace fs = std::filesystem;

// One second of a mono 8 kHz tone as Ogg Vorbis, written by libsndfile.
std::string OggFile(const fs::path& path) {
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 8000;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!sound) return {};
  std::vector<float> samples(8000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 0.3f : -0.3f;
  sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(sound);
  return ReadFile(path);
}

struct Refusal {
  std::string name;
  std::string file;                  // relative to the content folder; the rules list it
  std::optional<std::string> bytes;  // absent: the file is not written
  std::string error;                 // after "alder-pack: <content>/<file>: "
  bool resource = false;             // listed as a resource rather than in a bundle
};

std::string Head(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

class PackDecodeTest : public PackTest {
 protected:
  static std::string Source(const fs::path& path) {
    return ReadFile(fs::path(ALDER_SOURCE_DIR) / path);
  }

  std::vector<Refusal> Refusals() const {
    std::string noise(300, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i)
      noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::string png = Source("tests/data/pack/v1/images/hero.png");
    const std::string wav = Source("tests/data/pack/v1/sounds/jump.wav");
    const std::string workbook = Source("content/tables/Demo工作表.xlsx");
    const std::string ogg = OggFile(scratch() / "tone.ogg");
    return {
        {"RandomBytesAsPng", "images/title.png", noise,
         "does not decode as a PNG image (Not a PNG file)"},
        {"CutPng", "images/hero.png", Head(png, png.size() / 2),
         "does not decode as a PNG image (read beyond end of data)"},
        {"RandomBytesAsResourcePng", "UI/icon.png", noise,
         "does not decode as a PNG image (Not a PNG file)", true},
        // libsndfile would play the first half; the header tells what is missing.
        {"CutWav", "sounds/jump.wav", Head(wav, wav.size() / 2),
         "does not decode as a sound (cut short: the RIFF header announces " +
             std::to_string(wav.size()) + " bytes, the file has " + std::to_string(wav.size() / 2) +
             ")"},
        // Cut in the audio, after the headers: libsndfile finds no last page to tell the length.
        {"CutOgg", "sounds/jump.ogg", Head(ogg, ogg.size() * 9 / 10),
         "does not decode as a sound (cut short: the file gives no length)"},
        {"SceneNotJson", "scenes/Level1.scene.json",
         "{\"format\": \"alder-scene\", \"version\": 1,\n  \"objects\": [",
         "invalid JSON at line 2, column 15: syntax error while parsing value - unexpected end of "
         "input; "
         "expected '[', '{', or a literal"},
        {"JsonButNotAScene", "scenes/Level1.scene.json", R"({"objects": []})",
         "does not decode as a scene (not an alder-scene document)"},
        {"SceneWithAParentCycle", "scenes/Level1.scene.json",
         R"({"format": "alder-scene", "version": 1, "objects": [{"id": 1, "name": "Loop", "parent": 1}]})",
         "does not decode as a scene (parent cycle through object 'Loop' (id 1))"},
        {"TemplateWithTwoRoots", "ui/button.template.json",
         R"({"format": "alder-scene", "version": 1, "objects": [{"name": "A"}, {"name": "B"}]})",
         "does not decode as a template (a template needs exactly one root object, found 2)"},
        {"SpriteWithoutTexture", "images/hero_idle.sprite.json", R"({"pixelsPerUnit": 16})",
         "does not decode as a sprite description (\"texture\" must name a texture)"},
        {"CutWorkbook", "tables/Demo工作表.xlsx", Head(workbook, workbook.size() / 2),
         "does not decode as a workbook (Not a readable .xlsx workbook (Not a zip archive))"},
        {"MissingFile", "images/gone.png", std::nullopt,
         "no such file (listed by bundle 'a.bundle')"},
    };
  }
};

TEST_F(PackDecodeTest, FilesThatDoNotDecodeStopTheBuild) {
  ASSERT_GT(OggFile(scratch() / "tone.ogg").size(), 4000u) << "libsndfile writes no Ogg Vorbis";
  for (const Refusal& refusal : Refusals()) {
    SCOPED_TRACE(refusal.name);
    const fs::path content = scratch() / refusal.name / "content";
    const fs::path file = content / (refusal.resource ? "resources/" : "") / refusal.file;
    if (refusal.bytes) WriteFile(file, *refusal.bytes);
    const std::string bundle =
        R"("bundles": [{"name": "a.bundle", "assets": [")" + refusal.file + R"("]}])";
    const std::string list =
        refusal.resource ? R"("resources": [{"root": "resources", "assets": ["**"]}])" : bundle;
    WriteFile(content / "rules.json", R"({"gameVersion": {"Version": "1.0.0"}, )" + list + "}");
    const fs::path out = scratch() / refusal.name / "out";
    const PackRun run =
        Run({"build", "--rules", (content / "rules.json").string(), "--out", out.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "alder-pack: " + file.string() + ": " + refusal.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(out));
  }
}

// The same files whole pack: the refusals above come from the damage, not from the kind.
TEST_F(PackDecodeTest, TheSameFilesWholePack) {
  const fs::path content = scratch() / "content";
  for (const char* file : {"images/hero.png", "images/hero_idle.sprite.json", "sounds/jump.wav",
                           "ui/button.template.json", "scenes/Level1.scene.json"}) {
    WriteFile(content / file, Source(fs::path("tests/data/pack/v1") / file));
  }
  WriteFile(content / "tables/Demo工作表.xlsx", Source("content/tables/Demo工作表.xlsx"));
  WriteFile(content / "sounds/tone.ogg", OggFile(scratch() / "tone.ogg"));
  WriteFile(content / "rules.json", R"({"gameVersion": {"Version": "1.0.0"}, "bundles": [
      {"name": "a.bundle", "assets": ["images/*", "sounds/*", "ui/*", "tables/*"]},
      {"name": "s.bundle", "assets": ["scenes/*"]}]})");
  const PackRun run = Run({"build", "--rules", (content / "rules.json").string(), "--out",
                           (scratch() / "out").string()});
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace alder::test
