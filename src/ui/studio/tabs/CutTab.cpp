#include "ui/studio/tabs/CutTab.h"

#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velto {

using namespace studiotabs;

namespace {

class CutInspector final : public InspectorPage {
public:
    explicit CutInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::cutCard, QStringLiteral("arrow.left.and.right"));
        m_summary = captionLabel(QString());
        QFont font = m_summary->font();
        font.setPixelSize(12);
        m_summary->setFont(font);
        card->content()->addWidget(m_summary);
        auto* row = new QHBoxLayout;
        auto* start = pushButton(studio_texts::startHere, QString(), this);
        auto* end = pushButton(studio_texts::endHere, QString(), this);
        connect(start, &QPushButton::clicked, this, [this] {
            const double value = studio_listing::startHere(m.time(), m.project().trimEnd);
            m.edit([value](StudioProject& p) { p.trimStart = value; });
        });
        connect(end, &QPushButton::clicked, this, [this] {
            const double value = studio_listing::endHere(m.time(), m.project().trimStart);
            m.edit([value](StudioProject& p) { p.trimEnd = value; });
        });
        row->addWidget(start);
        row->addWidget(end);
        row->addStretch(1);
        card->content()->addLayout(row);
        m_restore = pushButton(studio_texts::restore, QString(), this);
        connect(m_restore, &QPushButton::clicked, this, [this] {
            // Two edits in a row; the model merges them into one undo step.
            m.edit([](StudioProject& p) { p.trimStart = 0; });
            m.edit([](StudioProject& p) { p.trimEnd = p.duration; });
        });
        auto* restoreRow = new QHBoxLayout;
        restoreRow->addWidget(m_restore);
        restoreRow->addStretch(1);
        card->content()->addLayout(restoreRow);
        card->content()->addWidget(captionLabel(studio_texts::cutTip));
        layout->addWidget(card);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        m_summary->setText(studio_listing::cutSummary(m.project()));
        m_restore->setEnabled(studio_listing::canRestoreTrim(m.project()));
    }

private:
    StudioEditorModel& m;
    QLabel* m_summary;
    QPushButton* m_restore;
};

}  // namespace

InspectorPage* makeCutTab(StudioEditorModel& model) { return new CutInspector(model); }

}  // namespace velto
