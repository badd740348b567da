#pragma once

#include <QDialog>

#include <optional>

class QRadioButton;
class QSpinBox;

namespace quilvane {

// Asks what a picture export draws: the whole document or the selection, and at what height.
class PictureExportDialog : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        bool selectionOnly = false;
        int height = 0; // pixels
    };

    static constexpr int defaultHeight = 800;
    static constexpr int minimumHeight = 64;
    static constexpr int maximumHeight = 32767;

    // The selection choice is offered only when there is a selection, and is then the default.
    PictureExportDialog(bool hasSelection, QWidget *parent = nullptr);

    Choice choice() const;

    // Shows the dialog; none when the user cancels.
    static std::optional<Choice> ask(bool hasSelection, QWidget *parent);

private:
    QRadioButton *m_selection;
    QSpinBox *m_height;
};

} // namespace quilvane
