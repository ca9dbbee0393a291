/*
 * Writes and reads recorded sessions as a header followed by chunks, each made of a tag, a length,
 * a payload and the payload's CRC-32. SessionEncoder gathers frames in a buffer as small ops,
 * folding quiet frames into runs, and TakeFrames hands them out as a chunk between Start and End.
 * ParseSession goes the other way: it checks a chunk's bounds and checksum, decodes it, then walks
 * the joined frames with a FrameCursor to compare their number with the end's. The Put and Read
 * functions mirror one another field by field, so a change to one side needs the other.
 */
#include "platform/replay/SessionFile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

namespace dl {
namespace {

constexpr char kMagic[8] = {'D', 'L', 'S', 'E', 'S', 'S', 'N', 0x1A};
// ParseSession accepts this number alone, so a change to the byte layout needs a new one, or older
// files would be decoded by the wrong rules.
constexpr uint32_t kFormat = 1;
enum Tag : uint8_t { kStart = 'S', kFrames = 'F', kDownload = 'D', kEnd = 'E' };
// Frame ops.
enum Op : uint8_t { kRun = 1, kStep = 2, kFrame = 3 };
// Frame items: input events are 0..9 (InputEvent::Type), actions 32 + their type.
constexpr uint8_t kActionBase = 32;

// CRC-32 (the zip and PNG one), eight bytes a step: a table per byte position. `c` is the
// running register (start with 0xFFFFFFFF; the digest is it inverted), so a digest can be
// taken over pieces.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;
// Built on the first call and kept. t[0] is the usual byte table; t[k][i] is the effect of byte i
// once k more zero bytes have followed it, which lets eight bytes be looked up independently and
// combined by xor.
const CrcTables& Crc32Tables() {
  static const CrcTables tables = [] {
    CrcTables t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
      for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  return tables;
}

uint32_t Crc32Continue(uint32_t c, std::string_view data) {
  const CrcTables& t = Crc32Tables();
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t n = data.size();
  // Assembled by shifts, so the result depends neither on the machine's byte order nor on the
  // alignment of the data.
  auto le32 = [](const unsigned char* b) {
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  };
  for (; n >= 8; p += 8, n -= 8) {
    // The register is 32 bits wide, so it mixes into the first four bytes alone. The first byte
    // has seven more behind it in this step and so uses t[7]; the eighth has none and uses t[0].
    const uint32_t lo = c ^ le32(p), hi = le32(p + 4);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  // The up to seven bytes left over go one at a time, with the same result as if the whole text
  // had been done this way.
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

uint32_t Crc32(std::string_view data) {
  return Crc32Continue(0xFFFFFFFFu, data) ^ 0xFFFFFFFFu;
}

// --- Writing ------------------------------------------------------------------------------------

void PutU8(std::string& out, uint8_t v) {
  out.push_back(static_cast<char>(v));
}
// Each number goes in with one append: a frame's record is a few of them, every frame.
void PutU32(std::string& out, uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
  out.append(b, 4);
}
// The LEB128 bytes of v into b (10 at most); how many.
size_t VarBytes(uint64_t v, char* b) {
  // Seven bits go into a byte, lowest first, and the top bit says that more follow: 300 becomes AC
  // 02. A 64-bit value needs at most ten bytes, which is the size callers must provide.
  size_t n = 0;
  while (v >= 0x80) {
    b[n++] = static_cast<char>(v | 0x80);
    v >>= 7;
  }
  b[n++] = static_cast<char>(v);
  return n;
}
void PutVar(std::string& out, uint64_t v) {
  char b[10];
  out.append(b, VarBytes(v, b));
}
void PutSigned(std::string& out, int64_t v) {
  // Zigzag: the sign moves to the lowest bit, so small negative numbers stay short. 0, -1, 1, -2
  // become 0, 1, 2, 3, where a plain cast of -1 would take ten bytes.
  PutVar(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}
void PutF32(std::string& out, float v) {
  uint32_t bits;
  // The bits are copied as they are, so a time step or position comes back exactly as recorded,
  // with no rounding through text.
  std::memcpy(&bits, &v, 4);
  PutU32(out, bits);
}
void PutVec(std::string& out, glm::vec2 v) {
  PutF32(out, v.x);
  PutF32(out, v.y);
}
void PutText(std::string& out, std::string_view s) {
  PutVar(out, s.size());
  out.append(s);
}
void PutFile(std::string& out, const std::optional<std::string>& f) {
  // The leading byte keeps an absent file apart from an empty one, which is stored as 1 followed
  // by length 0.
  PutU8(out, f ? 1 : 0);
  if (f) PutText(out, *f);
}

// Adds nine bytes around the payload: tag (1), length (4) and checksum (4). The checksum covers
// the payload but not the tag or length. TakeFrames builds the same layout in place.
std::string Chunk(Tag tag, const std::string& payload) {
  std::string out;
  PutU8(out, tag);
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out += payload;
  PutU32(out, Crc32(payload));
  return out;
}

void PutEvent(std::string& out, const InputEvent& e) {
  using T = InputEvent::Type;
  // Event types must stay below kActionBase, because the first byte of an item is what tells
  // FrameCursor whether an event or an action follows.
  PutU8(out, static_cast<uint8_t>(e.type));
  switch (e.type) {
    case T::Key:
    case T::Pad:
    case T::Press:
      PutVar(out, static_cast<uint64_t>(e.code));
      PutU8(out, e.down);
      break;
    case T::Mouse:
      PutVar(out, static_cast<uint64_t>(e.code));
      PutU8(out, e.down);
      PutVec(out, e.pos);
      break;
    case T::Move:
      PutVec(out, e.pos);
      PutVec(out, e.delta);
      break;
    case T::Wheel:
      PutF32(out, e.value);
      break;
    case T::Axis:
      PutVar(out, static_cast<uint64_t>(e.code));
      PutF32(out, e.value);
      break;
    case T::Touch:
      PutSigned(out, e.finger);
      PutU8(out, static_cast<uint8_t>(e.phase));
      PutVec(out, e.pos);
      break;
    case T::Text:
      // Cut to the limit that ReadEvent enforces; one longer text would otherwise make
      // ParseSession refuse the whole file.
      PutText(out, e.text.substr(0, SessionLimits::kMaxText));
      break;
    case T::Erase:
      break;
  }
}

// --- Reading ------------------------------------------------------------------------------------

struct Reader {
  std::string_view s;
  size_t pos = 0;
  // Once a read fails this stays false and later reads return zero or empty values, so callers can
  // read a group of fields and test it once. They must test it before using the values.
  bool ok = true;

  bool Has(size_t n) {
    // Compares with the bytes left instead of adding n to pos, which could wrap for a huge n. pos
    // stays within s, so the subtraction cannot go below zero.
    ok = ok && s.size() - pos >= n;
    return ok;
  }
  uint8_t U8() { return Has(1) ? static_cast<uint8_t>(s[pos++]) : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(U8()) << (8 * i);
    return v;
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8();
      if (!ok) return 0;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    // Ten bytes have passed and the last still announces another: no 64-bit number is that long.
    ok = false;
    return 0;
  }
  int64_t Signed() {
    const uint64_t z = Var();
    // Undoes PutSigned: the second term is all ones for an odd z and zero for an even one, so 3
    // gives 1 with its bits flipped, which is -2.
    return static_cast<int64_t>((z >> 1) ^ (~(z & 1) + 1));
  }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    // Infinity and NaN are refused here because NaN would slip through later range checks: both dt
    // < 0 and dt > 1 are false for it.
    ok = ok && std::isfinite(v);
    return ok ? v : 0.0f;
  }
  glm::vec2 Vec() {
    const float x = F32();
    return {x, F32()};
  }
  std::string Text(size_t max) {
    const uint64_t n = Var();
    // The caller's limit is tested before the length is narrowed to size_t, and the bytes must be
    // present before a string is made, so a damaged length cannot cause a large allocation.
    if (!ok || n > max || !Has(static_cast<size_t>(n))) {
      ok = false;
      return {};
    }
    std::string out(s.substr(pos, static_cast<size_t>(n)));
    pos += static_cast<size_t>(n);
    return out;
  }
  std::optional<std::string> File() {
    const uint8_t present = U8();
    if (present > 1) ok = false;
    if (present != 1) return std::nullopt;
    return Text(SessionLimits::kMaxStoredFile);
  }
  // Accepts 0 up to count - 1. A negative code was written as a huge varint, so it fails the same
  // test.
  int Code(size_t count) {
    const uint64_t c = Var();
    ok = ok && c < count;
    return ok ? static_cast<int>(c) : 0;
  }
  bool Bool() {
    const uint8_t b = U8();
    ok = ok && b <= 1;
    return b == 1;
  }
  bool done() const { return pos == s.size(); }
};

bool ReadEvent(Reader& r, uint8_t type, InputEvent& e) {
  using T = InputEvent::Type;
  // Checked before the cast, so the switch sees declared types. A type added after Press is
  // refused until this bound moves too.
  if (type > static_cast<uint8_t>(T::Press)) return false;
  e = InputEvent(static_cast<T>(type));
  switch (e.type) {
    case T::Key:
      e.code = r.Code(CountOf<Key>());
      e.down = r.Bool();
      break;
    case T::Pad:
      e.code = r.Code(CountOf<PadButton>());
      e.down = r.Bool();
      break;
    case T::Press:
      e.code = r.Code(kScriptPressChannels);
      e.down = r.Bool();
      break;
    case T::Mouse:
      e.code = r.Code(CountOf<MouseButton>());
      e.down = r.Bool();
      e.pos = r.Vec();
      break;
    case T::Move:
      e.pos = r.Vec();
      e.delta = r.Vec();
      break;
    case T::Wheel:
      e.value = r.F32();
      break;
    case T::Axis:
      e.code = r.Code(CountOf<PadAxis>());
      e.value = r.F32();
      break;
    case T::Touch: {
      e.finger = r.Signed();
      const uint8_t phase = r.U8();
      // An out-of-range phase is still cast on the next line, but ok is then false and the caller
      // drops the event.
      r.ok = r.ok && phase <= static_cast<uint8_t>(TouchPhase::Cancelled);
      e.phase = static_cast<TouchPhase>(phase);
      e.pos = r.Vec();
      break;
    }
    case T::Text:
      e.text = r.Text(SessionLimits::kMaxText);
      break;
    case T::Erase:
      break;
  }
  return r.ok;
}

bool ReadAction(Reader& r, uint8_t type, SessionAction& a) {
  using A = SessionAction::Type;
  // The caller has already taken kActionBase off, so this compares plain action types.
  if (type < static_cast<uint8_t>(A::Quit) || type > static_cast<uint8_t>(A::ScreenSize)) return false;
  a.type = static_cast<A>(type);
  if (a.type == A::ScreenSize) {
    a.size = r.Vec();
    r.ok = r.ok && a.size.x >= 1.0f && a.size.y >= 1.0f && a.size.x <= 65536.0f && a.size.y <= 65536.0f;
  }
  return r.ok;
}

bool ReadStart(Reader& r, SessionStart& s) {
  s.programVersion = r.Text(SessionLimits::kMaxText);
  s.contentVersion = r.Text(SessionLimits::kMaxText);
  const uint64_t args = r.Var();
  // The count is checked before the loop, which also stops at the first argument that fails to
  // decode.
  if (!r.ok || args > SessionLimits::kMaxArgs) return false;
  for (uint64_t i = 0; i < args && r.ok; ++i) s.args.push_back(r.Text(SessionLimits::kMaxText));
  s.scriptName = r.Text(SessionLimits::kMaxText);
  s.script = r.Text(SessionLimits::kMaxStoredFile);
  s.prefsFile = r.File();
  s.settingsFile = r.File();
  // Bytes left over after the last field count as damage too, as they do for downloads and the
  // end.
  return r.ok && r.done();
}

bool ReadDownload(Reader& r, RecordedDownload& d) {
  const uint8_t kind = r.U8();
  if (kind > 1) return false;
  d.kind = static_cast<RecordedDownload::Kind>(kind);
  const uint64_t ordinal = r.Var();
  d.frame = r.Signed();
  d.status.ok = r.Bool();
  d.status.httpCode = static_cast<long>(r.Signed());
  d.status.error = r.Text(SessionLimits::kMaxText);
  d.body = r.Text(SessionLimits::kMaxDownload);
  // The ordinal is tested while still 64 bits wide: 4294967296 would narrow to 0 and pass for the
  // first download.
  r.ok = r.ok && ordinal < SessionLimits::kMaxDownloads && d.frame >= 0;
  d.ordinal = static_cast<uint32_t>(ordinal);
  return r.ok && r.done();
}

bool ReadEnd(Reader& r, SessionEnd& e) {
  e.frames = r.Var();
  const uint64_t lines = r.Var();
  // Hashes take four bytes apiece, so the count can be held against the bytes left before reserve
  // sets memory aside for it. The limit comes first and keeps the product small.
  if (!r.ok || lines > SessionLimits::kMaxTraceLines || !r.Has(static_cast<size_t>(lines) * 4)) return false;
  e.trace.reserve(static_cast<size_t>(lines));
  for (uint64_t i = 0; i < lines; ++i) e.trace.push_back(r.U32());
  e.prefsFile = r.File();
  e.settingsFile = r.File();
  return r.ok && r.done();
}

}  // namespace

uint32_t SessionChecksum(std::string_view payload) {
  return Crc32(payload);
}

uint32_t TraceLineHash(std::string_view line, int64_t frame) {
  // The digest of the line followed by its frame as a signed varint, taken in two pieces.
  char key[10];
  // The same zigzag varint that PutSigned writes: frame 1 adds the single byte 2 after the line's
  // text.
  const size_t n = VarBytes((static_cast<uint64_t>(frame) << 1) ^ static_cast<uint64_t>(frame >> 63), key);
  return Crc32Continue(Crc32Continue(0xFFFFFFFFu, line), std::string_view(key, n)) ^ 0xFFFFFFFFu;
}

// --- SessionEncoder -----------------------------------------------------------------------------

std::string SessionEncoder::Start(const SessionStart& s) {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, kFormat);
  std::string p;
  PutText(p, s.programVersion);
  PutText(p, s.contentVersion);
  PutVar(p, s.args.size());
  for (const std::string& a : s.args) PutText(p, a);
  PutText(p, s.scriptName);
  PutText(p, s.script);
  PutFile(p, s.prefsFile);
  PutFile(p, s.settingsFile);
  return out + Chunk(kStart, p);
}

// Writes out the quiet frames counted so far. It must run before another op is added and before a
// chunk is closed, or those frames would move behind later ones or be lost.
void SessionEncoder::FlushRun() {
  if (run_ == 0) return;
  if (ops_.empty()) ops_.assign(kChunkHead, '\0');
  PutU8(ops_, kRun);
  PutVar(ops_, run_);
  run_ = 0;
}

// Adds one frame as compactly as it can. At the start of a chunk, four frames of equal dt, the
// last with one key press, become a kStep, a kRun of 3 and a kFrame with one item.
void SessionEncoder::AddFrame(float dt, std::span<const SessionAction> actions,
                              std::span<const InputEvent> events) {
  // Leaves room in front for the chunk's tag and length, which TakeFrames fills in once the size
  // is known.
  if (ops_.empty()) ops_.assign(kChunkHead, '\0');
  ++frames_;
  // The waiting run belongs to the old step, so it is flushed before the new one is written. The
  // comparison is exact: even a tiny change in dt is recorded.
  if (dt != dt_) {
    FlushRun();
    PutU8(ops_, kStep);
    PutF32(ops_, dt);
    dt_ = dt;
  }
  if (actions.empty() && events.empty()) {
    ++run_;
    return;
  }
  FlushRun();
  PutU8(ops_, kFrame);
  PutVar(ops_, actions.size() + events.size());
  // Actions go before events, and the reader sorts them into two lists, so the order within a kind
  // is kept but not the order between the two.
  for (const SessionAction& a : actions) {
    PutU8(ops_, static_cast<uint8_t>(kActionBase + static_cast<uint8_t>(a.type)));
    if (a.type == SessionAction::Type::ScreenSize) PutVec(ops_, a.size);
  }
  for (const InputEvent& e : events) PutEvent(ops_, e);
}

// Closes the current chunk, leaving `chunk` empty if no frames came since the last call. Frames
// still counted in run_ are flushed first so that they belong to this chunk.
void SessionEncoder::TakeFrames(std::string& chunk) {
  FlushRun();
  chunk.clear();
  if (ops_.size() > kChunkHead) {
    // The frames were written after room for the chunk's tag and length: the chunk is made in
    // place and handed over whole, and the buffer it came in takes the next frames.
    const std::string_view payload = std::string_view(ops_).substr(kChunkHead);
    // Length and checksum are worked out before PutU32 appends, since growing ops_ may move its
    // bytes and leave payload pointing at freed memory.
    const uint32_t length = static_cast<uint32_t>(payload.size());
    const uint32_t crc = Crc32(payload);
    ops_[0] = static_cast<char>(kFrames);
    for (size_t i = 0; i < 4; ++i) ops_[1 + i] = static_cast<char>(length >> (8 * i));
    PutU32(ops_, crc);
    chunk.swap(ops_);
  }
  ops_.clear();
  // The next chunk starts with its own step, so that each chunk decodes alone.
  dt_ = -1.0f;
}

std::string SessionEncoder::TakeFrames() {
  std::string chunk;
  TakeFrames(chunk);
  return chunk;
}

std::string SessionEncoder::Download(const RecordedDownload& d) {
  std::string p;
  PutU8(p, static_cast<uint8_t>(d.kind));
  PutVar(p, d.ordinal);
  PutSigned(p, d.frame);
  PutU8(p, d.status.ok);
  PutSigned(p, d.status.httpCode);
  PutText(p, std::string_view(d.status.error).substr(0, SessionLimits::kMaxText));
  PutText(p, d.body);
  return Chunk(kDownload, p);
}

std::string SessionEncoder::End(const SessionEnd& e) {
  std::string p;
  PutVar(p, e.frames);
  PutVar(p, e.trace.size());
  for (uint32_t h : e.trace) PutU32(p, h);
  PutFile(p, e.prefsFile);
  PutFile(p, e.settingsFile);
  return Chunk(kEnd, p);
}

// --- FrameCursor --------------------------------------------------------------------------------

bool FrameCursor::Next(SessionFrame& f, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    pos_ = ops_.size();
    run_ = 0;
    return false;
  };
  f.actions.clear();
  f.events.clear();
  Reader r{ops_, pos_};
  // Reads ops until one yields a frame. A kRun of 3 gives its first frame in this call and leaves
  // run_ at 2; the next two calls skip the loop and read nothing.
  while (run_ == 0) {
    if (r.pos >= ops_.size()) return false;
    const uint8_t op = r.U8();
    if (op == kStep) {
      dt_ = r.F32();
      if (!r.ok || dt_ < 0.0f || dt_ > 1.0f) return fail("a frame's time step is out of range");
      dtSet_ = true;
      continue;
    }
    if (!dtSet_) return fail("a frame comes before its time step");
    if (op == kRun) {
      run_ = r.Var();
      if (!r.ok || run_ == 0) return fail("a run of frames is damaged");
      continue;
    }
    if (op != kFrame) return fail("an unknown frame entry");
    const uint64_t items = r.Var();
    // Zero items is damage, because the encoder writes a frame without items as part of a run.
    if (!r.ok || items == 0 || items > SessionLimits::kMaxItemsPerFrame)
      return fail("a frame's entry count is damaged");
    for (uint64_t i = 0; i < items; ++i) {
      const uint8_t type = r.U8();
      if (type >= kActionBase) {
        SessionAction a;
        if (!ReadAction(r, static_cast<uint8_t>(type - kActionBase), a))
          return fail("a frame's window action is damaged");
        f.actions.push_back(a);
      } else {
        InputEvent e(InputEvent::Type::Key);
        if (!ReadEvent(r, type, e)) return fail("a frame's input event is damaged");
        f.events.push_back(std::move(e));
      }
    }
    pos_ = r.pos;
    f.dt = dt_;
    return true;
  }
  --run_;
  pos_ = r.pos;
  f.dt = dt_;
  return true;
}

// Passes the frames through the encoder again, so they come out as one chunk however many they
// were recorded in.
std::string EncodeSession(const Session& session) {
  SessionEncoder encoder;
  std::string out = encoder.Start(session.start);
  FrameCursor cursor(session.frameOps);
  SessionFrame frame;
  while (cursor.Next(frame)) encoder.AddFrame(frame);
  out += encoder.TakeFrames();
  for (const RecordedDownload& d : session.downloads) out += encoder.Download(d);
  return out + encoder.End(session.end);
}

// --- Reading a file -----------------------------------------------------------------------------

bool ParseSession(std::string_view bytes, Session& out, std::string* error) {
  out = Session{};
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() > SessionLimits::kMaxFileBytes) return fail("larger than the 64 MiB a recording may hold");
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a recorded session");
  Reader file{bytes, sizeof kMagic};
  const uint32_t format = file.U32();
  if (!file.ok) return fail("truncated: it ends inside its header");
  if (format != kFormat)
    return fail("recorded in format " + std::to_string(format) + ", this program reads format " +
                std::to_string(kFormat));
  bool started = false, ended = false;
  while (!file.done()) {
    // Start must come first and end last; frames and downloads may mix freely in between.
    if (ended) return fail("damaged: there is data after the session's end");
    const uint8_t tag = file.U8();
    const uint32_t length = file.U32();
    if (!file.ok) return fail("truncated: it ends inside a chunk's header");
    if (length > SessionLimits::kMaxChunkBytes)
      return fail("damaged: a chunk is larger than the format allows");
    // The four extra bytes are the checksum behind the payload.
    if (!file.Has(size_t{length} + 4)) return fail("truncated: it ends inside a chunk");
    const std::string_view payload = bytes.substr(file.pos, length);
    file.pos += length;
    if (file.U32() != Crc32(payload)) return fail("damaged: a chunk's checksum does not match");
    Reader r{payload};
    if (!started && tag != kStart) return fail("damaged: it does not start with the session's start");
    switch (tag) {
      case kStart:
        if (started) return fail("damaged: it holds two starts");
        if (!ReadStart(r, out.start)) return fail("damaged: the session's start does not decode");
        started = true;
        break;
      case kFrames:
        // Payloads are simply joined: a chunk opens with its own time step, so the cursor can read
        // across the seam.
        out.frameOps.append(payload);
        break;
      case kDownload: {
        RecordedDownload d;
        if (out.downloads.size() >= SessionLimits::kMaxDownloads || !ReadDownload(r, d))
          return fail("damaged: a download does not decode");
        out.downloads.push_back(std::move(d));
        break;
      }
      case kEnd:
        if (!ReadEnd(r, out.end)) return fail("damaged: the session's end does not decode");
        ended = true;
        break;
      default:
        return fail("damaged: an unknown chunk");
    }
  }
  if (!ended) return fail("truncated: the session's end is missing (was the game stopped while recording?)");
  // Every frame decodes, and there are as many as the end says: a replay never stops half way.
  FrameCursor cursor(out.frameOps);
  SessionFrame frame;
  uint64_t frames = 0;
  std::string why;
  while (cursor.Next(frame, &why)) ++frames;
  // The cursor leaves `why` alone at a normal end, so any text in it means that decoding stopped
  // early.
  if (!why.empty()) return fail("damaged: " + why);
  if (frames != out.end.frames)
    return fail("damaged: it holds " + std::to_string(frames) + " frames where its end counts " +
                std::to_string(out.end.frames));
  return true;
}

bool ReadSessionFile(const std::filesystem::path& path, Session& out, std::string* error) {
  std::error_code ec;
  // A folder can open as a stream on Linux and fail at the first read, which would be reported as
  // a file of the wrong kind. A missing path passes this test and fails at the open below.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be read";
    return false;
  }
  // Read in pieces up to the cap: a device or a huge file must not fill memory.
  std::string bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.append(buf, static_cast<size_t>(in.gcount()));
    // Tested after each piece, so memory use exceeds the cap by at most one buffer's worth of
    // data.
    if (bytes.size() > SessionLimits::kMaxFileBytes) {
      if (error) *error = "larger than the 64 MiB a recording may hold";
      return false;
    }
  }
  return ParseSession(bytes, out, error);
}

}  // namespace dl
