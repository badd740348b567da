#pragma once

#include <QObject>
#include <QString>

namespace quilvane {

// A handle through which state holders ask for keyboard focus on a field they do not know.
// The view that shows the field listens to focusRequested(), gives its widget the focus and
// reports the widget's focus back through setHasFocus().
class FocusNode : public QObject {
    Q_OBJECT

public:
    explicit FocusNode(const QString &debugLabel = {}, QObject *parent = nullptr);

    const QString &debugLabel() const { return m_debugLabel; }
    bool hasFocus() const { return m_hasFocus; }

    void requestFocus();
    // Called by the view when its widget gains or loses focus.
    void setHasFocus(bool hasFocus);

signals:
    void focusRequested();
    void focusChanged(bool hasFocus);

private:
    QString m_debugLabel;
    bool m_hasFocus = false;
};

} // namespace quilvane
