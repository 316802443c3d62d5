#pragma once

#include "ui/kit/HoverButton.h"

namespace velto {

// A tag of the chip row: "#" and the tag on a capsule, lit (primary on the hover surface) while
// it is the chosen filter.
class TagChip : public kit::HoverButton {
    Q_OBJECT
public:
    TagChip(const QString& tag, std::function<void()> action, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    QString label() const;
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QColor textColor() const;
    QColor fillColor() const;

    static constexpr int kHeight = 18;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_tag;
    bool m_chosen = false;
};

}  // namespace velto
