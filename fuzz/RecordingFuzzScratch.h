#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

// A scratch folder of this fuzzing process for the files a recording reader opens, in the
// temporary folder ($TMPDIR, else /tmp); it is removed when the process ends normally.
class RecordingFuzzScratch
{
public:
    explicit RecordingFuzzScratch(const std::string& tag)
        : m_folder(
              (std::filesystem::temp_directory_path() / ("fuzz_" + tag + "_" + std::to_string(::getpid())))
                  .string())
    {
        std::filesystem::create_directories(m_folder);
    }
    ~RecordingFuzzScratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    RecordingFuzzScratch(const RecordingFuzzScratch&) = delete;
    RecordingFuzzScratch& operator=(const RecordingFuzzScratch&) = delete;

    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    void write(const std::string& name, const char* data, size_t size) const
    {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
    }

    static void check(bool condition, const char* what)
    {
        if (!condition) {
            std::fprintf(stderr, "invariant broken: %s\n", what);
            std::abort();
        }
    }

private:
    std::string m_folder;
};
