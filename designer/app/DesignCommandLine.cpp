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
#include "platform/core/HandoverNames.h"
#include "platform/core/HandoverPublisher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace designer {

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;
constexpr int kDefaultPoints = 2048;

const char* const kUsageText =
    "用法:\n"
    "  Sorvane design fir --band lowpass|highpass|bandpass|bandstop --fs HZ --f1 HZ [--f2 HZ] --f3 HZ [--f4 "
    "HZ]\n"
    "      --as DB [--window rectangle|triangle|hann|hamming|blackman|kaiser] [--length N] [--beta B]\n"
    "      -o FILE.fdd [--ipc-suffix TEXT]\n"
    "  Sorvane design iir --band ... --fs HZ --f1 HZ ... --rp DB --as DB\n"
    "      --prototype butterworth|chebyshev1|chebyshev2|elliptic|bessel --method bilinear|impulse [--order "
    "N]\n"
    "      -o FILE.fdd [--ipc-suffix TEXT]\n"
    "  Sorvane design analog --band ... --f1 HZ ... --rp DB --as DB --prototype ... [--order N]\n"
    "  Sorvane response FILE.fdd --kind magnitude|magnitude-db|phase|group-delay|impulse|step|zeros|poles\n"
    "      [--points N]\n"
    "  Sorvane export FILE.fdd --format sos-c|taps-c|csv|text [--type double|float|q15|q31] -o OUT\n";

void printError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

void printError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

void printError(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

int usage(const QString& problem)
{
    if (!problem.isEmpty())
        printError(QStringLiteral("Sorvane: ") + problem);
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// Options of one command: "--name value" pairs (also "--name=value") and "-o FILE".
class Options
{
public:
    // Parses args from `first`; the positional argument (response FILE) is kept apart.
    bool parse(const QStringList& args, int first, const QStringList& known, QString& problem)
    {
        for (int i = first; i < args.size(); ++i) {
            QString name = args[i];
            QString value;
            bool inlineValue = false;
            if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
                value = name.mid(name.indexOf(QLatin1Char('=')) + 1);
                name = name.left(name.indexOf(QLatin1Char('=')));
                inlineValue = true;
            }
            if (name == QLatin1String("-o"))
                name = QStringLiteral("--output");
            if (!name.startsWith(QLatin1String("--"))) {
                if (!m_positional.isEmpty()) {
                    problem = QStringLiteral("多余的参数 %1").arg(args[i]);
                    return false;
                }
                m_positional = args[i];
                continue;
            }
            const QString key = name.mid(2);
            if (!known.contains(key)) {
                problem = QStringLiteral("未知的选项 %1").arg(args[i]);
                return false;
            }
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    problem = QStringLiteral("选项 %1 缺少值").arg(name);
                    return false;
                }
                value = args[++i];
            }
            if (m_values.contains(key)) {
                problem = QStringLiteral("选项 %1 重复").arg(name);
                return false;
            }
            m_values.insert(key, value);
        }
        return true;
    }

    bool has(const QString& key) const { return m_values.contains(key); }
    QString text(const QString& key) const { return m_values.value(key); }
    const QString& positional() const { return m_positional; }

    // An integer option; false with `problem` when it is missing (and required) or malformed.
    bool integer(const QString& key, bool required, int& out, QString& problem) const
    {
        if (!has(key)) {
            if (required)
                problem = QStringLiteral("缺少选项 --%1").arg(key);
            return !required;
        }
        bool ok = false;
        const int v = text(key).trimmed().toInt(&ok);
        if (!ok) {
            problem = QStringLiteral("选项 --%1 需要整数，而不是 \"%2\"").arg(key, text(key));
            return false;
        }
        out = v;
        return true;
    }

    bool real(const QString& key, double& out, QString& problem) const
    {
        if (!has(key))
            return true;
        bool ok = false;
        const double v = text(key).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            problem = QStringLiteral("选项 --%1 需要数值，而不是 \"%2\"").arg(key, text(key));
            return false;
        }
        out = v;
        return true;
    }

    // Index of the option's value in `names`, or -1 with `problem` when not one of them.
    int choice(const QString& key, const QStringList& names, bool required, QString& problem) const
    {
        if (!has(key)) {
            if (required)
                problem = QStringLiteral("缺少选项 --%1").arg(key);
            return -1;
        }
        const int index = names.indexOf(text(key));
        if (index < 0)
            problem = QStringLiteral("选项 --%1 的值应为 %2").arg(key, names.join(QLatin1Char('|')));
        return index;
    }

private:
    QHash<QString, QString> m_values;
    QString m_positional;
};

const QStringList kBands = {QStringLiteral("lowpass"), QStringLiteral("highpass"), QStringLiteral("bandpass"),
                            QStringLiteral("bandstop")};
const QStringList kWindows = {QStringLiteral("rectangle"), QStringLiteral("triangle"),
                              QStringLiteral("hann"),      QStringLiteral("hamming"),
                              QStringLiteral("blackman"),  QStringLiteral("kaiser")};
const QStringList kPrototypes = {QStringLiteral("butterworth"), QStringLiteral("chebyshev1"),
                                 QStringLiteral("chebyshev2"), QStringLiteral("elliptic"),
                                 QStringLiteral("bessel")};
const QStringList kMethods = {QStringLiteral("impulse"), QStringLiteral("bilinear")}; // index = stored method
const QStringList kKinds = {QStringLiteral("magnitude"), QStringLiteral("magnitude-db"),
                            QStringLiteral("phase"),     QStringLiteral("group-delay"),
                            QStringLiteral("impulse"),   QStringLiteral("step"),
                            QStringLiteral("zeros"),     QStringLiteral("poles")};

// Band type and band edges shared by the three designs.
struct Band {
    int type = 0;
    int f1 = 0, f2 = 0, f3 = 0, f4 = 0;
};

bool parseBand(const Options& o, Band& band, QString& problem)
{
    band.type = o.choice(QStringLiteral("band"), kBands, true, problem);
    if (band.type < 0)
        return false;
    const bool outer = band.type >= design::kBandpass;
    return o.integer(QStringLiteral("f1"), true, band.f1, problem) &&
           o.integer(QStringLiteral("f2"), outer, band.f2, problem) &&
           o.integer(QStringLiteral("f3"), true, band.f3, problem) &&
           o.integer(QStringLiteral("f4"), outer, band.f4, problem);
}

void applyBand(dsp::CBasicFilter& filter, const Band& band)
{
    filter.SetType(band.type);
    filter.SetF1(band.f1);
    filter.SetF2(band.f2);
    filter.SetF3(band.f3);
    filter.SetF4(band.f4);
}

// Saves as the designer's "保存" does: only the extension "fdd", the file written in one piece,
// then the path handed to a running instrument.
int save(dsp::CBasicFilter& filter, const QString& path, const QStringList& args)
{
    if (QFileInfo(path).suffix() != QLatin1String("fdd")) {
        printError(QStringLiteral("该版本不支持保存txt和bmp格式文件！"));
        return kRefused;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!filter.WriteFile(QFile::encodeName(absolute).toStdString())) {
        printError(QStringLiteral("无法保存文件 %1！%2")
                       .arg(QDir::toNativeSeparators(absolute), QString::fromStdString(filter.errorText())));
        return kRefused;
    }
    platform::HandoverPublisher(platform::HandoverNames::suffixFromArguments(args)).publish(absolute);
    return 0;
}

const QStringList kFirOptions = {
    QStringLiteral("band"),   QStringLiteral("fs"),   QStringLiteral("f1"),     QStringLiteral("f2"),
    QStringLiteral("f3"),     QStringLiteral("f4"),   QStringLiteral("as"),     QStringLiteral("window"),
    QStringLiteral("length"), QStringLiteral("beta"), QStringLiteral("output"), QStringLiteral("ipc-suffix")};

int designFir(const QStringList& args)
{
    Options o;
    QString problem;
    if (!o.parse(args, 3, kFirOptions, problem) || !o.positional().isEmpty())
        return usage(problem.isEmpty() ? QStringLiteral("多余的参数 %1").arg(o.positional()) : problem);
    Band band;
    int fs = 0, attenuation = 0, length = 0;
    double beta = 0.0;
    if (!parseBand(o, band, problem) || !o.integer(QStringLiteral("fs"), true, fs, problem) ||
        !o.integer(QStringLiteral("as"), true, attenuation, problem) ||
        !o.integer(QStringLiteral("length"), false, length, problem) ||
        !o.real(QStringLiteral("beta"), beta, problem))
        return usage(problem);
    const int window = o.choice(QStringLiteral("window"), kWindows, false, problem);
    if (!problem.isEmpty())
        return usage(problem);
    if (!o.has(QStringLiteral("output")))
        return usage(QStringLiteral("缺少选项 -o FILE.fdd"));

    dsp::CFirFilter filter;
    applyBand(filter, band);
    filter.SetSampleRate(fs);
    filter.SetStopAttenuation(attenuation);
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
        filter.SetLength(design::firLengthForWindow(params, window));
        filter.SetKaiserBeta(design::kaiserBeta(attenuation));
    }
    if (o.has(QStringLiteral("length"))) {
        if (length < 2)
            printError(design::msg::kDialogShortLength);
        filter.SetLength(length);
    }
    if (o.has(QStringLiteral("beta")))
        filter.SetKaiserBeta(beta);

    // The checks of "设计".
    std::string error;
    if (!design::checkFirLength(band.type, filter.GetLength(), error)) {
        printError(error);
        return kRefused;
    }
    if (filter.Design() < 0) {
        printError(filter.errorText());
        return kRefused;
    }
    return save(filter, o.text(QStringLiteral("output")), args);
}

const QStringList kIirOptions = {
    QStringLiteral("band"),      QStringLiteral("fs"),     QStringLiteral("f1"),    QStringLiteral("f2"),
    QStringLiteral("f3"),        QStringLiteral("f4"),     QStringLiteral("rp"),    QStringLiteral("as"),
    QStringLiteral("prototype"), QStringLiteral("method"), QStringLiteral("order"), QStringLiteral("output"),
    QStringLiteral("ipc-suffix")};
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
    if (o.has(QStringLiteral("order"))) {
        if (!design::isEvenBandOrder(bandType, order))
            printError(design::msg::kDialogOddBandOrder);
        filter.SetOrder(order);
    } else if (estimate <= 0) {
        printError(filter.errorText());
        return kRefused;
    }
    std::string error;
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

int designIir(const QStringList& args, bool analog)
{
    Options o;
    QString problem;
    if (!o.parse(args, 3, analog ? kAnalogOptions : kIirOptions, problem) || !o.positional().isEmpty())
        return usage(problem.isEmpty() ? QStringLiteral("多余的参数 %1").arg(o.positional()) : problem);
    Band band;
    int fs = 0, rp = 0, as = 0, order = 0;
    if (!parseBand(o, band, problem) || (!analog && !o.integer(QStringLiteral("fs"), true, fs, problem)) ||
        !o.integer(QStringLiteral("rp"), true, rp, problem) ||
        !o.integer(QStringLiteral("as"), true, as, problem) ||
        !o.integer(QStringLiteral("order"), false, order, problem))
        return usage(problem);
    const int prototype = o.choice(QStringLiteral("prototype"), kPrototypes, true, problem);
    if (prototype < 0)
        return usage(problem);

    if (analog) {
        dsp::CAlgFilter filter;
        applyBand(filter, band);
        filter.SetPassAttenuation(rp);
        filter.SetStopAttenuation(as);
        filter.SetPrototype(prototype);
        const int status = estimateAndDesign(filter, o, order, band.type);
        if (status != 0)
            return status;
        std::string text = filter.Describe();
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        // Full precision ("%.17g" of the C locale), so that the numbers read back exactly.
        using dsp::NumberText;
        text += "增益:" + NumberText::format(filter.GetGain(), NumberText::Style::General, 17) + "\n";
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

    const int method = o.choice(QStringLiteral("method"), kMethods, true, problem);
    if (method < 0)
        return usage(problem);
    if (!o.has(QStringLiteral("output")))
        return usage(QStringLiteral("缺少选项 -o FILE.fdd"));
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
    return save(filter, o.text(QStringLiteral("output")), args);
}

// "-inf" for minus infinity, full precision ("%.17g" of the C locale) otherwise.
void appendNumber(std::string& out, double v)
{
    if (std::isnan(v)) {
        out += "nan";
    } else if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
    } else {
        dsp::NumberText::append(out, v, dsp::NumberText::Style::General, 17);
    }
}

int response(const QStringList& args)
{
    Options o;
    QString problem;
    if (!o.parse(args, 2, {QStringLiteral("kind"), QStringLiteral("points")}, problem))
        return usage(problem);
    if (o.positional().isEmpty())
        return usage(QStringLiteral("缺少滤波器文件"));
    const int kind = o.choice(QStringLiteral("kind"), kKinds, true, problem);
    if (kind < 0)
        return usage(problem);
    int points = kDefaultPoints;
    if (!o.integer(QStringLiteral("points"), false, points, problem))
        return usage(problem);
    const bool frequency = kind <= 3;
    const bool time = kind == 4 || kind == 5;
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
    const bool fir = dynamic_cast<dsp::CFirFilter*>(filter.get()) != nullptr;
    const double fs = filter->GetSampleRate();

    std::string out;
    std::vector<double> values;
    bool ok = false;
    if (frequency) {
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
                appendNumber(out, x);
                out += ',';
                appendNumber(out, values[i]);
                out += '\n';
            }
        }
    } else if (time) {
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
        printError(kind >= 6 ? QStringLiteral("求根失败：滤波器的根无法求出")
                             : QStringLiteral("无法计算该滤波器的响应"));
        return kRefused;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

const QStringList kExportFormats = {QStringLiteral("sos-c"), QStringLiteral("taps-c"), QStringLiteral("csv"),
                                    QStringLiteral("text")}; // index = CoefficientExport::Format
const QStringList kExportTypes = {QStringLiteral("double"), QStringLiteral("float"), QStringLiteral("q15"),
                                  QStringLiteral("q31")}; // index = CoefficientExport::NumberType

int exportCoefficients(const QStringList& args)
{
    Options o;
    QString problem;
    if (!o.parse(args, 2, {QStringLiteral("format"), QStringLiteral("type"), QStringLiteral("output")},
                 problem))
        return usage(problem);
    if (o.positional().isEmpty())
        return usage(QStringLiteral("缺少滤波器文件"));
    const int format = o.choice(QStringLiteral("format"), kExportFormats, true, problem);
    if (format < 0)
        return usage(problem);
    int type = 0;
    if (o.has(QStringLiteral("type"))) {
        type = o.choice(QStringLiteral("type"), kExportTypes, true, problem);
        if (type < 0)
            return usage(problem);
    }
    if (!o.has(QStringLiteral("output")))
        return usage(QStringLiteral("缺少选项 -o OUT"));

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
    if (!dsp::CoefficientExport::write(*filter, static_cast<dsp::CoefficientExport::Format>(format),
                                       static_cast<dsp::CoefficientExport::NumberType>(type),
                                       QFile::encodeName(out).toStdString(), error)) {
        printError(QStringLiteral("无法导出到 %1：%2").arg(out, QString::fromStdString(error)));
        return kRefused;
    }
    return 0;
}

} // namespace

bool DesignCommandLine::handles(const QStringList& args)
{
    return args.size() > 1 && (args[1] == QLatin1String("design") || args[1] == QLatin1String("response") ||
                               args[1] == QLatin1String("export"));
}

int DesignCommandLine::run(const QStringList& args)
{
    if (!handles(args))
        return usage({});
    if (args[1] == QLatin1String("response"))
        return response(args);
    if (args[1] == QLatin1String("export"))
        return exportCoefficients(args);
    if (args.size() < 3)
        return usage(QStringLiteral("缺少设计类型 fir|iir|analog"));
    if (args[2] == QLatin1String("fir"))
        return designFir(args);
    if (args[2] == QLatin1String("iir"))
        return designIir(args, false);
    if (args[2] == QLatin1String("analog"))
        return designIir(args, true);
    return usage(QStringLiteral("未知的设计类型 %1").arg(args[2]));
}

} // namespace designer
