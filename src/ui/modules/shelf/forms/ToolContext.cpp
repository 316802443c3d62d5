#include "ui/modules/shelf/forms/ToolContext.h"

#include "core/files/ShelfStore.h"
#include "ui/modules/shelf/TrayDesktop.h"

namespace velto {

std::optional<QString> ToolServices::downloads() const { return desktop.downloadsFolder(); }

QStringList ToolContext::paths() const {
    QStringList out;
    out.reserve(urls.size());
    for (const QUrl& url : urls) out.append(url.toLocalFile());
    return out;
}

bool ToolContext::inNotch() const {
    const ShelfStore* shelf = model.services ? model.services->shelf : nullptr;
    for (const QUrl& url : urls) {
        if (!shelf || !shelf->isInNotch(url.toLocalFile())) return false;
    }
    return true;
}

void runJob(const ToolModel& model, const QString& title, const QString& symbol, JobCenter::Work work) {
    // The shelf takes the outputs of this source that lie in the notch.
    const QString source = QStringLiteral("smartdrop");
    if (model.services) model.services->jobs.run(title, symbol, source, std::move(work));
    model.close();
}

}  // namespace velto
