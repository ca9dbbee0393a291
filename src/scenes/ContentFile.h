#pragma once
// Reading a content file that the start checks: only a regular file of at most `maxBytes` is
// read (a FIFO in its place would block the start for ever, a link to a device read without
// end). False with the reason in `error` otherwise.
#include <cstddef>
#include <filesystem>
#include <string>

bool ReadContentFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* text,
                     std::string* error);
