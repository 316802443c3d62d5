#include "ui/modules/captures/CapturesModule.h"

#include "core/files/CaptureStore.h"
#include "core/permissions/PermissionKind.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/modules/captures/CapturesView.h"
#include "ui/notch/ModuleContext.h"

namespace velto {

const QString CapturesModule::moduleID = QStringLiteral("captures");

CapturesModule::CapturesModule(Services services) : m_s(std::move(services)) {}

QString CapturesModule::title() const { return captures_texts::title; }
QString CapturesModule::symbol() const { return captures_texts::symbol; }

std::vector<PermissionKind> CapturesModule::permissions() const {
    return {PermissionKind::screenRecording, PermissionKind::microphone};
}

QWidget* CapturesModule::makeView(const ModuleContext& context) {
    return new CapturesView({m_s.captures, m_s.screenshots,
                             CaptureCardActions::Services{m_s.captures, m_s.shelf, m_s.activity, m_s.pasteboard,
                                                          m_s.workspace, m_s.recognizer, m_s.clock,
                                                          context.commands()}});
}

std::optional<double> CapturesModule::contentWidth() const { return capturesContentWidth(m_s.captures.items().size()); }

}  // namespace velto
