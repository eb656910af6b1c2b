#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dsp {

// Kind of a filter file, told by its first three bytes ("FIR" or "IIR") and checked in full.
enum class FilterFileKind { Invalid, Fir, Iir };

// Base of the filter family shared by the instrument and the designer.
//
// Strings are UTF-8 (std::string); only the coefficient text export writes GBK into its file.
// Band types are zero-based through the interface (0 lowpass, 1 highpass, 2 bandpass, 3 bandstop);
// each subclass stores them the way its file format does (FIR zero-based, IIR and analog one-based).
// Frequencies are integers in Hz.
//
// Failures of the design operations return a negative number and leave a message in errorText().
class CBasicFilter
{
public:
    // The message that every refused filter file gives, except a FIR file that is whole but longer
    // than the readers take (kFirTooLong, printf format: its length, the longest taken).
    static constexpr const char* kFileFormatError = "文件格式错误！";
    static constexpr const char* kFirTooLong = "FIR滤波器文件的长度N=%d超过了可以读入的最大长度%d！";
    // The message of a file that cannot be opened, read or written.
    static constexpr const char* kFileAccessError = "无法访问文件！";
    // The message of a save refused because the filter has no valid coefficients to write.
    static constexpr const char* kCannotSave = "滤波器参数无效，无法保存！";

    virtual ~CBasicFilter() = default;

    // A deep copy of the filter (coefficients, fields, no filter history).
    virtual std::unique_ptr<CBasicFilter> Clone() const = 0;

    // ---- design (the designer's design functions) -------------------------------------------
    // Estimate: proposes the window length (FIR) or the order (IIR, analog) and stores it; < 0 on
    // failure with the message in errorText().
    virtual int Estimate() = 0;
    // Design: computes the coefficients from the stored length or order. FIR: 1 on success;
    // IIR and analog: the overall gain (> 0). Negative on failure with the message in errorText().
    virtual double Design() = 0;

    // ---- responses (designer views) ---------------------------------------------------------
    // Frequency responses at `points` points over 0 … GetMaxFrequency(); points = 2^log2points.
    // `out` is resized to `points`. False when the filter has no coefficients.
    virtual bool GetMagnitude(std::vector<double>& out, int points, int log2points) const = 0;
    virtual bool GetMagnitudeDb(std::vector<double>& out, int points, int log2points) const = 0;
    virtual bool GetPhase(std::vector<double>& out, int points, int log2points) const = 0;
    virtual bool GetGroupDelay(std::vector<double>& out, int points, int log2points) const = 0;
    // Time responses: `length` in is the requested count, out the count written to `out`
    // (always computed from a zero state, whatever FilterSamples filtered before).
    virtual bool GetStepResponse(std::vector<double>& out, int& length) const = 0;
    virtual bool GetImpulseResponse(std::vector<double>& out, int& length) const = 0;
    // Roots: room the pole-zero view reserves, then the zeros and poles (real and imaginary
    // parts, vectors resized to the count). Count returned, negative when the root finder fails.
    virtual int GetRootCount() const = 0;
    virtual int GetZeros(std::vector<double>& re, std::vector<double>& im) const = 0;
    virtual int GetPoles(std::vector<double>& re, std::vector<double>& im) const = 0;
    // GetZeros for a search that may be superseded: a long search reads `stop` as it goes and
    // gives up (-1) once it is set. Filters whose zeros come at once ignore it.
    virtual int GetZerosUnless(const std::atomic<bool>& stop, std::vector<double>& re,
                               std::vector<double>& im) const
    {
        (void)stop;
        return GetZeros(re, im);
    }

    // ---- files and texts --------------------------------------------------------------------
    // Filter file (".fdd"), packed little-endian. WriteFile writes a temporary file beside the
    // target and renames it into place; false (old file untouched) when that fails or when the
    // filter would not read back (not designed, bad coefficients: kCannotSave). ReadFile
    // checks everything it reads; on failure it returns false with kFileFormatError (or
    // kFirTooLong, kFileAccessError) in errorText() and the filter keeps exactly what it had. On success the
    // path is set and the filter history cleared. The analog filter has no file: both return false.
    virtual bool WriteFile(const std::string& path) = 0;
    virtual bool ReadFile(const std::string& path) = 0;
    // Coefficient text as C arrays with a comment header; CR LF line ends, Chinese texts in GBK.
    // `format` 'f' selects "%*.*f", anything else "%*.*e"; multiplier 1 writes doubles, any other
    // value writes the coefficients times the multiplier into int arrays. False when the file
    // cannot be written (the analog filter writes nothing and returns false).
    virtual bool ExportText(const std::string& path, int width, int precision, char format,
                            int multiplier) const = 0;
    // Multi-line description ("\n" line ends) for the designer's parameter pane.
    virtual std::string Describe() const = 0;
    // Proposed file name without extension: the prefix ("fir_lp_hann_") and a decimal number,
    // one more than the largest number already taken in the hint's folder by a file that ends in
    // the hint's last three characters and whose title is the prefix followed by digits; 0 when
    // there is none, or when the hint is empty or has no extension.
    virtual std::string DefaultFileName(const std::string& hint) const;

    // Probes a filter file: its kind when the whole file is a valid FIR or IIR filter, else Invalid.
    static FilterFileKind ProbeFile(const std::string& path);
    // Reads a filter file of either kind. Null with the message in `error` when it is refused.
    static std::unique_ptr<CBasicFilter> LoadFile(const std::string& path, std::string& error);
    // Display name for a filter file: the file name without folder and extension ("lp.fdd" → "lp").
    static std::string DisplayNameForPath(const std::string& path);

    // ---- sample filtering -------------------------------------------------------------------
    // Filters `count` integer samples in place. The history (FIR input samples, IIR section
    // states) is kept from one call to the next, so consecutive blocks of one stream are filtered
    // as one signal. Results are truncated toward zero and saturated at the 32-bit limits; a
    // result that is not a number gives 0 and clears the history.
    virtual void FilterSamples(int* x, int count) = 0;
    // Clears the history: the next block starts from rest.
    virtual void ResetHistory() = 0;

    // ---- fields -----------------------------------------------------------------------------
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    const std::string& errorText() const { return m_errorText; }
    void setErrorText(const std::string& text) { m_errorText = text; }

    // Zero-based band type (0 lowpass … 3 bandstop).
    virtual int GetType() const = 0;
    virtual void SetType(int zeroBasedType) = 0;
    // Sample rate in Hz; -1 for the analog filter.
    virtual int GetSampleRate() const { return m_sampleRate; }
    void SetSampleRate(int hz) { m_sampleRate = hz; }
    int GetF1() const { return m_f1; }
    int GetF2() const { return m_f2; }
    int GetF3() const { return m_f3; }
    int GetF4() const { return m_f4; }
    void SetF1(int hz) { m_f1 = hz; }
    void SetF2(int hz) { m_f2 = hz; }
    void SetF3(int hz) { m_f3 = hz; }
    void SetF4(int hz) { m_f4 = hz; }
    // Window length N (FIR) or order N (IIR, analog); -1 after a failed estimate.
    virtual int GetLength() const = 0;
    // Window (FIR) or prototype (IIR, analog).
    virtual int GetVariant() const = 0;
    // Transform method (IIR), -1 for the others.
    virtual int GetMethod() const = 0;
    // Upper end of the frequency views in Hz: fs/2 for digital filters.
    virtual int GetMaxFrequency() const = 0;
    // Factor of the pole-zero view's integer coordinates: 1000000 digital, 1 analog.
    virtual int GetRootScale() const = 0;

    // Section layout of IIR and analog filters (zero-based band type): order k of each section
    // (2 lowpass/highpass, 4 bandpass/bandstop) and the number of sections S for order N.
    static int SectionOrder(int zeroBasedType);
    static int SectionCount(int zeroBasedType, int order);

protected:
    CBasicFilter() = default;
    CBasicFilter(const CBasicFilter&) = default;
    CBasicFilter& operator=(const CBasicFilter&) = default;

    // Prefix of the default file name ("fir_lp_hann_").
    virtual std::string DefaultFilePrefix() const = 0;

    std::string m_errorText;       // last validation or design message
    std::string m_name;            // display name
    std::string m_path;            // file the filter was read from or written to
    std::int8_t m_type = 0;        // band type as stored by the subclass
    std::int32_t m_sampleRate = 0; // fs in Hz (not used by the analog filter)
    std::int32_t m_f1 = 0;         // band edges in Hz, meaning per band type
    std::int32_t m_f2 = 0;
    std::int32_t m_f3 = 0;
    std::int32_t m_f4 = 0;
};

} // namespace dsp
