// Filter files: layout and sizes, round trips, and every kind of bad file refused with the
// filter left exactly as it was.
#include "DspTempDir.h"

#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sys/stat.h>

namespace {

// Reads the whole file in binary mode, with no newline translation. A file that cannot be opened
// yields an empty string.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a hand-made file never keeps a tail from an earlier case.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<double> randomValues(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-2.0, 2.0);
    std::vector<double> v(n);
    for (double& x : v)
        x = dist(gen);
    return v;
}

// Builds a FIR filter with every stored field set and random coefficients instead of designed
// ones. The length follows from the number of coefficients.
dsp::CFirFilter makeFir(int type, int window, int length)
{
    dsp::CFirFilter f;
    f.SetType(type);
    f.SetWindow(window);
    f.SetSampleRate(48000);
    f.SetF1(6000);
    // Band types 2 and up use four edges. Lower types use F1 and F3, and F2 and F4 are left at
    // zero.
    f.SetF2(type >= 2 ? 15000 : 0);
    f.SetF3(type >= 2 ? 3000 : 18000);
    f.SetF4(type >= 2 ? 18000 : 0);
    // These two values are set but, as the round trip shows, do not survive a write and read.
    f.SetStopAttenuation(40);
    f.SetKaiserBeta(5.5);
    f.SetCoefficients(randomValues(static_cast<std::size_t>(length), 7u + length));
    return f;
}

// Builds an IIR filter with random sections. Numerators and denominators each hold SectionCount ×
// (SectionOrder + 1) values.
dsp::CIirFilter makeIir(int type, int method, int prototype, int order)
{
    dsp::CIirFilter f;
    f.SetType(type);
    f.SetMethod(method);
    f.SetPrototype(prototype);
    f.SetSampleRate(44100);
    f.SetF1(1000);
    f.SetF2(2000);
    f.SetF3(500);
    f.SetF4(3000);
    f.SetPassAttenuation(3);
    f.SetStopAttenuation(40);
    f.SetInterval(0.5);
    f.SetGain(0.125);
    f.SetOrder(order);
    const std::size_t count = static_cast<std::size_t>(dsp::CBasicFilter::SectionCount(type, order) *
                                                       (dsp::CBasicFilter::SectionOrder(type) + 1));
    std::vector<double> a = randomValues(count, 5u + order);
    const std::size_t width = static_cast<std::size_t>(dsp::CBasicFilter::SectionOrder(type) + 1);
    // Forces the last value of every section to 1. With width 3 and count 6, indices 2 and 5 are
    // set, the same slots the "not monic" bad files patch.
    for (std::size_t top = width - 1; top < count; top += width)
        a[top] = 1.0; // every designed denominator has 1 at its highest power
    f.SetSections(randomValues(count, 3u + order), std::move(a));
    return f;
}

// Exact equality is expected because doubles are stored as raw bytes.
void expectSameFir(const dsp::CFirFilter& a, const dsp::CFirFilter& b)
{
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetWindow(), b.GetWindow());
    EXPECT_EQ(a.GetSampleRate(), b.GetSampleRate());
    EXPECT_EQ(a.GetF1(), b.GetF1());
    EXPECT_EQ(a.GetF2(), b.GetF2());
    EXPECT_EQ(a.GetF3(), b.GetF3());
    EXPECT_EQ(a.GetF4(), b.GetF4());
    EXPECT_EQ(a.GetLength(), b.GetLength());
    EXPECT_EQ(a.coefficients(), b.coefficients());
}

void expectSameIir(const dsp::CIirFilter& a, const dsp::CIirFilter& b)
{
    EXPECT_EQ(a.GetType(), b.GetType());
    EXPECT_EQ(a.GetMethod(), b.GetMethod());
    EXPECT_EQ(a.GetPrototype(), b.GetPrototype());
    EXPECT_EQ(a.GetSampleRate(), b.GetSampleRate());
    EXPECT_EQ(a.GetF1(), b.GetF1());
    EXPECT_EQ(a.GetF2(), b.GetF2());
    EXPECT_EQ(a.GetF3(), b.GetF3());
    EXPECT_EQ(a.GetF4(), b.GetF4());
    EXPECT_EQ(a.GetPassAttenuation(), b.GetPassAttenuation());
    EXPECT_EQ(a.GetStopAttenuation(), b.GetStopAttenuation());
    EXPECT_EQ(a.GetInterval(), b.GetInterval());
    EXPECT_EQ(a.GetGain(), b.GetGain());
    EXPECT_EQ(a.GetOrder(), b.GetOrder());
    EXPECT_EQ(a.numerators(), b.numerators());
    EXPECT_EQ(a.denominators(), b.denominators());
}

class FilterFileTest : public ::testing::Test
{
protected:
    // Each test gets its own temporary folder.
    DspTempDir dir;
};

TEST_F(FilterFileTest, SizesAndLayout)
{
    dsp::CFirFilter fir = makeFir(0, 2, 63);
    ASSERT_TRUE(fir.WriteFile(dir.file("fir.fdd")));
    const std::string firBytes = readBytes(dir.file("fir.fdd"));
    // 533 = a 29-byte header + 63 × 8. Bytes 0–2 hold the tag, byte 3 the band type and byte 4 the
    // window.
    ASSERT_EQ(firBytes.size(), 533u);
    EXPECT_EQ(firBytes.substr(0, 5), std::string("FIR\x00\x02", 5));
    // Integers are little-endian: the sample rate sits at offset 5 and the length at offset 25.
    // Coefficients start at offset 29 as raw 8-byte doubles.
    EXPECT_EQ(firBytes.substr(5, 4), std::string("\x80\xBB\x00\x00", 4));  // 48000
    EXPECT_EQ(firBytes.substr(25, 4), std::string("\x3F\x00\x00\x00", 4)); // 63
    double h0;
    std::memcpy(&h0, firBytes.data() + 29, 8);
    EXPECT_EQ(h0, fir.coefficients()[0]);

    dsp::CIirFilter lowpass = makeIir(0, 1, 3, 3);
    ASSERT_TRUE(lowpass.WriteFile(dir.file("lp.fdd")));
    const std::string lpBytes = readBytes(dir.file("lp.fdd"));
    // 150 = a 54-byte header + 12 doubles, six numerators and six denominators. Byte 3 holds band
    // type + 1 (type 0 is written as 1), followed by method and prototype.
    ASSERT_EQ(lpBytes.size(), 150u);
    EXPECT_EQ(lpBytes.substr(0, 6), std::string("IIR\x01\x01\x03", 6));
    EXPECT_EQ(lpBytes.substr(50, 4), std::string("\x03\x00\x00\x00", 4));
    double t, gain, b0, a0;
    // Interval sits at 34, gain at 42 and the order (int32) at 50. From 54 onward, numerator and
    // denominator values alternate, so b0 is at 54 and a0 at 62.
    std::memcpy(&t, lpBytes.data() + 34, 8);
    std::memcpy(&gain, lpBytes.data() + 42, 8);
    std::memcpy(&b0, lpBytes.data() + 54, 8);
    std::memcpy(&a0, lpBytes.data() + 62, 8);
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(gain, 0.125);
    EXPECT_EQ(b0, lowpass.numerators()[0]);
    EXPECT_EQ(a0, lowpass.denominators()[0]);

    dsp::CIirFilter bandstop = makeIir(3, 1, 0, 6);
    ASSERT_TRUE(bandstop.WriteFile(dir.file("bs.fdd")));
    // 214 = 54 + 160 bytes, ten numerator/denominator pairs for the order-6 bandstop. A successful
    // write also records the path.
    EXPECT_EQ(readBytes(dir.file("bs.fdd")).size(), 214u);
    EXPECT_EQ(bandstop.GetPath(), dir.file("bs.fdd"));
}

TEST_F(FilterFileTest, FirRoundTripsForEveryBandType)
{
    for (int type = 0; type < 4; ++type) {
        // Lengths 1, 3, 9 and 19 with windows 1 to 4.
        const dsp::CFirFilter original = makeFir(type, type + 1, 1 + 2 * type * type);
        dsp::CFirFilter written = original;
        ASSERT_TRUE(written.WriteFile(dir.file("f.fdd")));
        dsp::CFirFilter read;
        // A name set before reading must survive, since the file does not carry one.
        read.SetName("kept");
        ASSERT_TRUE(read.ReadFile(dir.file("f.fdd")));
        expectSameFir(read, original);
        EXPECT_EQ(read.GetPath(), dir.file("f.fdd"));
        EXPECT_EQ(read.GetName(), "kept");
        EXPECT_EQ(read.GetStopAttenuation(), 0); // not stored: construction values
        EXPECT_EQ(read.GetKaiserBeta(), 2.12);
        EXPECT_EQ(dsp::CBasicFilter::ProbeFile(dir.file("f.fdd")), dsp::FilterFileKind::Fir);
    }
}

TEST_F(FilterFileTest, IirRoundTripsForEveryBandTypeAndMethod)
{
    for (int type = 0; type < 4; ++type) {
        for (int method = 0; method < 2; ++method) {
            for (const int order : {1, 2, 5, 6}) {
                if (type >= 2 && order < 2)
                    continue; // no section at all: refused (see the bad files)
                // The prototype cycles through 0–4 across the combinations.
                const dsp::CIirFilter original = makeIir(type, method, (type + order) % 5, order);
                dsp::CIirFilter written = original;
                ASSERT_TRUE(written.WriteFile(dir.file("i.fdd")));
                dsp::CIirFilter read;
                ASSERT_TRUE(read.ReadFile(dir.file("i.fdd")));
                expectSameIir(read, original);
                std::string error;
                // LoadFile chooses the subclass from the file itself. The result must be an IIR
                // filter equal to the original.
                std::unique_ptr<dsp::CBasicFilter> loaded =
                    dsp::CBasicFilter::LoadFile(dir.file("i.fdd"), error);
                ASSERT_TRUE(loaded);
                ASSERT_NE(dynamic_cast<dsp::CIirFilter*>(loaded.get()), nullptr);
                expectSameIir(*dynamic_cast<dsp::CIirFilter*>(loaded.get()), original);
            }
        }
    }
}

// A FIR file with fields patched after writing a valid one.
std::string firFile(int length)
{
    // The temporary folder is removed on return; only the bytes are kept for patching.
    dsp::CFirFilter f = makeFir(1, 3, length);
    DspTempDir d;
    f.WriteFile(d.file("x.fdd"));
    return readBytes(d.file("x.fdd"));
}

std::string iirFile(int type, int order)
{
    dsp::CIirFilter f = makeIir(type, 1, 2, order);
    DspTempDir d;
    f.WriteFile(d.file("x.fdd"));
    return readBytes(d.file("x.fdd"));
}

// Writes v little-endian at offset at. For example, 48000 becomes 80 BB 00 00, the bytes checked
// in SizesAndLayout.
std::string patchI32(std::string bytes, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

// Takes the bit pattern through bit_cast and writes it low byte first, the byte order the FIR
// layout check above reads back with memcpy.
std::string patchF64(std::string bytes, std::size_t at, double v)
{
    const std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return bytes;
}

std::string patchU8(std::string bytes, std::size_t at, int v)
{
    bytes[at] = static_cast<char>(v);
    return bytes;
}

struct BadFile {
    const char* name;
    std::string bytes;
};

std::vector<BadFile> badFiles()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The five-tap file is 69 bytes, so "fir header cut" at 28 bytes is one short of the header.
    // The 150-byte IIR file is cut at 53, one short of its header.
    const std::string fir = firFile(5);    // 29 + 40 bytes
    const std::string iir = iirFile(0, 3); // 150 bytes
    // Every entry must be refused by both readers. Size mismatches include a length or order
    // larger than the bytes present, a trailing byte, and a band type whose layout needs a
    // different size.
    return {
        {"empty", ""},
        {"tag only", "FIR"},
        {"unknown tag", "XYZ" + fir.substr(3)},
        {"lower-case tag", "fir" + fir.substr(3)},
        {"fir header cut", fir.substr(0, 28)},
        {"fir coefficients cut", fir.substr(0, fir.size() - 1)},
        {"fir trailing byte", fir + "x"},
        {"fir band type 4", patchU8(fir, 3, 4)},
        {"fir band type -1", patchU8(fir, 3, 0xFF)},
        {"fir window 6", patchU8(fir, 4, 6)},
        {"fir sample rate 0", patchI32(fir, 5, 0)},
        {"fir sample rate negative", patchI32(fir, 5, -48000)},
        {"fir length 0", patchI32(fir, 25, 0)},
        {"fir length negative", patchI32(fir, 25, -5)},
        {"fir length beyond file", patchI32(fir, 25, 6)},
        {"fir length huge", patchI32(fir, 25, 0x7FFFFFFF)},
        {"fir coefficient NaN", patchF64(fir, 29 + 16, nan)},
        {"fir coefficient infinite", patchF64(fir, 29, -inf)},
        {"iir header cut", iir.substr(0, 53)},
        {"iir coefficients cut", iir.substr(0, 149)},
        {"iir trailing bytes", iir + std::string(16, '\0')},
        {"iir band type 0", patchU8(iir, 3, 0)},
        {"iir band type 5", patchU8(iir, 3, 5)},
        {"iir method 2", patchU8(iir, 4, 2)},
        {"iir prototype 5", patchU8(iir, 5, 5)},
        {"iir sample rate 0", patchI32(iir, 6, 0)},
        {"iir interval 0", patchF64(iir, 34, 0.0)},
        {"iir interval negative", patchF64(iir, 34, -1.0)},
        {"iir interval NaN", patchF64(iir, 34, nan)},
        {"iir gain infinite", patchF64(iir, 42, inf)},
        {"iir gain NaN", patchF64(iir, 42, nan)},
        {"iir order 0", patchI32(iir, 50, 0)},
        {"iir order negative", patchI32(iir, 50, -3)},
        {"iir order beyond file", patchI32(iir, 50, 5)},
        {"iir order above bound", patchI32(iir, 50, dsp::CIirFilter::kMaxOrder + 1)},
        {"iir order huge", patchI32(iir, 50, 0x7FFFFFFF)},
        {"iir band type changes layout", patchU8(iir, 3, 3)},
        {"iir numerator NaN", patchF64(iir, 54 + 16 * 2, nan)},
        {"iir denominator infinite", patchF64(iir, 54 + 8, inf)},
        {"iir denominator not monic", patchF64(iir, 54 + 16 * 2 + 8, 2.0)},
        {"iir second denominator not monic", patchF64(iir, 54 + 16 * 5 + 8, 0.999)},
        {"iir bandpass of order 1 has no section", patchI32(patchU8(iir, 3, 3), 50, 1).substr(0, 54)},
        {"iir bandstop of order 1 has no section", patchI32(patchU8(iir, 3, 4), 50, 1).substr(0, 54)},
        {"far too large", "FIR" + std::string(1 << 20, '\0')},
    };
}

// A whole FIR file with more taps than the readers take names its length, whether it fits the
// read limit (2001 taps) or not (5000 taps, past the largest file of either kind); one that only
// announces more taps than it holds is a format error.
TEST_F(FilterFileTest, LongerFirThanTheReadersTakeSaysSo)
{
    const struct {
        int announced;
        int held;
        const char* error;
    } cases[] = {
        {2001, 2001, "FIR滤波器文件的长度N=2001超过了可以读入的最大长度2000！"},
        {5000, 5000, "FIR滤波器文件的长度N=5000超过了可以读入的最大长度2000！"},
        {5000, 4999, "文件格式错误！"},
    };
    const dsp::CFirFilter before = makeFir(2, 4, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        std::string bytes = patchI32(firFile(5), 25, c.announced);
        // Pads with zero doubles or cuts the file to exactly held taps. For example, 2001 taps
        // give 29 + 16008 = 16037 bytes.
        bytes.resize(29 + 8 * static_cast<std::size_t>(c.held), '\0');
        const std::string path = dir.file("long.fdd");
        writeBytes(path, bytes);

        // Starts each case from a known filter, so a partial read would show up in expectSameFir.
        dsp::CFirFilter fir = before;
        EXPECT_FALSE(fir.ReadFile(path));
        EXPECT_EQ(fir.errorText(), c.error);
        expectSameFir(fir, before);
        std::string error;
        EXPECT_FALSE(dsp::CBasicFilter::LoadFile(path, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(dsp::CBasicFilter::ProbeFile(path), dsp::FilterFileKind::Invalid);
    }
}

TEST_F(FilterFileTest, BadFilesAreRefusedAndTheFilterKeepsWhatItHad)
{
    const dsp::CFirFilter firBefore = makeFir(2, 4, 9);
    const dsp::CIirFilter iirBefore = makeIir(2, 0, 1, 4);
    // Each bad file is fed to both reader kinds, ProbeFile and LoadFile, and all must report the
    // same format error.
    for (const BadFile& bad : badFiles()) {
        const std::string path = dir.file("bad.fdd");
        writeBytes(path, bad.bytes);
        SCOPED_TRACE(bad.name);

        dsp::CFirFilter fir = firBefore;
        // A failed read must not take over the path of the refused file.
        fir.SetPath("/before.fdd");
        EXPECT_FALSE(fir.ReadFile(path));
        EXPECT_EQ(fir.errorText(), "文件格式错误！");
        expectSameFir(fir, firBefore);
        EXPECT_EQ(fir.GetPath(), "/before.fdd");

        dsp::CIirFilter iir = iirBefore;
        EXPECT_FALSE(iir.ReadFile(path));
        EXPECT_EQ(iir.errorText(), "文件格式错误！");
        expectSameIir(iir, iirBefore);

        EXPECT_EQ(dsp::CBasicFilter::ProbeFile(path), dsp::FilterFileKind::Invalid);
        std::string error;
        EXPECT_FALSE(dsp::CBasicFilter::LoadFile(path, error));
        EXPECT_EQ(error, "文件格式错误！");
    }
}

TEST_F(FilterFileTest, WrongKindIsRefused)
{
    dsp::CIirFilter iir = makeIir(0, 1, 0, 2);
    ASSERT_TRUE(iir.WriteFile(dir.file("iir.fdd")));
    dsp::CFirFilter fir = makeFir(0, 0, 3);
    // An IIR file offered to the FIR reader is a format error, and the filter keeps its three
    // taps.
    EXPECT_FALSE(fir.ReadFile(dir.file("iir.fdd")));
    EXPECT_EQ(fir.errorText(), "文件格式错误！");
    EXPECT_EQ(fir.GetLength(), 3);
}

TEST_F(FilterFileTest, PipesAndFoldersAreRefusedWithoutWaiting)
{
    // Opening a named pipe for reading would wait for a writer that never comes.
    const std::string fifo = dir.file("pipe.fdd");
    // Creates a named pipe. A reader that blocked on it would exceed the one-second bound checked
    // at the end of the loop.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Covers a pipe, the temporary folder itself and a character device.
    for (const std::string& path : {fifo, dir.path().string(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const auto started = std::chrono::steady_clock::now();
        dsp::CFirFilter fir = makeFir(0, 0, 3);
        EXPECT_FALSE(fir.ReadFile(path));
        EXPECT_EQ(fir.errorText(), "文件格式错误！");
        EXPECT_EQ(fir.GetLength(), 3);
        dsp::CIirFilter iir = makeIir(0, 1, 0, 2);
        EXPECT_FALSE(iir.ReadFile(path));
        EXPECT_EQ(dsp::CBasicFilter::ProbeFile(path), dsp::FilterFileKind::Invalid);
        std::string error;
        EXPECT_FALSE(dsp::CBasicFilter::LoadFile(path, error));
        EXPECT_EQ(error, "文件格式错误！");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    }
}

TEST_F(FilterFileTest, MissingFileIsAnAccessError)
{
    dsp::CFirFilter fir = makeFir(0, 0, 3);
    EXPECT_FALSE(fir.ReadFile(dir.file("missing.fdd")));
    // A file that cannot be opened gives the access error, not the format error.
    EXPECT_EQ(fir.errorText(), dsp::CBasicFilter::kFileAccessError);
    EXPECT_EQ(fir.GetLength(), 3);
}

TEST_F(FilterFileTest, FailedWriteLeavesNothingBehind)
{
    dsp::CFirFilter fir = makeFir(0, 0, 3);
    // The parent folder does not exist; the failed write leaves the path empty.
    EXPECT_FALSE(fir.WriteFile(dir.file("no-such-folder/x.fdd")));
    EXPECT_EQ(fir.GetPath(), "");

    // The target is a folder: the temporary file is written, the rename fails and is cleaned up.
    std::filesystem::create_directory(dir.file("taken.fdd"));
    EXPECT_FALSE(fir.WriteFile(dir.file("taken.fdd")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.fdd")));
    // Only the folder named taken.fdd may remain, with no temporary file beside it.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FilterFileTest, FiltersThatWouldNotReadBackAreNotWritten)
{
    dsp::CFirFilter undesigned;
    // A default FIR filter has no coefficients, so there is nothing that could be read back.
    EXPECT_FALSE(undesigned.WriteFile(dir.file("u.fdd")));
    EXPECT_EQ(undesigned.errorText(), dsp::CBasicFilter::kCannotSave);
    // One tap more than the readers accept.
    dsp::CFirFilter tooLong = makeFir(0, 0, dsp::CFirFilter::kMaxLength + 1);
    EXPECT_FALSE(tooLong.WriteFile(dir.file("u.fdd")));
    dsp::CIirFilter mismatched = makeIir(0, 1, 0, 3);
    mismatched.SetOrder(5); // sections of order 3, layout of order 5
    EXPECT_FALSE(mismatched.WriteFile(dir.file("u.fdd")));
    // None of the three refused writes may create the file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("u.fdd")));
}

TEST_F(FilterFileTest, WriteReplacesAnExistingFileWhole)
{
    // A 5000-byte file is replaced by the 53-byte three-tap file, with no old tail left over.
    writeBytes(dir.file("f.fdd"), std::string(5000, 'z'));
    dsp::CFirFilter fir = makeFir(0, 0, 3);
    ASSERT_TRUE(fir.WriteFile(dir.file("f.fdd")));
    EXPECT_EQ(readBytes(dir.file("f.fdd")).size(), 29u + 24u);
}

TEST(FilterFileNames, DisplayNameDropsFolderAndExtension)
{
    // The folder and the .fdd suffix are dropped. A dot in a folder name is not taken as the
    // extension, and non-ASCII names pass through unchanged.
    EXPECT_EQ(dsp::CBasicFilter::DisplayNameForPath("/any/folder/lp.fdd"), "lp");
    EXPECT_EQ(dsp::CBasicFilter::DisplayNameForPath("lp.fdd"), "lp");
    EXPECT_EQ(dsp::CBasicFilter::DisplayNameForPath("/a.b/滤波器.fdd"), "滤波器");
}

} // namespace
