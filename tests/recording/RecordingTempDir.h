#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class RecordingTempDir
{
public:
    RecordingTempDir()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("recording_test_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~RecordingTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    RecordingTempDir(const RecordingTempDir&) = delete;
    RecordingTempDir& operator=(const RecordingTempDir&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

private:
    std::filesystem::path m_path;
};
