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
// A window is read in chunks of up to this many samples (1 MiB).
constexpr uint64_t kChunkSamples = 1 << 18;
// Points further apart than this many samples (16 KiB) are read one at a time: reading through the
// samples between them would cost more than a read of its own.
constexpr uint64_t kReadThroughStep = 4096;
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

// Point i of the window lies at start + i × step (plus its random offset): the positions only grow,
// so the store is read forward in chunks that cover as many points as possible, and the points are
// picked from memory. Where the points lie so far apart that the samples between them would cost more
// to read than a read of their own, each point is read alone.
int Ctempfile::readChannel(int c, int32_t* out, int n, uint64_t start, uint64_t step, int points)
{
    const int wanted = std::min(n, points);
    if (wanted <= 0)
        return 0;
    RecordFile& store = m_stores[c];
    const bool jitter = step > uint64_t(kJitterStep);
    // The furthest sample the window can reach: its last step with the largest offset.
    const uint64_t last = start + step * uint64_t(wanted - 1) + (jitter ? step - 1 : 0);
    const uint64_t chunk = step <= kReadThroughStep ? kChunkSamples : 1;
    if (m_scratch.size() < chunk)
        m_scratch.resize(chunk);
    uint64_t held = 0, heldEnd = 0; // the samples [held, heldEnd) of the store are in m_scratch
    int i = 0;
    for (; i < wanted; ++i) {
        const uint64_t offset = jitter ? uint64_t(m_rand.next()) % step : 0;
        const uint64_t position = start + uint64_t(i) * step + offset;
        if (position < held || position >= heldEnd) {
            const uint64_t length = std::min(chunk, last - position + 1);
            const int64_t got = store.readAt(position * 4, m_scratch.data(), size_t(length) * 4);
            if (got < 4)
                break; // past the end of the data, or a read error
            held = position;
            heldEnd = position + uint64_t(got) / 4;
        }
        out[i] = m_scratch[size_t(position - held)];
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
    const int read[2] = {readChannel(0, ka1, n, first, step, points),
                         two ? readChannel(1, ch2, n, first, step, points) : 0};
    int result = two ? read[1] : read[0];
    // A window reaching past the end keeps its number of points, the missing ones zeros.
    if (span > 1 && result < points)
        result = points;
    // Each channel ends at its own last point (their offsets differ): the slots a channel did not
    // read up to the count returned are zeros, never what the caller's arrays held before.
    std::fill(ka1 + std::min(read[0], result), ka1 + result, 0);
    if (two)
        std::fill(ch2 + std::min(read[1], result), ch2 + result, 0);
    return result;
}

int Ctempfile::readRange(int32_t* ka1, int32_t* ch2, uint64_t first, int count)
{
    if (!m_loaded || !ka1 || count <= 0 || first >= m_total.load())
        return 0;
    const int read = readChannel(0, ka1, count, first, 1, count);
    if (m_format.channels == 2 && ch2)
        return readChannel(1, ch2, count, first, 1, count);
    return read;
}

} // namespace recording
