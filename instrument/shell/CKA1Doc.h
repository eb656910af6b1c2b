#pragma once

#include "instrument/shell/ShellDocument.h"

namespace shell {

// The generator's document (template 130, "函数发生器"). Adds nothing: it loads and stores nothing.
class CKA1Doc : public ShellDocument
{
    Q_OBJECT
public:
    explicit CKA1Doc(QObject* parent = nullptr) : ShellDocument(Kind::Generator, parent) {}
};

} // namespace shell
