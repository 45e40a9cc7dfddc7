/*
 * Gives a running test a scratch directory, named after the process, suite and test, and writes
 * text or bytes into files there.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder per test, removed afterwards; Path ends in '/'.
class TempFolder
{
public:
  TempFolder()
  {
    // This is null outside a running test, so the object must be created inside one.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    i_Root = std::filesystem::temp_directory_path() /
             Sanitised("vireo_audio_" + std::to_string(getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    // A crashed run skips the destructor, and its folder could turn up again under a reused
    // process id.
    std::filesystem::remove_all(i_Root);
    std::filesystem::create_directories(i_Root);
    Path = i_Root.string() + "/";
  }
  ~TempFolder() { std::filesystem::remove_all(i_Root); }

  void Write(const std::string& name, const std::string& text) const
  {
    std::ofstream(Path + name, std::ios::binary) << text;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
  {
    std::ofstream(Path + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::string Path;

private:
  static std::string Sanitised(std::string name)
  {
    // Names of parameterised tests contain '/', which would otherwise nest folders.
    for (char& c : name)
      if (c == '/')
        c = '_';
    return name;
  }

  std::filesystem::path i_Root;
};
