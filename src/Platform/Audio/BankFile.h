#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The files a sound bank reads: the bank itself and the sounds and music it
// names. Names stay inside the bank's folder, only regular files are opened
// (a device or a pipe never ends), and a whole-file read has a size limit.
class BankFile
{
public:
  /// Largest file read whole (bytes).
  static constexpr uint64_t k_MaxBytes = uint64_t(64) << 20;

  /// The path of a file a bank names relative to its folder (ends in '/' or is
  /// empty); false with a message for an empty or absolute name or one with a
  /// ".." part. Either separator is accepted.
  static bool Resolve(const std::string& folder, const std::string& name, std::string& outPath, std::string& outError);
  /// Opens a regular file for reading; returns its descriptor and size, or -1
  /// with a message.
  static int OpenRegular(const std::string& path, uint64_t& outSize, std::string& outError);
  /// Reads a regular file of at most k_MaxBytes; false with a message otherwise.
  static bool ReadAll(const std::string& path, std::vector<uint8_t>& outBytes, std::string& outError);
};
