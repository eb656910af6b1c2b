/*
 * Runs three console commands: design a FIR, IIR or analog filter and save it, print a response of
 * a filter file as CSV, and export a filter file's coefficients. Each run function creates a
 * QCoreApplication, wraps the parsed platform::CommandLine in Options and calls one command
 * function. The declare functions register the options that Options later reads by key, without
 * the leading dashes. Messages go to standard error through printError and results to standard
 * output. A command returns 0 when done, kRefused when the filter code or a file refuses, and
 * Options::refused's status for a bad command line.
 */
#include "designer/app/DesignCommandLine.h"

#include "designer/design/DesignMessages.h"
#include "designer/design/DesignTypes.h"
#include "designer/design/FirDesign.h"
#include "designer/design/Validation.h"
#include "dsp/filters/CAlgFilter.h"
#include "dsp/filters/CFirFilter.h"
#include "dsp/filters/CIirFilter.h"
#include "dsp/filters/CoefficientExport.h"
#include "dsp/kernels/NumberText.h"
#include "platform/core/CommandLine.h"
#include "platform/core/HandoverPublisher.h"
#include "platform/core/ProgramOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace designer {

namespace {

// Exit status for a refused design, file or response. A malformed command line instead returns the
// status Options::refused reports.
constexpr int kRefused = 1;
// Used for --points when it is not given. It is a power of two, as frequency responses require.
constexpr int kDefaultPoints = 2048;

// Converts to UTF-8 so the Chinese messages reach stderr as UTF-8 bytes, then adds a newline.
void printError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

// The std::string and const char* overloads print the filter's error texts and the design message
// constants unchanged, each with a newline.
void printError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void printError(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

// The values of a parsed command line as the commands below read them: option keys without their
// dashes ("band" for --band), the first argument (the design type or the filter file).
class Options
{
public:
    // Holds only a reference: the CommandLine must outlive this wrapper, and every refusal is
    // recorded in it.
    explicit Options(platform::CommandLine& line) : m_line(line) {}

    // Only the options of `known` may be given (the design types take different ones).
    bool only(const QStringList& known, const QString& what)
    {
        // givenOptions yields names with their dashes, which mid(2) strips before the lookup. The
        // first unknown name refuses the whole line, and refuse's result becomes the check's
        // result.
        for (const QString& name : m_line.givenOptions()) {
            if (!known.contains(name.mid(2)))
                return m_line.refuse(QStringLiteral("%1 is not an option of %2").arg(name, what));
        }
        return true;
    }

    // Every key gains "--" through option(), so callers write "band" for --band.
    bool has(const QString& key) const { return m_line.isSet(option(key)); }
    QString text(const QString& key) const { return m_line.value(option(key)); }
    // QList::value gives an empty string when there is no argument, so an unknown design type is
    // then reported as "".
    QString positional() const { return m_line.arguments().value(0); }

    // A required option that is missing refuses the command line.
    bool require(const QString& key, const QString& valueName)
    {
        // Short-circuits, so refuse runs only when the option is absent. The message names the
        // expected value, e.g. "missing --fs N".
        return has(key) || m_line.refuse(QStringLiteral("missing --%1 %2").arg(key, valueName));
    }
    // An integer option; false when it is missing (and required) or malformed.
    bool integer(const QString& key, bool required, int& out)
    {
        // With required false the value is still handed to m_line.integer. Callers that must know
        // whether it was given check has() first, as designFir does for --length.
        return (!required || require(key, QStringLiteral("N"))) && m_line.integer(option(key), out);
    }
    // Has no required flag, so --beta is applied only after a has() check.
    bool real(const QString& key, double& out) { return m_line.real(option(key), out); }
    // Index of the option's value in `names`, or -1 when it is missing (and required) or not one of them.
    int choice(const QString& key, const QStringList& names, bool required)
    {
        // For --band bandpass checked against kBands, index becomes 2. designFir treats any
        // negative result as "no window" and relies on failed() to catch a bad value.
        int index = -1;
        if (required && !require(key, names.join(QLatin1Char('|'))))
            return -1;
        return m_line.choice(option(key), names, index) ? index : -1;
    }
    // True once any check has recorded an error. It separates a malformed optional value from an
    // absent one when both give the same result.
    bool failed() const { return !m_line.error().isEmpty(); }
    int refused() const { return platform::ProgramOptions::refused(m_line); }

private:
    static QString option(const QString& key) { return QStringLiteral("--") + key; }

    platform::CommandLine& m_line;
};

// runDesign maps index 0 to FIR and 2 to analog; any other index (1) is IIR.
const QStringList kTypes = {QStringLiteral("fir"), QStringLiteral("iir"), QStringLiteral("analog")};
// The index is the band type passed to SetType and compared with design::kBandpass, kHighpass and
// kBandstop, so the order must match those constants.
const QStringList kBands = {QStringLiteral("lowpass"), QStringLiteral("highpass"), QStringLiteral("bandpass"),
                            QStringLiteral("bandstop")};
// The index is passed unchanged to SetWindow and firLengthForWindow.
const QStringList kWindows = {QStringLiteral("rectangle"), QStringLiteral("triangle"),
                              QStringLiteral("hann"),      QStringLiteral("hamming"),
                              QStringLiteral("blackman"),  QStringLiteral("kaiser")};
// The index is passed to SetPrototype, and checkIirOrder later reads it back through GetPrototype.
const QStringList kPrototypes = {QStringLiteral("butterworth"), QStringLiteral("chebyshev1"),
                                 QStringLiteral("chebyshev2"), QStringLiteral("elliptic"),
                                 QStringLiteral("bessel")};
const QStringList kMethods = {QStringLiteral("impulse"), QStringLiteral("bilinear")}; // index = stored method
// response() depends on this order: indices 0–3 are frequency responses and also index its CSV
// headers; 4 is impulse, 5 step, 6 zeros and 7 poles.
const QStringList kKinds = {QStringLiteral("magnitude"), QStringLiteral("magnitude-db"),
                            QStringLiteral("phase"),     QStringLiteral("group-delay"),
                            QStringLiteral("impulse"),   QStringLiteral("step"),
                            QStringLiteral("zeros"),     QStringLiteral("poles")};

// Band type and band edges shared by the three designs.
struct Band {
    int type = 0;
    // Band edges in Hz. f2 and f4 are required only for bandpass and bandstop.
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
};

bool parseBand(Options& o, Band& band)
{
    // The band is parsed first because it decides which edges are required.
    band.type = o.choice(QStringLiteral("band"), kBands, true);
    if (band.type < 0)
        return false;
    // Bandpass and bandstop, the types from design::kBandpass on, need all four edges; lowpass and
    // highpass need only f1 and f3. The && chain stops at the first failure, so later edges are
    // not read.
    const bool outer = band.type >= design::kBandpass;
    return o.integer(QStringLiteral("f1"), true, band.f1) &&
           o.integer(QStringLiteral("f2"), outer, band.f2) &&
           o.integer(QStringLiteral("f3"), true, band.f3) && o.integer(QStringLiteral("f4"), outer, band.f4);
}

void applyBand(dsp::CBasicFilter& filter, const Band& band)
{
    // Goes through the CBasicFilter setters, so the same code serves FIR, IIR and analog filters.
    filter.SetType(band.type);
    filter.SetF1(band.f1);
    filter.SetF2(band.f2);
    filter.SetF3(band.f3);
    filter.SetF4(band.f4);
}

// Saves as the designer's "保存" does: only the extension "fdd", the file written in one piece,
// then the path handed to a running instrument.
int save(dsp::CBasicFilter& filter, const QString& path, const QString& handoverSuffix)
{
    // The comparison is case-sensitive, so "x.FDD" is refused as well.
    if (QFileInfo(path).suffix() != QLatin1String("fdd")) {
        printError(QStringLiteral("该版本不支持保存txt和bmp格式文件！"));
        return kRefused;
    }
    // The absolute path is used both for the write and for the hand-over, so both name the same
    // file whatever the working directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!filter.WriteFile(QFile::encodeName(absolute).toStdString())) {
        printError(QStringLiteral("无法保存文件 %1！%2")
                       .arg(QDir::toNativeSeparators(absolute), QString::fromStdString(filter.errorText())));
        return kRefused;
    }
    // Publishes only after a successful write, so the path is never handed over for a file that
    // failed to save.
    platform::HandoverPublisher(handoverSuffix).publish(absolute);
    return 0;
}

// Keys without dashes, as only() compares them. Any other given option refuses "design fir".
const QStringList kFirOptions = {
    QStringLiteral("band"),   QStringLiteral("fs"),   QStringLiteral("f1"),     QStringLiteral("f2"),
    QStringLiteral("f3"),     QStringLiteral("f4"),   QStringLiteral("as"),     QStringLiteral("window"),
    QStringLiteral("length"), QStringLiteral("beta"), QStringLiteral("output"), QStringLiteral("ipc-suffix")};

int designFir(Options& o)
{
    Band band;
    int fs = 0, attenuation = 0, length = 0;
    double beta = 0.0;
    // The first failure in this chain stops evaluation and leaves its reason in the command line
    // for refused().
    if (!o.only(kFirOptions, QStringLiteral("design fir")) || !parseBand(o, band) ||
        !o.integer(QStringLiteral("fs"), true, fs) || !o.integer(QStringLiteral("as"), true, attenuation) ||
        !o.integer(QStringLiteral("length"), false, length) || !o.real(QStringLiteral("beta"), beta))
        return o.refused();
    // Optional. Afterwards failed() tells a malformed --window apart from an absent one, and
    // --output is demanded last.
    const int window = o.choice(QStringLiteral("window"), kWindows, false);
    if (o.failed() || !o.require(QStringLiteral("output"), QStringLiteral("FILE.fdd")))
        return o.refused();

    dsp::CFirFilter filter;
    applyBand(filter, band);
    filter.SetSampleRate(fs);
    filter.SetStopAttenuation(attenuation);
    // A negative estimate refuses with the filter's own error text, even when --length would later
    // replace the estimated length.
    if (filter.Estimate() < 0) {
        printError(filter.errorText());
        return kRefused;
    }
    // The dialog's choice group: another window gets that window's length, Kaiser its beta.
    if (window >= 0) {
        design::FirParams params;
        params.band = band.type;
        params.fs = fs;
        params.f1 = band.f1;
        params.f2 = band.f2;
        params.f3 = band.f3;
        params.f4 = band.f4;
        params.attenuation = attenuation;
        filter.SetWindow(window);
        std::string refusal;
        // This local length shadows the outer one. A negative result carries a refusal text; it
        // ends the command only when no --length follows, because the explicit length set below
        // replaces it.
        const int length = design::firLengthForWindow(params, window, &refusal);
        if (length < 0 && !o.has(QStringLiteral("length"))) {
            printError(refusal);
            return kRefused;
        }
        filter.SetLength(length);
        // Beta is derived from --as whenever a window is chosen, whatever that window is. An
        // explicit --beta below replaces it.
        filter.SetKaiserBeta(design::kaiserBeta(attenuation));
    }
    // The explicit options are applied last, so they win over both the estimate and the window
    // choice. The outer length used here is the parsed --length value.
    if (o.has(QStringLiteral("length")))
        filter.SetLength(length);
    if (o.has(QStringLiteral("beta")))
        filter.SetKaiserBeta(beta);

    // The checks of "设计".
    std::string error;
    // Checks the final length for the band type, whichever source set it, before Design runs.
    if (!design::checkFirLength(band.type, filter.GetLength(), error)) {
        printError(error);
        return kRefused;
    }
    if (filter.Design() < 0) {
        printError(filter.errorText());
        return kRefused;
    }
    // What the window really reaches at that length, locale-independent.
    design::FirParams reachedParams;
    reachedParams.band = band.type;
    reachedParams.fs = fs;
    reachedParams.f1 = band.f1;
    reachedParams.f2 = band.f2;
    reachedParams.f3 = band.f3;
    reachedParams.f4 = band.f4;
    reachedParams.attenuation = attenuation;
    // Computed from the designed coefficients with the same band and attenuation as the design.
    const double reached = design::firStopbandAttenuation(reachedParams, filter.coefficients());
    // "-" stays when the result is NaN or infinite. Otherwise the value is rounded to one decimal
    // and written by to_chars, which ignores the locale: 43.26 becomes 43.3 and prints "43.3". The
    // end pointer leaves one byte for the terminating '\0'.
    char number[32] = "-";
    if (std::isfinite(reached))
        *std::to_chars(number, number + sizeof number - 1, std::round(reached * 10.0) / 10.0,
                       std::chars_format::fixed, 1)
             .ptr = '\0';
    const int status = save(filter, o.text(QStringLiteral("output")), o.text(QStringLiteral("ipc-suffix")));
    // The attenuation line is printed only after the file was saved.
    if (status == 0) {
        const std::string line = std::string("阻带最小衰减:") + number + " dB\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return status;
}

const QStringList kIirOptions = {
    QStringLiteral("band"),      QStringLiteral("fs"),     QStringLiteral("f1"),    QStringLiteral("f2"),
    QStringLiteral("f3"),        QStringLiteral("f4"),     QStringLiteral("rp"),    QStringLiteral("as"),
    QStringLiteral("prototype"), QStringLiteral("method"), QStringLiteral("order"), QStringLiteral("output"),
    QStringLiteral("ipc-suffix")};
// Has no fs, method, output or ipc-suffix, because an analog design is printed rather than saved.
const QStringList kAnalogOptions = {
    QStringLiteral("band"), QStringLiteral("f1"),        QStringLiteral("f2"),
    QStringLiteral("f3"),   QStringLiteral("f4"),        QStringLiteral("rp"),
    QStringLiteral("as"),   QStringLiteral("prototype"), QStringLiteral("order")};

// Estimate, the typed order and the checks of "设计", then the design, shared by IIR and analog.
template <typename Filter> int estimateAndDesign(Filter& filter, const Options& o, int order, int bandType)
{
    // As in the dialogs: the estimate runs first; a typed order replaces its result (and the
    // design checks the parameters again), otherwise a failed estimate ends here.
    const int estimate = filter.Estimate();
    // When isEvenBandOrder fails, the message is only a warning: the typed order is still set and
    // the design goes on.
    if (o.has(QStringLiteral("order"))) {
        if (!design::isEvenBandOrder(bandType, order))
            printError(design::msg::kDialogOddBandOrder);
        filter.SetOrder(order);
    } else if (estimate <= 0) {
        printError(filter.errorText());
        return kRefused;
    }
    std::string error;
    // Checks the order against the prototype, whether it came from the estimate or from --order.
    if (!design::checkIirOrder(filter.GetPrototype(), filter.GetOrder(), error)) {
        printError(error);
        return kRefused;
    }
    if (filter.Design() < 0) {
        printError(filter.errorText());
        return kRefused;
    }
    return 0;
}

int designIir(Options& o, bool analog)
{
    Band band;
    int fs = 0, rp = 0, as = 0, order = 0;
    // fs is read only for IIR. For analog it is not an accepted option, so only() refuses it.
    if (!o.only(analog ? kAnalogOptions : kIirOptions,
                analog ? QStringLiteral("design analog") : QStringLiteral("design iir")) ||
        !parseBand(o, band) || (!analog && !o.integer(QStringLiteral("fs"), true, fs)) ||
        !o.integer(QStringLiteral("rp"), true, rp) || !o.integer(QStringLiteral("as"), true, as) ||
        !o.integer(QStringLiteral("order"), false, order))
        return o.refused();
    // Required for both designs and read after the shared numbers, so an earlier failure reports
    // first.
    const int prototype = o.choice(QStringLiteral("prototype"), kPrototypes, true);
    if (prototype < 0)
        return o.refused();

    if (analog) {
        dsp::CAlgFilter filter;
        applyBand(filter, band);
        filter.SetPassAttenuation(rp);
        filter.SetStopAttenuation(as);
        filter.SetPrototype(prototype);
        const int status = estimateAndDesign(filter, o, order, band.type);
        if (status != 0)
            return status;
        // A newline is added when missing, so the gain starts on its own line.
        std::string text = filter.Describe();
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        // Full precision ("%.17g" of the C locale), so that the numbers read back exactly.
        using dsp::NumberText;
        text += "增益:" + NumberText::format(filter.GetGain(), NumberText::Style::General, 17) + "\n";
        // The coefficients are stored flat, k + 1 per section, with section j's m-th value at j·(k
        // + 1) + m. For example, with k = 2 the second section (j = 1) uses indices 3, 4 and 5.
        const int k = dsp::CBasicFilter::SectionOrder(band.type);
        const int sections = dsp::CBasicFilter::SectionCount(band.type, filter.GetOrder());
        for (int j = 0; j < sections; ++j) {
            text += "第" + std::to_string(j + 1) + "节 分子:";
            for (int m = 0; m <= k; ++m) {
                text += ' ';
                NumberText::append(text, filter.numerators()[static_cast<size_t>(j * (k + 1) + m)],
                                   NumberText::Style::General, 17);
            }
            text += " 分母:";
            for (int m = 0; m <= k; ++m) {
                text += ' ';
                NumberText::append(text, filter.denominators()[static_cast<size_t>(j * (k + 1) + m)],
                                   NumberText::Style::General, 17);
            }
            text += '\n';
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }

    // Read only for IIR and only after the prototype, so "design iir" refuses a missing --method
    // after a missing --prototype.
    const int method = o.choice(QStringLiteral("method"), kMethods, true);
    if (method < 0 || !o.require(QStringLiteral("output"), QStringLiteral("FILE.fdd")))
        return o.refused();
    // The dialog refuses impulse invariance for highpass and bandstop before anything else.
    if (method == dsp::CIirFilter::ImpulseInvariance &&
        (band.type == design::kHighpass || band.type == design::kBandstop)) {
        printError(design::msg::kDialogImpulseNoHighpass);
        return kRefused;
    }
    dsp::CIirFilter filter;
    applyBand(filter, band);
    filter.SetSampleRate(fs);
    filter.SetPassAttenuation(rp);
    filter.SetStopAttenuation(as);
    filter.SetPrototype(prototype);
    filter.SetMethod(method);
    const int status = estimateAndDesign(filter, o, order, band.type);
    if (status != 0)
        return status;
    // The returned status is save's: 0, or kRefused for a wrong extension or a failed write.
    return save(filter, o.text(QStringLiteral("output")), o.text(QStringLiteral("ipc-suffix")));
}

// "-inf" for minus infinity, full precision ("%.17g" of the C locale) otherwise.
void appendNumber(std::string& out, double v)
{
    // NaN and the infinities are written as fixed tokens before NumberText is called, so the CSV
    // never depends on how NumberText spells them.
    if (std::isnan(v)) {
        out += "nan";
    } else if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
    } else {
        dsp::NumberText::append(out, v, dsp::NumberText::Style::General, 17);
    }
}

int response(Options& o)
{
    const int kind = o.choice(QStringLiteral("kind"), kKinds, true);
    if (kind < 0)
        return o.refused();
    // Starts at kDefaultPoints; a given --points replaces it.
    int points = kDefaultPoints;
    if (!o.integer(QStringLiteral("points"), false, points))
        return o.refused();
    const bool frequency = kind <= 3;
    const bool time = kind == 4 || kind == 5;
    // (points & (points − 1)) is 0 only for powers of two: 2048 & 2047 = 0, while 3000 & 2999 is
    // not. Zeros and poles (kinds 6 and 7) skip both checks and ignore --points.
    if (frequency && (points < 2 || points > design::kMaxResponsePoints || (points & (points - 1)) != 0)) {
        printError(
            QStringLiteral("频率响应的点数必须是2到%1之间的2的整数次幂").arg(design::kMaxResponsePoints));
        return kRefused;
    }
    if (time && (points < 1 || points > design::kMaxResponsePoints)) {
        printError(QStringLiteral("时间响应的长度必须在1到%1之间").arg(design::kMaxResponsePoints));
        return kRefused;
    }

    std::string error;
    const QString path = QFileInfo(o.positional()).absoluteFilePath();
    std::unique_ptr<dsp::CBasicFilter> filter =
        dsp::CBasicFilter::LoadFile(QFile::encodeName(path).toStdString(), error);
    if (!filter) {
        printError(error);
        return kRefused;
    }
    // Only selects the formula for the x column below.
    const bool fir = dynamic_cast<dsp::CFirFilter*>(filter.get()) != nullptr;
    const double fs = filter->GetSampleRate();

    std::string out;
    std::vector<double> values;
    bool ok = false;
    if (frequency) {
        // The smallest log2 with 2^log2 ≥ points. Since points is a power of two it is exact: 2048
        // gives 11.
        int log2 = 0;
        while ((1 << log2) < points)
            ++log2;
        static const char* const headers[] = {"frequency_hz,magnitude", "frequency_hz,magnitude_db",
                                              "frequency_hz,phase_rad", "frequency_hz,group_delay_samples"};
        switch (kind) {
        case 0:
            ok = filter->GetMagnitude(values, points, log2);
            break;
        case 1:
            ok = filter->GetMagnitudeDb(values, points, log2);
            break;
        case 2:
            ok = filter->GetPhase(values, points, log2);
            break;
        default:
            ok = filter->GetGroupDelay(values, points, log2);
            break;
        }
        if (ok) {
            out = std::string(headers[kind]) + "\n";
            for (size_t i = 0; i < values.size(); ++i) {
                // The views' x values: FIR bins k·fs/(2P), IIR points t·(fs/2)/(P − 1).
                const double x = fir ? static_cast<double>(i) * fs / (2.0 * points)
                                     : static_cast<double>(i) * (fs / 2.0) / (points - 1);
                // With fs = 1000 and P = 4, rows i = 0–3 are at 0, 125, 250 and 375 Hz for FIR,
                // and at 0, 166.67, 333.33 and 500 Hz for IIR, whose last row reaches fs/2.
                appendNumber(out, x);
                out += ',';
                appendNumber(out, values[i]);
                out += '\n';
            }
        }
    } else if (time) {
        // Passed by reference, so the response may change it. The loop stops at the smaller of
        // length and values.size().
        int length = points;
        ok = kind == 4 ? filter->GetImpulseResponse(values, length) : filter->GetStepResponse(values, length);
        if (ok) {
            out = kind == 4 ? "n,impulse\n" : "n,step\n";
            for (int i = 0; i < length && i < static_cast<int>(values.size()); ++i) {
                out += std::to_string(i);
                out += ',';
                appendNumber(out, values[static_cast<size_t>(i)]);
                out += '\n';
            }
        }
    } else {
        std::vector<double> re, im;
        // A negative count means the roots could not be found. Otherwise re and im are read for
        // the first count entries.
        const int count = kind == 6 ? filter->GetZeros(re, im) : filter->GetPoles(re, im);
        ok = count >= 0;
        if (ok) {
            out = "real,imaginary\n";
            for (int i = 0; i < count; ++i) {
                appendNumber(out, re[static_cast<size_t>(i)]);
                out += ',';
                appendNumber(out, im[static_cast<size_t>(i)]);
                out += '\n';
            }
        }
    }
    if (!ok) {
        // Kinds 6 and 7 get the root-finding message; every other kind gets the generic one.
        printError(kind >= 6 ? QStringLiteral("求根失败：滤波器的根无法求出")
                             : QStringLiteral("无法计算该滤波器的响应"));
        return kRefused;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Flushed before returning, so the CSV is complete even if the process ends right after.
    std::fflush(stdout);
    return 0;
}

const QStringList kExportFormats = {QStringLiteral("sos-c"), QStringLiteral("taps-c"), QStringLiteral("csv"),
                                    QStringLiteral("text")}; // index = CoefficientExport::Format
const QStringList kExportTypes = {QStringLiteral("double"), QStringLiteral("float"), QStringLiteral("q15"),
                                  QStringLiteral("q31")}; // index = CoefficientExport::NumberType

int exportCoefficients(Options& o)
{
    const int format = o.choice(QStringLiteral("format"), kExportFormats, true);
    if (format < 0)
        return o.refused();
    // Defaults to 0, "double", and is parsed only when --type is given, so a bad value still
    // refuses.
    int type = 0;
    if (o.has(QStringLiteral("type"))) {
        type = o.choice(QStringLiteral("type"), kExportTypes, true);
        if (type < 0)
            return o.refused();
    }
    if (!o.require(QStringLiteral("output"), QStringLiteral("OUT")))
        return o.refused();

    std::string error;
    const QString path = QFileInfo(o.positional()).absoluteFilePath();
    std::unique_ptr<dsp::CBasicFilter> filter =
        dsp::CBasicFilter::LoadFile(QFile::encodeName(path).toStdString(), error);
    if (!filter) {
        printError(error);
        return kRefused;
    }
    // The C names come from the output file's name (CoefficientExport::identifierFor).
    const QString out = QFileInfo(o.text(QStringLiteral("output"))).absoluteFilePath();
    // Both casts depend on the order of kExportFormats and kExportTypes.
    if (!dsp::CoefficientExport::write(*filter, static_cast<dsp::CoefficientExport::Format>(format),
                                       static_cast<dsp::CoefficientExport::NumberType>(type),
                                       QFile::encodeName(out).toStdString(), error)) {
        printError(QStringLiteral("无法导出到 %1：%2").arg(out, QString::fromStdString(error)));
        return kRefused;
    }
    return 0;
}

// The value name shown in the help for the filter file argument and for the design command's
// --output.
const QString kFilterFile = QStringLiteral("FILE.fdd");

// The options of the three commands, with the values they take and what they do.
void addOutput(platform::CommandLine& line, const QString& valueName, const QString& help)
{
    // Registers --output with -o as its alias. The value name and help differ between the design
    // and export commands.
    line.addOption(QStringLiteral("--output"), valueName, help);
    line.addAlias(QStringLiteral("-o"), QStringLiteral("--output"));
}

} // namespace

void DesignCommandLine::declareDesign(platform::CommandLine& line)
{
    line.setDescription(QStringLiteral(
        "Designs a FIR, IIR or analog filter as the design dialogs do (without --window, --length or\n"
        "--order the estimate decides) and saves it as the designer's save command does, hand-over to a\n"
        "running instrument included. design analog prints the description, the gain and one line per\n"
        "section (numerator and denominator, lowest power first).\n"
        "  fir     --band --fs --f1 [--f2] --f3 [--f4] --as [--window] [--length] [--beta] -o\n"
        "  iir     --band --fs --f1 [--f2] --f3 [--f4] --rp --as --prototype --method [--order] -o\n"
        "  analog  --band --f1 [--f2] --f3 [--f4] --rp --as --prototype [--order]\n"
        "Exit status 0 when done, 1 for a refused design or file, 2 for a wrong command line."));
    // The value name lists the types joined with '|', e.g. "fir|iir|analog".
    line.setArguments(kTypes.join(QLatin1Char('|')), QStringLiteral("the kind of design"), 1, 1);
    // As with every choice option here, the value name is the list joined with '|', e.g.
    // "lowpass|highpass|bandpass|bandstop".
    line.addOption(QStringLiteral("--band"), kBands.join(QLatin1Char('|')), QStringLiteral("the band type"));
    line.addOption(QStringLiteral("--fs"), QStringLiteral("HZ"),
                   QStringLiteral("the sample rate (fir, iir)"));
    line.addOption(QStringLiteral("--f1"), QStringLiteral("HZ"), QStringLiteral("the first band edge"));
    line.addOption(QStringLiteral("--f2"), QStringLiteral("HZ"),
                   QStringLiteral("the second band edge (bandpass, bandstop)"));
    line.addOption(QStringLiteral("--f3"), QStringLiteral("HZ"), QStringLiteral("the third band edge"));
    line.addOption(QStringLiteral("--f4"), QStringLiteral("HZ"),
                   QStringLiteral("the fourth band edge (bandpass, bandstop)"));
    line.addOption(QStringLiteral("--rp"), QStringLiteral("DB"),
                   QStringLiteral("the passband attenuation (iir, analog)"));
    line.addOption(QStringLiteral("--as"), QStringLiteral("DB"), QStringLiteral("the stopband attenuation"));
    line.addOption(QStringLiteral("--window"), kWindows.join(QLatin1Char('|')),
                   QStringLiteral("the window (fir)"));
    line.addOption(QStringLiteral("--length"), QStringLiteral("N"),
                   QStringLiteral("the window's length (fir)"));
    line.addOption(QStringLiteral("--beta"), QStringLiteral("B"),
                   QStringLiteral("the Kaiser window's beta (fir)"));
    line.addOption(QStringLiteral("--prototype"), kPrototypes.join(QLatin1Char('|')),
                   QStringLiteral("the prototype (iir, analog)"));
    line.addOption(QStringLiteral("--method"), kMethods.join(QLatin1Char('|')),
                   QStringLiteral("the transform (iir)"));
    line.addOption(QStringLiteral("--order"), QStringLiteral("N"), QStringLiteral("the order (iir, analog)"));
    // --output is registered for all three design types, but "design analog" refuses it through
    // only().
    addOutput(line, kFilterFile, QStringLiteral("the filter file to save (fir, iir)"));
    line.addOption(QStringLiteral("--ipc-suffix"), QStringLiteral("TEXT"),
                   QStringLiteral("append TEXT to the names of the hand-over objects"));
}

void DesignCommandLine::declareResponse(platform::CommandLine& line)
{
    line.setDescription(QStringLiteral(
        "Prints a response of a filter file as CSV with a header row on standard output.\n"
        "Exit status 0 when done, 1 for a refused file or response, 2 for a wrong command line."));
    // The single argument is the filter file that response() loads through LoadFile.
    line.setArguments(kFilterFile, QStringLiteral("the filter file"), 1, 1);
    line.addOption(QStringLiteral("--kind"), kKinds.join(QLatin1Char('|')), QStringLiteral("the response"));
    line.addOption(
        QStringLiteral("--points"), QStringLiteral("N"),
        QStringLiteral("points of a frequency response (a power of 2) or length of a time response "
                       "(default %1)")
            .arg(kDefaultPoints));
}

void DesignCommandLine::declareExport(platform::CommandLine& line)
{
    line.setDescription(QStringLiteral(
        "Writes a filter's coefficients as a C header of second-order sections (sos-c) or of taps\n"
        "(taps-c), as CSV, or as the coefficient text.\n"
        "Exit status 0 when done, 1 for a refused file or format, 2 for a wrong command line."));
    line.setArguments(kFilterFile, QStringLiteral("the filter file"), 1, 1);
    line.addOption(QStringLiteral("--format"), kExportFormats.join(QLatin1Char('|')),
                   QStringLiteral("what to write"));
    // Optional: exportCoefficients uses double (index 0) when --type is absent.
    line.addOption(QStringLiteral("--type"), kExportTypes.join(QLatin1Char('|')),
                   QStringLiteral("the number type (default double)"));
    addOutput(line, QStringLiteral("OUT"), QStringLiteral("the file to write"));
}

int DesignCommandLine::runDesign(platform::CommandLine& line, int argc, char* argv[])
{
    // Created first and kept until the command returns, so every Qt and hand-over call below runs
    // while an application object exists.
    QCoreApplication core(argc, argv);
    Options o(line);
    // indexOf returns −1 for an unknown or empty argument, which refuses the line.
    const int type = int(kTypes.indexOf(o.positional()));
    if (type < 0) {
        line.refuse(QStringLiteral("unknown design type \"%1\": use fir, iir or analog").arg(o.positional()));
        return o.refused();
    }
    // Type 1 is IIR and type 2 analog; both share designIir and differ only in the analog flag.
    return type == 0 ? designFir(o) : designIir(o, type == 2);
}

int DesignCommandLine::runResponse(platform::CommandLine& line, int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    Options o(line);
    // The response command reads its options only through Options, as the design command does.
    return response(o);
}

int DesignCommandLine::runExport(platform::CommandLine& line, int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    Options o(line);
    // Its status is 0, kRefused or the command line's refusal status, as in response().
    return exportCoefficients(o);
}

} // namespace designer
