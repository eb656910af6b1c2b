// Fuzzes the host's side of the module's exchange with any sequence of replies and watchdog ticks.
// The input is a list of operations, each led by one byte:
//   0: a reply of the next two bytes' length (at most 6000) taken from the input;
//   1: a reply of the next two bytes' length filled by repeating the pattern that follows a length
//      byte (so that short inputs make whole data blocks);
//   2: a watchdog tick; 3: "自动" (restart the automatic range); 4: stop; 5: start.
// After every step the command byte, rate and range are valid, replies are judged by their length,
// samples follow the conversion formula, and the watchdog gives up after ten silent ticks.
#include "ModuleFuzzChecks.h"

#include "instrument/usbmodule/engine/CModuleExchange.h"

#include <cstdint>
#include <vector>

using usbmodule::CModuleExchange;
using namespace modulefuzz;

namespace {

bool validCommand(uint8_t c)
{
    return c == 0xAA || (c >= 0x80 && c <= 0x8F) || (c >= 0x20 && c <= 0x28);
}

void checkReply(const CModuleExchange& exchange, const CModuleExchange::Reply& reply,
                const std::vector<uint8_t>& bytes, int rangeBefore)
{
    if (bytes.empty()) {
        check(reply.kind == CModuleExchange::ReplyKind::None, "no bytes, no reply");
        return;
    }
    if (bytes.size() < 1000) {
        check(reply.kind == CModuleExchange::ReplyKind::Status && reply.status == bytes[0], "a status reply");
        return;
    }
    check(reply.kind == CModuleExchange::ReplyKind::Data, "a data block");
    const int count = int(std::min<size_t>(bytes.size(), 5000));
    check(reply.sampleCount == count && exchange.sampleCount() == count, "at most 5000 samples");
    check(exchange.blockRangeIndex() == rangeBefore, "taken with the range it was sent at");
    for (int i = 0; i < count; ++i)
        check(exchange.samples()[i] == sampleOf(bytes[size_t(i)], rangeBefore), "the conversion formula");
    checkExtremes(exchange.extremes(), exchange.samples(), count);
    checkFrequency(exchange.measuredFrequency(), exchange.blockSampleRate());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CModuleExchange exchange;
    exchange.start();
    int silentTicks = 0;         // ticks since the last reply, while running
    bool replySinceTick = false; // a reply came since the previous tick
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const int op = byte() % 6;
        if (op == 0 || op == 1) {
            const size_t length = (size_t(byte()) | size_t(byte()) << 8) % 6001;
            std::vector<uint8_t> reply;
            if (op == 0) {
                const size_t n = std::min(length, size - at);
                reply.assign(data + at, data + at + n);
                at += n;
            } else {
                const size_t patternLength = std::min<size_t>(byte() % 64 + 1, size - std::min(at, size));
                if (patternLength > 0) {
                    for (size_t i = 0; i < length; ++i)
                        reply.push_back(data[at + i % patternLength]);
                    at += patternLength;
                }
            }
            const int rangeBefore = exchange.rangeIndex();
            const CModuleExchange::Reply r = exchange.onReply(reply.data(), reply.size());
            checkReply(exchange, r, reply, rangeBefore);
            if (!reply.empty()) {
                silentTicks = 0;
                replySinceTick = true;
            }
        } else if (op == 2) {
            const bool running = exchange.running();
            const CModuleExchange::WatchdogAction action = exchange.watchdogTick();
            if (!running) {
                check(action == CModuleExchange::WatchdogAction::None, "no watchdog while stopped");
            } else if (++silentTicks >= 10) {
                check(action == CModuleExchange::WatchdogAction::GiveUp && !exchange.running(), "gives up");
            } else {
                check(action == (replySinceTick ? CModuleExchange::WatchdogAction::None
                                                : CModuleExchange::WatchdogAction::Resend),
                      "resends after a silent tick");
            }
            replySinceTick = false;
        } else if (op == 3) {
            exchange.restartAutoRange();
            check(exchange.rateIndex() == 0 && exchange.rangeIndex() == 0,
                  "自动 starts from the fastest rate");
            silentTicks = 0;
            replySinceTick = false;
        } else if (op == 4) {
            exchange.stop();
            check(!exchange.running(), "stopped");
        } else {
            exchange.start();
            check(exchange.running() && exchange.commandByte() == 0x20, "starts with range 0");
            silentTicks = 0;
            replySinceTick = false;
        }
        check(validCommand(exchange.commandByte()), "a command of the protocol");
        checkSettings(exchange.settings());
    }
    return 0;
}
