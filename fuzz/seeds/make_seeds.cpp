// Writes the first corpus of every fuzz target with the project's own writers, so the fuzzer
// starts from inputs the readers accept and mutates from there:
//
//   fuzz-seeds <out folder> <source root>
//
// gives <out>/<target>/<seed>. scripts/fuzz adds the files the source tree and the test content
// set already hold (bundles packed by alder-pack, images, sounds, workbooks, scenes, records).
#include <any>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "engine/input/input_recording.hpp"
#include "engine/input/key_code.hpp"
#include "engine/net/kcp.hpp"
#include "engine/net/kcp_envelope.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameVersion.hpp"
#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "framework/Runtime/Utility/UtilCompression.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"
#include "fuzz/support/fuzz_files.hpp"
#include "tests/support/framework/raw_zip.hpp"

namespace {

namespace fs = std::filesystem;
namespace bf = alder::bundlefile;
using Bytes = std::vector<std::uint8_t>;
using namespace CorvidFramework;

// Set by main before the first seed function runs; every Seed call builds its path under it.
fs::path gOut;

// Makes the target's folder when it is missing and replaces a seed of the same name, so a second
// run overwrites the first. A failed write ends the program through Fail.
void Seed(std::string_view target, std::string_view name, const Bytes& bytes) {
  const fs::path folder = gOut / target;
  fs::create_directories(folder);
  alder::fuzz::WriteFile(folder / name, bytes);
}

Bytes ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

void Seed(std::string_view target, std::string_view name, std::string_view text) {
  Seed(target, name, ToBytes(text));
}

// A path that cannot be opened gives an empty vector and no error, because the stream iterator is
// at its end from the start. Binary mode keeps the bytes as they are on disk.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void GZipSeeds() {
  // Plain lengths of 0, 11 and 20004 bytes; the long run of one letter packs into a small block
  // that grows a lot when it is read.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"empty", ""}, {"short", "hello, gzip"}, {"long", std::string(20000, 'a') + "tail"}};
  for (const auto& [name, text] : texts) {
    Seed("gzip_fuzz", name + ".block", Util::Compression::CompressBytes(ToBytes(text)));
    Seed("gzip_fuzz", name + ".base64", Util::Compression::CompressString(text));
  }
}

void MessagePackAndJsonSeeds() {
  // Values of different kinds and widths: nil, a bool, a small negative number, 70000 (too big for
  // 16 bits), minus 2 to the 40th (too big for 32), a double, text, raw bytes and arrays inside
  // arrays.
  const std::vector<std::any> mixed = {
      std::any{},
      true,
      std::int32_t{-5},
      std::uint32_t{70000},
      std::int64_t{-1} << 40,
      1.5,
      std::string("text"),
      Bytes{1, 2, 3},
      std::vector<std::any>{std::string("nested"), std::vector<std::any>{std::int32_t{1}}}};
  Seed("msgpack_fuzz", "mixed", Util::MessagePack::Serialize(std::any{mixed}));
  // The same C++ type that msgpack_fuzz asks for in its typed read, with one filled list and one
  // empty. The bytes are kept because the JSON seed below is made from them.
  const std::map<std::string, std::vector<std::string>> index = {
      {"http://cdn/a.bundle", {"etag-1", "Tue, 01 Dec 2026 10:00:00 GMT"}}, {"b", {}}};
  const Bytes indexBytes = Util::MessagePack::Serialize(index);
  Seed("msgpack_fuzz", "index", indexBytes);
  // Here "count" is an integer where the typed read of msgpack_fuzz expects a list of strings, so
  // the seed fits the untyped read but not that one.
  const std::map<std::string, std::any> record = {
      {"count", std::int32_t{3}}, {"names", std::vector<std::any>{std::string("x")}}};
  Seed("msgpack_fuzz", "record", Util::MessagePack::Serialize(record));

  {
    // The HTTP cache's index, written by its own formatters: empty, and with entries of every
    // kind of field (validators, dates, directives, a queued copy).
    using namespace CorvidFramework::Core;
    // Handed to each Serialize call directly, since this program does not call
    // CacheStorageResolver::Register as the cache fuzz target does.
    const auto& resolver = *CacheStorageResolver::Instance();
    auto empty = std::make_shared<CachePackage>();
    Seed("cache_index_fuzz", "empty",
         Serialization::MessagePackSerializer::Serialize(empty, resolver));
    auto full = std::make_shared<CachePackage>();
    // The first argument is the owning package; after a load, the fuzz target checks that
    // info->storage points to the package that holds the entry.
    auto entry = std::make_shared<CacheInfo>(full.get(), "http://cdn/a.png");
    entry->eTag = std::make_shared<std::string>("\"5f-1\"");
    // The three times in this package rise by 100000000 each: last modified, then date, then the
    // package's last removal.
    entry->lastModified = std::make_shared<StringToValueHttpTime>(std::int64_t{638000000000000000});
    entry->date = std::make_shared<StringToValueHttpTime>(std::int64_t{638000000100000000});
    entry->age = StringToValueInt::Present(3);
    entry->cacheControl =
        std::make_shared<CacheControl>(CacheControl::GetElements("max-age=60, no-cache"));
    entry->contentLength = 5;
    entry->index = 2;
    // Copied only after the entry's fields are set, so the queued record carries the same headers
    // and length. It then takes file number 1, while the live entry keeps 2.
    auto queued = std::make_shared<CacheInfo>(*entry);
    queued->index = 1;
    full->cacheStorage = {entry, std::make_shared<CacheInfo>(full.get(), "b")};
    full->removeCache = {queued};
    // Must not be below any entry's index, or the fuzz target reports a file number past
    // lastIndex. The numbers set here are 2 and 1, so 2 is the lowest value that holds.
    full->lastIndex = 2;
    // Both totals follow the lengths set above: 5 for the live entry, as "b" is given no length,
    // and 5 for the queued copy.
    full->cachedSize = 5;
    full->removeCacheSize = 5;
    full->lastRemoveTime = StringToValueHttpTime::FromTicks(638000000200000000);
    Seed("cache_index_fuzz", "entries",
         Serialization::MessagePackSerializer::Serialize(full, resolver));
  }

  Seed("json_fuzz", "index.json", Util::MessagePack::BytesToJson(indexBytes));
  Seed("json_fuzz", "mixed.json",
       Util::MessagePack::BytesToJson(Util::MessagePack::Serialize(std::any{mixed})));
  // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot hold exactly.
  // The raw string leaves the escapes for the JSON reader, where the last two form a surrogate
  // pair for one character.
  Seed("json_fuzz", "numbers.json", R"([0,-1,1.5e10,1e-7,9007199254740993,"\u00e9\ud83d\ude00"])");
}

// The values are matched by position, so a change in the order of GameVersion's fields must be
// followed here.
Core::GameVersion Version() {
  return {"1.0.2", "http://cdn/Game",
          true,    std::vector<std::string>{"1.0.1"},
          false,   std::vector<std::string>{"Level2"}};
}

void RecordSeeds() {
  const std::string version = Util::PlainJson::ToJson(Version());
  Seed("records_fuzz", "GameVersion.json", version);
  Seed("json_fuzz", "GameVersion.json", version);
  Core::AssetBundleMap::MappingTable bundles;
  // The two entries differ on purpose in their last two values: "Hero" holds an image, with an
  // empty string and "false", while "Level2" holds a scene, with its name and "true". Numbers and
  // flags are text in this table.
  bundles["Hero"] = {"characters",
                     std::vector<std::string>{"Assets/Art/Hero.png"},
                     "1.0.0",
                     "2048",
                     "0123456789abcdef0123456789abcdef",
                     "",
                     "false"};
  bundles["Level2"] = {"level2",
                       std::vector<std::string>{"Assets/Scenes/Level2.scene.json"},
                       "1.0.2",
                       "10",
                       "fedcba9876543210fedcba9876543210",
                       "Level2",
                       "true"};
  const std::string map = Util::PlainJson::ToJson(bundles);
  Seed("records_fuzz", "AssetBundleMap.json", map);
  Seed("json_fuzz", "AssetBundleMap.json", map);
  const Core::ResourceMap::MappingTable resources = {{"Title", "images/title"},
                                                     {"Start", "sounds/start"}};
  Seed("records_fuzz", "ResourceMap.json", Util::PlainJson::ToJson(resources));
  // The fuzz target reads each input as both an account and a payment, so each of these texts also
  // serves as a record with the wrong fields for the other type.
  Seed("sdk_result_fuzz", "UserInfo.json", R"({"userId":"u-17","userName":"Ann","token":"t"})");
  Seed("sdk_result_fuzz", "PayResult.json",
       R"({"orderId":"o-1","cpOrderId":"cp-9","extraParam":""})");
}

void ConfigTableSeeds() {
  CorvidExcelDataClass::Sheet1 sheet1;
  auto row = std::make_shared<CorvidExcelDataClass::Sheet1Item>();
  row->id = 1;
  row->name = "sword";
  row->price = {1.5f, 2.0f};
  row->fddfd = 7;
  row->aaasd = 0.25f;
  row->dfdfd = {1, 2, 3};
  row->gggaa = {"a", "bc"};
  sheet1.Dict[1] = row;
  // A copy of the row, not a second pointer to it, so changing the id leaves row 1 alone. In both
  // rows the Dict key equals the id.
  auto second = std::make_shared<CorvidExcelDataClass::Sheet1Item>(*row);
  second->id = 2;
  sheet1.Dict[2] = second;
  Seed("config_table_fuzz", "Sheet1", Core::EncodeConfigTable(sheet1));
  // A table with no rows, so the reader also starts from an empty one.
  Seed("config_table_fuzz", "Sheet2", Core::EncodeConfigTable(CorvidExcelDataClass::Sheet2{}));
  CorvidExcelDataClass::LocalizedStrings strings;
  auto text = std::make_shared<CorvidExcelDataClass::LocalizedStringsItem>();
  text->TextID = "start";
  text->ChineseSimplified = "开始";
  text->English = "Start";
  strings.Dict[1] = text;
  Seed("config_table_fuzz", "LocalizedStrings", Core::EncodeConfigTable(strings));
}

// Builds a parent and child in the running engine and returns them as JSON text indented by two
// spaces. The text must be taken before the reset, which clears the objects so that later seeds
// start without them.
std::string SceneText() {
  alder::SceneObject* root = alder::SceneObject::Create("Root");
  alder::SceneObject* child = alder::SceneObject::Create("Child");
  child->transform()->SetParent(root->transform(), false);
  std::string text = alder::SceneFiles::Write({root}).dump(2);
  alder::fuzz::ResetEngine();
  return text;
}

// One scene text serves three uses: as a scene file, as a template inside the mixed bundle and as
// the scene of a scene bundle.
void BundleAndSceneSeeds(const fs::path& source) {
  const std::string scene = SceneText();
  Seed("scene_fuzz", "written.scene.json", scene);
  const Bytes png = ReadFile(source / "content/images/title.png");
  const Bytes wav = ReadFile(source / "content/sounds/start.wav");
  bf::BundleSpec every;
  // The sprite names "art/title.png", which is packed in the same bundle, so its texture can be
  // found there. Scene assets are left out and get a bundle of their own below, with sceneBundle
  // set.
  every.assets = {
      {"cfg/table.bytes", bf::AssetKind::Bytes, Bytes{0, 1, 2, 0xFA}},
      {"text/hello.txt", bf::AssetKind::Text, ToBytes("hello")},
      {"art/title.png", bf::AssetKind::Texture, png},
      {"art/Title.sprite.json", bf::AssetKind::Sprite,
       ToBytes(R"({"texture":"art/title.png","rect":{"x":0,"y":0,"width":4,"height":4},)"
               R"("pivot":{"x":0.5,"y":0.5},"pixelsPerUnit":100})")},
      {"sound/start.wav", bf::AssetKind::AudioClip, wav},
      {"prefabs/Root.template.json", bf::AssetKind::Template, ToBytes(scene)},
  };
  Seed("bundle_fuzz", "every-kind.bundle", bf::WriteBundle(every));
  // Same assets again with only this setting changed, so a mutated byte can land in asset data
  // instead of in a compressed stream.
  every.deflate = false;
  Seed("bundle_fuzz", "every-kind-stored.bundle", bf::WriteBundle(every));
  bf::BundleSpec scenes;
  scenes.sceneBundle = true;
  scenes.assets = {{"scenes/Written.scene.json", bf::AssetKind::Scene, ToBytes(scene)}};
  Seed("bundle_fuzz", "scenes.bundle", bf::WriteBundle(scenes));
  // The entry "every" lists "scenes", which is itself an entry with an empty list, so the name it
  // refers to exists in the manifest.
  Seed("bundle_fuzz", "manifest.bundle",
       bf::WriteManifestBundle({{"every", alder::Hash128{}, {"scenes"}}, {"scenes", {}, {}}}));
}

void ZipSeeds() {
  // Lies inside the scratch folder, so the input files and archives go away when the process ends.
  const fs::path work = alder::fuzz::Scratch() / "zip-seeds";
  fs::create_directories(work / "Data/Sub");
  alder::fuzz::WriteFile(work / "Data/a.txt", ToBytes("first file"));
  alder::fuzz::WriteFile(work / "Data/Sub/b.txt", ToBytes(std::string(3000, 'b')));
  const std::vector<std::string> paths = {(work / "Data").string()};
  // When Zip reports failure the seed is left out and the run goes on; the same holds for the
  // archive below.
  if (Util::ZipHelper::Zip(paths, (work / "plain.zip").string()))
    Seed("zip_fuzz", "plain.zip", ReadFile(work / "plain.zip"));
  if (Util::ZipHelper::Zip(paths, (work / "aes.zip").string(), "s3cret"))
    Seed("zip_fuzz", "aes.zip", ReadFile(work / "aes.zip"));
  // Names no well-behaved writer makes, so the path checks are reached from the start.
  using test::RawZipEntry;
  // "a/../../b.txt" goes down one folder and up two, ending one above the start. Mode 0120777
  // marks a symbolic link whose content is its target, and "link" comes before "link/c.txt" so
  // that the link can already exist when the file under it is reached.
  const std::string escapes = test::RawZip(
      {RawZipEntry("../up.txt", "x"), RawZipEntry("/abs.txt", "x"),
       RawZipEntry("a/../../b.txt", "x"), RawZipEntry("ok/inner.txt", "fine"),
       RawZipEntry("link", "../../outside", 0120777u), RawZipEntry("link/c.txt", "x")});
  Seed("zip_fuzz", "escapes.zip", escapes);
}

void PrefsSeed() {
  // These are the keys and types prefs_fuzz reads. Its fourth key, "level", is not stored, so
  // HasKey starts on a missing one before the target sets it.
  alder::PlayerPrefs::SetInt("volume", 7);
  alder::PlayerPrefs::SetFloat("sensitivity", 0.5f);
  alder::PlayerPrefs::SetString("player", "Ada");
  alder::PlayerPrefs::Save();
  const std::string path = alder::PlayerPrefs::storePath();
  // Closed before the file is read, since only the main database file is copied and changes still
  // held in a SQLite side file would be lost.
  alder::PlayerPrefs::Close();
  Seed("prefs_fuzz", "prefs.sqlite", ReadFile(path));
}

// A replay with every kind of event, and one of frames only.
void InputReplaySeeds() {
  using alder::InputEvent;
  using alder::InputEventKind;
  alder::InputRecording recording;
  // Appends an event but no frame. Events belong to the frame pushed after them, whose second
  // number must equal how many were added since the previous frame.
  auto add = [&](InputEventKind kind, int code, float x, float y, std::int64_t finger = 0) {
    InputEvent event;
    event.kind = kind;
    event.code = code;
    event.x = x;
    event.y = y;
    event.finger = finger;
    recording.events.push_back(event);
  };
  add(InputEventKind::KeyDown, static_cast<int>(alder::KeyCode::RightArrow), 0, 0);
  add(InputEventKind::MouseMove, 0, 100, 50);
  add(InputEventKind::MouseDown, 0, 0, 0);
  // Counts KeyDown, MouseMove and MouseDown. The next frame takes TouchBegan, Wheel and Text, the
  // third takes the seven events after those, and the last has none.
  recording.frames.push_back({0.016f, 3});
  add(InputEventKind::TouchBegan, 0, 10, 20, 7);
  add(InputEventKind::Wheel, 0, 0, 1);
  // Filled in by hand because add does not set text. The length counts bytes, not characters: "ab"
  // and a two-byte UTF-8 letter make 4.
  InputEvent text;
  text.kind = InputEventKind::Text;
  text.textLength = 4;
  std::memcpy(text.text, "ab\xC3\xA9", 4);
  recording.events.push_back(text);
  recording.frames.push_back({0.02f, 3});
  add(InputEventKind::TouchMoved, 0, 15, 25, 7);
  add(InputEventKind::TouchEnded, 0, 15, 25, 7);
  add(InputEventKind::KeyUp, static_cast<int>(alder::KeyCode::RightArrow), 0, 0);
  add(InputEventKind::FocusLost, 0, 0, 0);
  // Finger 8 has no TouchBegan in this recording, so the player also meets the end of a touch it
  // never saw start.
  add(InputEventKind::TouchCanceled, 0, 0, 0, 8);
  add(InputEventKind::FocusGained, 0, 0, 0);
  add(InputEventKind::MouseUp, 0, 0, 0);
  recording.frames.push_back({0.5f, 7});
  recording.frames.push_back({0.0f, 0});
  Seed("input_replay_fuzz", "session.replay", recording.ToBytes());
  alder::InputRecording quiet;
  quiet.frames.assign(5, {0.016f, 0});
  Seed("input_replay_fuzz", "quiet.replay", quiet.ToBytes());
}

// Datagrams of one KCP connection as the fuzz target reads them (2-byte length, envelope with
// cookie 1, body): a short and a fragmented reliable message made by the KCP core, then an
// unreliable one. And framed TCP streams: one frame, several in a row, one at the size limit.
void NetSeeds() {
  using alder::net::KcpChannel;
  Bytes datagrams;
  // The length covers envelope and body but not its own two bytes, and goes low byte first, as
  // kcp_fuzz reads it. A total of 300 is written as 0x2C, 0x01. Two bytes allow at most 65535.
  auto frame = [&](KcpChannel channel, std::span<const std::uint8_t> body) {
    const std::size_t length = alder::net::detail::kEnvelopeSize + body.size();
    datagrams.push_back(static_cast<std::uint8_t>(length & 0xFF));
    datagrams.push_back(static_cast<std::uint8_t>(length >> 8));
    // Kept as an offset, because the resize may move the buffer; the pointer for WriteEnvelope is
    // taken only afterwards.
    const std::size_t at = datagrams.size();
    datagrams.resize(at + alder::net::detail::kEnvelopeSize);
    alder::net::detail::WriteEnvelope(datagrams.data() + at, channel, 1);
    datagrams.insert(datagrams.end(), body.begin(), body.end());
  };
  // Each segment the core sends out goes straight through frame into datagrams, so the seed holds
  // them in sending order.
  alder::net::Kcp kcp(
      1, [&](std::span<const std::uint8_t> segment) { frame(KcpChannel::Reliable, segment); });
  Bytes message{2, 'h', 'i'};
  kcp.Send(message);
  Bytes large(3000, 'x');
  large[0] = 2;
  kcp.Send(large);
  // In KCP, Send only queues a message; segments reach the callback from Update and Flush, so both
  // must run before the seed is written.
  kcp.Update(1000);
  kcp.Flush();
  const Bytes unreliable{2, 'u'};
  frame(KcpChannel::Unreliable, unreliable);
  Seed("kcp_fuzz", "messages.bin", datagrams);

  // Writes the size as four bytes, high byte first, then that many filler bytes; the size leaves
  // out the prefix. For 300 the prefix is 00 00 01 2C.
  auto tcpFrame = [](Bytes& out, std::size_t size) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      out.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    out.insert(out.end(), size, static_cast<std::uint8_t>('m'));
  };
  Bytes one;
  tcpFrame(one, 5);
  Seed("tcp_frame_fuzz", "one.bin", one);
  Bytes several;
  // Size 0 gives a prefix with no body, directly followed by the next frame.
  for (std::size_t size : {0u, 1u, 64u, 300u}) tcpFrame(several, size);
  Seed("tcp_frame_fuzz", "several.bin", several);
  Bytes limit;
  tcpFrame(limit, 16384);
  Seed("tcp_frame_fuzz", "limit.bin", limit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz-seeds <out folder> <source root>\n");
    return 2;
  }
  // Comes before the seed functions because it marks the main thread and points the persistent
  // folder into the scratch folder, so PrefsSeed does not write to a real preference file.
  alder::fuzz::Start();
  gOut = argv[1];
  GZipSeeds();
  MessagePackAndJsonSeeds();
  RecordSeeds();
  ConfigTableSeeds();
  BundleAndSceneSeeds(argv[2]);
  ZipSeeds();
  PrefsSeed();
  InputReplaySeeds();
  NetSeeds();
  return 0;
}
