/*
 * Turns a size-capped read into true with the text or false with a reason; either output pointer
 * may be null.
 */
#include "scenes/ContentFile.h"

#include "platform/prefs/AtomicFile.h"

bool ReadContentFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* text,
                     std::string* error) {
  std::string out, why;
  switch (dl::AtomicFile::Read(path, out, maxBytes, &why)) {
    case dl::ReadStatus::Ok:
      if (text) *text = std::move(out);
      return true;
    case dl::ReadStatus::Missing:
      why = "cannot read " + path.string();
      break;
    case dl::ReadStatus::TooLarge:
    case dl::ReadStatus::Error:
      break;
  }
  // A failed read that gave no reason still yields a message here.
  if (error) *error = why.empty() ? "cannot read " + path.string() : why;
  return false;
}
