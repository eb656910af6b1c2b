#pragma once

#include <QObject>
#include <QString>

namespace shell {

// The documents of the instrument hold nothing: all state lives in the views and panes. A document
// carries the title its view sets, which is the label of its tab and follows "Tavrix" in the caption.
class ShellDocument : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Generator, Scope, Launcher };

    explicit ShellDocument(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);

signals:
    void titleChanged(const QString& title);

private:
    Kind m_kind;
    QString m_title;
};

} // namespace shell
