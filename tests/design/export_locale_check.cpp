// `Sorvane export` (the real binary) under a locale whose decimal sign is a comma writes exactly
// the files it writes under the C locale. The locale is made for the test with localedef into a
// folder of its own (LOCPATH), so it does not depend on what the machine has installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// Holds the exit status and stdout and stderr together, since run merges them with 2>&1.
struct Result {
    int status = -1;
    std::string out;
};

// Runs a shell command and collects its combined output. status is -1 when popen fails or the
// process does not exit normally.
Result run(const std::string& command)
{
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// A missing file reads as an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets its own temporary directory, which also holds the compiled locale under
// "locales".
class ExportLocale : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sorvane-export-locale-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // The error_code overload reports failure in ec instead of throwing, so cleanup cannot fail
    // the test.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Sorvane with `locale` as LC_ALL, without a display; LOCPATH finds the test's own locale.
    Result sorvane(const std::string& locale, const std::string& arguments)
    {
        // LANG=C while LC_ALL varies, so only the numeric and other LC_ALL categories differ
        // between the two runs.
        return run("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none-at-all LANG=C LOCPATH='" + m_dir +
                   "/locales' LC_ALL=" + locale + " '" KA1_SORVANE "' " + arguments);
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

} // namespace

TEST_F(ExportLocale, DecimalCommaWritesTheSameFiles)
{
    // The German locale (decimal comma), from the definitions of the "locales" package.
    std::filesystem::create_directories(path("locales"));
    // localedef compiles the de_DE definitions into the test folder. The exists check below is the
    // real test of success, and on failure the output goes into the message.
    const Result made = run("localedef -i de_DE -f UTF-8 '" + path("locales/de_DE.UTF-8") + "'");
    ASSERT_TRUE(std::filesystem::exists(path("locales/de_DE.UTF-8/LC_NUMERIC")))
        << "localedef could not make de_DE.UTF-8 (is the package \"locales\" installed?)\n"
        << made.out;
    // If the locale did not load, both runs would use the C locale and identical files would prove
    // nothing. Printing 1.5 as "1,5" shows that the comma is in effect.
    const Result comma = run("env LOCPATH='" + path("locales") + "' LC_ALL=de_DE.UTF-8 printf '%.1f' 1.5");
    ASSERT_EQ(comma.out, "1,5") << "the made locale is not in effect";

    struct Design {
        const char* file;
        const char* arguments;
        const char* format; // sections or taps
    };
    const Design designs[] = {
        {"taps.fdd", "design fir --band lowpass --fs 48000 --f1 6000 --f3 9000 --as 80", "taps-c"},
        {"cascade.fdd",
         "design iir --band bandpass --fs 48000 --f1 2000 --f2 4000 --f3 1000 --f4 6000 --rp 1 --as 40 "
         "--prototype elliptic --method bilinear",
         "sos-c"},
        {"parallel.fdd",
         "design iir --band lowpass --fs 48000 --f1 3000 --f3 6000 --rp 1 --as 40 --prototype chebyshev1 "
         "--method impulse",
         "sos-c"},
    };
    for (const Design& d : designs) {
        // Each filter is designed once under the C locale, so both exports read the same file.
        const Result designed = sorvane("C", std::string(d.arguments) + " -o '" + path(d.file) +
                                                 "' --ipc-suffix export-locale-test");
        ASSERT_EQ(designed.status, 0) << designed.out;
        for (const std::string& format : {std::string(d.format), std::string("csv")}) {
            for (const char* type : {"double", "float", "q15", "q31"}) {
                SCOPED_TRACE(std::string(d.file) + " " + format + " " + type);
                const std::string options = "--format " + format + " --type " + type + " -o '";
                std::filesystem::create_directories(path("c"));
                std::filesystem::create_directories(path("de"));
                // Both exports are named out.h in separate folders, because the C names are taken
                // from the output file's name and must match for the files to compare equal.
                const Result c =
                    sorvane("C", "export '" + path(d.file) + "' " + options + path("c/out.h") + "'");
                const Result de = sorvane("de_DE.UTF-8", "export '" + path(d.file) + "' " + options +
                                                             path("de/out.h") + "'");
                ASSERT_EQ(c.status, 0) << c.out;
                ASSERT_EQ(de.status, 0) << de.out;
                const std::string expected = slurp(path("c/out.h"));
                // Without this check, two exports that wrote nothing would compare equal.
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(slurp(path("de/out.h")), expected);
            }
        }
    }
}
