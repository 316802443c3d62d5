#include "ui/studio/tabs/ZoomTab.h"

#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace velto {

using namespace studiotabs;

namespace {

class ZoomInspector final : public InspectorPage {
public:
    explicit ZoomInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* motion = new StudioCard(studio_texts::motionCard, QStringLiteral("camera.metering.center.weighted"));
        QStringList motions;
        for (ZoomMotion z : allZoomMotions) motions.append(zoomMotion::title(z));
        m_motion = new StudioSegmented(studio_texts::motion, motions, [this](int i) {
            m.edit([i](StudioProject& p) { p.style.zoomMotion = allZoomMotions[std::size_t(i)]; });
        });
        motion->content()->addWidget(m_motion);
        m_motionDetail = captionLabel(QString());
        motion->content()->addWidget(m_motionDetail);
        m_projectSliders.append(new ValueSlider(
            studio_texts::cursorResponse, 0.15, 1.2, studio_listing::followWord,
            [this] { return m.project().style.follow; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.follow = v; }); }));
        m_projectSliders.append(new ValueSlider(
            studio_texts::zoomTransition, 0.4, 2.2, studio_listing::seconds,
            [this] { return m.project().style.transition; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.transition = v; }); }));
        for (ValueSlider* s : m_projectSliders) motion->content()->addWidget(s);
        layout->addWidget(motion);

        m_chosen = new StudioCard(studio_texts::chosenZoomCard, QStringLiteral("selection.pin.in.out"));
        m_scale = new ValueSlider(
            studio_texts::magnification, 1.2, 3.5, studio_listing::factor,
            [this] { return m.selectedSegment() ? m.selectedSegment()->scale : 1.2; },
            [this](double v) {
                if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, std::nullopt, std::nullopt, v);
            });
        m_transition = new ValueSlider(
            studio_texts::transition, 0.3, 2.5, studio_listing::seconds,
            [this] {
                const ZoomSegment* z = m.selectedSegment();
                return z ? z->transition.value_or(m.project().style.transition) : m.project().style.transition;
            },
            [this](double v) {
                if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, std::nullopt, v);
            });
        m_chosen->content()->addWidget(m_scale);
        m_chosen->content()->addWidget(m_transition);
        m_follow = checkBox(studio_texts::followCursor);
        connect(m_follow, &QCheckBox::toggled, this, [this](bool on) {
            if (const ZoomSegment* z = m.selectedSegment()) m.updateZoom(z->id, on, std::nullopt);
        });
        m_chosen->content()->addWidget(m_follow);
        m_followNote = captionLabel(QString());
        m_chosen->content()->addWidget(m_followNote);
        m_range = captionLabel(QString());
        m_chosen->content()->addWidget(m_range);
        auto* remove = destructiveButton(studio_texts::deleteThisZoom, QStringLiteral("trash"), this);
        connect(remove, &QPushButton::clicked, this, [this] { m.deleteSelectedZoom(); });
        m_chosen->content()->addWidget(remove, 0, Qt::AlignLeft);
        layout->addWidget(m_chosen);

        m_list = new StudioCard(QString(), QStringLiteral("rectangle.stack"));
        auto* add = pushButton(studio_texts::addZoomHere, QStringLiteral("plus"), this);
        connect(add, &QPushButton::clicked, this, [this] { m.addZoom(); });
        m_replan = pushButton(studio_texts::replanAuto, QStringLiteral("wand.and.stars"), this);
        connect(m_replan, &QPushButton::clicked, this, [this] { m.replanAutoZooms(); });
        m_removeAll = destructiveButton(studio_texts::removeAll, QStringLiteral("trash"), this);
        connect(m_removeAll, &QPushButton::clicked, this, [this] { m.removeAllZooms(); });
        for (QPushButton* b : {add, m_replan, m_removeAll}) m_list->content()->addWidget(b, 0, Qt::AlignLeft);
        m_outsideNote = captionLabel(studio_texts::outsideStudioNote);
        m_list->content()->addWidget(m_outsideNote);
        layout->addWidget(m_list);
        layout->addStretch(1);

        connect(&m, &StudioEditorModel::selectionChanged, this, [this] { sync(); });
        sync();
    }

    void sync() override {
        const StudioProject& p = m.project();
        m_motion->setCurrent(indexOf(allZoomMotions, p.style.zoomMotion));
        m_motionDetail->setText(zoomMotion::detail(p.style.zoomMotion));
        for (ValueSlider* s : m_projectSliders) s->sync();
        const ZoomSegment* z = m.selectedSegment();
        m_chosen->setVisible(z != nullptr);
        if (z) {
            m_scale->sync();
            m_transition->sync();
            const QSignalBlocker blocker(m_follow);
            m_follow->setChecked(z->followsCursor);
            m_followNote->setText(z->followsCursor ? studio_texts::followsNote : studio_texts::staysNote);
            m_range->setText(studio_listing::clock(z->start) + QStringLiteral(" – ") + studio_listing::clock(z->end));
        }
        m_list->setTitle(studio_listing::zoomCountTitle(p.zooms.size()));
        m_replan->setEnabled(!(p.track->clicks.empty() && p.track->keys.empty()));
        m_removeAll->setEnabled(!p.zooms.empty());
        m_outsideNote->setVisible(p.track->samples.empty());
    }

private:
    StudioEditorModel& m;
    StudioSegmented* m_motion;
    QLabel* m_motionDetail;
    QList<ValueSlider*> m_projectSliders;
    StudioCard* m_chosen;
    ValueSlider* m_scale;
    ValueSlider* m_transition;
    QCheckBox* m_follow;
    QLabel* m_followNote;
    QLabel* m_range;
    StudioCard* m_list;
    QPushButton* m_replan;
    QPushButton* m_removeAll;
    QLabel* m_outsideNote;
};

}  // namespace

InspectorPage* makeZoomTab(StudioEditorModel& model) { return new ZoomInspector(model); }

}  // namespace velto
