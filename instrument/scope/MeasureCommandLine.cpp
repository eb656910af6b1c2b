#include "instrument/scope/MeasureCommandLine.h"

#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/MeasureAnalysis.h"
#include "instrument/scope/MeasureSession.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace scope {

bool MeasureCommandLine::handles(const QStringList& args)
{
    return args.size() > 1 && args.at(1) == QLatin1String("measure");
}

bool MeasureCommandLine::handles(int argc, char** argv)
{
    return argc > 1 && argv[1] != nullptr && QLatin1String(argv[1]) == QLatin1String("measure");
}

QString MeasureCommandLine::usage()
{
    return QStringLiteral(
        "usage: KA1 measure [--input DEVICE_ID] [--rate 11025|22050|44100|48000|96000]\n"
        "                   [--channels KA1|CH2|KA1,CH2] [--trigger rising|falling|none] [--level N]\n"
        "                   [--op none|sum|diff|product] [--blocks N] [--timeout S]\n"
        "                   [--record FILE.wav|FILE.txt|FILE.hex]\n"
        "                   [--analysis spectrum|spectrum-db|spectrum-phase|auto-power|auto-power-db|\n"
        "                               auto-corr|cross-power|cross-power-db|cross-corr]\n"
        "                   [--window none|rectangle|triangle|hann|hamming|blackman]\n"
        "                   [--filter-ka1 FILE.fdd] [--filter-ch2 FILE.fdd] [--curves FILE.csv]\n"
        "       KA1 measure --source usb [--usb-port PATH] [--trigger rising|falling|none] [--level N]\n"
        "                   [--blocks N] [--timeout S] [--watchdog-ms MS]\n"
        "Captures N blocks of 8192 frames from the sound card and prints one JSON object per block.\n"
        "Defaults: the default input, 48000, KA1,CH2, rising, 0, none, 5 blocks, 10 s (the longest wait\n"
        "for a block). --op needs both channels. --record also writes the measured blocks to a recording\n"
        "(a text or hex recording is a new folder named after FILE). Exit status 0 after N blocks, 1 on\n"
        "any failure.\n"
        "--source usb takes channel KA1 from the USB module (found by its USB ids, or at PATH) in\n"
        "blocks of up to 4096 samples with automatic rate and range; each object adds\n"
        "\"usb\":{\"rate_Hz\",\"range\",\"freq_Hz\"}. A silent module ends after ten watchdog periods\n"
        "(1500 ms each unless --watchdog-ms is given).\n"
        "       KA1 measure --source demo [--channels ...] [--ka1 WAVE,HZ,MV[,duty=P]] [--ch2 ...]\n"
        "                   [--phase DEG] [--out-ka1 MODE] [--out-ch2 MODE] [--calibration MV] [--rate HZ]\n"
        "--source demo measures the function generator's own output without capturing (generator\n"
        "options as for KA1 generate; a channel without one is a 1000 Hz sine of amplitude 10000).\n");
}

std::optional<MeasureCommandLine::Options> MeasureCommandLine::parse(const QStringList& args, QString* error)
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
        bool ok = false;
        if (key == QLatin1String("--input")) {
            o.input = value;
        } else if (key == QLatin1String("--rate")) {
            o.rate = value.toInt(&ok);
            if (!ok ||
                (o.rate != 11025 && o.rate != 22050 && o.rate != 44100 && o.rate != 48000 && o.rate != 96000))
                return fail(
                    QStringLiteral("bad --rate '%1': use 11025, 22050, 44100, 48000 or 96000").arg(value));
        } else if (key == QLatin1String("--channels")) {
            const QStringList names = value.split(QLatin1Char(','));
            o.left = names.contains(QLatin1String("KA1"));
            o.right = names.contains(QLatin1String("CH2"));
            for (const QString& n : names) {
                if (n != QLatin1String("KA1") && n != QLatin1String("CH2"))
                    return fail(QStringLiteral("bad --channels '%1': use KA1, CH2 or KA1,CH2").arg(value));
            }
        } else if (key == QLatin1String("--trigger")) {
            const QStringList modes{QStringLiteral("rising"), QStringLiteral("falling"),
                                    QStringLiteral("none")};
            o.trigger = int(modes.indexOf(value));
            if (o.trigger < 0)
                return fail(QStringLiteral("bad --trigger '%1': use rising, falling or none").arg(value));
        } else if (key == QLatin1String("--level")) {
            o.level = value.toInt(&ok);
            if (!ok || o.level < -32768 || o.level > 32767)
                return fail(
                    QStringLiteral("bad --level '%1': use an integer from -32768 to 32767").arg(value));
        } else if (key == QLatin1String("--op")) {
            const QStringList ops{QStringLiteral("none"), QStringLiteral("sum"), QStringLiteral("diff"),
                                  QStringLiteral("product")};
            static constexpr int kOps[] = {0, 1, 2, 4};
            const qsizetype index = ops.indexOf(value);
            if (index < 0)
                return fail(QStringLiteral("bad --op '%1': use none, sum, diff or product").arg(value));
            o.op = kOps[index];
        } else if (key == QLatin1String("--source")) {
            if (value == QLatin1String("soundcard"))
                o.source = 0;
            else if (value == QLatin1String("usb"))
                o.source = 1;
            else if (value == QLatin1String("demo"))
                o.source = 2;
            else
                return fail(QStringLiteral("bad --source '%1': use soundcard, usb or demo").arg(value));
        } else if (key == QLatin1String("--usb-port")) {
            if (value.isEmpty())
                return fail(QStringLiteral("--usb-port needs a path"));
            o.usbPort = value;
        } else if (key == QLatin1String("--watchdog-ms")) {
            o.watchdogMs = value.toInt(&ok);
            if (!ok || o.watchdogMs < 1 || o.watchdogMs > 600000)
                return fail(QStringLiteral("bad --watchdog-ms '%1': use 1 to 600000").arg(value));
        } else if (key == QLatin1String("--blocks")) {
            o.blocks = value.toLongLong(&ok);
            if (!ok || o.blocks < 1 || o.blocks > 1000000000LL)
                return fail(QStringLiteral("bad --blocks '%1': use a positive count").arg(value));
        } else if (key == QLatin1String("--timeout")) {
            o.timeoutSeconds = value.toDouble(&ok);
            if (!ok || !(o.timeoutSeconds > 0.0) || o.timeoutSeconds > 86400.0)
                return fail(QStringLiteral("bad --timeout '%1': use seconds above 0").arg(value));
        } else if (key == QLatin1String("--record")) {
            if (recording::RecordKind::fromPath(value.toStdString()) == recording::RecordKind::Unknown)
                return fail(
                    QStringLiteral("bad --record '%1': use a name ending in .wav, .txt or .hex").arg(value));
            o.record = value;
        } else if (key == QLatin1String("--analysis")) {
            o.analysis = int(MeasureAnalysis::itemForWord(value.toStdString(), &ok));
            if (!ok)
                return fail(QStringLiteral("bad --analysis '%1': use %2")
                                .arg(value, MeasureAnalysis::analysisWords()));
        } else if (key == QLatin1String("--window")) {
            o.window = MeasureAnalysis::windowForWord(value.toStdString(), &ok);
            if (!ok)
                return fail(
                    QStringLiteral("bad --window '%1': use %2").arg(value, MeasureAnalysis::windowWords()));
        } else if (key == QLatin1String("--filter-ka1") || key == QLatin1String("--filter-ch2")) {
            o.filters[key == QLatin1String("--filter-ka1") ? 0 : 1] = value;
        } else if (key == QLatin1String("--curves")) {
            o.curves = value;
        } else {
            bool known = false;
            std::string why;
            if (!o.generator.take(key.toStdString(), value.toStdString(), &known, &why))
                return fail(known ? QString::fromStdString(why)
                                  : QStringLiteral("unknown option '%1'").arg(key));
        }
    }
    if (o.source == 1) {
        // The module delivers channel KA1 only, at rates of its own.
        if (args.contains(QLatin1String("--channels")) || args.contains(QLatin1String("--op")) ||
            args.contains(QLatin1String("--rate")) || args.contains(QLatin1String("--input")))
            return fail(QStringLiteral("--source usb takes no --channels, --op, --rate or --input"));
        if (!o.record.isEmpty())
            return fail(
                QStringLiteral("--record takes the sound card's blocks; the USB module's are not recorded"));
        o.left = true;
        o.right = false;
        return o;
    }
    if (!o.usbPort.isEmpty())
        return fail(QStringLiteral("--usb-port needs --source usb"));
    if (o.source != 2 && (o.generator.ka1.on || o.generator.ch2.on))
        return fail(QStringLiteral("--ka1 and --ch2 need --source demo"));
    o.generator.rate = o.rate;
    std::string why;
    if (!o.generator.check(&why))
        return fail(QString::fromStdString(why));
    if (o.op != 0 && !(o.left && o.right))
        return fail(QStringLiteral("--op needs both channels (--channels KA1,CH2)"));
    if (o.analysis >= CAnalysisSelection::CrossLinearPower && !(o.left && o.right))
        return fail(QStringLiteral("--analysis cross-... needs both channels (--channels KA1,CH2)"));
    if (!o.curves.isEmpty() && o.analysis < 0)
        return fail(QStringLiteral("--curves needs --analysis"));
    return o;
}

int MeasureCommandLine::run(const QStringList& args)
{
    QString error;
    const auto options = parse(args, &error);
    if (!options) {
        if (error.isEmpty()) {
            std::fputs(usage().toUtf8().constData(), stdout);
            return 0;
        }
        std::fprintf(stderr, "KA1 measure: %s\n%s", error.toUtf8().constData(), usage().toUtf8().constData());
        return 1;
    }
    MeasureSession session(*options, stdout, stderr);
    return session.exec();
}

int MeasureCommandLine::run(int argc, char** argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    return run(QCoreApplication::arguments());
}

} // namespace scope
