/*
 * Keeps a recording as a folder holding a property file and one data file per channel, with the
 * per-channel text encoding left to derived classes. create makes a new folder from the path
 * together with its files. Writes collect values into per-channel buffers, and each write-out
 * appends encode's text and then rewrites the property file with the counts written so far. open
 * reads the format and counts from the property file and attaches a line reader to each channel's
 * data file. Reads deliver at most the stored count and stop where decode stops. m_writing and
 * m_reading keep the two modes apart.
 */
#include "instrument/recording/engine/CFolderFile.h"

#include "instrument/recording/engine/MessageText.h"
#include "instrument/recording/engine/PropertyFile.h"
#include "instrument/recording/engine/RecordFolder.h"
#include "instrument/recording/engine/RecordMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace recording {

// Both channel readers get the same line limit, even in a one-channel recording.
CFolderFile::CFolderFile(size_t maxLine) : m_lines{LineReader(maxLine), LineReader(maxLine)} {}

void CFolderFile::closeAll()
{
    if (m_writing)
        closeWriting();
    if (m_reading)
        closeReading();
}

bool CFolderFile::create(const std::string& path)
{
    if (!canCreate())
        return false;
    const std::string folder = RecordFolder::folderFor(path);
    const std::string base = RecordFolder::baseName(folder);
    // An empty base name is refused with the EINVAL text before anything is made on disk.
    if (base.empty())
        return fail(MessageText::format(messages::kCannotCreateFolder, folder, std::strerror(EINVAL)));
    // The folder must be new; an existing folder gets its own message instead of being reused.
    if (::mkdir(folder.c_str(), 0777) != 0) {
        const int code = errno;
        if (code == EEXIST)
            return fail(MessageText::format(messages::kFolderExists, folder));
        return fail(MessageText::format(messages::kCannotCreateFolder, folder, std::strerror(code)));
    }
    m_folder = folder;
    m_propertyPath = folder + "/" + base + RecordFolder::kPropertySuffix;
    for (int c = 0; c < 2; ++c)
        m_dataPath[c] = c < m_format.channels ? folder + "/" + base + dataSuffix(c) : std::string();
    // Any later failure removes everything created so far, the folder included, and then reports
    // the file that failed.
    auto refuse = [this](const std::string& file, const std::string& reason) {
        removeCreated();
        return fail(MessageText::format(messages::kCannotCreate, file, reason));
    };
    if (!m_property.createNew(m_propertyPath))
        return refuse(m_propertyPath, m_property.error());
    const std::string start = dataStart();
    for (int c = 0; c < m_format.channels; ++c) {
        // Each data file starts with dataStart's text; those bytes are not counted in m_written.
        if (!m_data[c].createNew(m_dataPath[c]) || !m_data[c].append(start.data(), start.size()))
            return refuse(m_dataPath[c], m_data[c].error());
        m_pending[c].clear();
        m_pending[c].reserve(bufferLimit());
        m_written[c] = 0;
    }
    // The property file is written now with zero counts, so the folder is complete from the start.
    if (!writeProperty())
        return refuse(m_propertyPath, m_property.error());
    m_writing = true;
    return true;
}

// Removes the files and the folder a failed creation made (the folder was new, so nothing else is in it).
void CFolderFile::removeCreated()
{
    m_property.close();
    ::unlink(m_propertyPath.c_str());
    for (int c = 0; c < 2; ++c) {
        m_data[c].close();
        if (!m_dataPath[c].empty())
            ::unlink(m_dataPath[c].c_str());
    }
    ::rmdir(m_folder.c_str());
}

bool CFolderFile::write8(int channel, const uint8_t* bytes, int count)
{
    if (!canWrite(channel, 8))
        return false;
    return write(channel, bytes, count);
}

bool CFolderFile::write16(int channel, const int32_t* values, int count)
{
    if (!canWrite(channel, 16))
        return false;
    return write(channel, values, count);
}

// A block that would overfill the channel's buffer is preceded by a write-out; after the block is
// added the channel is written out when the next block of the same size would not fit.
template <typename Sample> bool CFolderFile::write(int channel, const Sample* values, int count)
{
    if (count <= 0)
        return true;
    std::vector<int32_t>& pending = m_pending[channel];
    const size_t n = size_t(count);
    // Example with a limit of 20000: 19000 pending plus a 2000-value block makes 21000, so the
    // buffer is written out before the block is added.
    if (pending.size() + n > bufferLimit() && !writeOut(channel, false))
        return false;
    for (int i = 0; i < count; ++i)
        pending.push_back(sizeof(Sample) == 1 ? int32_t(uint8_t(values[i])) : int32_t(int16_t(values[i])));
    // Example: 15000 pending after a 6000-value block; another such block would reach 21000, so
    // the buffer is written out now.
    if (pending.size() + n > bufferLimit())
        return writeOut(channel, false);
    return true;
}

bool CFolderFile::writeOut(int c, bool final)
{
    size_t consumed = 0;
    // Unless final is set, encode may take fewer values than are buffered; the rest wait for the
    // next batch.
    const std::string text = encode(c, final, consumed);
    if (!text.empty() && !m_data[c].append(text.data(), text.size()))
        return stopWith(MessageText::format(messages::kCannotWrite, m_dataPath[c], m_data[c].error()));
    // Only the consumed front is dropped, and m_written grows by the same amount, so the counts in
    // the property file match the data files.
    m_pending[c].erase(m_pending[c].begin(), m_pending[c].begin() + std::ptrdiff_t(consumed));
    m_written[c] += consumed;
    if (!writeProperty())
        return stopWith(MessageText::format(messages::kCannotWrite, m_propertyPath, m_property.error()));
    return true;
}

bool CFolderFile::writeProperty()
{
    PropertyFile::Contents contents;
    contents.format = m_format;
    contents.counts[0] = m_written[0];
    contents.counts[1] = m_written[1];
    const std::string text = PropertyFile::encode(contents);
    // The counts only grow, so the new text covers the old one; the cut only matters after a failure.
    return m_property.writeAt(0, text.data(), text.size()) && m_property.truncate(text.size());
}

bool CFolderFile::stopWith(std::string message)
{
    // Everything is closed and the buffers are dropped. The data files keep what was appended, and
    // the property file keeps the last counts it received.
    m_property.close();
    for (auto& file : m_data)
        file.close();
    // Assigning an empty vector also releases the reserved capacity.
    for (auto& pending : m_pending)
        pending = {};
    m_writing = false;
    return fail(std::move(message));
}

bool CFolderFile::closeWriting()
{
    if (!m_writing)
        return false;
    bool ok = true;
    // Channels are finished in order, and the loop stops at the first failure, when stopWith has
    // already closed everything.
    for (int c = 0; c < m_format.channels && ok; ++c)
        ok = writeOut(c, true);
    if (!ok)
        return false; // stopWith closed everything
    m_property.close();
    for (auto& file : m_data)
        file.close();
    for (auto& pending : m_pending)
        pending = {};
    m_writing = false;
    return true;
}

bool CFolderFile::open(const std::string& path)
{
    m_error.clear();
    // Refused while anything is open; no message is left, since m_error was just cleared.
    if (m_writing || m_reading)
        return false;
    const std::string folder = RecordFolder::parentOf(path);
    m_propertyPath = RecordFolder::findFile(path, RecordFolder::kPropertySuffix);
    if (m_propertyPath.empty())
        return fail(MessageText::format(messages::kMissingFiles, folder));
    if (!m_property.openForReading(m_propertyPath))
        return fail(MessageText::format(messages::kCannotOpen, m_propertyPath, m_property.error()));
    // One byte more than kMaxBytes is requested, so a longer file reaches parse with more than
    // kMaxBytes bytes.
    std::string bytes(PropertyFile::kMaxBytes + 1, '\0');
    const int64_t got = m_property.readAt(0, bytes.data(), bytes.size());
    // The property file is closed after this single read; reading afterwards uses only the data
    // files.
    m_property.close();
    if (got < 0)
        return fail(MessageText::format(messages::kCannotRead, m_propertyPath, m_property.error()));
    bytes.resize(size_t(got));
    PropertyFile::Contents contents;
    std::string error;
    if (!PropertyFile::parse(bytes, contents, error))
        return fail(error);
    m_format = contents.format;
    // Both channels are reset, so paths and positions from an earlier open do not carry over.
    for (int c = 0; c < 2; ++c) {
        m_dataPath[c].clear();
        m_count[c] = contents.counts[c];
        m_delivered[c] = 0;
        m_ended[c] = false;
    }
    for (int c = 0; c < m_format.channels; ++c) {
        m_dataPath[c] = RecordFolder::findFile(path, dataSuffix(c));
        if (m_dataPath[c].empty()) {
            // closeReading also closes the channels opened before this one.
            closeReading();
            return fail(MessageText::format(messages::kMissingFiles, folder));
        }
        if (!m_data[c].openForReading(m_dataPath[c])) {
            // The reason is taken before closeReading closes the file it belongs to.
            const std::string reason = m_data[c].error();
            closeReading();
            return fail(MessageText::format(messages::kCannotOpen, m_dataPath[c], reason));
        }
        m_lines[c].reset(&m_data[c]);
    }
    m_folder = folder;
    // Lets the derived format prepare before the first read; the default does nothing.
    beginReading();
    m_reading = true;
    return true;
}

void CFolderFile::closeReading()
{
    for (int c = 0; c < 2; ++c) {
        m_lines[c].reset(nullptr);
        m_data[c].close();
    }
    m_scratch = {};
    m_reading = false;
}

uint64_t CFolderFile::totalSamples(int channel) const
{
    if (channel < 0 || channel >= m_format.channels)
        return 0;
    // While writing, the total includes values still buffered; with nothing open it is 0.
    if (m_writing)
        return m_written[channel] + m_pending[channel].size();
    return m_reading ? m_count[channel] : 0;
}

bool CFolderFile::nextLine(int c, std::string& line, const char* tooLongMessage)
{
    // TooLong and ReadError record a message; End does not, so a clean end of data returns false
    // with no error.
    switch (m_lines[c].next(line)) {
    case LineReader::Line:
        return true;
    case LineReader::End:
        return false;
    case LineReader::TooLong:
        fail(tooLongMessage);
        return false;
    case LineReader::ReadError:
        fail(MessageText::format(messages::kCannotRead, m_dataPath[c], m_data[c].error()));
        return false;
    }
    return false;
}

int CFolderFile::readValues(int c, int32_t* out, int count)
{
    if (count <= 0)
        return 0;
    // The values the property count still allows; min keeps this at 0 instead of wrapping around.
    const uint64_t left = m_count[c] - std::min(m_count[c], m_delivered[c]);
    // Example: count 1000, m_count 2500, m_delivered 2000 gives wanted = 500.
    const int wanted = int(std::min<uint64_t>(uint64_t(count), left));
    // Once a channel has ended, decode is not called again, even when the count says more remain.
    const int got = m_ended[c] || wanted == 0 ? 0 : decode(c, out, wanted);
    // A short decode ends the channel, so data shorter than its count stop there.
    if (got < wanted)
        m_ended[c] = true;
    m_delivered[c] += uint64_t(got);
    // Everything past what was delivered is zeroed, so count must not exceed the caller's array.
    std::fill(out + got, out + count, 0);
    return got;
}

int CFolderFile::read16(int channel, int32_t* values, int count)
{
    if (!canRead(16) || !values || channel < 0 || channel >= m_format.channels)
        return 0;
    return readValues(channel, values, count);
}

int CFolderFile::read8(int channel, uint8_t* bytes, int count)
{
    if (!canRead(8) || !bytes || channel < 0 || channel >= m_format.channels || count <= 0)
        return 0;
    // readValues works in int32_t, so the values pass through m_scratch and are then narrowed to
    // bytes, including the zero fill.
    m_scratch.resize(size_t(count));
    const int got = readValues(channel, m_scratch.data(), count);
    for (int i = 0; i < count; ++i)
        bytes[i] = uint8_t(m_scratch[size_t(i)]);
    return got;
}

int CFolderFile::readBoth16(int32_t* ka1, int32_t* ch2, int count)
{
    if (!canRead(16) || !ka1 || (m_format.channels == 2 && !ch2))
        return 0;
    const int first = read16(KA1, ka1, count);
    // If KA1 yields nothing, CH2 is not read and its array is zeroed. Otherwise the result is
    // CH2's own count, which may differ from KA1's.
    if (m_format.channels == 1 || first == 0) {
        if (ch2)
            std::fill(ch2, ch2 + std::max(count, 0), 0);
        return first;
    }
    return read16(CH2, ch2, count);
}

int CFolderFile::readBoth8(uint8_t* ka1, uint8_t* ch2, int count)
{
    if (!canRead(8) || !ka1 || (m_format.channels == 2 && !ch2))
        return 0;
    const int first = read8(KA1, ka1, count);
    if (m_format.channels == 1 || first == 0) {
        if (ch2)
            std::fill(ch2, ch2 + std::max(count, 0), 0);
        return first;
    }
    return read8(CH2, ch2, count);
}

} // namespace recording
