#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class DspTempDir
{
public:
    DspTempDir()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("dsp_test_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~DspTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    DspTempDir(const DspTempDir&) = delete;
    DspTempDir& operator=(const DspTempDir&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
