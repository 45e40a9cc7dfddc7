/*
 * Turns the command line into HostOptions and checks the output paths before a run begins. Parsing
 * and checking are separate steps, so a caller can tell a malformed command line from a path that
 * cannot be written. Both stop at the first problem and describe it in error.
 */
#include "Host/HostOptions.h"

#include "Util/ReplacementFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Vireo
{
// Options are stored as they are read, so after a false return some may already be set. When an
// option is repeated, the last value wins. argv[0] is skipped.
bool ParseHostArguments(int argc, const char* const* argv, HostOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--headless")
            options.Headless = true;
        else if (argument == "--frames")
        {
            if (!hasValue)
            {
                error = "--frames needs a count";
                return false;
            }
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const unsigned long count = std::strtoul(text, &end, 10);
            // strtoul by itself would read an empty text as 0, stop quietly at the x of "12x" and
            // wrap "-1" round to a huge number. The upper bound matters where unsigned long has 64
            // bits: 4294967296 would become 0 in the cast to unsigned, which means no limit.
            if (!*text || *end || text[0] == '-' || errno == ERANGE || count == 0 || count > 0xFFFFFFFFul)
            {
                error = std::string("--frames needs a positive count, not '") + text + "'";
                return false;
            }
            options.Frames = unsigned(count);
        }
        else if (argument == "--screenshot")
        {
            // An empty path is refused because "" in the options means that no file is wanted. The
            // next argument is taken as the path whatever it looks like: "--screenshot --headless"
            // names a file "--headless".
            if (!hasValue || !*argv[i + 1])
            {
                error = "--screenshot needs a file path";
                return false;
            }
            options.ScreenshotPath = argv[++i];
        }
        else if (argument == "--audio-out")
        {
            if (!hasValue || !*argv[i + 1])
            {
                error = "--audio-out needs a file path";
                return false;
            }
            options.AudioOutPath = argv[++i];
        }
        else
        {
            error = "unknown argument '" + argument + "'";
            return false;
        }
    }
    return true;
}

bool CheckHostOutputs(const HostOptions& options, std::string& error)
{
    const std::pair<const char*, const std::string*> outputs[] = {{"--screenshot", &options.ScreenshotPath},
                                                                  {"--audio-out", &options.AudioOutPath}};
    // Options that were not given have an empty path and are passed over. The option's name goes
    // in front of the reason, as in "--audio-out: " and what CheckTarget said.
    for (const auto& [option, path] : outputs)
    {
        std::string reason;
        if (!path->empty() && !ReplacementFile::CheckTarget(*path, reason))
        {
            error = std::string(option) + ": " + reason;
            return false;
        }
    }
    return true;
}

const char* GetHostUsage()
{
    return "usage: Vireo [--headless] [--frames N] [--screenshot PATH] [--audio-out PATH]\n"
           "  --headless         render off-screen (as VIREO_HEADLESS=1)\n"
           "  --frames N         quit after N frames\n"
           "  --screenshot PATH  write the last presented frame as a PNG file\n"
           "  --audio-out PATH   write the sound as a WAVE file (headless: one 1/60 s step a frame)\n";
}
}
