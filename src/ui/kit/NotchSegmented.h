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

#include "ui/kit/Animation.h"
#include "ui/kit/Observable.h"
#include "ui/kit/SegmentedControl.h"

#include <optional>
#include <vector>

namespace velto::kit {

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
