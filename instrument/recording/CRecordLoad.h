#pragma once

#include "instrument/recording/engine/Cbasicfile.h"
#include "instrument/recording/engine/Ctempfile.h"

#include <QObject>
#include <QString>

#include <memory>

namespace recording {

// Loading a recording for display: the reader, open, and the temporary store its worker converts
// it into. The worker's reports reach the user-interface thread as signals.
class CRecordLoad : public QObject
{
    Q_OBJECT
public:
    // reader: open for reading. folder: where the stores go (empty: the system's temporary folder).
    explicit CRecordLoad(std::unique_ptr<Cbasicfile> reader, const QString& folder = {},
                         QObject* parent = nullptr);
    ~CRecordLoad() override; // stops the worker and deletes the stores

    void start();
    void cancel() { m_store.cancel(); }

    Ctempfile& store() { return m_store; }
    // The reader while it is open (until the conversion has ended), else null.
    Cbasicfile* reader() const { return m_reader.get(); }
    // What the reader had to say about the recording's data (a malformed part ends the data there).
    const QString& readerMessage() const { return m_readerMessage; }

signals:
    void progress(int percent);
    void finished();  // the stores hold the whole recording; the reader is closed
    void cancelled(); // the stores are gone
    void failed(const QString& message);

private:
    void onReport(int percent, int flag);
    void closeReader();

    std::unique_ptr<Cbasicfile> m_reader;
    Ctempfile m_store;
    QString m_folder;
    QString m_readerMessage;
};

} // namespace recording
