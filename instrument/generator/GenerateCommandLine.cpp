#include "instrument/generator/GenerateCommandLine.h"

#include "instrument/generator/CCreatWave.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace generator {

bool GenerateCommandLine::handles(int argc, char** argv)
{
    return argc > 1 && argv[1] != nullptr && QLatin1String(argv[1]) == QLatin1String("generate");
}

QString GenerateCommandLine::usage()
{
    return QStringLiteral(
        "usage: KA1 generate --ka1 WAVE,HZ,MV[,duty=P] [--ch2 WAVE,HZ,MV[,duty=P]] [--phase DEG]\n"
        "                    [--out-ka1 MODE] [--out-ch2 MODE] [--rate HZ] [--calibration MV]\n"
        "                    [--output DEVICE_ID] [--seconds S]\n"
        "Plays the function generator through the sound card's output for S seconds (default 10).\n"
        "WAVE: sine, triangle, square, rising-saw, falling-saw, noise; HZ 0-20000; MV the peak, up to\n"
        "the calibration (default 1000 mV for full scale); duty in percent for the square.\n"
        "MODE: KA1 (CH2 for --out-ch2), KA1+CH2, KA1-CH2, CH2-KA1, KA1*CH2. --phase: CH2 against its\n"
        "own period, -180 to 180. --rate: 11025, 22050, 44100, 48000 (default) or 96000.\n"
        "Either --ka1 or --ch2 (or both) is needed. Exit status 0 when done, 1 on any failure.\n");
}

std::optional<GenerateCommandLine::Options> GenerateCommandLine::parse(const QStringList& args,
                                                                       QString* error)
{
    Options o;
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString& key = args.at(i);
        if (key == QLatin1String("--help") || key == QLatin1String("-h"))
            return fail(QString());
        if (i + 1 >= args.size())
            return fail(QStringLiteral("missing value after %1").arg(key));
        const QString value = args.at(++i);
        if (key == QLatin1String("--output")) {
            o.output = value;
            continue;
        }
        if (key == QLatin1String("--seconds")) {
            bool ok = false;
            o.seconds = value.toDouble(&ok);
            if (!ok || !(o.seconds > 0.0) || o.seconds > 86400.0)
                return fail(QStringLiteral("bad --seconds '%1': use seconds above 0").arg(value));
            continue;
        }
        bool known = false;
        std::string why;
        if (!o.setup.take(key.toStdString(), value.toStdString(), &known, &why))
            return fail(known ? QString::fromStdString(why) : QStringLiteral("unknown option '%1'").arg(key));
    }
    if (!o.setup.ka1.on && !o.setup.ch2.on)
        return fail(QStringLiteral("nothing to play: give --ka1 or --ch2"));
    std::string why;
    if (!o.setup.check(&why))
        return fail(QString::fromStdString(why));
    return o;
}

int GenerateCommandLine::run(const QStringList& args)
{
    QString error;
    const auto options = parse(args, &error);
    if (!options) {
        if (error.isEmpty()) {
            std::fputs(usage().toUtf8().constData(), stdout);
            return 0;
        }
        std::fprintf(stderr, "KA1 generate: %s\n%s", error.toUtf8().constData(),
                     usage().toUtf8().constData());
        return 1;
    }
    auto failWith = [](const QString& text) {
        std::fprintf(stderr, "KA1 generate: %s\n", text.toUtf8().constData());
        return 1;
    };
    platform::CWaveDevice device;
    device.id = options->output.toUtf8();
    if (device.outputDevice().isNull())
        return failWith(platform::CWaveError::Text(platform::CWaveError::NoDevice));
    const auto format = platform::CWaveFormat::pcm16(uint32_t(options->setup.rate));
    if (!platform::CWaveDevice::QueryOutputFormat(format, device))
        return failWith(QStringLiteral("Format non support!"));

    QObject owner;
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
    done.start(int(std::lround(options->seconds * 1000.0)));
    QEventLoop loop;
    while (exitCode < 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    wave.StopChannel(CWaveSynthesizer::KA1);
    wave.StopChannel(CWaveSynthesizer::CH2);
    if (exitCode != 0)
        return failWith(QStringLiteral("放音中断：%1").arg(lostText));
    return 0;
}

int GenerateCommandLine::run(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    return run(QCoreApplication::arguments());
}

} // namespace generator
