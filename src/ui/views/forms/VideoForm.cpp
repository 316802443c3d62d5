#include "ui/views/forms/VideoForm.h"

#include "ui/views/forms/FormControls.h"
#include "ui/views/forms/FormRow.h"
#include "ui/views/forms/RunBar.h"
#include "ui/views/forms/ToolFormListing.h"
#include "ui/views/forms/ToolFormStack.h"
#include "ui/views/forms/ToolJobs.h"

namespace velto {

VideoForm::VideoForm(ToolContext context, QWidget* parent) : QWidget(parent), m_context(std::move(context)) {
    QStringList titles;
    for (VideoPreset p : allVideoPresets) titles.append(title(p));
    m_picker = new FormPicker(form_texts::preset, titles, 0, [this](int i) { setPreset(allVideoPresets[std::size_t(i)]); });
    m_picker->setFixedWidth(260);

    auto* stack = new ToolFormStack(8);
    stack->addWidget(new FormRow(form_texts::preset, {m_picker}));
    stack->addSpace();
    m_runBar = new RunBar(kit::Binding<std::optional<QString>>::to(m_destination), m_context.model,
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
    const std::int64_t before = ToolFormListing::totalSize(paths);
    runJob(m_context.model, ToolFormListing::videoJobTitle(paths.size()), QStringLiteral("film"),
           [paths, preset = m_preset, destination = m_destination, before](JobProgress& progress) {
               return ToolJobs::videos(paths, preset, destination, before, progress);
           });
}

}  // namespace velto
