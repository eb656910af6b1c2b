/*
 * Declares and reads the options of the measure mode, then runs it. declare registers every option
 * with its help text. options reads each value through the line's typed readers, and then rejects
 * combinations that no single option can reject, such as USB-only options without --source usb or
 * --op with one channel. parse performs declare, parse and options on an argument list, for
 * callers without a process. run creates the QCoreApplication only after the options are valid,
 * hands them to a MeasureSession, and lets termination signals interrupt it.
 */
#include "instrument/scope/MeasureCommandLine.h"

#include "instrument/generator/GenerateCommandLine.h"
#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/MeasureAnalysis.h"
#include "instrument/scope/MeasureSession.h"
#include "platform/core/CommandLine.h"
#include "platform/core/ProgramOptions.h"
#include "platform/core/TerminationSignals.h"

#include <QCoreApplication>

#include <cstdio>

namespace scope {

namespace {

// These are the choices of --rate. options maps the chosen index back to the number, and the
// default index is found by looking up Options::rate here, so that default must be one of these
// values.
const QStringList kRates = {QStringLiteral("11025"), QStringLiteral("22050"), QStringLiteral("44100"),
                            QStringLiteral("48000"), QStringLiteral("96000")};
const QStringList kTriggers = {QStringLiteral("rising"), QStringLiteral("falling"), QStringLiteral("none")};
const QStringList kOps = {QStringLiteral("none"), QStringLiteral("sum"), QStringLiteral("diff"),
                          QStringLiteral("product")};
// The op codes by kOps index are none 0, sum 1, diff 2 and product 4; Options::op records the
// code, not the index.
constexpr int kOpCodes[] = {0, 1, 2, 4};
// A source's index here is Options::source: soundcard 0, usb 1, demo 2.
const QStringList kSources = {QStringLiteral("soundcard"), QStringLiteral("usb"), QStringLiteral("demo")};

const QString kInput = QStringLiteral("--input");
const QString kRate = QStringLiteral("--rate");
const QString kChannels = QStringLiteral("--channels");
const QString kTrigger = QStringLiteral("--trigger");
const QString kLevel = QStringLiteral("--level");
const QString kOp = QStringLiteral("--op");
const QString kBlocks = QStringLiteral("--blocks");
const QString kTimeout = QStringLiteral("--timeout");
const QString kRecord = QStringLiteral("--record");
const QString kSource = QStringLiteral("--source");
const QString kUsbPort = QStringLiteral("--usb-port");
const QString kWatchdog = QStringLiteral("--watchdog-ms");
const QString kAnalysis = QStringLiteral("--analysis");
const QString kWindow = QStringLiteral("--window");
// Each per-channel option pair is indexed by channel: 0 is KA1 and 1 is CH2.
const QString kFilters[2] = {QStringLiteral("--filter-ka1"), QStringLiteral("--filter-ch2")};
const QString kCurves = QStringLiteral("--curves");
const QString kTraces = QStringLiteral("--traces");
const QString kFullScales[2] = {QStringLiteral("--full-scale-ka1"), QStringLiteral("--full-scale-ch2")};
const QString kProbes[2] = {QStringLiteral("--probe-ka1"), QStringLiteral("--probe-ch2")};
// The factor is parsed from the chosen text, so index 1 gives a probe factor of 10.
const QStringList kProbeFactors = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100")};

// Splits a '|'-separated list such as analysisWords into the choices that line.choice matches, so
// the help text and the parsing share one source.
QStringList words(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char('|'));
}

bool readChannels(platform::CommandLine& line, MeasureCommandLine::Options& o)
{
    // Without --channels, both flags keep their defaults and both channels stay on.
    if (!line.isSet(kChannels))
        return true;
    const QString value = line.value(kChannels);
    const QStringList names = value.split(QLatin1Char(','));
    o.left = names.contains(QLatin1String("KA1"));
    o.right = names.contains(QLatin1String("CH2"));
    for (const QString& n : names) {
        // Any other name is refused, including the empty one that "KA1," yields and the lowercase
        // "ka1".
        if (n != QLatin1String("KA1") && n != QLatin1String("CH2"))
            return line.refuse(QStringLiteral("bad --channels '%1': use KA1, CH2 or KA1,CH2").arg(value));
        // A repeated name, as in "KA1,KA1", is refused as well, and the message names it.
        if (names.count(n) > 1)
            return line.refuse(QStringLiteral("bad --channels '%1': %2 is named twice").arg(value, n));
    }
    return true;
}

bool readCalibrations(platform::CommandLine& line, MeasureCommandLine::Options& o)
{
    for (int c = 0; c < 2; ++c) {
        CChannelCalibration& calibration = o.calibration[c];
        // fullScale is stored only when its option is set, so an absent --full-scale leaves the
        // calibration's own value. probe starts at index 0, which is factor 1, and is stored on
        // every call.
        int fullScale = CChannelCalibration::kDefaultFullScale;
        int probe = 0;
        // When either reader fails, false ends options with nothing, and parse reports
        // line.error().
        if (!line.integer(kFullScales[c], CChannelCalibration::kMinFullScale,
                          CChannelCalibration::kMaxFullScale, fullScale) ||
            !line.choice(kProbes[c], kProbeFactors, probe))
            return false;
        if (line.isSet(kFullScales[c]))
            calibration.fullScaleMilliVolts = fullScale;
        calibration.probe = kProbeFactors[probe].toInt();
    }
    return true;
}

} // namespace

void MeasureCommandLine::declare(platform::CommandLine& line)
{
    line.setDescription(QStringLiteral(
        "Measures N blocks through the oscilloscope's sources and channel pipeline and prints one JSON\n"
        "object per block (a readout that could not be measured is null, and \"error\" says why).\n"
        "The sound card gives blocks of 8192 frames. --op needs both channels. --record also writes the\n"
        "measured blocks to a recording (a text or hex recording is a new folder named after FILE).\n"
        "--source usb takes channel KA1 from the USB module (found by its USB ids, or at --usb-port) in\n"
        "blocks of up to 4096 samples with automatic rate and range; each object adds\n"
        "\"usb\":{\"rate_Hz\",\"range\",\"freq_Hz\"}. A silent module ends after ten watchdog periods.\n"
        "--source demo measures the function generator's own output without any device (a channel\n"
        "without --ka1 or --ch2 is a 1000 Hz sine of amplitude 10000).\n"
        "Without --op each channel's object also carries the automatic measurements of its block:\n"
        "vpp_mV, mean_mV, ac_rms_mV, period_us, duty_pct, rise_us, fall_us (10-90 %), thd_pct,\n"
        "thdn_pct, snr_dB, sinad_dB and enob_bits.\n"
        "--full-scale-ka1/--full-scale-ch2 and --probe-ka1/--probe-ch2 calibrate the channels: every\n"
        "value is printed in mV at the probe's tip.\n"
        "Exit status 0 after N blocks, 1 on any failure, 2 for a wrong command line."));
    line.addOption(kSource, kSources.join(QLatin1Char('|')),
                   QStringLiteral("where the blocks come from (default soundcard)"));
    line.addOption(kInput, QStringLiteral("DEVICE_ID"),
                   QStringLiteral("the sound card's input (Qt id); default: the system's default input"));
    line.addOption(kRate, kRates.join(QLatin1Char('|')),
                   QStringLiteral("samples per second (default 48000)"));
    line.addOption(kChannels, QStringLiteral("KA1|CH2|KA1,CH2"),
                   QStringLiteral("the channels (default both)"));
    line.addOption(kTrigger, kTriggers.join(QLatin1Char('|')),
                   QStringLiteral("the trigger (default rising)"));
    line.addOption(kLevel, QStringLiteral("N"),
                   QStringLiteral("the trigger level in sample units, -32768 to 32767 (default 0)"));
    line.addOption(kOp, kOps.join(QLatin1Char('|')), QStringLiteral("combine the channels (default none)"));
    line.addOption(kBlocks, QStringLiteral("N"), QStringLiteral("blocks to measure (default 5)"));
    line.addOption(kTimeout, QStringLiteral("S"),
                   QStringLiteral("the longest wait for a block in seconds (default 10)"));
    line.addOption(kRecord, QStringLiteral("FILE.wav|FILE.txt|FILE.hex"),
                   QStringLiteral("record the blocks"));
    // The analysis and window choices in the help are the very strings that options later splits,
    // so the help and the parsing cannot list different words.
    line.addOption(kAnalysis, QString::fromLatin1(MeasureAnalysis::analysisWords()),
                   QStringLiteral("run an analysis of the window on every block"));
    line.addOption(kWindow, QString::fromLatin1(MeasureAnalysis::windowWords()),
                   QStringLiteral("the analysis' window (default none)"));
    line.addOption(kFilters[0], QStringLiteral("FILE.fdd"),
                   QStringLiteral("filter KA1 through a filter file"));
    line.addOption(kFilters[1], QStringLiteral("FILE.fdd"),
                   QStringLiteral("filter CH2 through a filter file"));
    line.addOption(kCurves, QStringLiteral("FILE.csv"),
                   QStringLiteral("write the last block's analysis curves"));
    line.addOption(kTraces, QStringLiteral("FILE.csv"),
                   QStringLiteral("write the last block's samples (t_s and each channel in mV)"));
    for (int c = 0; c < 2; ++c) {
        const QString channel = c == 0 ? QStringLiteral("KA1") : QStringLiteral("CH2");
        line.addOption(
            kFullScales[c], QStringLiteral("MV"),
            QStringLiteral("the mV a full-scale sample of %1 reads, %2 to %3 (default the source's, 1000 "
                           "for the sound card)")
                .arg(channel)
                .arg(CChannelCalibration::kMinFullScale)
                .arg(CChannelCalibration::kMaxFullScale));
        line.addOption(kProbes[c], kProbeFactors.join(QLatin1Char('|')),
                       QStringLiteral("the probe factor of %1 (default 1)").arg(channel));
    }
    line.addOption(kUsbPort, QStringLiteral("PATH"), QStringLiteral("--source usb: the module's port"));
    line.addOption(kWatchdog, QStringLiteral("MS"),
                   QStringLiteral("--source usb: the watchdog's period, 1 to 600000 (default 1500)"));
    // The generator's signal options (--ka1, --ch2 and the rest) are declared here for demo mode;
    // options refuses them with any other source.
    generator::GenerateCommandLine::declareSignal(line, false);
}

std::optional<MeasureCommandLine::Options> MeasureCommandLine::options(platform::CommandLine& line)
{
    Options o;
    // rate starts at the index of the default 48000, so when --rate is absent this index selects
    // the default.
    int rate = int(kRates.indexOf(QString::number(o.rate)));
    int op = 0;
    // -1 marks an option that was not given; only the >= 0 checks below map a chosen word.
    int analysisWord = -1;
    int windowWord = -1;
    const QStringList analyses = words(MeasureAnalysis::analysisWords());
    const QStringList windows = words(MeasureAnalysis::windowWords());
    // The readers run left to right and the first failure stops the chain, leaving that reader's
    // error on the line.
    if (!line.choice(kSource, kSources, o.source) || !line.text(kInput, o.input) ||
        !line.choice(kRate, kRates, rate) || !readChannels(line, o) ||
        !line.choice(kTrigger, kTriggers, o.trigger) || !line.integer(kLevel, -32768, 32767, o.level) ||
        !line.choice(kOp, kOps, op) || !line.integer(kBlocks, 1LL, 1000000000LL, o.blocks) ||
        !line.real(kTimeout, 0.001, 86400.0, o.timeoutSeconds) || !line.text(kRecord, o.record) ||
        !line.text(kUsbPort, o.usbPort) || !line.integer(kWatchdog, 1, 600000, o.watchdogMs) ||
        !line.choice(kAnalysis, analyses, analysisWord) || !line.choice(kWindow, windows, windowWord) ||
        !line.text(kFilters[0], o.filters[0]) || !line.text(kFilters[1], o.filters[1]) ||
        !line.text(kCurves, o.curves) || !line.text(kTraces, o.traces) || !readCalibrations(line, o) ||
        !generator::GenerateCommandLine::takeSignal(line, o.generator))
        return std::nullopt;
    // The indices become values here. For example, rate index 3 gives 48000 and op index 3
    // (product) gives code 4.
    o.rate = kRates[rate].toInt();
    o.op = kOpCodes[op];
    bool ok = true;
    // The item is stored as an int so that -1 can mean no analysis.
    if (analysisWord >= 0)
        o.analysis = int(MeasureAnalysis::itemForWord(analyses[analysisWord].toStdString(), &ok));
    if (windowWord >= 0)
        o.window = MeasureAnalysis::windowForWord(windows[windowWord].toStdString(), &ok);
    // refused records the reason on the line and returns nothing, so each check below can end
    // options in a single statement.
    auto refused = [&line](const QString& reason) -> std::optional<Options> {
        line.refuse(reason);
        return std::nullopt;
    };
    // The recording kind is checked before the source rules, so even a USB run with a bad
    // extension gets this message.
    if (!o.record.isEmpty() &&
        recording::RecordKind::fromPath(o.record.toStdString()) == recording::RecordKind::Unknown)
        return refused(
            QStringLiteral("bad --record '%1': use a name ending in .wav, .txt or .hex").arg(o.record));
    if (o.source == 1) {
        // The module delivers channel KA1 only, at rates of its own.
        if (line.isSet(kChannels) || line.isSet(kOp) || line.isSet(kRate) || line.isSet(kInput))
            return refused(QStringLiteral("--source usb takes no --channels, --op, --rate or --input"));
        if (!o.record.isEmpty())
            return refused(
                QStringLiteral("--record takes the sound card's blocks; the USB module's are not recorded"));
        // The module's ranges define its scale; only a probe is put before it.
        if (line.isSet(kFullScales[0]) || line.isSet(kFullScales[1]) || line.isSet(kProbes[1]))
            return refused(
                QStringLiteral("--source usb takes no --full-scale-ka1, --full-scale-ch2 or --probe-ch2"));
        // The module's channel layout is fixed whatever the defaults were: KA1 on and CH2 off.
        o.left = true;
        o.right = false;
        return o;
    }
    // Outside USB mode, the port is refused by its value, while the watchdog is refused whenever
    // it is present, because its value always has a default.
    if (!o.usbPort.isEmpty() || line.isSet(kWatchdog))
        return refused(QStringLiteral("--usb-port and --watchdog-ms need --source usb"));
    if (o.source != 2 && (o.generator.ka1.on || o.generator.ch2.on))
        return refused(QStringLiteral("--ka1 and --ch2 need --source demo"));
    // The generator is checked at the rate the blocks will have, so a setting that does not fit
    // that rate is refused with the generator's own reason.
    o.generator.rate = o.rate;
    std::string why;
    if (!o.generator.check(&why))
        return refused(QString::fromStdString(why));
    if (o.op != 0 && !(o.left && o.right))
        return refused(QStringLiteral("--op needs both channels (--channels KA1,CH2)"));
    // This compares the items' numeric order against the first cross analysis; -1, no analysis, is
    // below it and passes.
    if (o.analysis >= CAnalysisSelection::CrossLinearPower && !(o.left && o.right))
        return refused(QStringLiteral("--analysis cross-... needs both channels (--channels KA1,CH2)"));
    if (!o.curves.isEmpty() && o.analysis < 0)
        return refused(QStringLiteral("--curves needs --analysis"));
    return o;
}

std::optional<MeasureCommandLine::Options> MeasureCommandLine::parse(const QStringList& args, QString* error)
{
    platform::CommandLine line(QStringLiteral("KA1 measure"));
    declare(line);
    // args.mid(2) drops "KA1" and "measure". Options are read only for Outcome::Run, so help or a
    // parse error returns nothing, with the line's error text in error.
    const platform::CommandLine::Outcome outcome = line.parse(args.mid(2));
    std::optional<Options> o;
    if (outcome == platform::CommandLine::Outcome::Run)
        o = options(line);
    if (!o && error)
        *error = line.error();
    return o;
}

int MeasureCommandLine::run(platform::CommandLine& line, int argc, char* argv[])
{
    const std::optional<Options> o = options(line);
    // A wrong command line is reported through ProgramOptions before any QCoreApplication exists.
    if (!o)
        return platform::ProgramOptions::refused(line);
    QCoreApplication app(argc, argv);
    MeasureSession session(*o, stdout, stderr);
    // Ctrl+C or a kill ends the measurement as its last block would: the recording is complete.
    platform::TerminationSignals termination;
    // termination is declared after session and is therefore destroyed first, so the lambda's
    // reference to session cannot outlive it.
    QObject::connect(&termination, &platform::TerminationSignals::received, &session, [&session](int signal) {
        session.interrupt(QStringLiteral("已中断（%1）").arg(platform::TerminationSignals::name(signal)));
    });
    return session.exec();
}

} // namespace scope
