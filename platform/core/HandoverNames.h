#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace platform {

// Names and size of the hand-over objects between the designer and the instrument.
// The instrument owns a 65536-byte shared block holding one zero-terminated UTF-8 path and a
// semaphore used as an auto-reset event. POSIX has one namespace for all users, so the fixed
// names carry the user id; an optional suffix (command-line option --ipc-suffix) gives tests
// objects of their own beside a running instrument.
class HandoverNames
{
public:
    static constexpr std::size_t kBlockSize = 0x10000; // bytes, terminating zero included
    static constexpr int kMaxSuffixLength = 64;        // characters kept of a suffix

    // "/ShareMem Sorvane Data Block.<uid>[.<suffix>]" for shm_open.
    static std::string blockName(const QString& suffix);
    // "/Sorvane Data Event.<uid>[.<suffix>]" for sem_open.
    static std::string eventName(const QString& suffix);
    // The suffix as used in names: letters, digits, '-', '_' and '.' kept, anything else
    // becomes '_', cut to kMaxSuffixLength characters.
    static std::string cleanSuffix(const QString& suffix);
    // The value of "--ipc-suffix TEXT" (or "--ipc-suffix=TEXT") in args, empty when absent.
    static QString suffixFromArguments(const QStringList& args);
};

} // namespace platform
