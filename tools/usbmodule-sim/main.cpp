// usbmodule-sim: the USB acquisition module on a pseudo-terminal.
//
//   usbmodule-sim [--wave sine|square|dc|noise] [--freq HZ] [--amplitude A] [--offset O]
//                 [--block BYTES] [--behaviour normal|silent|busy|short|oversized|garbage|burst]
//                 [--close-after N] [--link PATH]
//
// Prints the path of the terminal to open on its first line (and makes PATH a symbolic link to it
// with --link), then answers the module's one-byte commands: rate and range switches with 0x55,
// 0xAA with a block of 8-bit readings of the signal at the commanded rate and range. Amplitude and
// offset are in input units. "burst" answers the first command with blocks that never pause.
// --close-after N closes the terminal after N replies, as an unplugged module does. Runs until it
// is terminated (or after the close).

#include "instrument/usbmodule/engine/CSimulatedModule.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

int usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "usbmodule-sim: %s\n", message);
    std::fprintf(
        stderr,
        "usage: usbmodule-sim [--wave sine|square|dc|noise] [--freq HZ] [--amplitude A] [--offset O]\n"
        "                     [--block BYTES] [--behaviour "
        "normal|silent|busy|short|oversized|garbage|burst]\n"
        "                     [--close-after N] [--link PATH]\n");
    return 2;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size() && !g_stop) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && errno == 0;
}

} // namespace

int main(int argc, char** argv)
{
    using usbmodule::CSimulatedModule;
    CSimulatedModule::Config config;
    bool burst = false;
    long closeAfter = -1;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h")
            return usage(nullptr), 0;
        if (i + 1 >= argc)
            return usage(("missing value after " + key).c_str());
        const char* value = argv[++i];
        double number = 0.0;
        if (key == "--wave") {
            if (!CSimulatedModule::parseWave(value, config.signal.wave))
                return usage("bad --wave");
        } else if (key == "--freq") {
            if (!parseNumber(value, number) || number < 0.0)
                return usage("bad --freq");
            config.signal.frequency = number;
        } else if (key == "--amplitude") {
            if (!parseNumber(value, number))
                return usage("bad --amplitude");
            config.signal.amplitude = number;
        } else if (key == "--offset") {
            if (!parseNumber(value, number))
                return usage("bad --offset");
            config.signal.offset = number;
        } else if (key == "--block") {
            if (!parseNumber(value, number) || number < 1.0 || number > 1000000.0)
                return usage("bad --block");
            config.blockBytes = int(number);
        } else if (key == "--behaviour") {
            if (std::string(value) == "burst")
                burst = true;
            else if (!CSimulatedModule::parseBehaviour(value, config.behaviour))
                return usage("bad --behaviour");
        } else if (key == "--close-after") {
            if (!parseNumber(value, number) || number < 0.0)
                return usage("bad --close-after");
            closeAfter = long(number);
        } else if (key == "--link") {
            link = value;
        } else {
            return usage(("unknown option " + key).c_str());
        }
    }

    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "usbmodule-sim: openpty: %s\n", std::strerror(errno));
        return 1;
    }
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    // The simulator keeps its own descriptor of the terminal open, so that the host can close and
    // open it again without the master side hanging up in between.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(name, link.c_str()) != 0) {
            std::fprintf(stderr, "usbmodule-sim: symlink %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("%s\n", name);
    std::fflush(stdout);

    CSimulatedModule module(config);
    long replies = 0;
    int status = 0;
    while (!g_stop) {
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, 200);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        uint8_t commands[64];
        const ssize_t n = ::read(master, commands, sizeof commands);
        if (n <= 0) {
            if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EIO)
                break;
            continue;
        }
        if (burst) {
            // Blocks without a pause until terminated: the host must keep up or discard.
            while (!g_stop && writeAll(master, module.answer(0xAA))) {
            }
            break;
        }
        // Answer the last command only: the host discards what it sent before its latest byte.
        const std::vector<uint8_t> reply = module.answer(commands[n - 1]);
        if (reply.empty())
            continue;
        if (!writeAll(master, reply)) {
            status = 1;
            break;
        }
        ++replies;
        if (closeAfter >= 0 && replies >= closeAfter) {
            // Let the last reply reach the host before the line goes away.
            ::tcdrain(master);
            ::usleep(300 * 1000);
            break;
        }
    }
    ::close(slave);
    ::close(master);
    if (!link.empty())
        ::unlink(link.c_str());
    return status;
}
