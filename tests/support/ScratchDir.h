#pragma once

// A folder of the test's own under the system's temporary folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class ScratchDir
{
public:
    explicit ScratchDir(const std::string& prefix) : m_path(create(prefix)) {}
    ~ScratchDir()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

    // A new folder named prefix and six random characters (mkdtemp: never one that exists already);
    // empty when none can be made, so that the first file written there fails.
    static std::filesystem::path create(const std::string& prefix)
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "XXXXXX")).string();
        if (ec || !mkdtemp(pattern.data()))
            return {};
        return pattern;
    }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
