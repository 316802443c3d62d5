#include "ui/modules/shelf/forms/VideoForm.h"

#include "system/tools/ToolJobs.h"
#include "system/tools/ToolOutcomes.h"
#include "ui/modules/shelf/forms/FormControls.h"
#include "ui/modules/shelf/forms/FormRow.h"
#include "ui/modules/shelf/forms/RunBar.h"
#include "ui/modules/shelf/forms/ToolFormListing.h"
#include "ui/modules/shelf/forms/ToolFormStack.h"

namespace velto {

VideoForm::VideoForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    QStringList titles;
    for (VideoPreset p : allVideoPresets) titles.append(title(p));
    m_picker = new FormPicker(form_texts::preset, titles, 0, [this](int i) { setPreset(allVideoPresets[std::size_t(i)]); });
    m_picker->setFixedWidth(260);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::preset, {m_picker}));
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context,
                          ToolFormListing::videoRunTitle(m_context.urls.size()), true, false, false, [this] { run(); });
    stack->addWidget(m_runBar);
    setLayout(stack);
}

void VideoForm::setPreset(VideoPreset preset) {
    m_preset = preset;
    const auto it = std::find(allVideoPresets.begin(), allVideoPresets.end(), preset);
    const int index = int(it - allVideoPresets.begin());
    if (m_picker->currentIndex() != index) m_picker->setCurrentIndex(index);
}

void VideoForm::run() {
    const QStringList paths = m_context.paths();
    // The sources are measured at the press; a size that cannot be read counts 0.
    const std::int64_t before = ToolOutcomes::totalSize(paths);
    runJob(m_context.model, ToolFormListing::videoJobTitle(paths.size()), QStringLiteral("film"),
           [paths, preset = m_preset, destination = m_destination, before](JobProgress& progress) {
               return ToolJobs::videos(paths, preset, destination, before, progress);
           });
}

}  // namespace velto
