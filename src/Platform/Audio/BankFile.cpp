/*
 * Turns file names taken from a sound bank into paths, and paths into byte vectors. Resolve works
 * on the text alone and touches no disk. ReadAll gets its descriptor and size from OpenRegular,
 * then closes the descriptor itself. The output path, size and bytes are written only on success,
 * and the error text only on failure.
 */
#include "Audio/BankFile.h"

#include "Util/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool BankFile::Resolve(const std::string& folder, const std::string& name, std::string& outPath, std::string& outError)
{
  std::string slashed = name;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  if (slashed.empty() || slashed[0] == '/')
  {
    outError = slashed.empty() ? "empty file name" : "an absolute path; name a file inside the bank's folder";
    return false;
  }
  // Checks the name part by part between slashes, so "a/../b" is refused while "a..b" passes as an
  // ordinary name.
  for (size_t start = 0; start <= slashed.size();)
  {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos)
      end = slashed.size();
    if (slashed.compare(start, end - start, "..") == 0 && end - start == 2)
    {
      outError = "a \"..\" part; name a file inside the bank's folder";
      return false;
    }
    start = end + 1;
  }
  outPath = folder + slashed;
  return true;
}

int BankFile::OpenRegular(const std::string& path, uint64_t& outSize, std::string& outError)
{
  // Non-blocking, so that opening a pipe cannot wait for a writer.
  const int descriptor = open(Vireo::FileSystem::ResolvePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0)
  {
    outError = std::string("cannot open the file: ") + std::strerror(errno);
    return -1;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
  {
    close(descriptor);
    outError = "not a regular file";
    return -1;
  }
  // From here the caller owns the descriptor and has to close it.
  outSize = uint64_t(status.st_size);
  return descriptor;
}

bool BankFile::ReadAll(const std::string& path, std::vector<uint8_t>& outBytes, std::string& outError)
{
  uint64_t size = 0;
  const int descriptor = OpenRegular(path, size, outError);
  if (descriptor < 0)
    return false;
  // The limit is tested before the buffer is allocated, so a huge file costs no memory.
  if (size > k_MaxBytes)
  {
    close(descriptor);
    outError = "the file is larger than " + std::to_string(k_MaxBytes >> 20) + " MiB";
    return false;
  }
  std::vector<uint8_t> bytes(size);
  size_t done = 0;
  // A read may return fewer bytes than asked, so the loop goes on until the buffer is full. A file
  // that shrank meanwhile gives 0 and ends up as an error below; an empty file skips the loop and
  // succeeds.
  while (done < bytes.size())
  {
    const ssize_t got = read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += size_t(got);
  }
  close(descriptor);
  if (done != bytes.size())
  {
    outError = "cannot read the file";
    return false;
  }
  outBytes = std::move(bytes);
  return true;
}
