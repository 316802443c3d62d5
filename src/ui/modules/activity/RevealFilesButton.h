#pragma once

#include "ui/kit/HoverButton.h"

namespace velto {

// A plain folder symbol that reveals a result's files.
class RevealFilesButton : public kit::HoverButton {
    Q_OBJECT
public:
    explicit RevealFilesButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace velto
