#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A sound-card device as the sound server lists it: its id (the server's name for it, which the
// settings keep), the description users read, and whether it is the server's default.
struct CAudioEndpoint {
    QByteArray id;
    QString description;
    bool isDefault = false;

    // No device: none listed, none chosen, or no server to ask.
    bool isNull() const { return id.isEmpty(); }
};

} // namespace platform
