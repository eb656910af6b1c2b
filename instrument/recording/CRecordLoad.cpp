#include "instrument/recording/CRecordLoad.h"

#include "platform/core/QueuedCall.h"

namespace recording {

CRecordLoad::CRecordLoad(std::unique_ptr<Cbasicfile> reader, const QString& folder, QObject* parent)
    : QObject(parent), m_reader(std::move(reader)), m_folder(folder)
{
}

CRecordLoad::~CRecordLoad()
{
    // The worker ends before the reader it reads from; its last reports are dropped with this object.
    m_store.discard();
    closeReader();
}

void CRecordLoad::start()
{
    // The worker calls back on its own thread and hands the report over to this object's thread. The
    // destructor waits for the worker, so this object outlives every call; a report still queued
    // when it is destroyed is dropped with it.
    m_store.start(
        m_reader.get(),
        [this](int percent, int flag) {
            platform::QueuedCall::post(this, [this, percent, flag] { onReport(percent, flag); });
        },
        m_folder.toStdString());
}

void CRecordLoad::closeReader()
{
    if (!m_reader)
        return;
    if (m_readerMessage.isEmpty())
        m_readerMessage = QString::fromStdString(m_reader->error());
    m_reader->closeReading();
    m_reader.reset();
}

void CRecordLoad::onReport(int percent, int flag)
{
    switch (flag) {
    case Ctempfile::Running:
        if (percent < 100) {
            emit progress(percent);
            return;
        }
        m_store.wait();
        closeReader();
        emit finished();
        return;
    case Ctempfile::Cancelled:
        m_store.discard();
        closeReader();
        emit cancelled();
        return;
    default:
        m_store.discard();
        closeReader();
        emit failed(QString::fromStdString(m_store.error()));
        return;
    }
}

} // namespace recording
