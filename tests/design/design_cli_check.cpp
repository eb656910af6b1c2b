// Runs the real Sorvane binary: `design` and `response` from the command line, without a display
// (QT_QPA_PLATFORM names a platform that does not exist, so any GUI object would abort).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Outcome of one run of the binary. status is the exit code, or -1 when popen failed or the
// process ended without exiting normally. That -1 matches none of the statuses the tests expect
// (0, 1 and 2). out is stdout read from the pipe, and err is stderr read back from a file.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets a fresh temporary directory from SetUp, and TearDown removes it. path() names
// files inside that directory, so one test's saved filters never meet another's.
class CommandLine : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing X's in place, so the pattern must be a writable array. On
        // success it returns the pattern, and m_dir takes the created name. The ASSERT stops the
        // test when no directory could be made.
        char pattern[] = "/tmp/sorvane-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Removal goes through the shell. The single quotes keep the directory name as one word.
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // popen gives only one stream, so stdout comes through the pipe in 4096-byte chunks until end
    // of file, and stderr goes to a file. The file is read only after pclose has waited for the
    // process, so it is complete by then.
    Result run(const std::string& arguments)
    {
        const std::string errFile = m_dir + "/stderr.txt";
        // Saves hand over to hand-over objects of their own, never to an instrument that runs here.
        std::string args = arguments;
        // The match includes the spaces around -o, so only commands that save get their own IPC
        // suffix. export writes with --output and gets none.
        if (args.find(" -o ") != std::string::npos)
            args += " --ipc-suffix design-cli-test";
        // KA1_SORVANE is a string literal joined at compile time with the quotes around it. env -u
        // clears both display variables, and the unknown QT_QPA_PLATFORM makes any GUI object
        // abort instead of opening a window. The 2> sends stderr to errFile.
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=none-at-all '" KA1_SORVANE "' " + args +
            " 2>'" + errFile + "'";
        Result r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return r;
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            r.out.append(buffer, n);
        // pclose returns a wait status. WEXITSTATUS is read only when WIFEXITED says the process
        // exited; a signal leaves status at -1.
        const int raw = pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errFile);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    std::string path(const std::string& name) const { return m_dir + "/" + name; }

    // Counts newline characters. CSV output ends each row with one, so "1 + N" means a header plus
    // N rows.
    static int lines(const std::string& text)
    {
        int count = 0;
        for (char c : text)
            count += c == '\n';
        return count;
    }

    std::string m_dir;
};

// FIR lowpass arguments without -o. Tests append options to them, and the estimate picks Kaiser
// with 19 taps.
const std::string kLowpass = "design fir --band lowpass --fs 48000 --f1 6000 --f3 18000 --as 60";

} // namespace

TEST_F(CommandLine, FirDesignSavesAndRespondsAsCsv)
{
    const Result design = run(kLowpass + " -o '" + path("lp.fdd") + "'");
    ASSERT_EQ(design.status, 0) << design.err;
    // The estimate: Kaiser, the shortest length whose response reaches 60 dB (N = 19; the
    // textbook formula's 14 reaches 43 dB), and what it reaches.
    EXPECT_EQ(design.out, "阻带最小衰减:62.7 dB\n");
    struct stat st {
    };
    ASSERT_EQ(stat(path("lp.fdd").c_str(), &st), 0);
    // The expected size is 29 bytes plus 8 per tap, for the 19 taps of the estimate.
    EXPECT_EQ(st.st_size, 29 + 8 * 19);

    const Result magnitude = run("response '" + path("lp.fdd") + "' --kind magnitude");
    ASSERT_EQ(magnitude.status, 0) << magnitude.err;
    // rfind at position 0 tests a prefix: the header, then a first row at 0 Hz.
    EXPECT_EQ(magnitude.out.rfind("frequency_hz,magnitude\n0,", 0), 0u);
    EXPECT_EQ(lines(magnitude.out), 1 + 2048);
    // The last bin is 2047·48000/4096 Hz.
    EXPECT_NE(magnitude.out.find("\n23988.28125,"), std::string::npos);

    const Result delay = run("response '" + path("lp.fdd") + "' --kind group-delay --points 16");
    ASSERT_EQ(delay.status, 0);
    // A symmetric FIR of length 19 delays by (19 - 1)/2 = 9 samples, seen in the 0 Hz row.
    EXPECT_NE(delay.out.find("\n0,9.0000000"), std::string::npos) << delay.out;

    const Result zeros = run("response '" + path("lp.fdd") + "' --kind zeros");
    ASSERT_EQ(zeros.status, 0);
    // A 19-tap filter is a polynomial of degree 18, so it has 18 zeros, one row each.
    EXPECT_EQ(lines(zeros.out), 1 + 18);
    const Result step = run("response '" + path("lp.fdd") + "' --kind step --points 100");
    ASSERT_EQ(step.status, 0);
    // 100 points are asked for, but only 19 rows come out.
    EXPECT_EQ(lines(step.out), 1 + 19); // a FIR's step response has its length
}

// Each refusal must exit 1 with its message on stderr and print nothing on stdout.
TEST_F(CommandLine, DialogChecksRefuseWithExitOne)
{
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {kLowpass + " --length 2001", "你设置的参数设计的窗函数长度超过2000，请调整参数！"},
        {"design fir --band highpass --fs 48000 --f1 6000 --f3 18000 --as 60 --length 14",
         "窗的长度为偶数不适合设计高通和带阻"},
        {"design fir --band lowpass --fs 48000 --f1 18000 --f3 6000 --as 60",
         "阻带截止频率应大于通带截止频率"},
        {"design iir --band highpass --fs 48000 --f1 6000 --f3 18000 --rp 1 --as 40 --prototype elliptic "
         "--method impulse",
         "脉冲响应不变不适合设计高通和带阻！"},
        {"design iir --band lowpass --fs 48000 --f1 6000 --f3 18000 --rp 1 --as 40 --prototype bessel "
         "--method bilinear --order 26",
         "贝塞尔最大支持25阶！"},
        {"design iir --band lowpass --fs 48000 --f1 6000 --f3 18000 --rp 1 --as 161 --prototype elliptic "
         "--method bilinear",
         "椭圆滤波器最大衰减支持160dB"},
        {kLowpass + " --window hann --length 31 -o '" + path("upper.FDD") + "'",
         "该版本不支持保存txt和bmp格式文件！"},
        {kLowpass + " --length 1", "窗的长度必须大于1"},
        {"design fir --band bandpass --fs 48000 --f1 12000 --f2 15000 --f3 9000 --f4 18000 --as 80 "
         "--window hamming",
         "海明窗(Haiming)在任何长度下都达不到阻带最小衰减80 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string arguments = c.arguments;
        // Commands without a save target get x.fdd, so a refusal is seen to stop the save. The
        // checks after the loop confirm that neither x.fdd nor upper.FDD was created.
        if (arguments.find(" -o ") == std::string::npos)
            arguments += " -o '" + path("x.fdd") + "'";
        const Result r = run(arguments);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    struct stat st {
    };
    EXPECT_NE(stat(path("x.fdd").c_str(), &st), 0);
    EXPECT_NE(stat(path("upper.FDD").c_str(), &st), 0);
}

TEST_F(CommandLine, LimitsAndWarningsOfTheDialogs)
{
    // Length 2000 is accepted, while the previous test refuses 2001, so 2000 is the largest length
    // accepted.
    const Result longest = run(kLowpass + " --length 2000 -o '" + path("long.fdd") + "'");
    EXPECT_EQ(longest.status, 0) << longest.err;
    const Result odd = run("design iir --band bandpass --fs 48000 --f1 12000 --f2 15000 --f3 9000 --f4 18000 "
                           "--rp 1 --as 40 --prototype elliptic --method bilinear --order 5 -o '" +
                           path("bp.fdd") + "'");
    // An odd bandpass order only warns on stderr. The exit is still 0 and the file is saved.
    EXPECT_EQ(odd.status, 0);
    EXPECT_NE(odd.err.find("带通和带阻的N必须为2的倍数！"), std::string::npos);
    const Result poles = run("response '" + path("bp.fdd") + "' --kind poles");
    ASSERT_EQ(poles.status, 0);
    EXPECT_EQ(poles.out.rfind("real,imaginary\n", 0), 0u);
    EXPECT_EQ(lines(poles.out), 1 + 4); // order 5 kept: S = (5/2 + 1)/2 = 1 section of order 4
    const Result db = run("response '" + path("bp.fdd") + "' --kind magnitude-db --points 1024");
    ASSERT_EQ(db.status, 0);
    EXPECT_EQ(lines(db.out), 1 + 1024);
    EXPECT_NE(db.out.find("\n24000,"), std::string::npos); // IIR: the last point is fs/2
}

// An analog design has no -o and no --fs, and prints its description, gain and sections on stdout.
TEST_F(CommandLine, AnalogPrintsDescriptionGainAndSections)
{
    const Result r =
        run("design analog --band lowpass --f1 6000 --f3 18000 --rp 3 --as 30 --prototype butterworth");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("低通\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("巴特沃斯型"), std::string::npos);
    EXPECT_NE(r.out.find("增益:1\n"), std::string::npos);
    // A section labelled 2 must appear and none labelled 3, which pins the section count of this
    // design.
    EXPECT_NE(r.out.find("第2节"), std::string::npos);
    EXPECT_EQ(r.out.find("第3节"), std::string::npos);
}

// Exit 1 means a file or request was refused after parsing: a bad file or an unsupported
// kind/points pair. Exit 2 means the arguments themselves were rejected: an unknown kind, a
// non-numeric length or a missing edge.
TEST_F(CommandLine, BadFilesAndArguments)
{
    {
        // The inner block closes the stream, so the bytes are on disk before the binary reads
        // them.
        std::ofstream junk(path("junk.fdd"), std::ios::binary);
        junk << "XYZ not a filter";
    }
    Result r = run("response '" + path("junk.fdd") + "' --kind magnitude");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("文件格式错误！"), std::string::npos) << r.err;

    ASSERT_EQ(run(kLowpass + " -o '" + path("lp.fdd") + "'").status, 0);
    r = run("response '" + path("lp.fdd") + "' --kind phase --points 1000");
    EXPECT_EQ(r.status, 1);
    r = run("response '" + path("lp.fdd") + "' --kind colour");
    EXPECT_EQ(r.status, 2);
    r = run(kLowpass + " --length twelve -o '" + path("y.fdd") + "'");
    EXPECT_EQ(r.status, 2);
    r = run("design fir --band lowpass --fs 48000 --f1 6000 --as 60 -o '" + path("y.fdd") + "'");
    EXPECT_EQ(r.status, 2);
    // The usage error names the option that is missing.
    EXPECT_NE(r.err.find("--f3"), std::string::npos);
}

// `export`: each format of a saved filter, the refusals of a format that does not fit the filter,
// and a file that cannot be read.
TEST_F(CommandLine, ExportWritesEachFormat)
{
    const std::string fir = path("taps.fdd");
    const std::string iir = path("sections.fdd");
    ASSERT_EQ(run(kLowpass + " --length 31 -o '" + fir + "'").status, 0);
    ASSERT_EQ(
        run("design iir --band bandstop --fs 48000 --f1 9000 --f2 15000 --f3 6000 --f4 18000 --rp 1 --as 40 "
            "--prototype elliptic --method bilinear -o '" +
            iir + "'")
            .status,
        0);
    // Reads a whole file. A missing file gives an empty string, which fails the prefix checks.
    auto slurp = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    struct Case {
        std::string file, arguments, expectedStart, expectedLine;
    };
    // C names come from the output file's name ("out").
    const Case cases[] = {
        {fir, "--format taps-c", "/*", "\nstatic const double out_h[out_TAPS] = {\n"},
        {fir, "--format taps-c --type q15", "/*", "\nstatic const int16_t out_h[out_TAPS] = {\n"},
        {fir, "--format csv --type q31", "# Sorvane\n", "\nn,h,shift\n"},
        {iir, "--format sos-c --type float", "/*", "\nstatic const float out_sos[out_SECTIONS][6] = {\n"},
        {iir, "--format csv", "# Sorvane\n", "\nb0,b1,b2,a0,a1,a2\n"},
        {iir, "--format text", "/*----", "double b["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string out = path("out.txt");
        // The output is removed first, so a file left by the previous case cannot satisfy this
        // one.
        std::remove(out.c_str());
        // export writes with --output rather than -o, so run() adds no IPC suffix here.
        const Result r = run("export '" + c.file + "' " + c.arguments + " --output '" + out + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(out).rfind(c.expectedStart, 0), 0u) << slurp(out);
        EXPECT_NE(slurp(out).find(c.expectedLine), std::string::npos) << slurp(out);
    }
    // Sections of a FIR filter and taps of an IIR filter are refused; nothing is written.
    for (const std::string& refused :
         {"export '" + fir + "' --format sos-c", "export '" + iir + "' --format taps-c"}) {
        // A format that does not fit the filter kind exits 1 with a message and leaves no file
        // behind.
        const Result r = run(refused + " --output '" + path("never.h") + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_FALSE(r.err.empty());
        struct stat info {
        };
        EXPECT_NE(stat(path("never.h").c_str(), &info), 0);
    }
    // A missing input exits 1, and an unknown format or a missing --output exits 2.
    EXPECT_EQ(
        run("export '" + path("missing.fdd") + "' --format csv --output '" + path("x.csv") + "'").status, 1);
    EXPECT_EQ(run("export '" + fir + "' --format pdf --output '" + path("x.pdf") + "'").status, 2);
    EXPECT_EQ(run("export '" + fir + "' --format csv").status, 2);
}
