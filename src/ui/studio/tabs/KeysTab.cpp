#include "ui/studio/tabs/KeysTab.h"

#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

#include <QCheckBox>
#include <QLabel>

namespace velto {

using namespace studiotabs;

namespace {

class KeysInspector final : public InspectorPage {
public:
    explicit KeysInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::keysCard, QStringLiteral("keyboard"));
        m_show = checkBox(studio_texts::showKeys);
        connect(m_show, &QCheckBox::toggled, this,
                [this](bool on) { m.edit([on](StudioProject& p) { p.style.showKeys = on; }); });
        card->content()->addWidget(m_show);
        m_note = captionLabel(QString());
        card->content()->addWidget(m_note);
        layout->addWidget(card);
        layout->addStretch(1);
        sync();
    }

    void sync() override {
        const QSignalBlocker blocker(m_show);
        m_show->setChecked(m.project().style.showKeys);
        m_note->setText(studio_listing::keysNote(m.project().track->keys.size()));
    }

private:
    StudioEditorModel& m;
    QCheckBox* m_show;
    QLabel* m_note;
};

}  // namespace

InspectorPage* makeKeysTab(StudioEditorModel& model) { return new KeysInspector(model); }

}  // namespace velto
