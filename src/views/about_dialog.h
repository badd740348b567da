#pragma once

#include <QDialog>

namespace quilvane {

// "关于 Quilvane": the program's name, version and purpose, with one button that closes it.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char *versionText = "Version 1.0.0";

    explicit AboutDialog(QWidget *parent = nullptr);

    // Shows the dialog modally over `parent` until it is closed.
    static void showFor(QWidget *parent);
};

} // namespace quilvane
