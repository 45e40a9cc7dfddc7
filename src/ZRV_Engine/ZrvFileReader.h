#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZRV_CORE
{
// Bounds-checked cursor over a whole model, skeleton or animation file. Every
// read that would run past the end fails and records why; the first failure
// sticks, so a loader can check once per block.
class ZrvFileReader
{
public:
    // Reads the whole file; false when it cannot be opened.
    bool Open(const char* path);
    // Reads from bytes already in memory (copied).
    void OpenBytes(const void* data, size_t size);
    // OpenBytes when `data` is not null, else Open(path).
    bool Begin(const char* path, const void* data, size_t size);
    // Prints "<kind> file "<path>": <what went wrong>" on one line; false.
    bool Refuse(const char* kind, const char* path) const;

    // A header line: bytes up to and including the next line feed. At '=' the
    // next byte is skipped and a decimal count follows; a line without '='
    // leaves `count` as it is. False when the file ends before the line feed
    // or the count is not a number.
    bool ReadHeaderLine(int64_t& count);
    // Exactly `size` bytes; false (nothing written) when fewer are left.
    bool ReadBytes(void* out, size_t size);
    // Skips up to `size` bytes; a separator missing at the end of the file is no error.
    void Skip(size_t size);
    // A run of non-white-space bytes after optional white space; false when none
    // is left, or when `sameLine` and a line feed comes first.
    bool ReadWord(std::string& out, bool sameLine = false);

    size_t Remaining() const { return m_Bytes.size() - m_Position; }
    // True when `count` records of `recordSize` bytes can still be in the file.
    bool Fits(int64_t count, size_t recordSize) const;
    // What went wrong first ("" while nothing has).
    const std::string& GetError() const { return m_Error; }
    bool Fail(const std::string& why);
    // Fail with "the <what> count <count> does not fit the file".
    bool FailCount(const char* what, int64_t count);

private:
    std::string m_Bytes;
    size_t m_Position = 0;
    std::string m_Error;
};
}
