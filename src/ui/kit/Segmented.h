#pragma once

// A capsule picker among a few values; one highlight slides from segment to segment.
//
//   enum class Scope { day, week };
//   Scope scope = Scope::day;                                   // owned by the caller
//   auto* picker = new NotchSegmented<Scope>({{Scope::day, "Dia", std::nullopt},
//                                             {Scope::week, "Semana", "calendar"}},
//                                            kit::Binding<Scope>::to(scope));
//   picker->refresh();                        // the selection changed elsewhere: moves at once
//   picker->refresh(Animation::spring(...));  // ... or with the caller's animation

#include "ui/kit/Motion.h"
#include "ui/kit/Observable.h"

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
    // The segments' frames in the control, for tests and hit testing.
    QRectF segmentRect(int index) const;
    QRectF highlightRect() const;
    int count() const { return static_cast<int>(m_segments.size()); }
    QColor labelColor(int index) const;

    static constexpr int kHeight = 26;
    // One segment's width: 8 + symbol + 4 + title + 8 (the parts present).
    static double segmentWidth(const Segment& segment);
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
    int m_selected = -1;
    int m_pressed = -1;
    kit::Animated<QRectF> m_highlight;
    std::vector<std::unique_ptr<kit::Animated<double>>> m_emphasis;  // 0 secondary ... 1 primary
};

template <class Value>
class NotchSegmented : public SegmentedControl {
public:
    struct Option {
        Value value;
        QString title;
        std::optional<QString> symbol;
    };

    NotchSegmented(std::vector<Option> options, kit::Binding<Value> selection, QWidget* parent = nullptr)
        : SegmentedControl(segmentsOf(options), parent), m_options(std::move(options)), m_selection(std::move(selection)) {
        QObject::connect(this, &SegmentedControl::segmentClicked, this, [this](int index) {
            // Written unconditionally, also when the segment was already selected.
            m_selection.set(m_options[static_cast<std::size_t>(index)].value);
            select(index, kit::Animation::spring(0.2, 0.85));
        });
        refresh();
    }

    void refresh(const kit::Animation& animation = kit::Animation::none()) { select(indexOf(m_selection.get()), animation); }

private:
    static std::vector<Segment> segmentsOf(const std::vector<Option>& options) {
        std::vector<Segment> out;
        for (const auto& o : options) out.push_back({o.title, o.symbol});
        return out;
    }
    int indexOf(const Value& v) const {
        for (std::size_t i = 0; i < m_options.size(); ++i)
            if (m_options[i].value == v) return static_cast<int>(i);
        return -1;
    }

    std::vector<Option> m_options;
    kit::Binding<Value> m_selection;
};

}  // namespace velto::kit
