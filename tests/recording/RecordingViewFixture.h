#pragma once

// The oscilloscope view as the recording tests drive it, offscreen over the scope tests' fake audio
// service and main frame: every format and device is there, the view's messages are collected, the
// path dialogs are answered with m_nextPath, and the temporary stores go to a folder of the test.
#include "FakeCaptureBackend.h"
#include "FakeShellFrame.h"

#include "instrument/scope/CSbqRecording.h"
#include "instrument/scope/CSbqView.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

class RecordingViewFixture
{
protected:
    // A new view, shown at 900 x 560, with no message collected.
    void createView()
    {
        auto log = std::make_shared<fake::FakeLog>();
        auto backend = std::make_unique<fake::FakeBackend>(log);
        m_fake = backend.get();
        m_view = std::make_unique<scope::CSbqView>(&m_frame, nullptr, std::move(backend));
        m_view->soundCard().setFormatQuery(
            [](const platform::CWaveFormat&, const platform::CWaveDevice&) { return true; });
        m_view->soundCard().setDevicePresence([](const QByteArray&) { return true; });
        m_view->setMessageSink([this](const QString& text) { m_messages << text; });
        rec()->setPathChooser([this](scope::CSbqRecording::PathKind) { return m_nextPath; });
        rec()->setTempFolder(m_temp.path());
        m_view->resize(900, 560);
        m_view->show();
        m_messages.clear();
    }

    scope::CSbqRecording* rec() const { return m_view->recording(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Temporary stores in the folder.
    static int storeFiles(const QString& folder)
    {
        return int(QDir(folder).entryList({QStringLiteral("QDMX*")}, QDir::Files).size());
    }

    // 8192 stereo frames: KA1 = base + i, CH2 = −(base + i) (16-bit).
    static std::vector<char> rampFrames(int base)
    {
        std::vector<char> bytes(8192 * 4);
        for (int i = 0; i < 8192; ++i) {
            const int16_t l = int16_t(base + i), r = int16_t(-(base + i));
            std::memcpy(&bytes[size_t(i) * 4], &l, 2);
            std::memcpy(&bytes[size_t(i) * 4 + 2], &r, 2);
        }
        return bytes;
    }

    fake::FakeFrame m_frame; // outlives the view
    QTemporaryDir m_dir;
    QTemporaryDir m_temp; // the temporary stores go here
    std::unique_ptr<scope::CSbqView> m_view;
    fake::FakeBackend* m_fake = nullptr;
    QStringList m_messages;
    QString m_nextPath;
};
