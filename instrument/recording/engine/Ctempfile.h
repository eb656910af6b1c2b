#pragma once

#include "instrument/recording/engine/PcmFormat.h"
#include "instrument/recording/engine/RandSequence.h"
#include "instrument/recording/engine/RecordFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace recording {

class Cbasicfile;

// The temporary store of a loaded recording: a worker thread converts the recording, open for
// reading, into one flat file per channel of 32-bit samples (native byte order) in the temporary
// folder ("QDMX…", readable only by the user), so that any window of a long recording can be fetched
// and thinned out for display. 8-bit recordings are stored as (byte − 128) × 256, on the 16-bit scale.
//
// Progress reaches the owner through the callback, called on the worker thread with (percent, flag):
// flag 0 with percent below 100 is progress, (100, 0) the end of the conversion, flag −1 a
// cancellation and flag −2 a failure (error() says why; nothing is left on disk).
class Ctempfile
{
public:
    using Progress = std::function<void(int percent, int flag)>;
    enum Flag { Running = 0, Cancelled = -1, Failed = -2 };
    static constexpr int kBlockValues = 512000; // values per channel converted at a time

    Ctempfile();
    ~Ctempfile(); // cancels and waits for the worker, then deletes the store files
    Ctempfile(const Ctempfile&) = delete;
    Ctempfile& operator=(const Ctempfile&) = delete;

    // Starts converting source (which must stay open and alive until the worker has reported its
    // end). folder: where the stores go (empty: the system's temporary folder). False when a
    // conversion was already started.
    bool start(Cbasicfile* source, Progress progress, const std::string& folder = {});
    // Asks the worker to stop after its current block.
    void cancel() { m_cancel = true; }
    // Waits for the worker to end.
    void wait();
    // Ends the worker and deletes the stores.
    void discard();

    // Fetches n points of each channel from the window starting at fraction start of the recording
    // and spanning fraction span: every (T × span ÷ n)-th sample, with a random offset inside the
    // step when the step exceeds 50. Returns the number of points (for two channels those of CH2);
    // with span above 1 the points past the end are zeros and count. Below the count, the slots a
    // channel could not read (it ended a point before the other) are zeros. ch2 may be null for one
    // channel. Close points are read from the store in few large pieces.
    int readWindow(int32_t* ka1, int32_t* ch2, int n, double start, double span);
    // Reads count consecutive samples of each channel from sample `first` on (no thinning). Returns
    // the number read (for two channels those of CH2), fewer at the end of the recording. ch2 may be
    // null for one channel.
    int readRange(int32_t* ka1, int32_t* ch2, uint64_t first, int count);

    bool isLoaded() const { return m_loaded; }
    uint64_t total() const { return m_total; }
    const PcmFormat& format() const { return m_format; }
    const std::string& storeName(int channel) const { return m_names[channel]; }
    std::string error() const;

private:
    void run(Cbasicfile* source, Progress progress, std::string folder);
    int readChannel(int c, int32_t* out, int n, uint64_t start, uint64_t step, int points);
    void removeStores();

    PcmFormat m_format;
    RecordFile m_stores[2];
    std::atomic<uint64_t> m_total{0};
    std::string m_names[2];
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
    RandSequence m_rand;
    std::vector<int32_t> m_scratch;
    mutable std::mutex m_errorLock;
    std::string m_error;
};

} // namespace recording
