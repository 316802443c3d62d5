#include "ui/modules/captures/CapturesModule.h"

#include "core/files/CaptureStore.h"
#include "core/permissions/PermissionKind.h"
#include "ui/modules/captures/CapturesListing.h"
#include "ui/modules/captures/CapturesView.h"
#include "ui/notch/ModuleContext.h"

namespace velto {

const QString CapturesModule::moduleID = QStringLiteral("captures");

CapturesModule::CapturesModule(CaptureStore& captures, CaptureActions& screenshots, ShelfStore& shelf,
                               ActivityCenter& activity, Pasteboard& pasteboard, Workspace& workspace,
                               TextRecognizer* recognizer, Clock& clock)
    : m_captures(captures),
      m_screenshots(screenshots),
      m_shelf(shelf),
      m_activity(activity),
      m_pasteboard(pasteboard),
      m_workspace(workspace),
      m_recognizer(recognizer),
      m_clock(clock) {}

QString CapturesModule::title() const { return captures_texts::title; }
QString CapturesModule::symbol() const { return captures_texts::symbol; }

std::vector<PermissionKind> CapturesModule::permissions() const {
    return {PermissionKind::screenRecording, PermissionKind::microphone};
}

QWidget* CapturesModule::makeView(const ModuleContext& context) {
    auto* actions = new CaptureCardActions(m_captures, m_shelf, m_activity, m_pasteboard, m_workspace, m_recognizer,
                                           m_clock, context.commands());
    auto* view = new CapturesView(m_captures, m_screenshots, m_clock, context.commands(), *actions);
    // Joins the view's children after its cards, so it is deleted after them.
    actions->setParent(view);
    return view;
}

std::optional<double> CapturesModule::contentWidth() const { return capturesContentWidth(m_captures.items().size()); }

}  // namespace velto
