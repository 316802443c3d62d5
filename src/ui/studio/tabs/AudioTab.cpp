#include "ui/studio/tabs/AudioTab.h"

#include "ui/studio/StudioEditorModel.h"
#include "ui/studio/StudioPanels.h"
#include "ui/studio/StudioWidgets.h"
#include "ui/studio/tabs/TabControls.h"

namespace velto {

using namespace studiotabs;

namespace {

class AudioInspector final : public InspectorPage {
public:
    explicit AudioInspector(StudioEditorModel& model) : m(model) {
        auto* layout = column(this);
        auto* card = new StudioCard(studio_texts::volumeCard, QStringLiteral("speaker.wave.2"));
        m_sliders.append(new ValueSlider(
            studio_texts::systemSound, 0, 1.5, studio_listing::percent, [this] { return m.project().style.systemVolume; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.systemVolume = v; }); }));
        m_sliders.append(new ValueSlider(
            studio_texts::microphone, 0, 1.5, studio_listing::percent, [this] { return m.project().style.micVolume; },
            [this](double v) { m.edit([v](StudioProject& p) { p.style.micVolume = v; }); }));
        for (ValueSlider* s : m_sliders) card->content()->addWidget(s);
        layout->addWidget(card);
        layout->addStretch(1);
    }

    void sync() override {
        for (ValueSlider* s : m_sliders) s->sync();
    }

private:
    StudioEditorModel& m;
    QList<ValueSlider*> m_sliders;
};

}  // namespace

InspectorPage* makeAudioTab(StudioEditorModel& model) { return new AudioInspector(model); }

}  // namespace velto
