#pragma once

#include "instrument/shell/ShellDocument.h"

namespace shell {

// The document of the oscilloscope and of the launcher tab (template 133, "示波器"). Adds nothing.
class CCH2Doc : public ShellDocument
{
    Q_OBJECT
public:
    explicit CCH2Doc(Kind kind, QObject* parent = nullptr) : ShellDocument(kind, parent) {}
};

} // namespace shell
