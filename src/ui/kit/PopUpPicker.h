#pragma once

// A small pop-up button: it shows the chosen option's title with a chevron and, when clicked,
// lists every option in a menu, the chosen one ticked; picking one reports its value. The
// picker shows what it is told, so the caller's state stays the one truth.
//
//   auto* picker = new kit::PopUpPicker("Câmera", {{"usb-1", "Câmera USB"}, {"video2", "Integrada"}},
//                                       "usb-1", [&](const QString& id) { camera.select(id); });

#include "ui/kit/HoverButton.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QMenu;

namespace velto::kit {

class PopUpPicker : public HoverButton {
    Q_OBJECT
public:
    struct Option {
        QString value;
        QString title;
    };

    // `title` names the picker for assistive technology; it is not shown.
    PopUpPicker(const QString& title, std::vector<Option> options, const QString& selected,
                std::function<void(const QString&)> picked, QWidget* parent = nullptr);

    void setOptions(std::vector<Option> options);
    void setSelected(const QString& value);
    const QString& selected() const { return m_selected; }
    const std::vector<Option>& options() const { return m_options; }
    // The title shown: the chosen option's, empty when the choice matches no option.
    QString shownTitle() const;
    // The menu a click opens, filled as it is shown (for tests: its actions pick like clicks).
    QMenu* makeMenu();

    static constexpr int kHeight = 22;
    static constexpr int kMaxWidth = 200;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<Option> m_options;
    QString m_selected;
    std::function<void(const QString&)> m_picked;
};

}  // namespace velto::kit
