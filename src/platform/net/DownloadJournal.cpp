/*
 * Keeps one process-wide journal that is recording, replaying or off. Downloads are told apart by
 * kind and start order, not by address, so a replay matches only if the game starts them in the
 * same order. Record, Replay and Stop each reset the whole state first, which puts both counters
 * back to 0.
 */
#include "platform/net/DownloadJournal.h"

namespace dl {
namespace {

struct Journal {
  std::function<void(const RecordedDownload&)> sink;
  std::function<int64_t()> frame;
  bool replaying = false;
  std::vector<RecordedDownload> recorded;
  uint32_t next[2] = {0, 0};
};

Journal& State() {
  static Journal j;
  return j;
}

size_t KindIndex(RecordedDownload::Kind kind) {
  return kind == RecordedDownload::Kind::Text ? 0 : 1;
}

}  // namespace

void DownloadJournal::Record(std::function<void(const RecordedDownload&)> sink,
                             std::function<int64_t()> frame) {
  State() = {};
  State().sink = std::move(sink);
  State().frame = std::move(frame);
}

void DownloadJournal::Replay(std::vector<RecordedDownload> downloads, std::function<int64_t()> frame) {
  State() = {};
  State().replaying = true;
  State().recorded = std::move(downloads);
  State().frame = std::move(frame);
}

void DownloadJournal::Stop() {
  State() = {};
}

bool DownloadJournal::replaying() {
  return State().replaying;
}

// Each kind counts on its own: text, bytes, text get 0, 0, 1.
uint32_t DownloadJournal::Begin(RecordedDownload::Kind kind) {
  return State().next[KindIndex(kind)]++;
}

const RecordedDownload* DownloadJournal::Find(RecordedDownload::Kind kind, uint32_t ordinal) {
  for (const RecordedDownload& d : State().recorded)
    if (d.kind == kind && d.ordinal == ordinal) return &d;
  return nullptr;
}

int64_t DownloadJournal::frame() {
  return State().frame ? State().frame() : 0;
}

void DownloadJournal::Note(RecordedDownload::Kind kind, uint32_t ordinal, const HttpStatus& status,
                           std::string body) {
  // No sink is set when off or replaying, so the result is dropped.
  if (!State().sink) return;
  RecordedDownload d{kind, ordinal, frame(), status, std::move(body)};
  State().sink(d);
}

}  // namespace dl
