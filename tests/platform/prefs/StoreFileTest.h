#pragma once
// A fixture for the stores' own tests: the log quiet and cleared, and the store's file in a fresh
// folder of the test's own, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "platform/engine/Log.h"

namespace dl::test {

class StoreFileTest : public ::testing::Test {
 protected:
  explicit StoreFileTest(const std::string& name) : file(dir / name) {}
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  TempFolder dir;
  std::filesystem::path file;
};

}  // namespace dl::test
