#include "instrument/usbmodule/engine/CModuleExchange.h"
#include "instrument/usbmodule/engine/ModuleProtocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace usbmodule;

namespace {

struct SampleCase {
    uint8_t byte;
    int range;
    int32_t expected;
};

class SampleConversion : public testing::TestWithParam<SampleCase>
{
};

TEST_P(SampleConversion, GivesInputUnits)
{
    const SampleCase& c = GetParam();
    EXPECT_EQ(ConvertSample(c.byte, c.range), c.expected) << "byte " << int(c.byte) << " range " << c.range;
}

INSTANTIATE_TEST_SUITE_P(Table, SampleConversion,
                         testing::Values(
                             // factor 1: 128 is zero, 0 is −1000, 255 is 992
                             SampleCase{0x80, 6, 0}, SampleCase{0x00, 6, -1000}, SampleCase{0xFF, 6, 992},
                             // one step either side of zero: trunc(129000 ÷ 128) = 1007
                             SampleCase{0x81, 6, 7}, SampleCase{0x7F, 6, -8},
                             // factor 100 at range 0: a hundred times larger
                             SampleCase{0x80, 0, 0}, SampleCase{0x00, 0, -100000}, SampleCase{0xFF, 0, 99200},
                             // fractional factors truncate toward zero
                             SampleCase{0xFF, 7, 496}, SampleCase{0x7F, 7, -4}, SampleCase{0x00, 8, -200},
                             SampleCase{0x81, 8, 1}, SampleCase{0x7F, 8, -1}, SampleCase{0xFF, 5, 1984}));

std::vector<uint8_t> block(size_t n, uint8_t first, uint8_t rest = 0x80)
{
    std::vector<uint8_t> bytes(n, rest);
    bytes[0] = first;
    return bytes;
}

// Judging replies by length: below 1000 bytes a status by its first byte, from 1000 a data block.
struct ReplyCase {
    const char* name;
    size_t length;
    uint8_t first;
    CModuleExchange::ReplyKind kind;
    bool commandChanges; // from 0x20 after the start
};

class ReplyJudging : public testing::TestWithParam<ReplyCase>
{
};

TEST_P(ReplyJudging, ByLengthThenFirstByte)
{
    const ReplyCase& c = GetParam();
    CModuleExchange exchange;
    exchange.start();
    const auto bytes = block(c.length, c.first);
    const auto reply = exchange.onReply(bytes.data(), bytes.size());
    EXPECT_EQ(reply.kind, c.kind);
    EXPECT_EQ(exchange.replyCount(), 1u);
    EXPECT_EQ(exchange.commandByte() != 0x20, c.commandChanges);
    EXPECT_EQ(exchange.blockCount(), c.kind == CModuleExchange::ReplyKind::Data ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplyJudging,
    testing::Values(ReplyCase{"AckIsStatus", 1, 0x55, CModuleExchange::ReplyKind::Status, true},
                    ReplyCase{"Ack999BytesIsStatus", 999, 0x55, CModuleExchange::ReplyKind::Status, true},
                    ReplyCase{"Busy", 1, 0xFF, CModuleExchange::ReplyKind::Status, false},
                    ReplyCase{"UnknownStatus", 3, 0x12, CModuleExchange::ReplyKind::Status, false},
                    ReplyCase{"Ack1000BytesIsData", 1000, 0x55, CModuleExchange::ReplyKind::Data, true},
                    ReplyCase{"BusyFirstByteOfData", 4096, 0xFF, CModuleExchange::ReplyKind::Data, true}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(ModuleExchange, EmptyReplyIsNotAReply)
{
    CModuleExchange exchange;
    exchange.start();
    EXPECT_EQ(exchange.onReply(nullptr, 0).kind, CModuleExchange::ReplyKind::None);
    EXPECT_EQ(exchange.replyCount(), 0u);
}

TEST(ModuleExchange, StartSendsRangeRateRangeThenBlocks)
{
    CModuleExchange exchange;
    exchange.start();
    const uint8_t ack = kReplyAck;
    std::vector<int> sent{exchange.commandByte()};
    for (int i = 0; i < 3; ++i) {
        exchange.onReply(&ack, 1);
        sent.push_back(exchange.commandByte());
    }
    EXPECT_EQ(sent, (std::vector<int>{0x20, 0x80, 0x20, 0xAA}));
    // A flat block leaves the rate and asks for the next more sensitive range, then a block.
    const auto flat = block(4096, 0x80);
    exchange.onReply(flat.data(), flat.size());
    EXPECT_EQ(exchange.commandByte(), 0x21);
    EXPECT_EQ(exchange.rateIndex(), 0);
    EXPECT_EQ(exchange.rangeIndex(), 1);
    EXPECT_FALSE(exchange.measuredFrequency());
    exchange.onReply(&ack, 1);
    EXPECT_EQ(exchange.commandByte(), 0xAA);
}

TEST(ModuleExchange, OversizedReplyConvertsOnlyTheFirst5000Bytes)
{
    CModuleExchange exchange;
    exchange.start();
    const auto big = block(7000, 0xFF);
    const auto reply = exchange.onReply(big.data(), big.size());
    EXPECT_EQ(reply.sampleCount, kMaxReplyBytes);
    EXPECT_EQ(exchange.sampleCount(), kMaxReplyBytes);
    EXPECT_EQ(exchange.samples()[0], 99200);
}

// A 1 kHz sine taken at 50 kHz (index 13) moves the rate to 25 kHz and sends that first; the
// range change that came with it waits for the acknowledgement.
TEST(ModuleExchange, RateChangeGoesFirstThenRange)
{
    CModuleExchange exchange;
    exchange.start();
    const uint8_t ack = kReplyAck;
    exchange.onReply(&ack, 1); // 0x80
    exchange.onReply(&ack, 1); // 0x20
    exchange.onReply(&ack, 1); // 0xAA
    ASSERT_EQ(exchange.commandByte(), 0xAA);
    // A sine at a quarter of the 50 MHz rate's bins: 2 MHz jumps to index 0 (already there), so
    // take a slow sine whose spectrum peaks on bin 1 and a swing that changes the range.
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(128 + 20 * std::sin(6.283185307179586 * double(i) / 4096.0));
    exchange.onReply(bytes.data(), bytes.size());
    // one period in 4096 samples at 50 MHz: 12207 Hz; the rate steps down while the next slower
    // rate exceeds 21 × F.
    EXPECT_EQ(exchange.rateIndex(), 9);
    EXPECT_EQ(exchange.commandByte(), RateCommand(9));
    ASSERT_TRUE(exchange.measuredFrequency());
    EXPECT_NEAR(*exchange.measuredFrequency(), 50000000.0 / 4096.0, 0.01 * 50000000.0 / 4096.0);
    ASSERT_TRUE(exchange.settings().rangePending);
    exchange.onReply(&ack, 1);
    EXPECT_EQ(exchange.commandByte(), RangeCommand(exchange.rangeIndex()));
    exchange.onReply(&ack, 1);
    EXPECT_EQ(exchange.commandByte(), 0xAA);
    EXPECT_EQ(exchange.blockRateIndex(), 0);
}

TEST(ModuleExchange, AutoRangeRestartsFromTheFastestRateAndWidestRange)
{
    CModuleExchange exchange;
    exchange.start();
    const uint8_t ack = kReplyAck;
    for (int i = 0; i < 3; ++i)
        exchange.onReply(&ack, 1);
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(128 + 20 * std::sin(6.283185307179586 * double(i) / 4096.0));
    exchange.onReply(bytes.data(), bytes.size());
    exchange.onReply(&ack, 1);
    exchange.onReply(&ack, 1);
    ASSERT_NE(exchange.rateIndex(), 0);

    exchange.restartAutoRange();
    EXPECT_EQ(exchange.rateIndex(), 0);
    EXPECT_EQ(exchange.rangeIndex(), 0);
    EXPECT_EQ(exchange.sampleRate(), 50000000);
    EXPECT_EQ(exchange.replyCount(), 0u);
    EXPECT_EQ(exchange.blockCount(), 0u);
    EXPECT_FALSE(exchange.measuredFrequency());
    EXPECT_EQ(exchange.commandByte(), 0xAA) << "nothing is sent by the command itself";
    exchange.onReply(&ack, 1);
    EXPECT_EQ(exchange.commandByte(), 0x80);
    exchange.onReply(&ack, 1);
    EXPECT_EQ(exchange.commandByte(), 0x20);
}

TEST(ModuleExchange, WatchdogResendsOnSilenceAndGivesUpAfterTenTicks)
{
    CModuleExchange exchange;
    exchange.start();
    using A = CModuleExchange::WatchdogAction;
    // Silent from the start: every tick resends, the tenth gives up.
    for (int tick = 1; tick < kWatchdogSilentTicks; ++tick)
        ASSERT_EQ(exchange.watchdogTick(), A::Resend) << "tick " << tick;
    EXPECT_EQ(exchange.watchdogTick(), A::GiveUp);
    EXPECT_FALSE(exchange.running());
    EXPECT_EQ(exchange.watchdogTick(), A::None);

    // A reply between ticks: no resend, and the silent count starts again.
    exchange.start();
    const uint8_t ack = kReplyAck;
    for (int tick = 1; tick < kWatchdogSilentTicks; ++tick) {
        exchange.onReply(&ack, 1);
        ASSERT_EQ(exchange.watchdogTick(), A::None) << "tick " << tick;
    }
    EXPECT_EQ(exchange.watchdogTick(), A::Resend);
    EXPECT_EQ(exchange.silentTicks(), 2); // ticks since the last reply
}

} // namespace
