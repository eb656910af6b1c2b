/*
 * Holds a document's kind and title. setTitle() emits titleChanged only when the title actually
 * changes.
 */
#include "instrument/shell/ShellDocument.h"

namespace shell {

ShellDocument::ShellDocument(Kind kind, QObject* parent) : QObject(parent), m_kind(kind) {}

void ShellDocument::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

} // namespace shell
