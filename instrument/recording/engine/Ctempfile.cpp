#include "instrument/recording/engine/Ctempfile.h"

#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/MessageText.h"
#include "instrument/recording/engine/RecordMessages.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace recording {

namespace {
constexpr const char* kStorePrefix = "QDMX";
constexpr int kJitterStep = 50; // steps above this get a random offset
// Windows read in one piece when the thinned span is at most this many samples.
constexpr uint64_t kContiguousSamples = 1 << 20;
} // namespace

Ctempfile::Ctempfile() = default;

Ctempfile::~Ctempfile()
{
    discard();
}

bool Ctempfile::start(Cbasicfile* source, Progress progress, const std::string& folder)
{
    if (m_worker.joinable() || m_loaded || !source)
        return false;
    m_worker = std::thread(&Ctempfile::run, this, source, std::move(progress), folder);
    return true;
}

void Ctempfile::wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

void Ctempfile::discard()
{
    m_cancel = true;
    wait();
    m_cancel = false;
    m_loaded = false;
    removeStores();
}

void Ctempfile::removeStores()
{
    for (int c = 0; c < 2; ++c) {
        m_stores[c].close();
        if (!m_names[c].empty())
            ::unlink(m_names[c].c_str());
        m_names[c].clear();
    }
}

std::string Ctempfile::error() const
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_error;
}

void Ctempfile::run(Cbasicfile* source, Progress progress, std::string folder)
{
    auto report = [&](int percent, int flag) {
        if (progress)
            progress(percent, flag);
    };
    auto failWith = [&](const std::string& message) {
        {
            std::lock_guard<std::mutex> lock(m_errorLock);
            m_error = message;
        }
        removeStores();
        report(0, Failed);
    };

    m_format = source->format();
    removeStores();
    if (folder.empty()) {
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec).string();
        if (ec)
            folder = "/tmp";
    }
    const int channels = m_format.channels == 2 ? 2 : 1;
    for (int c = 0; c < channels; ++c) {
        if (!m_stores[c].createTemporary(folder, kStorePrefix, m_names[c]))
            return failWith(MessageText::format(messages::kCannotCreate, folder + "/" + kStorePrefix + "…",
                                                m_stores[c].error()));
    }

    const bool eight = m_format.bitsPerSample == 8;
    std::vector<int32_t> values[2];
    std::vector<uint8_t> bytes[2];
    for (int c = 0; c < channels; ++c) {
        values[c].resize(kBlockValues);
        if (eight)
            bytes[c].resize(kBlockValues);
    }
    const uint64_t expected = std::max(source->totalSamples(0), source->totalSamples(1));
    uint64_t total = 0;
    m_total = 0;
    auto percentOf = [&](uint64_t done) {
        return expected == 0 ? 100 : int(std::min<uint64_t>(done * 100 / expected, 100));
    };
    for (;;) {
        int n = 0;
        if (eight) {
            n = source->readBoth8(bytes[0].data(), channels == 2 ? bytes[1].data() : nullptr, kBlockValues);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    values[c][size_t(i)] = (int32_t(bytes[c][size_t(i)]) - 128) * 256;
        } else {
            n = source->readBoth16(values[0].data(), channels == 2 ? values[1].data() : nullptr,
                                   kBlockValues);
        }
        if (n <= 0)
            break;
        for (int c = 0; c < channels; ++c) {
            if (!m_stores[c].append(values[c].data(), size_t(n) * sizeof(int32_t)))
                return failWith(MessageText::format(messages::kCannotWrite, m_names[c], m_stores[c].error()));
        }
        total += uint64_t(n);
        m_total = total;
        if (m_cancel) {
            report(percentOf(total), Cancelled);
            return;
        }
        // 100 stands for the end of the conversion, so progress stops short of it.
        report(std::min(percentOf(total), 99), Running);
    }
    if (m_cancel) {
        report(percentOf(total), Cancelled);
        return;
    }
    m_loaded = true;
    report(100, Running);
}

int Ctempfile::readChannel(int c, int32_t* out, int n, uint64_t start, uint64_t step, int points)
{
    const int wanted = std::min(n, points);
    if (wanted <= 0)
        return 0;
    RecordFile& store = m_stores[c];
    if (step <= uint64_t(kJitterStep) && step * uint64_t(wanted) <= kContiguousSamples) {
        // Without jitter the points lie on a regular grid: read the span once and pick them out.
        const uint64_t span = step * uint64_t(wanted - 1) + 1;
        m_scratch.resize(span);
        const int64_t got = store.readAt(start * 4, m_scratch.data(), span * 4);
        const uint64_t available = got > 0 ? uint64_t(got) / 4 : 0;
        int i = 0;
        for (; i < wanted && uint64_t(i) * step < available; ++i)
            out[i] = m_scratch[size_t(uint64_t(i) * step)];
        return i;
    }
    int i = 0;
    for (; i < wanted; ++i) {
        const uint64_t jitter = step > uint64_t(kJitterStep) ? uint64_t(m_rand.next()) % step : 0;
        const uint64_t position = start + uint64_t(i) * step + jitter;
        int32_t value = 0;
        if (store.readAt(position * 4, &value, 4) != 4)
            break;
        out[i] = value;
    }
    return i;
}

int Ctempfile::readWindow(int32_t* ka1, int32_t* ch2, int n, double start, double span)
{
    if (!m_loaded || !ka1 || n <= 0 || !(span > 0))
        return 0;
    if (!(start >= 0))
        start = 0;
    span = std::min(span, 1e6);
    start = std::min(start, 1e6);
    const double total = double(m_total.load());
    const uint64_t first = uint64_t(total * start);
    uint64_t step = uint64_t(total * span / n);
    int points = n;
    if (step == 0) {
        step = 1;
        points = int(std::min<double>(std::trunc(span * total), n));
    }
    const bool two = m_format.channels == 2 && ch2;
    int result = readChannel(0, ka1, n, first, step, points);
    if (two)
        result = readChannel(1, ch2, n, first, step, points);
    if (span > 1 && result < points) {
        std::fill(ka1 + result, ka1 + points, 0);
        if (two)
            std::fill(ch2 + result, ch2 + points, 0);
        result = points;
    }
    return result;
}

} // namespace recording
