#include "ui/modules/shelf/forms/ToolContext.h"

#include "core/files/ShelfStore.h"

namespace velto {

QStringList ToolContext::paths() const {
    QStringList out;
    out.reserve(urls.size());
    for (const QUrl& url : urls) out.append(url.toLocalFile());
    return out;
}

bool ToolContext::inNotch() const {
    const ShelfStore* shelf = model.run.shelf;
    for (const QUrl& url : urls) {
        if (!shelf || !shelf->isInNotch(url.toLocalFile())) return false;
    }
    return true;
}

void runJob(const ToolModel& model, const QString& title, const QString& symbol, JobCenter::Work work) {
    // The shelf takes the outputs of this source that lie in the notch.
    const QString source = QStringLiteral("smartdrop");
    model.run.jobs.run(title, symbol, source, std::move(work));
    model.close();
}

}  // namespace velto
