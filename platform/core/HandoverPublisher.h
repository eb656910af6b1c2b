#pragma once

#include <QString>

namespace platform {

// Designer side of the hand-over: after a filter file is saved, writes its full path into the
// instrument's shared block and signals the instrument's event. Never creates either object:
// when they do not exist, or when no live instrument holds its lock on the block (objects a
// crashed instrument left behind), no instrument runs and nothing happens. Opens and closes both objects
// for every publish; holds nothing in between.
class HandoverPublisher
{
public:
    enum class Result {
        Delivered,  // path written and event signalled
        NoReceiver, // no live instrument owns the objects: nothing done
        TooLong,    // the path with its terminating zero exceeds the block: nothing done
        Failed      // the objects exist but could not be used (foreign owner, wrong size)
    };

    explicit HandoverPublisher(QString suffix = {});

    // Writes path (UTF-8, zero-terminated) at the start of the block, then posts the event.
    Result publish(const QString& path) const;

private:
    QString m_suffix;
};

} // namespace platform
