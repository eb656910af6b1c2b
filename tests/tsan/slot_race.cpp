// A deliberate data race between a worker thread and a slot, for the ThreadSanitizer build only.
//
// The worker emits a signal to an object of the user-interface thread (a queued call, as the
// project's workers hand over their work) and then writes a plain int; the slot, called from the
// event loop, reads it. Nothing orders the write after the signal against the read, so the
// sanitizer must report the race, with Qt's event loop (QObject::event, the event dispatcher)
// below the slot in its stack. The test of this program passes only on that report: it fails when
// the suppressions hide races whose stack passes through Qt's libraries.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <thread>

namespace {

class SlotRaceTarget : public QObject
{
    Q_OBJECT

public:
    int unguarded = 0; // written by the worker, read by the slot, with nothing between them

signals:
    void workerStarted();

public slots:
    void readInSlot()
    {
        std::printf("slot read %d\n", unguarded);
        QCoreApplication::quit();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SlotRaceTarget target;
    QObject::connect(&target, &SlotRaceTarget::workerStarted, &target, &SlotRaceTarget::readInSlot,
                     Qt::QueuedConnection);
    std::thread worker([&target] {
        emit target.workerStarted();
        target.unguarded = 1;
    });
    // Without a report the program would end here with status 0, which the test counts as a failure.
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    const int status = app.exec();
    worker.join();
    std::printf("no race reported\n");
    return status;
}

#include "slot_race.moc"
