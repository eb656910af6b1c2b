#include "instrument/scope/MeasureSession.h"

#include "dsp/kernels/NumberText.h"
#include "instrument/recording/engine/RecordKind.h"
#include "instrument/scope/engine/SourceFormat.h"
#include "platform/audio/CCaptureBackend.h"
#include "platform/audio/CWaveDevice.h"
#include "platform/audio/CWaveError.h"

#include <QEventLoop>

#include <cmath>
#include <cstdio>

namespace scope {

namespace {

constexpr int kCaptureBytes = 32768;   // as the oscilloscope: 8192 frames of 16-bit stereo
constexpr int kDemoBlockBytes = 48000; // the generator's blocks in demonstration mode

// "%.*f" of the C locale, whatever the user's locale: JSON knows only the decimal point.
std::string number(double v, int decimals)
{
    return dsp::NumberText::format(v, dsp::NumberText::Style::Fixed, decimals);
}

std::string channelJson(const CChannelPipeline& pipeline, CChannelPipeline::Channel c,
                        const std::string& extra = std::string())
{
    const auto& r = pipeline.readout(c);
    const ValueScale& s = pipeline.scale();
    return "{\"max_mV\":" + std::to_string(s.scaleTruncated(r.extremes.maximum)) +
           ",\"min_mV\":" + std::to_string(s.scaleTruncated(r.extremes.minimum)) +
           ",\"rms_mV\":" + number(r.rms * s.factor(), 2) + extra + "}";
}

} // namespace

MeasureSession::MeasureSession(const MeasureCommandLine::Options& options, std::FILE* out, std::FILE* err,
                               std::unique_ptr<platform::CCaptureBackend> backend)
    : m_options(options), m_out(out), m_err(err)
{
    platform::CWaveIn::Handlers handlers;
    handlers.left = [this](int32_t* s, int n) { onBlock(CChannelPipeline::Left, s, n); };
    handlers.right = [this](int32_t* s, int n) { onBlock(CChannelPipeline::Right, s, n); };
    handlers.lost = [this](int code) {
        finish(1, QStringLiteral("声卡采集中断：%1").arg(platform::CWaveError::Text(code)));
    };
    m_capture = std::make_unique<platform::CWaveIn>(this, std::move(handlers), std::move(backend));
    m_pipeline.setScale(ValueScale::soundCard(1000));
    m_pipeline.setTimeOp(options.op);
    std::optional<CAnalysisSelection::Item> analysis;
    if (options.analysis >= 0)
        analysis = CAnalysisSelection::Item(options.analysis);
    m_analysis = std::make_unique<MeasureAnalysis>(m_pipeline, analysis, options.window);
    m_pipeline.setFilters(&m_analysis->filters());
    m_pipeline.setAnalysis(m_analysis.get());
    for (auto c : {CChannelPipeline::Left, CChannelPipeline::Right}) {
        m_pipeline.setTriggerMode(c, options.trigger);
        m_pipeline.setTriggerLevel(c, options.level);
    }
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        finish(1, QStringLiteral("在 %1 秒内没有收到声卡数据").arg(m_options.timeoutSeconds));
    });
}

MeasureSession::~MeasureSession()
{
    m_capture.reset();
    if (m_recorder)
        m_recorder->closeWriting();
}

bool MeasureSession::startRecording(const platform::CWaveFormat& format)
{
    if (m_options.record.isEmpty())
        return true;
    const auto kind = recording::RecordKind::fromPath(m_options.record.toStdString());
    std::unique_ptr<recording::Cbasicfile> writer = recording::RecordKind::make(kind);
    if (!writer) {
        finish(1, QStringLiteral("不支持的记录文件类型：%1").arg(m_options.record));
        return false;
    }
    const int channels = m_options.left && m_options.right ? 2 : 1;
    writer->setFormat(
        recording::PcmFormat::pcm(uint16_t(channels), format.bitsPerSample, format.samplesPerSec));
    if (!writer->create(m_options.record.toStdString())) {
        finish(1, QString::fromStdString(writer->error()));
        return false;
    }
    m_recorder = std::move(writer);
    return true;
}

bool MeasureSession::startDemo()
{
    generator::GeneratorSetup setup = m_options.generator;
    if (m_options.left && !setup.ka1.on)
        setup.ka1 = generator::GeneratorSetup::demonstrationChannel();
    if (m_options.right && !setup.ch2.on)
        setup.ch2 = generator::GeneratorSetup::demonstrationChannel();
    m_synth = std::make_unique<generator::CWaveSynthesizer>();
    setup.apply(*m_synth);
    // The generator's blocks are recorded as the sound card's are (16-bit samples at its rate).
    if (!startRecording(platform::CWaveFormat::pcm16(m_synth->sampleRate)))
        return false;
    m_pipeline.setScale(ValueScale::soundCard(setup.calibration));
    const int n = kDemoBlockBytes / 4;
    if (m_options.left)
        m_pipeline.switchOn(CChannelPipeline::Left, n);
    if (m_options.right)
        m_pipeline.switchOn(CChannelPipeline::Right, n);
    connect(&m_demoFeed, &QTimer::timeout, this, &MeasureSession::feedDemo);
    m_demoFeed.start(0);
    return true;
}

void MeasureSession::feedDemo()
{
    std::vector<char> bytes(kDemoBlockBytes);
    const int frames = m_synth->fill(bytes.data(), int64_t(bytes.size()));
    std::vector<int32_t> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    platform::CWaveIn::SplitBlock(bytes.data(), frames * 4, platform::CWaveFormat::pcm16(m_synth->sampleRate),
                                  left.data(), frames, right.data(), frames);
    if (m_options.left)
        onBlock(CChannelPipeline::Left, left.data(), frames);
    if (m_options.right && m_exitCode < 0)
        onBlock(CChannelPipeline::Right, right.data(), frames);
    if (m_exitCode >= 0)
        m_demoFeed.stop();
}

bool MeasureSession::start()
{
    // A filter file that cannot be read ends the command before anything is captured.
    for (int c = 0; c < 2; ++c) {
        std::string error;
        const QString& path = m_options.filters[c];
        if (!path.isEmpty() && !m_analysis->loadFilter(c, path.toStdString(), error)) {
            finish(1, QStringLiteral("%1: %2").arg(path, QString::fromStdString(error)));
            return false;
        }
    }
    {
        const SourceFormat format = SourceFormat::soundCard(m_options.rate);
        CAnalyzer::Context context;
        context.sampleRate = format.sampleRate;
        context.fftSize = format.fftSize;
        context.fftOrder = format.fftOrder;
        context.correlationStep = format.correlationStep;
        context.scale = m_pipeline.scale();
        m_analysis->setContext(context);
    }
    if (m_options.source == 2)
        return startDemo();
    platform::CWaveDevice device;
    device.id = m_options.input.toUtf8();
    if (device.inputDevice().isNull()) {
        finish(1, platform::CWaveError::Text(platform::CWaveError::NoDevice));
        return false;
    }
    const auto format = platform::CWaveFormat::pcm16(uint32_t(m_options.rate), 2);
    if (!platform::CWaveDevice::QueryInputFormat(format, device)) {
        finish(1, QStringLiteral("对不起，格式不支持"));
        return false;
    }
    m_capture->SetFormat(format);
    m_capture->SetDevice(device);
    if (!startRecording(format))
        return false;
    const int n = kCaptureBytes / format.blockAlign;
    if (m_options.left) {
        m_pipeline.switchOn(CChannelPipeline::Left, n);
        if (!m_capture->StartLeft(kCaptureBytes)) {
            finish(1, m_capture->GetErrorText());
            return false;
        }
    }
    if (m_options.right) {
        m_pipeline.switchOn(CChannelPipeline::Right, n);
        if (!m_capture->StartRight(kCaptureBytes)) {
            finish(1, m_capture->GetErrorText());
            return false;
        }
    }
    return true;
}

int MeasureSession::exec()
{
    m_timeout.start(int(std::lround(m_options.timeoutSeconds * 1000.0)));
    if (!start())
        return m_exitCode;
    m_running = true;
    QEventLoop loop;
    while (m_exitCode < 0)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    m_running = false;
    m_demoFeed.stop();
    m_capture->StopDevice();
    return m_exitCode;
}

void MeasureSession::onBlock(CChannelPipeline::Channel c, int32_t* samples, int count)
{
    if (m_exitCode >= 0)
        return;
    if (m_recorder) {
        // A one-channel recording holds the only channel measured.
        const int channel = m_recorder->format().channels == 2 ? int(c) : 0;
        if (!m_recorder->write16(channel, samples, count)) {
            const QString error = QString::fromStdString(m_recorder->error());
            m_recorder.reset();
            finish(1, error);
            return;
        }
    }
    m_pipeline.processBlock(c, samples, count, true);
    const bool last = c == CChannelPipeline::Right || !m_options.right;
    if (!last)
        return;
    ++m_blocks;
    const std::string line = formatBlock(m_blocks, m_options.rate, m_options, m_pipeline, m_analysis.get());
    std::fprintf(m_out, "%s\n", line.c_str());
    std::fflush(m_out);
    m_timeout.start();
    if (m_blocks < m_options.blocks)
        return;
    std::string error;
    if (!m_options.curves.isEmpty() &&
        !m_analysis->writeCurves(m_options.curves.toStdString(), m_options.op, error)) {
        finish(1, QString::fromStdString(error));
        return;
    }
    finish(0);
}

std::string MeasureSession::formatBlock(long long block, int rate, const MeasureCommandLine::Options& options,
                                        const CChannelPipeline& pipeline, const MeasureAnalysis* analysis)
{
    auto fields = [analysis, &options](CChannelPipeline::Channel c) {
        return analysis ? analysis->channelFields(c, options.op) : std::string();
    };
    std::string json = "{\"block\":" + std::to_string(block) + ",\"rate\":" + std::to_string(rate);
    if (options.op == CChannelPipeline::NoOp) {
        if (options.left)
            json +=
                ",\"KA1\":" + channelJson(pipeline, CChannelPipeline::Left, fields(CChannelPipeline::Left));
        if (options.right)
            json +=
                ",\"CH2\":" + channelJson(pipeline, CChannelPipeline::Right, fields(CChannelPipeline::Right));
        if (options.left && options.right) {
            const auto pf = pipeline.powerFactor();
            json += ",\"pf\":" + (pf ? number(*pf, 3) : std::string("null"));
        }
    } else {
        const auto& combined = pipeline.combined();
        const ValueScale& s = pipeline.scale();
        json += ",\"combined\":{\"op\":\"" + CReadouts::CombinationName(options.op) +
                "\",\"max\":" + std::to_string(s.scaleTruncated(combined.extremes.maximum)) +
                ",\"min\":" + std::to_string(s.scaleTruncated(combined.extremes.minimum)) +
                (analysis ? analysis->combinedFields() : std::string()) + "}";
    }
    if (analysis)
        json += analysis->lineFields(pipeline);
    json += "}";
    return json;
}

void MeasureSession::finish(int code, const QString& message)
{
    if (m_exitCode >= 0)
        return;
    QString text = message;
    if (m_recorder) {
        // The recording ends with the measurement: its last batch is written out.
        if (!m_recorder->closeWriting() && code == 0) {
            code = 1;
            text = QString::fromStdString(m_recorder->error());
        }
        m_recorder.reset();
    }
    m_exitCode = code;
    m_timeout.stop();
    if (!text.isEmpty()) {
        std::fprintf(m_err, "KA1 measure: %s\n", text.toUtf8().constData());
        std::fflush(m_err);
    }
}

} // namespace scope
