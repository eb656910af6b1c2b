#pragma once

#include <QObject>

namespace platform {

// The owner of one Qt audio stream, living on a thread of its own (CAudioThread). Both functions
// run on that thread: begin() opens and starts the stream and returns a CWaveError code, end()
// stops it.
class CAudioWorker : public QObject
{
public:
    using QObject::QObject;

    virtual int begin() = 0;
    virtual void end() = 0;
};

} // namespace platform
