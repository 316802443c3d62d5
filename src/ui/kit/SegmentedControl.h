#pragma once

// The untyped segmented control: segments by index, one highlight that slides from segment to
// segment. NotchSegmented<Value> puts values on it.

#include "ui/kit/Animation.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::kit {

// The untyped control: segments by index, -1 for no selection. NotchSegmented<Value> maps values.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString title;
        std::optional<QString> symbol;
    };

    explicit SegmentedControl(std::vector<Segment> segments, QWidget* parent = nullptr);
    ~SegmentedControl() override;

    // Moves the highlight to `index` (-1: none), at once or with `animation`.
    void select(int index, const kit::Animation& animation = kit::Animation::none());
    int selectedIndex() const { return m_selected; }
    // Renames a segment (a title that carries a count); the control takes its new width at once.
    void setTitle(int index, const QString& title);
    QString title(int index) const { return m_segments.at(static_cast<std::size_t>(index)).title; }
    std::optional<QString> symbol(int index) const { return m_segments.at(static_cast<std::size_t>(index)).symbol; }
    // The segments' frames in the control, for tests and hit testing.
    QRectF segmentRect(int index) const;
    QRectF highlightRect() const;
    int count() const { return static_cast<int>(m_segments.size()); }
    QColor labelColor(int index) const;

    static constexpr int kHeight = 26;
    // One segment's width: 8 + symbol + 4 + title + 8 (the parts present); 5 + symbol + 3 + title + 5
    // when compact, its title a point smaller.
    double segmentWidth(const Segment& segment) const;
    // Tighter segments, for a toolbar that holds many of them with their symbols.
    void setCompact(bool compact);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A click on a segment, also on the selected one.
    void segmentClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int segmentAt(QPointF pos) const;

    std::vector<Segment> m_segments;
    double labelPadding() const;
    double labelSpacing() const;

    bool m_compact = false;
    int m_selected = -1;
    int m_pressed = -1;
    kit::Animated<QRectF> m_highlight;
    std::vector<std::unique_ptr<kit::Animated<double>>> m_emphasis;  // 0 secondary ... 1 primary
};

}  // namespace velto::kit
