/*
 * Relays focus requests as a signal and emits focusChanged only when the reported state differs
 * from the stored one.
 */
#include "vertical_text/editing/focus_node.h"

namespace quilvane {

FocusNode::FocusNode(const QString &debugLabel, QObject *parent)
    : QObject(parent), m_debugLabel(debugLabel)
{
}

void FocusNode::requestFocus()
{
    emit focusRequested();
}

void FocusNode::setHasFocus(bool hasFocus)
{
    if (m_hasFocus == hasFocus)
        return;
    m_hasFocus = hasFocus;
    emit focusChanged(hasFocus);
}

} // namespace quilvane
