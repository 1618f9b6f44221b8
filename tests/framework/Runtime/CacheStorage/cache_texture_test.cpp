// Cached images as shared textures: one object per entry, refilled in place by a new image,
// JPEG bodies, preloading, the stored-copy-only mode, oversized images and callbacks of destroyed
// components.
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "tests/framework/Runtime/CacheStorage/cache_fixture.hpp"
#include "tests/support/framework/tool_runner.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CachedTexture;
using Core::CachedTextureCallback;
using Core::CacheRequestType;
using Core::CacheStorage;

// PNG files written by Python's own zlib and struct: an encoder that is not ours.
std::string Png(int width, int height) {
  // The script builds the file chunk by chunk: every row is a filter byte 0 and w copies of one
  // RGBA pixel, and each chunk carries its length and CRC. It writes to sys.stdout.buffer because
  // the image is bytes, not text.
  const auto run = RunTool({"/usr/bin/python3", "-c", R"(
import struct, sys, zlib
w, h = int(sys.argv[1]), int(sys.argv[2])
raw = b''.join(b'\x00' + b'\x10\x20\x30\xff' * w for _ in range(h))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                        + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
)",
                            std::to_string(width), std::to_string(height)});
  if (run.exitCode != 0) throw std::runtime_error(run.output);
  return run.output;
}

// A JPEG of one colour written by ImageMagick, again an encoder that is not ours.
std::string Jpeg(int width, int height, const std::string& colour) {
  // `jpeg:-` names the format and sends the image to standard output, so run.output is the file
  // itself; a failed run throws instead of returning a broken image.
  const auto run =
      RunTool({"/usr/bin/convert", "-size", std::to_string(width) + "x" + std::to_string(height),
               "xc:" + colour, "-quality", "95", "jpeg:-"});
  if (run.exitCode != 0) throw std::runtime_error(run.output);
  return run.output;
}

// Keeps the answers in the order they arrive, null ones included. The callback holds `this`, so
// the object must stay in place until its requests have been answered.
struct Textures {
  std::vector<std::shared_ptr<CachedTexture>> got;
  CachedTextureCallback Callback() {
    return CachedTextureCallback(
        [this](const std::shared_ptr<CachedTexture>& t) { got.push_back(t); });
  }
};

class CacheTextureTest : public CacheTest {
 protected:
  void SetUp() override {
    CacheTest::SetUp();
    image = Png(2, 3);
    // The handler reads image and etag anew for each request, so a test that changes them changes
    // the next answer. A request whose validator still matches gets a 304 and no image.
    server.Answer("/img", [this](const alder::test::RecordedRequest& r) {
      if (r.Header("If-None-Match") == etag)
        return alder::test::HttpAnswer(304).WithHeader("ETag", etag);
      return alder::test::HttpAnswer(200, image).WithHeader("ETag", etag);
    });
  }
  // Drives network and frames until `answered` results are in, or gives up in silence after 4000
  // rounds; the callers therefore check the size themselves.
  void Run(std::size_t answered, const Textures& textures) {
    for (int i = 0; i < 4000 && textures.got.size() < answered; ++i) {
      alder::WebService::Pump(5);
      Step();
    }
  }
  alder::test::HttpTestServer server;
  std::string image;
  std::string etag = "\"1\"";
};

TEST_F(CacheTextureTest, OneTexturePerEntryRefilledByANewImage) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ALWAYS, 0, 1);
  Textures a, b;
  // Both requests are made before either is answered and have to share one trip to the server, as
  // the count of 1 below shows.
  CacheStorage::RequestTexture(server.Url("/img"), a.Callback());
  CacheStorage::RequestTexture(server.Url("/img"), b.Callback());
  Run(1, a);
  Run(1, b);
  ASSERT_EQ(a.got.size(), 1u);
  ASSERT_EQ(b.got.size(), 1u);
  ASSERT_TRUE(a.got[0] && b.got[0]);
  EXPECT_EQ(a.got[0]->texture, b.got[0]->texture);
  EXPECT_EQ(a.got[0]->texture->width(), 2);
  EXPECT_EQ(a.got[0]->texture->height(), 3);
  EXPECT_EQ(server.Requests().size(), 1u);
  alder::Texture2D* shown = a.got[0]->texture.get();

  // Image and ETag change together: with the old ETag the server would answer 304 and the new
  // picture would not be sent.
  image = Png(4, 1);
  etag = "\"2\"";
  Textures c;
  CacheStorage::RequestTexture(server.Url("/img"), c.Callback());
  Run(1, c);
  ASSERT_EQ(c.got.size(), 1u);
  EXPECT_EQ(c.got[0]->texture.get(), shown) << "the widget's texture is refilled, not replaced";
  EXPECT_EQ(shown->width(), 4);
  EXPECT_EQ(shown->height(), 1);
}

TEST_F(CacheTextureTest, PreloadDeliversTheStoredTextureThenTheAnswer) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  Textures first;
  CacheStorage::RequestTexture(server.Url("/img"), first.Callback());
  Run(1, first);
  ASSERT_EQ(first.got.size(), 1u);
  Textures preload;
  CacheStorage::RequestTexture(server.Url("/img"), true, preload.Callback());
  ASSERT_EQ(preload.got.size(), 1u) << "the stored texture at once";
  Run(2, preload);
  ASSERT_EQ(preload.got.size(), 2u);
  EXPECT_EQ(preload.got[0]->texture, preload.got[1]->texture);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(CacheTextureTest, StoredCopyOnlyWithAMissingBodyDeliversNone) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ONCE, 0, 1);
  Core::CacheOperation op;
  {
    Results stored;
    op = CacheStorage::Request(server.Url("/img"), stored.Callback());
    ASSERT_TRUE(Settle({op}));
  }
  // The entry stays in the cache while its file is gone, so the lookup succeeds and only reading
  // the body fails.
  fs::remove(BodyFile(1));
  Textures got;
  CacheStorage::RequestTexture(server.Url("/img"), CacheRequestType::LOCAL, got.Callback());
  // Steps without a WebService::Pump between them: a LOCAL request has to answer from these alone.
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_EQ(got.got.size(), 1u);
  EXPECT_FALSE(got.got[0]);
  EXPECT_EQ(server.Requests().size(), 1u) << "LOCAL never asks the network";
  ASSERT_TRUE(Entry(server.Url("/img"))->eTag);
  EXPECT_EQ(*Entry(server.Url("/img"))->eTag, "\"1\"") << "validators kept";
}

TEST_F(CacheTextureTest, AJpegBodyFillsTheTexture) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ALWAYS, 0, 1);
  image = Jpeg(5, 3, "#2040c0");
  Textures got;
  CacheStorage::RequestTexture(server.Url("/img"), got.Callback());
  Run(1, got);
  ASSERT_EQ(got.got.size(), 1u);
  ASSERT_TRUE(got.got[0] && got.got[0]->texture);
  const alder::Texture2D& texture = *got.got[0]->texture;
  ASSERT_EQ(texture.width(), 5);
  ASSERT_EQ(texture.height(), 3);
  // A flat colour survives JPEG's loss within a few steps.
  const alder::Color32 pixel = texture.GetPixels32()[7];
  // Pixel 7 of the 15 is the centre, 7 = 1 * 5 + 2, whichever row comes first. Red may lie between
  // 24 and 40.
  EXPECT_NEAR(pixel.r, 0x20, 8);
  EXPECT_NEAR(pixel.g, 0x40, 8);
  EXPECT_NEAR(pixel.b, 0xc0, 8);
}

TEST_F(CacheTextureTest, ImagesBeyondTheSideLimitAreRefused) {
  Core::CacheStorageLimits limits;
  limits.maxImageSide = 64;
  Core::CacheStorageImplement::SetLimits(limits);
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ALWAYS, 0, 1);
  struct Case {
    bool jpeg;
    int width, height;
    int shownWidth;
    std::vector<std::string> warnings;
  };
  // A side of exactly 64 passes and 65 does not. A refused image still delivers a texture, shown
  // by its width of 1; where the image itself is 1 wide, the warning tells the two apart.
  const Case cases[] = {
      {false, 64, 1, 64, {}},
      {false, 65, 1, 1, {"Image 65x1 larger than 64 a side（Texture）"}},
      {false, 1, 9000, 1, {"Image 1x9000 larger than 64 a side（Texture）"}},
      {true, 64, 2, 64, {}},
      {true, 65, 2, 1, {"Image 65x2 larger than 64 a side（Texture）"}},
      {true, 2, 9000, 1, {"Image 2x9000 larger than 64 a side（Texture）"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.jpeg ? "JPEG " : "PNG ") + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    // A path of its own gives each case a new entry and texture; on a shared one the previous
    // picture could answer for a refused one.
    const std::string path = "/big" + std::to_string(n++);
    server.Answer(path, alder::test::HttpAnswer(200, c.jpeg ? Jpeg(c.width, c.height, "#808080")
                                                            : Png(c.width, c.height)));
    alder::test::LogCapture capture;
    Textures got;
    CacheStorage::RequestTexture(server.Url(path), got.Callback());
    Run(1, got);
    ASSERT_EQ(got.got.size(), 1u);
    ASSERT_TRUE(got.got[0]);
    EXPECT_EQ(got.got[0]->texture->width(), c.shownWidth);
    EXPECT_EQ(capture.Texts(alder::LogType::Warning), c.warnings);
  }
}

struct Widget : alder::ActorBehaviour {
  // Static: the component is gone when the answer comes.
  static inline int heard = 0;
  void OnTexture(const std::shared_ptr<CachedTexture>&) { ++heard; }
};

TEST_F(CacheTextureTest, CallbackOfADestroyedComponentIsSkipped) {
  CacheStorage::Initialize(0, 0, 0, CacheRequestType::ALWAYS, 0, 1);
  Widget::heard = 0;
  auto* widget = alder::SceneObject::Create("widget")->AddComponent<Widget>();
  // Bound to the component and not through a lambda, so that the callback can be tied to the
  // component's life and dropped with it.
  auto op = CacheStorage::RequestTexture(server.Url("/img"),
                                         CachedTextureCallback(widget, &Widget::OnTexture));
  // A second request for the same image marks the moment the answer is in; without it a count of 0
  // could just mean that nothing had come yet.
  Textures other;
  CacheStorage::RequestTexture(server.Url("/img"), other.Callback());
  // At once: a deferred destroy would race the answer, which may land in the first frame.
  alder::DestroyImmediate(widget->sceneObject());
  Run(1, other);
  ASSERT_EQ(other.got.size(), 1u);
  EXPECT_EQ(Widget::heard, 0);
  // The operation ends although its callback was skipped, so whoever waits on it is not held for
  // ever.
  EXPECT_FALSE(op->keepWaiting());
}

}  // namespace
}  // namespace CorvidFramework::test
