#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A scratch folder of this fuzzing process for the files a recording reader opens.
class RecordingFuzzScratch
{
public:
    explicit RecordingFuzzScratch(const std::string& tag)
        : m_folder("/tmp/fuzz_" + tag + "_" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(m_folder);
    }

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
