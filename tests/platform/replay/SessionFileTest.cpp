// The recording format: what goes in comes back bit for bit, and every way a file can be cut,
// damaged or foreign is refused with a line that says which.
#include "platform/replay/SessionFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

namespace {

using dl::InputEvent;
using dl::Session;
using dl::SessionAction;
using dl::SessionFrame;
using T = InputEvent::Type;

// The fields not passed here keep what the InputEvent constructor gives them; callers set pos,
// value and the rest on the returned copy.
InputEvent Ev(T type, int code = 0, bool down = false) {
  return InputEvent(type, code, down);
}

// One event of every kind, with the fields each keeps set to awkward values.
std::vector<InputEvent> EveryKindOfEvent() {
  // Both the encoder's input and the expected values of the round trip come from this list, so an
  // event added here is checked without touching the tests.
  std::vector<InputEvent> out;
  out.push_back(Ev(T::Key, static_cast<int>(dl::Key::W), true));
  InputEvent mouse = Ev(T::Mouse, static_cast<int>(dl::MouseButton::Right), false);
  // Negative zero equals zero under ==, so a lost sign shows only in a comparison of the bits.
  mouse.pos = {1279.75f, -0.0f};
  out.push_back(mouse);
  InputEvent move = Ev(T::Move);
  move.pos = {640.5f, 360.25f};
  move.delta = {-3.0e-7f, 1234.5f};
  out.push_back(move);
  InputEvent wheel = Ev(T::Wheel);
  wheel.value = -2.5f;
  out.push_back(wheel);
  out.push_back(Ev(T::Pad, static_cast<int>(dl::PadButton::Start), true));
  InputEvent axis = Ev(T::Axis, static_cast<int>(dl::PadAxis::TriggerRight));
  axis.value = 0.999f;
  out.push_back(axis);
  InputEvent touch = Ev(T::Touch);
  // The smallest int64 has no positive counterpart, so an encoding that simply negates negative
  // numbers would overflow on it.
  touch.finger = std::numeric_limits<int64_t>::min();
  touch.phase = dl::TouchPhase::Cancelled;
  touch.pos = {10.0f, 20.0f};
  out.push_back(touch);
  InputEvent text = Ev(T::Text);
  // The length is given because a string built from the bare literal would stop at the zero byte;
  // the six bytes taken here end with that zero.
  text.text = std::string("Zo\xC3\xAB \0x", 6);
  out.push_back(text);
  out.push_back(Ev(T::Erase));
  out.push_back(Ev(T::Press, 1, true));
  return out;
}

// Compares the stored bytes, since == would take -0.0f for 0.0f and would refuse a NaN that came
// back unchanged.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

Session Sample() {
  Session s;
  s.start.programVersion = "1.2.3";
  s.start.contentVersion = "00ff00ff00ff00ff";
  // The empty last argument must survive as an argument of its own, so the list has to come back
  // with four entries.
  s.start.args = {"--autoplay", "--seed", "7", ""};
  s.start.scriptName = "a.txt";
  s.start.script = "1 fire\n";
  s.start.prefsFile = std::string("{}");
  // An absent file is not the same as an empty one: the round trip expects no value here, while
  // prefsFile comes back holding its two characters.
  s.start.settingsFile = std::nullopt;
  dl::SessionEncoder enc;
  std::string frames;
  // A windowed run's uneven steps, a run of quiet fixed steps, then a busy frame.
  for (float dt : {0.016f, 0.0171f, 0.1f}) enc.AddFrame({dt, {}, {}});
  // Equal steps with no input, after three that all differ, so both repeated and changing steps go
  // through the encoder.
  for (int i = 0; i < 5; ++i) enc.AddFrame({1.0f / 60.0f, {}, {}});
  SessionFrame busy{1.0f / 60.0f, {}, EveryKindOfEvent()};
  busy.actions = {{SessionAction::Type::ScreenSize, {1920.0f, 1080.0f}},
                  {SessionAction::Type::FocusLost},
                  {SessionAction::Type::AdClose},
                  {SessionAction::Type::FocusGained},
                  {SessionAction::Type::Quit}};
  enc.AddFrame(busy);
  // TakeFrames returns a whole chunk, while frameOps wants only its payload: the cut drops 5 bytes
  // in front and 4 behind, so a 100-byte chunk leaves 91.
  std::string chunk = enc.TakeFrames();
  // Parse the chunk's payload back out: the frames travel as encoded ops.
  s.frameOps = chunk.substr(5, chunk.size() - 9);
  s.downloads.push_back({dl::RecordedDownload::Kind::Text, 0, 1, {true, 200, ""}, "{\"a\":1}"});
  // A failed download with a body that ends in a zero byte. Its frame, 61, lies past the nine
  // frames of the session, and the parser accepts that.
  s.downloads.push_back(
      {dl::RecordedDownload::Kind::Bytes, 0, 61, {false, 0, "timed out"}, std::string("\x89PNG\0", 5)});
  // Three uneven steps, five fixed ones and the busy frame make 9. The parser refuses a file whose
  // end counts otherwise, so this changes with the frames above.
  s.end.frames = 9;
  s.end.trace = {dl::TraceLineHash("scene Loading", 0), dl::TraceLineHash("Game Start", 2)};
  s.end.prefsFile = std::string("{\"GameData\":\"...\"}");
  return s;
}

// Expects the parser to refuse the bytes and returns its message. An accepted file fails the test
// here, yet the caller still goes on.
std::string Fail(const std::string& bytes) {
  Session out;
  std::string error;
  EXPECT_FALSE(dl::ParseSession(bytes, out, &error)) << "accepted";
  return error;
}

TEST(SessionFileTest, EverythingRecordedComesBackBitForBit) {
  const Session in = Sample();
  Session out;
  std::string error;
  ASSERT_TRUE(dl::ParseSession(dl::EncodeSession(in), out, &error)) << error;
  EXPECT_EQ(out.start.programVersion, in.start.programVersion);
  EXPECT_EQ(out.start.contentVersion, in.start.contentVersion);
  EXPECT_EQ(out.start.args, in.start.args);
  EXPECT_EQ(out.start.script, in.start.script);
  EXPECT_EQ(out.start.prefsFile, in.start.prefsFile);
  EXPECT_FALSE(out.start.settingsFile.has_value());
  EXPECT_EQ(out.end.trace, in.end.trace);
  EXPECT_EQ(out.end.prefsFile, in.end.prefsFile);
  ASSERT_EQ(out.downloads.size(), 2u);
  EXPECT_EQ(out.downloads[1].body, in.downloads[1].body);
  EXPECT_EQ(out.downloads[1].status.error, "timed out");
  EXPECT_EQ(out.downloads[1].frame, 61);

  // The loop below collects the steps of empty frames and stops at the first one with input or
  // actions, leaving that busy frame in f for the checks that follow.
  dl::FrameCursor cursor(out.frameOps);
  SessionFrame f;
  std::vector<float> steps;
  while (cursor.Next(f) && f.empty()) steps.push_back(f.dt);
  // Three uneven and five fixed steps; index 1 is the second uneven one and index 7 the last fixed
  // one.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_TRUE(SameBits(steps[1], 0.0171f));
  EXPECT_TRUE(SameBits(steps[7], 1.0f / 60.0f));
  ASSERT_EQ(f.actions.size(), 5u);
  EXPECT_EQ(f.actions[0].size, glm::vec2(1920.0f, 1080.0f));
  EXPECT_EQ(f.actions[3].type, SessionAction::Type::FocusGained);
  const std::vector<InputEvent> want = EveryKindOfEvent();
  ASSERT_EQ(f.events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.events[i].type, want[i].type);
    EXPECT_EQ(f.events[i].code, want[i].code);
    EXPECT_EQ(f.events[i].down, want[i].down);
    EXPECT_TRUE(SameBits(f.events[i].pos.x, want[i].pos.x) && SameBits(f.events[i].pos.y, want[i].pos.y));
    EXPECT_TRUE(SameBits(f.events[i].delta.x, want[i].delta.x));
    EXPECT_TRUE(SameBits(f.events[i].value, want[i].value));
    EXPECT_EQ(f.events[i].finger, want[i].finger);
    EXPECT_EQ(f.events[i].phase, want[i].phase);
    EXPECT_EQ(f.events[i].text, want[i].text);
  }
  // The busy frame was the last, so the cursor must report the end and not produce another frame.
  EXPECT_FALSE(cursor.Next(f));
}

TEST(SessionFileTest, EveryCutOfAFileIsRefused) {
  const std::string whole = dl::EncodeSession(Sample());
  // Takes each proper prefix, from no bytes to all but the last. The shortest cuts may read as a
  // foreign file; the others must be called truncated, which rfind at position 0 tests as a
  // prefix.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::string error = Fail(whole.substr(0, n));
    EXPECT_TRUE(error.rfind("truncated", 0) == 0 || error == "not a recorded session") << n << ": " << error;
  }
}

TEST(SessionFileTest, DamagedAndForeignFilesAreRefusedSayingWhy) {
  const Session sample = Sample();
  const std::string whole = dl::EncodeSession(sample);
  // Changes a copy and encodes it afresh, so the checksums match and the refusal comes from the
  // content.
  auto with = [&](const std::function<void(Session&)>& change) {
    Session s = sample;
    change(s);
    return dl::EncodeSession(s);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  std::string flipped = whole;
  flipped[whole.size() / 2] ^= 0x10;
  std::string format2 = whole;
  // Byte 8 holds the format number, as the expected message about format 2 shows.
  format2[8] = 2;
  // One frame as given, in a chunk whose checksum is right, between a good start and end.
  auto oneFrame = [&](const SessionFrame& f) {
    dl::SessionEncoder e;
    std::string out = e.Start(sample.start);
    e.AddFrame(f);
    out += e.TakeFrames();
    dl::SessionEnd end;
    // The count has to match the single frame, or the file could be refused for its count and not
    // for the frame under test.
    end.frames = 1;
    return out + e.End(end);
  };
  dl::SessionEncoder enc;
  enc.AddFrame({0.01f, {}, {Ev(T::Key, static_cast<int>(dl::Key::Count), true)}});
  // This chunk is put right after the file's first 12 bytes, where the start belongs. The expected
  // message is about the order, so that is refused before the bad key inside is.
  const std::string badKey = enc.TakeFrames();
  const std::vector<Case> cases = {
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a recorded session"},
      {"empty", "", "not a recorded session"},
      {"a flipped bit", flipped, "checksum does not match"},
      {"a later format", format2, "format 2, this program reads format 1"},
      {"bytes after the end", whole + "x", "data after the session's end"},
      {"frames without a start", whole.substr(0, 12) + badKey, "does not start with the session's start"},
      {"a key that does not exist",
       oneFrame({0.01f, {}, {Ev(T::Key, static_cast<int>(dl::Key::Count), true)}}), "input event is damaged"},
      {"a touch in no phase", oneFrame({0.01f, {}, {[] {
                                          InputEvent t = Ev(T::Touch);
                                          t.phase = static_cast<dl::TouchPhase>(7);
                                          return t;
                                        }()}}),
       "input event is damaged"},
      {"a step of a minute", oneFrame({60.0f, {}, {}}), "time step is out of range"},
      {"an end that miscounts its frames", with([](Session& s) { s.end.frames = 10; }),
       "holds 9 frames where its end counts 10"},
      {"a screen of no size", oneFrame({0.01f, {{SessionAction::Type::ScreenSize, {0.0f, 720.0f}}}, {}}),
       "window action is damaged"},
  };
  // The message after << is built only when the check fails, so Fail normally runs once for each
  // case.
  for (const Case& c : cases)
    EXPECT_NE(Fail(c.bytes).find(c.says), std::string::npos) << c.name << ": " << Fail(c.bytes);
}

TEST(SessionFileTest, TraceDigestsTellLinesAndTheirFramesApart) {
  // The zip CRC-32 of the line and its frame (zigzag LEB128), as every recorded file holds them.
  EXPECT_EQ(dl::TraceLineHash("scene MainMenu", 10), 0x3523f175u);
  // Zigzag turns -300000 into 599999, which fills three LEB128 bytes (BF CF 24), while 10 above
  // becomes 20 and fits in one. The pair covers a negative frame and a number of several bytes.
  EXPECT_EQ(dl::TraceLineHash("count Enemy: 1", -300000), 0x90d5038fu);
  EXPECT_EQ(dl::TraceLineHash("scene MainMenu", 10), dl::TraceLineHash("scene MainMenu", 10));
  EXPECT_NE(dl::TraceLineHash("scene MainMenu", 10), dl::TraceLineHash("scene MainMenu", 11));
  EXPECT_NE(dl::TraceLineHash("count Enemy: 1", 10), dl::TraceLineHash("count Enemy: 2", 10));
}

TEST(SessionFileTest, ChunksAreCheckedByTheZipCrc32) {
  // The published check value of CRC-32 for these nine digits.
  EXPECT_EQ(dl::SessionChecksum("123456789"), 0xCBF43926u);
  std::string bytes;
  // Multiplying by an odd number runs through all 256 byte values before repeating: 11, 48, 85 and
  // so on. The length, 1003, is no multiple of 4 or 8, so code working in larger blocks has a tail
  // to handle.
  for (int i = 0; i < 1003; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  EXPECT_EQ(dl::SessionChecksum(bytes), 0x70cf4318u);
  EXPECT_EQ(dl::SessionChecksum(""), 0u);
}

// The frames of the sessions kept with the tests, encoded again as the recorder chunks them
// (600 frames a chunk), give the bytes they were recorded as.
TEST(SessionFileTest, TheKeptSessionsFramesEncodeToTheirOwnBytes) {
  const std::filesystem::path dir =
      std::filesystem::path(DEADLINE_SOURCE_DIR) / "tests/platform/app/sessions";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".dlrec") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    Session recorded;
    std::string error;
    ASSERT_TRUE(dl::ReadSessionFile(entry.path(), recorded, &error)) << error;
    dl::SessionEncoder enc;
    dl::FrameCursor cursor(recorded.frameOps);
    SessionFrame frame;
    std::string ops, chunk;
    uint64_t count = 0;
    auto take = [&] {
      enc.TakeFrames(chunk);
      // Nothing is left to take when the count is an exact multiple of 600, as the loop has just
      // emptied the encoder. Without the check, substr(5) on an empty string would throw.
      if (!chunk.empty()) ops += chunk.substr(5, chunk.size() - 9);
    };
    while (cursor.Next(frame)) {
      enc.AddFrame(frame);
      // With 1300 frames this takes chunks after 600 and 1200, and the call after the loop takes
      // the last 100.
      if (++count % 600 == 0) take();
    }
    take();
    EXPECT_EQ(count, recorded.end.frames);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary
    // contents.
    EXPECT_TRUE(ops == recorded.frameOps) << ops.size() << " bytes against " << recorded.frameOps.size();
  }
  // Keeps the test from passing when the directory holds no recordings and the loop checks
  // nothing.
  EXPECT_GE(files, 4);
}

}  // namespace
