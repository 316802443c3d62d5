#include "ui/modules/clipboard/ClipboardModule.h"

#include "core/clipboard/ClipboardStore.h"
#include "ui/modules/clipboard/ClipboardListing.h"
#include "ui/modules/clipboard/ClipboardView.h"
#include "ui/notch/ModuleContext.h"

namespace velto {

const QString ClipboardModule::moduleID = QStringLiteral("clipboard");

ClipboardModule::ClipboardModule(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings,
                                 ActivityCenter& activity, Workspace& workspace, Clock& clock)
    : m_store(store), m_monitor(monitor), m_settings(settings), m_activity(activity), m_workspace(workspace),
      m_clock(clock) {}

QString ClipboardModule::title() const { return clipboard_texts::title; }
QString ClipboardModule::symbol() const { return clipboard_texts::symbol; }

QWidget* ClipboardModule::makeView(const ModuleContext& context) {
    return new ClipboardView(m_store, m_monitor, m_settings, m_activity, m_workspace, m_clock, context.commands());
}

std::optional<double> ClipboardModule::contentWidth() const { return clipboardContentWidth(m_store.items().size()); }

}  // namespace velto
