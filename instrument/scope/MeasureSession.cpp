/*
 * Runs one measurement. The constructor builds the acquisition with the sound-card source, plus a
 * USB or demonstration source when chosen, and wires the pipeline's filter, analysis and optional
 * recording stages. exec starts the source and spins the event loop until finish sets an exit
 * code. Each block reaches blockDone, which prints one JSON line from formatBlock and restarts the
 * time-out; after the requested count it writes the curve and trace files and ends with 0.
 * Messages, stops, failures and time-outs all go through finish, which acts only once, closes the
 * recording and prints the reason.
 */
#include "instrument/scope/MeasureSession.h"

#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/CDemoSource.h"
#include "instrument/scope/CUsbSource.h"
#include "instrument/scope/CsvFile.h"
#include "instrument/scope/MeasureAnalysis.h"
#include "instrument/scope/MeasureGenerator.h"
#include "instrument/scope/MeasureLine.h"
#include "instrument/scope/engine/CReadouts.h"
#include "instrument/scope/engine/CRecordingStage.h"
#include "instrument/usbmodule/CUsbLink.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveError.h"

#include <QEventLoop>

#include <algorithm>
#include <cmath>

namespace scope {

namespace {

// options.source is compared with these values, and selectSource receives the same number.
enum SourceKind { SoundCard = 0, UsbModule = 1, Demonstration = 2 };

const QString kNotMeasured = QStringLiteral("not measured");

// The automatic measurements of a channel's block; a value the block cannot give is null.
void addMeasures(MeasureLine& line, const QString& name, const WaveMeasures& m)
{
    // Turns seconds into microseconds and keeps a missing value missing, so setReadout names the
    // reason instead of writing 0; for example, 0.00125 s becomes 1250 µs.
    const auto micro = [](std::optional<double> seconds) {
        return seconds ? std::optional<double>(*seconds * 1e6) : std::nullopt;
    };
    const QString noPeriod = QStringLiteral("no period (fewer than two rising crossings)");
    const QString noEdge = QStringLiteral("no complete edge");
    const QString noTone = QStringLiteral("no tone, or one too low for the span's spectrum");
    // The decimals argument sets each readout's rounding: 2 places for millivolts, percentages and
    // decibels, 3 for the period and 4 for the distortion percentages.
    line.setReadout(name, QStringLiteral("vpp_mV"), m.vpp, 2, kNotMeasured);
    line.setReadout(name, QStringLiteral("mean_mV"), m.mean, 2, kNotMeasured);
    line.setReadout(name, QStringLiteral("ac_rms_mV"), m.acRms, 2, kNotMeasured);
    line.setReadout(name, QStringLiteral("period_us"), micro(m.periodS), 3, noPeriod);
    line.setReadout(name, QStringLiteral("duty_pct"), m.dutyPct, 2, noPeriod);
    line.setReadout(name, QStringLiteral("rise_us"), micro(m.riseS), 2, noEdge);
    line.setReadout(name, QStringLiteral("fall_us"), micro(m.fallS), 2, noEdge);
    line.setReadout(name, QStringLiteral("thd_pct"), m.thdPct, 4,
                    QStringLiteral("no tone clear of DC, or no harmonic below half the rate"));
    line.setReadout(name, QStringLiteral("thdn_pct"), m.thdnPct, 4, noTone);
    line.setReadout(name, QStringLiteral("snr_dB"), m.snrDb, 2, noTone);
    line.setReadout(name, QStringLiteral("sinad_dB"), m.sinadDb, 2, noTone);
    line.setReadout(name, QStringLiteral("enob_bits"), m.enobBits, 2, noTone);
}

// The fields of one channel: extremes and RMS as the screen shows them, and the analysis' frequency.
void addChannel(MeasureLine& line, const QString& name, const CChannelPipeline& pipeline,
                CChannelPipeline::Channel c, const MeasureAnalysis* analysis, int timeOp)
{
    const auto& r = pipeline.readout(c);
    const ValueScale& s = pipeline.scale(c);
    // The extremes go through scaleTruncated into integer fields, while RMS is multiplied by the
    // scale's factor and kept as a rounded readout that can be null or fractional.
    line.setInteger(name, QStringLiteral("max_mV"), s.scaleTruncated(r.extremes.maximum));
    line.setInteger(name, QStringLiteral("min_mV"), s.scaleTruncated(r.extremes.minimum));
    line.setReadout(name, QStringLiteral("rms_mV"), r.rms * s.factor(), 2, kNotMeasured);
    if (analysis)
        addMeasures(line, name, analysis->waveMeasures(c));
    // Frequency and amplitude are written only when the analysis gives frequencies for this time
    // operation; otherwise the keys are absent rather than null.
    if (analysis && analysis->givesFrequencies(timeOp)) {
        line.setReadout(name, QStringLiteral("freq_Hz"), analysis->frequency(c), 2, kNotMeasured);
        line.setReadout(name, QStringLiteral("amp_mV"), analysis->amplitude(c), 3, kNotMeasured);
    }
}

} // namespace

MeasureSession::MeasureSession(const MeasureCommandLine::Options& options, std::FILE* out, std::FILE* err)
    : m_options(options), m_out(out), m_err(err)
{
    // The session is the acquisition's client, so the acquisition's callbacks arrive in the
    // private overrides below.
    m_acquisition = std::make_unique<CAcquisition>(std::make_unique<CSoundCardSource>(),
                                                   static_cast<CAcquisition::Client&>(*this));
    if (options.source == UsbModule) {
        auto usb = std::make_unique<CUsbSource>();
        usb->setPortOverride(options.usbPort);
        usb->setWatchdogInterval(options.watchdogMs);
        // The raw pointer is taken before ownership moves to the acquisition, and stays usable
        // while m_acquisition lives.
        m_usb = usb.get();
        m_acquisition->addSource(std::move(usb));
    } else if (options.source == Demonstration) {
        m_generator = std::make_unique<MeasureGenerator>(options.generator);
        MeasureGenerator* generator = m_generator.get();
        // The source reaches the generator through the lambda, while ownership stays with the
        // session.
        m_acquisition->addSource(std::make_unique<CDemoSource>([generator] { return generator; }));
    }

    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right})
        m_acquisition->setCalibration(c, options.calibration[c]);
    CChannelPipeline& pipeline = m_acquisition->pipeline();
    pipeline.setTimeOp(options.op);
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        pipeline.setTriggerMode(c, options.trigger);
        pipeline.setTriggerLevel(c, options.level);
    }
    std::optional<CAnalysisSelection::Item> analysis;
    // A negative options.analysis selects no analysis item. MeasureAnalysis is still created,
    // because it also supplies the filter stage and the wave measurements.
    if (options.analysis >= 0)
        analysis = CAnalysisSelection::Item(options.analysis);
    m_analysis = std::make_unique<MeasureAnalysis>(pipeline, analysis, options.window);
    // Seeded with the acquisition's current format; formatApplied keeps it current when a source
    // later applies another.
    m_analysis->setFormat(m_acquisition->format());
    pipeline.setFilters(&m_analysis->filters());
    pipeline.setAnalysis(m_analysis.get());

    m_timeout.setSingleShot(true);
    // The single-shot time-out ends with exit code 1 and a message naming the wait in seconds,
    // worded by source. blockDone restarts it after every block, so it bounds the gap between
    // blocks.
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        const double seconds = m_timeout.interval() / 1000.0;
        finish(1, m_options.source == UsbModule
                      ? QStringLiteral("在 %1 秒内没有收到USB模块的数据块").arg(seconds)
                  : m_options.source == Demonstration
                      ? QStringLiteral("在 %1 秒内没有收到演示模式的数据").arg(seconds)
                      : QStringLiteral("在 %1 秒内没有收到声卡数据").arg(seconds));
    });
}

MeasureSession::~MeasureSession()
{
    // The sources stop before the stages go; the generator goes after the source linked to it.
    m_acquisition->release();
    // The pipeline drops its pointers to the recorder, filters and analysis, which the session
    // owns, before the acquisition that holds the pipeline goes.
    CChannelPipeline& pipeline = m_acquisition->pipeline();
    pipeline.setRecorder(nullptr);
    pipeline.setFilters(nullptr);
    pipeline.setAnalysis(nullptr);
    // This is reset explicitly because members are destroyed in reverse order of declaration,
    // which would destroy m_recorder and m_analysis before m_acquisition.
    m_acquisition.reset();
}

// ---- what the acquisition tells ----------------------------------------------------------------

void MeasureSession::acquisitionMessage(const QString& text)
{
    // A refusal or a loss ends the measurement.
    finish(1, text.isEmpty() ? QStringLiteral("采集已停止") : text);
}

void MeasureSession::acquisitionNote(const QString& text)
{
    // Notes are printed but do not end the measurement.
    std::fprintf(m_err, "KA1 measure: %s\n", text.toUtf8().constData());
    std::fflush(m_err);
}

void MeasureSession::formatApplied(const SourceFormat& format)
{
    // The null check covers a call that arrives before the constructor has created m_analysis.
    if (m_analysis)
        m_analysis->setFormat(format);
}

void MeasureSession::channelsStopped()
{
    // The source stopped by itself; its message (if any) follows at once and is the one shown.
    QTimer::singleShot(0, this, [this] { finish(1, QStringLiteral("采集已停止")); });
}

void MeasureSession::blockDone()
{
    // Blocks arriving after finish are ignored, so no line appears past the end of the run.
    if (m_exitCode >= 0)
        return;
    // A recording write failure is checked on each block and ends the run before that block's line
    // is printed.
    if (m_recorder && m_recorder->failed()) {
        finish(1, QString::fromStdString(m_recorder->error()));
        return;
    }
    ++m_blocks;
    std::optional<UsbReadout> usb;
    // With the USB module, the line and the trace file use the module's rate for this block
    // instead of the acquisition format's rate.
    int rate = m_acquisition->format().sampleRate;
    if (m_usb) {
        const auto& exchange = m_usb->link().exchange();
        usb = UsbReadout{int(exchange.blockSampleRate()), exchange.blockRangeIndex(),
                         exchange.measuredFrequency()};
        rate = usb->rate;
    }
    const QByteArray line =
        formatBlock(m_blocks, rate, m_options, m_acquisition->pipeline(), m_analysis.get(), usb);
    std::fprintf(m_out, "%s\n", line.constData());
    std::fflush(m_out);
    // Restarts with the interval exec set.
    m_timeout.start();
    if (m_blocks < m_options.blocks)
        return;
    std::string error;
    // Curves are written before traces; a curve failure ends the run without writing the traces.
    if (!m_options.curves.isEmpty() &&
        !m_analysis->writeCurves(m_options.curves.toStdString(), m_options.op, error)) {
        finish(1, QString::fromStdString(error));
        return;
    }
    QString failure;
    if (!m_options.traces.isEmpty() &&
        !CsvFile::write(m_options.traces, m_analysis->tracesCsv(rate), failure)) {
        finish(1, failure);
        return;
    }
    finish(0);
}

// ---- the run -----------------------------------------------------------------------------------

bool MeasureSession::startRecording()
{
    // Without a record path there is nothing to set up, and the run continues.
    if (m_options.record.isEmpty())
        return true;
    const SourceFormat format = m_acquisition->format();
    // The stage takes the format as it is now, which is why start calls this only after the rate
    // or the source has been chosen.
    auto stage = std::make_unique<CRecordingStage>(
        m_acquisition->pipeline(), recording::RecordKind::fromPath(m_options.record.toStdString()),
        m_options.record.toStdString(), m_options.left, m_options.right, format.bitsPerSample,
        format.sampleRate);
    // On failure m_recorder stays null, so finish has no recording to close.
    if (!stage->created()) {
        finish(1, QString::fromStdString(stage->error()));
        return false;
    }
    m_recorder = std::move(stage);
    // The recorder is attached only once it exists, and before any channel is switched on below.
    m_acquisition->pipeline().setRecorder(m_recorder.get());
    return true;
}

bool MeasureSession::start()
{
    // A filter file that cannot be read, or was designed for another rate than the blocks come
    // at, ends the command before anything is captured. The USB module picks its rate itself once
    // it runs, so its filters are not held to a rate here.
    const int rate = m_options.source == Demonstration ? m_options.generator.rate
                     : m_options.source == SoundCard   ? m_options.rate
                                                       : 0;
    for (int c = 0; c < 2; ++c) {
        std::string error;
        const QString& path = m_options.filters[c];
        // Filters load per channel; the first one that fails ends the command with its path and
        // the loader's error.
        if (!path.isEmpty() && !m_analysis->loadFilter(c, path.toStdString(), rate, error)) {
            finish(1, QStringLiteral("%1: %2").arg(path, QString::fromStdString(error)));
            return false;
        }
    }
    if (m_options.source == SoundCard) {
        // An input named on the command line is used or refused, never replaced by the default one.
        platform::CWaveDevice device;
        device.id = m_options.input.toUtf8();
        // An unnamed input skips this check and passes the empty id on to setInputDevice.
        if (!m_options.input.isEmpty() && device.inputDevice().isNull()) {
            finish(1, platform::CWaveError::Text(platform::CWaveError::NoDevice));
            return false;
        }
        m_acquisition->setSampleRate(m_options.rate);
        m_acquisition->setInputDevice(device.id);
    } else if (!m_acquisition->selectSource(m_options.source)) {
        return false; // the source said why
    }
    // A callback may have finished the run during source selection even though the call itself
    // returned true.
    if (m_exitCode >= 0 || !startRecording())
        return false;
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        const bool wanted = c == CChannelPipeline::Left ? m_options.left : m_options.right;
        if (wanted && !m_acquisition->switchOn(c))
            return false; // the source said why
    }
    // A channel may switch on while a callback has already ended the run, so the exit code
    // decides.
    return m_exitCode < 0;
}

int MeasureSession::exec()
{
    double timeout = m_options.timeoutSeconds;
    if (m_options.source == UsbModule) {
        // The wait for a block outlasts the watchdog, so that a module that never answers ends with
        // the watchdog's message.
        timeout = std::max(timeout, m_options.watchdogMs / 1000.0 * (usbmodule::kWatchdogSilentTicks + 1));
    }
    m_timeout.start(int(std::lround(timeout * 1000.0)));
    if (start()) {
        QEventLoop loop;
        // WaitForMoreEvents sleeps until events arrive; the loop ends as soon as finish sets the
        // code.
        while (m_exitCode < 0)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // This covers a start that returned false without calling finish, so the process never exits
    // with -1.
    if (m_exitCode < 0)
        finish(1, QStringLiteral("采集未能开始"));
    // Sources stop as soon as the run ends; the destructor calls release again.
    m_acquisition->release();
    return m_exitCode;
}

void MeasureSession::interrupt(const QString& why)
{
    // Going through finish makes a second interrupt, or a block after this one, do nothing.
    finish(1, why);
}

void MeasureSession::finish(int code, const QString& message)
{
    // The first caller's code and message win; later calls return here.
    if (m_exitCode >= 0)
        return;
    QString text = message;
    if (m_recorder) {
        // The recording ends with the measurement: its last batch is written out (a recording whose
        // write failed keeps what it wrote).
        m_acquisition->pipeline().setRecorder(nullptr);
        // The recorder is detached first, so no block reaches it after closing. Closing is tried
        // only when it has not already failed. A close failure turns exit 0 into 1 with the
        // recorder's error, but leaves an earlier failure's code and message alone.
        if (!m_recorder->failed() && !m_recorder->close() && code == 0) {
            code = 1;
            text = QString::fromStdString(m_recorder->error());
        }
        m_recorder.reset();
    }
    m_exitCode = code;
    m_timeout.stop();
    // A finish without a message, as on success, prints nothing.
    if (!text.isEmpty()) {
        std::fprintf(m_err, "KA1 measure: %s\n", text.toUtf8().constData());
        std::fflush(m_err);
    }
}

QByteArray MeasureSession::formatBlock(long long block, int rate, const MeasureCommandLine::Options& options,
                                       const CChannelPipeline& pipeline, const MeasureAnalysis* analysis,
                                       const std::optional<UsbReadout>& usb)
{
    MeasureLine line;
    line.setInteger(QString(), QStringLiteral("block"), block);
    line.setInteger(QString(), QStringLiteral("rate"), rate);
    // Without a time operation, each enabled channel gets its own object, and the power factor
    // needs both channels. With an operation, only the combination's fields are written.
    if (options.op == CChannelPipeline::NoOp) {
        if (options.left)
            addChannel(line, QStringLiteral("KA1"), pipeline, CChannelPipeline::Left, analysis, options.op);
        if (options.right)
            addChannel(line, QStringLiteral("CH2"), pipeline, CChannelPipeline::Right, analysis, options.op);
        if (options.left && options.right)
            line.setReadout(QString(), QStringLiteral("pf"), pipeline.powerFactor(), 3,
                            QStringLiteral("no power factor (a channel is silent)"));
    } else {
        const auto& combined = pipeline.combined();
        const ValueScale& s = pipeline.scale(CChannelPipeline::Left); // the combination reads in KA1's
        const QString name = QStringLiteral("combined");
        line.setText(name, QStringLiteral("op"),
                     QString::fromStdString(CReadouts::CombinationName(options.op)));
        line.setInteger(name, QStringLiteral("max"), s.scaleTruncated(combined.extremes.maximum));
        line.setInteger(name, QStringLiteral("min"), s.scaleTruncated(combined.extremes.minimum));
        if (analysis && analysis->givesCombinedFrequency())
            line.setReadout(name, QStringLiteral("freq_Hz"), analysis->combinedFrequency(), 2, kNotMeasured);
    }
    if (analysis && analysis->givesPhase(pipeline)) {
        const std::optional<double> phase = analysis->phaseDifference();
        // pi is 4 · atan(1) ≈ 3.14159, so for example 1.5708 rad gives 90.00 degrees.
        const double pi = 4.0 * std::atan(1.0);
        line.setReadout(QString(), QStringLiteral("phase_rad"), phase, 4, kNotMeasured);
        line.setReadout(QString(), QStringLiteral("phase_deg"),
                        phase ? std::optional<double>(*phase * 180.0 / pi) : std::nullopt, 2, kNotMeasured);
    }
    // Present only when a USB readout was passed in, as blockDone does for the USB source.
    if (usb) {
        const QString name = QStringLiteral("usb");
        line.setInteger(name, QStringLiteral("rate_Hz"), usb->rate);
        line.setInteger(name, QStringLiteral("range"), usb->range);
        line.setReadout(name, QStringLiteral("freq_Hz"), usb->frequencyHz, 1, kNotMeasured);
    }
    return line.toJson();
}

} // namespace scope
