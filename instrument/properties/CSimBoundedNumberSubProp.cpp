/*
 * Edits a bounded 32-bit integer in a frameless line edit with up and down buttons. Typed text is
 * checked only when the edit ends. Enter or a focus loss calls endEdit, which parses the text. It
 * then either shows a bounds message and keeps the field open, or commits the number. Buttons and
 * arrow keys step the stored value by one and commit at once. commit sets the value, which
 * rewrites the field and the bold mark, then reports to the grid.
 */
#include "instrument/properties/CSimBoundedNumberSubProp.h"

#include "instrument/properties/CPropertyGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <limits>

namespace props {

namespace {

// The field: Enter ends the edit; Up and Down step the value.
class NumberEdit : public QLineEdit
{
public:
    NumberEdit(CSimBoundedNumberSubProp* property, QWidget* parent) : QLineEdit(parent), m_property(property)
    {
    }
    std::function<void(int)> onStep;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_property->endEdit();
            return;
        case Qt::Key_Up:
            onStep(1);
            return;
        case Qt::Key_Down:
            onStep(-1);
            return;
        case Qt::Key_Escape:
            // Puts back the stored value's text without ending the edit.
            setText(m_property->valueText());
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // A popup, such as the field's context menu, takes focus without ending the edit.
        if (event->reason() != Qt::PopupFocusReason)
            m_property->endEdit();
    }

private:
    CSimBoundedNumberSubProp* m_property;
};

} // namespace

CSimBoundedNumberSubProp::CSimBoundedNumberSubProp(const QString& name, int32_t value, int32_t lower,
                                                   int32_t upper, const QString& description, int data)
    : CProperty(name, description, data), m_value(value), m_lower(lower), m_upper(upper)
{
}

QWidget* CSimBoundedNumberSubProp::createEditor(QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* edit = new NumberEdit(this, cell);
    edit->onStep = [this](int delta) { step(delta); };
    m_edit = edit;
    m_edit->setFrame(false);
    m_edit->setText(valueText());
    row->addWidget(m_edit, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_up = new QToolButton(cell);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(cell);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedSize(14, 9);
        b->setAutoRaise(true);
        b->setAutoRepeat(true);
        // The buttons take no focus, so a click on them does not end the edit through a focus
        // loss.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    return cell;
}

int64_t CSimBoundedNumberSubProp::ParseLeadingInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                     text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r') ||
                     text.at(i) == QLatin1Char('\v') || text.at(i) == QLatin1Char('\f')))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t v = 0;
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        // v is clamped to kLimit after each digit, so v * 10 + 9 never overflows 64 bits.
        v = v * 10 + (text.at(i).unicode() - '0');
        if (v > kLimit)
            v = kLimit;
        ++i;
    }
    // kLimit is one past the largest 32-bit value, so a negative result can reach the smallest
    // one. For example, "-99999999999" gives -2147483648, "99999999999" gives 2147483647 and "
    // -12ab" gives -12.
    if (negative)
        return -v;
    return v > kLimit - 1 ? kLimit - 1 : v;
}

bool CSimBoundedNumberSubProp::endEdit()
{
    if (!m_edit || !grid())
        return true;
    // A check that comes while the bounds message is open accepts without a second message.
    if (grid()->messageOpen())
        return true;
    const QString text = m_edit->text();
    // Unchanged text is accepted without parsing, so leaving an untouched field never shows a
    // message.
    if (text == valueText())
        return true;
    const int64_t v = ParseLeadingInteger(text);
    if (v < m_lower || v > m_upper) {
        grid()->showMessage(QStringLiteral("Value must be between %1 and %2.").arg(m_lower).arg(m_upper));
        // With bounds 0 and 100, "150" shows the message, keeps "150" in the field, takes focus
        // back and returns false. "12x" parses to 12 and is committed, and the field then shows
        // "12".
        m_edit->setText(text);
        m_edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    commit(int32_t(v));
    return true;
}

void CSimBoundedNumberSubProp::setValue(int32_t value)
{
    m_value = value;
    if (m_edit)
        m_edit->setText(valueText());
    refreshModified();
}

void CSimBoundedNumberSubProp::step(int delta)
{
    if (!isEnabled())
        return;
    // The sum is taken in 64 bits, so stepping past the 32-bit range cannot overflow. A step
    // outside the bounds does nothing and shows no message.
    const int64_t next = int64_t(m_value) + delta;
    if (next < m_lower || next > m_upper)
        return;
    // Steps from the stored value, not the field's text; setValue then replaces any uncommitted
    // typed text.
    commit(int32_t(next));
}

void CSimBoundedNumberSubProp::commit(int32_t value)
{
    // The value is set first so that handlers of propertyChanged read the new value.
    setValue(value);
    if (grid())
        grid()->notifyChanged(this);
}

void CSimBoundedNumberSubProp::setBounds(int32_t lower, int32_t upper)
{
    m_lower = lower;
    m_upper = upper;
}

} // namespace props
