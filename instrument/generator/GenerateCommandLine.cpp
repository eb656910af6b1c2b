/*
 * Runs the generator without a window: declare and declareSignal register the options listed in
 * kSignalOptions, options() reads them into a GeneratorSetup and checks them, and run() plays the
 * result. run() checks the output device and the format before anything starts, sets both channels
 * on one CCreatWave, and starts each channel that is on. It then waits in an event loop until
 * either a single-shot timer ends the run or the synthesizer reports that playback was lost.
 */
#include "instrument/generator/GenerateCommandLine.h"

#include "instrument/generator/CCreatWave.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveError.h"
#include "platform/core/CommandLine.h"
#include "platform/core/ProgramOptions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace generator {

namespace {

const QString kSeconds = QStringLiteral("--seconds");
const QString kOutput = QStringLiteral("--output");

struct SignalOption {
    const char* name;
    const char* valueName;
    const char* help;
};
// declareSignal and takeSignal both walk this table, so options are taken in this order and the
// first bad one is the one reported.
const SignalOption kSignalOptions[] = {
    {"--ka1", "WAVE,HZ,MV[,duty=P]",
     "channel KA1: sine, triangle, square, rising-saw, falling-saw or noise; 0-20000 Hz; the peak in mV; "
     "the square's duty in percent"},
    {"--ch2", "WAVE,HZ,MV[,duty=P]", "channel CH2, as --ka1"},
    {"--phase", "DEG", "CH2 against its own period, -180 to 180"},
    {"--out-ka1", "MODE", "what KA1 plays: KA1, KA1+CH2, KA1-CH2, CH2-KA1 or KA1*CH2"},
    {"--out-ch2", "MODE", "what CH2 plays: CH2, KA1+CH2, KA1-CH2, CH2-KA1 or KA1*CH2"},
    {"--calibration", "MV", "the mV of full scale, 1 to 1000 (default 1000)"},
    {"--rate", "HZ", "11025, 22050, 44100, 48000 (default) or 96000"},
};

} // namespace

void GenerateCommandLine::declareSignal(platform::CommandLine& line, bool rate)
{
    for (const SignalOption& option : kSignalOptions) {
        const QString name = QString::fromLatin1(option.name);
        // With rate false, only --rate is left out; every other option is declared.
        if (rate || name != QLatin1String("--rate"))
            line.addOption(name, QString::fromLatin1(option.valueName), QString::fromLatin1(option.help));
    }
}

bool GenerateCommandLine::takeSignal(platform::CommandLine& line, GeneratorSetup& setup)
{
    // Options that were not given are skipped, so the setup keeps its defaults for them.
    // setup.take gets the dashed name and the raw text, and the first refusal stops the walk with
    // its reason.
    for (const SignalOption& option : kSignalOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (!line.isSet(name))
            continue;
        bool known = false;
        std::string why;
        if (!setup.take(option.name, line.value(name).toStdString(), &known, &why))
            return line.refuse(QString::fromStdString(why));
    }
    return true;
}

void GenerateCommandLine::declare(platform::CommandLine& line)
{
    line.setDescription(QStringLiteral(
        "Plays the function generator through the sound card's output for S seconds (default 10).\n"
        "Either --ka1 or --ch2 (or both) is needed. Exit status 0 when done, 1 when the output fails,\n"
        "2 for a wrong command line."));
    declareSignal(line, true);
    line.addOption(kOutput, QStringLiteral("DEVICE_ID"),
                   QStringLiteral("the output device (Qt id); default: the "
                                  "system's default output"));
    line.addOption(kSeconds, QStringLiteral("S"), QStringLiteral("play for S seconds (default 10)"));
}

std::optional<GenerateCommandLine::Options> GenerateCommandLine::options(platform::CommandLine& line)
{
    Options o;
    // Short-circuit order: the signal options, then --seconds (0.001 to 86400), then --output, so
    // only the first failure reaches line.refuse.
    if (!takeSignal(line, o.setup) || !line.real(kSeconds, 0.001, 86400.0, o.seconds) ||
        !line.text(kOutput, o.output))
        return std::nullopt;
    // Every option may parse and still leave both channels off; that is refused here, before
    // setup.check runs.
    if (!o.setup.ka1.on && !o.setup.ch2.on) {
        line.refuse(QStringLiteral("nothing to play: give --ka1 or --ch2"));
        return std::nullopt;
    }
    std::string why;
    if (!o.setup.check(&why)) {
        line.refuse(QString::fromStdString(why));
        return std::nullopt;
    }
    return o;
}

int GenerateCommandLine::run(platform::CommandLine& line, int argc, char* argv[])
{
    const std::optional<Options> options = GenerateCommandLine::options(line);
    if (!options)
        return platform::ProgramOptions::refused(line);
    // The application object is built only after parsing succeeds, so a wrong command line exits
    // through refused() without one.
    QCoreApplication app(argc, argv);
    auto failWith = [](const QString& text) {
        std::fprintf(stderr, "KA1 generate: %s\n", text.toUtf8().constData());
        return 1;
    };
    platform::CWaveDevice device;
    device.id = options->output.toUtf8();
    // No output, no server or one that does not answer: said as such, before anything starts.
    if (const int found = device.findOutput(nullptr); found != platform::CWaveError::NoError)
        return failWith(platform::CWaveError::Text(found));
    const auto format = platform::CWaveFormat::pcm16(uint32_t(options->setup.rate));
    if (!platform::CWaveDevice::QueryOutputFormat(format, device))
        return failWith(QStringLiteral("Format non support!"));

    QObject owner;
    // -1 means still running. The lost handler sets 1 and the timer sets 0 only while the value is
    // still negative, so a loss reported before the timeout keeps exit status 1.
    int exitCode = -1;
    QString lostText;
    CCreatWave::Handlers handlers;
    handlers.lost = [&](int code) {
        lostText = platform::CWaveError::Text(code);
        exitCode = 1;
    };
    CCreatWave wave(&owner, handlers);
    wave.SetDevice(device);
    wave.SetFormat(format);
    // Both channels are set before the device opens, so that they start together.
    wave.Update([&](CWaveSynthesizer& s) { options->setup.apply(s); });
    // As the generator tab: KA1 in buffers of a quarter second, CH2 alone in 48000-byte buffers.
    for (int which = 0; which < 2; ++which) {
        const GeneratorSetup::Channel& c = which == 0 ? options->setup.ka1 : options->setup.ch2;
        if (!c.on)
            continue;
        // With --rate 22050, KA1's buffer is 22050 bytes while CH2's stays 48000.
        const int bufferBytes = which == 0 ? options->setup.rate : 48000;
        if (!wave.StartChannel(CWaveSynthesizer::Channel(which), c.frequency, bufferBytes))
            return failWith(wave.GetErrorText());
    }
    QTimer done;
    done.setSingleShot(true);
    QObject::connect(&done, &QTimer::timeout, &owner, [&exitCode] {
        if (exitCode < 0)
            exitCode = 0;
    });
    // Seconds become whole milliseconds: 2.5 gives 2500 and 0.001 gives 1.
    done.start(int(std::lround(options->seconds * 1000.0)));
    QEventLoop loop;
    // WaitForMoreEvents blocks between events; only the timer or the lost handler can make
    // exitCode non-negative.
    while (exitCode < 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // Both channels are stopped whatever was started.
    wave.StopChannel(CWaveSynthesizer::KA1);
    wave.StopChannel(CWaveSynthesizer::CH2);
    // A non-zero code here can only be the 1 set by the lost handler, so lostText holds its
    // reason.
    if (exitCode != 0)
        return failWith(QStringLiteral("放音中断：%1").arg(lostText));
    return 0;
}

} // namespace generator
