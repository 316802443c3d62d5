#pragma once

// The settings window's radial pane: a live preview of the menu at half size, the switch, the
// trigger and its hold delay, the look, the rings with their scroll order and start ring, and the
// user's own ring with the action catalogue. Every control writes the settings at once; the
// preview follows every change, made here or elsewhere. Main thread.
//
//   QWidget* pane = new RadialSettingsPane(store, [&] { return previewRings(); }, clock, trusted);

#include "core/radial/RadialOptions.h"
#include "ui/radial/RadialState.h"

#include <QWidget>

#include <functional>
#include <set>
#include <vector>

namespace velto {

class Clock;
class RadialView;
struct RadialServices;
class SettingsForm;
class SettingsStore;

// What the globe key does when pressed alone. No desktop here gives the trigger's stand-in key an
// action of its own, so it never needs a warning.
enum class FnKeyUsage { doNothing = 0, changeInputSource = 1, emojiAndSymbols = 2, startDictation = 3 };
QString title(FnKeyUsage usage);
inline FnKeyUsage currentFnKeyUsage() { return FnKeyUsage::doNothing; }

// The preview: the dial on a dark card, selecting under the pointer as the real menu does; nothing fires.
class RadialPreviewCard : public QWidget {
    Q_OBJECT
public:
    RadialPreviewCard(RadialState& state, const Clock& clock, QWidget* parent = nullptr);
    RadialView& view() const { return *m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RadialState& m_state;
    RadialView* m_view = nullptr;
};

class RadialSettingsPane : public QWidget {
    Q_OBJECT
public:
    // `rings` builds the menu's rings as it would open now, without a file-manager selection.
    RadialSettingsPane(SettingsStore& store, std::function<std::vector<RadialRing>()> rings, const Clock& clock,
                       std::function<bool()> trusted, QWidget* parent = nullptr);
    // The pane over the running menu's services: its rings as the menu would build them now.
    static RadialSettingsPane* forMenu(const RadialServices& services, const Clock& clock);

    RadialState& preview() { return m_preview; }
    RadialRingKind previewKind() const { return m_previewKind; }
    RadialPreviewCard& previewCard() const { return *m_card; }
    // The catalogue search text.
    void setQuery(const QString& query);

private:
    void refreshPreview();
    void setPreviewKind(RadialRingKind kind);
    void rebuildFavorites();

    SettingsStore& m_store;
    std::function<std::vector<RadialRing>()> m_rings;
    RadialState m_preview;
    RadialRingKind m_previewKind = RadialRingKind::general;
    QString m_query;
    SettingsForm* m_form = nullptr;
    RadialPreviewCard* m_card = nullptr;
    QWidget* m_favorites = nullptr;
    std::function<void()> m_refreshPicker;
    // The catalogue's groups the user opened; all start closed.
    std::set<QString> m_expanded;
};

}  // namespace velto
