#pragma once
// A scratch folder for fuzz targets that read real files: one per process, on tmpfs when there
// is one, emptied before each input so every run starts from the same disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// The folder, emptied.
std::filesystem::path FreshScratch();
void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size);
std::string ReadFile(const std::filesystem::path& path);
// Files in the folder whose names start with `prefix`.
int CountFiles(const std::filesystem::path& dir, const std::string& prefix);

}  // namespace fuzz
