#pragma once

// The place a sharing picker points at, and who hears that it closed.
//
//   SharingAnchor anchor;                        // kept by the owner
//   auto* spot = new SharingAnchorView(&anchor); // placed where the picker should point
//   anchor.onClose = [this] { ... };             // run when the picker reports a choice or closes

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto::kit {

// What a sharing picker is shown against, and who hears that it closed.
class SharingAnchor {
public:
    // The widget the picker points at; empty once that widget is gone.
    QPointer<QWidget> view;
    std::function<void()> onClose;

    // The picker reports the chosen service, or none when it was dismissed; runs onClose each time.
    void pickerDidChoose(const std::optional<QString>& service);
};

// An empty widget that takes the size its parent gives and tells its anchor where it is.
class SharingAnchorView : public QWidget {
    Q_OBJECT
public:
    explicit SharingAnchorView(SharingAnchor* anchor, QWidget* parent = nullptr);
    void setAnchor(SharingAnchor* anchor);

private:
    SharingAnchor* m_anchor;
};

}  // namespace velto::kit
