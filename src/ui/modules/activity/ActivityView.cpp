#include "ui/modules/activity/ActivityView.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleFailureView.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/activity/ActivityListing.h"
#include "ui/modules/activity/LiveActivityRow.h"

#include <algorithm>

namespace velto {

namespace {
constexpr int kRowSpacing = 6;
constexpr int kEmptyMessageWidth = 320;

kit::Text* sectionTitle(const QString& text) {
    auto* t = new kit::Text(text, 11, kit::Weight::semibold);
    t->setRole(kit::PaletteRole::tertiary);
    return t;
}
}  // namespace

ActivityView::ActivityView(ActivityCenter& center, Clock& clock, Workspace& workspace,
                           std::optional<kit::NotchPalette> palette, QWidget* parent)
    : QWidget(parent), m_center(center), m_clock(clock), m_workspace(workspace) {
    if (palette) kit::installPalette(this, *palette);

    m_empty = new kit::ModuleMessage(activity_texts::symbol, activity_texts::emptyTitle, activity_texts::emptyMessage);
    m_empty->messageText()->setWrapWidth(kEmptyMessageWidth);

    // Rows come and go at once: a cancelled item leaves the list the moment it is cancelled.
    m_list = new kit::KeyedList(Qt::Vertical, kRowSpacing);
    m_runningTitle = sectionTitle(activity_texts::runningTitle);
    m_clear = new kit::NotchLinkButton(activity_texts::clear, [this] { m_center.clearHistory(); });
    m_recentHeader = kit::container(
        kit::Stack::horizontal().add(sectionTitle(activity_texts::recentTitle)).spring().add(m_clear));
    m_list->keepRow(activity_keys::runningTitle, m_runningTitle);
    m_list->keepRow(activity_keys::recentHeader, m_recentHeader);

    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_empty).add(m_list).install(this);

    connect(&m_center, &ActivityCenter::liveChanged, this, &ActivityView::sync);
    connect(&m_center, &ActivityCenter::historyChanged, this, &ActivityView::sync);
    // Relative times move on while the view is on screen.
    m_timeline = new kit::TimelineClock(this, 1.0, [this] { refreshTimes(); }, m_clock);
    sync();
}

bool ActivityView::showsEmptyState() const { return !m_empty->isHidden(); }

QList<LiveActivityRow*> ActivityView::liveRows() const {
    QList<LiveActivityRow*> rows;
    for (QWidget* row : m_list->rows())
        if (auto* live = qobject_cast<LiveActivityRow*>(row)) rows << live;
    return rows;
}

QList<ActivityRow*> ActivityView::resultRows() const {
    QList<ActivityRow*> rows;
    for (QWidget* row : m_list->rows())
        if (auto* result = qobject_cast<ActivityRow*>(row)) rows << result;
    return rows;
}

void ActivityView::sync() {
    const QList<LiveActivity>& live = m_center.live();
    const QList<ActivityEvent>& history = m_center.history();
    const std::vector<ActivityListLine> lines = activityListing(live, history);
    const std::vector<QString> keys = activityListKeys(lines, history);
    m_empty->setVisible(lines.empty());
    m_list->setVisible(!lines.empty());

    // Rows are kept by key, so a progress report updates the row already on screen.
    auto liveOf = [&](const QString& id) -> const LiveActivity& {
        return *std::find_if(live.begin(), live.end(), [&](const LiveActivity& a) { return a.id == id; });
    };
    m_list->setKeys(keys, [&](const QString& key) -> QWidget* {
        const ActivityListLine& line = lines[std::find(keys.begin(), keys.end(), key) - keys.begin()];
        if (line.kind == ActivityListLine::Kind::running)
            return new LiveActivityRow(liveOf(line.liveID), m_clock,
                                       [this](const QString& id) { m_center.cancel(id); });
        return new ActivityRow(history.at(line.index), false, m_workspace);
    });

    const QDateTime now = m_clock.now();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ActivityListLine& line = lines[i];
        if (line.kind == ActivityListLine::Kind::running) {
            m_list->rowAs<LiveActivityRow>(keys[i])->setActivity(liveOf(line.liveID));
        } else if (line.kind == ActivityListLine::Kind::result) {
            ActivityRow* row = m_list->rowAs<ActivityRow>(keys[i]);
            const ActivityEvent& event = history.at(line.index);
            if (!(row->event() == event)) row->setEvent(event);
            row->refresh(now);
        }
    }
}

void ActivityView::refreshTimes() {
    const QDateTime now = m_clock.now();
    for (ActivityRow* row : resultRows()) row->refresh(now);
}

}  // namespace velto
