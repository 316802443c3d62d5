#pragma once

#include "ui/notch/NotchModule.h"

namespace velto {

class ActivityCenter;
class CaptureActions;
class CaptureStore;
class Clock;
class Pasteboard;
class ShelfStore;
class TextRecognizer;
class Workspace;

// The "captures" tab: screenshots taken from the panel and the list of captures, searched by the
// text recognised in them, each a card with its actions.
class CapturesModule final : public NotchModule {
public:
    static const QString moduleID;

    // `recognizer` none: the cards' recognition reports "OCR falhou".
    CapturesModule(CaptureStore& captures, CaptureActions& screenshots, ShelfStore& shelf, ActivityCenter& activity,
                   Pasteboard& pasteboard, Workspace& workspace, TextRecognizer* recognizer, Clock& clock);

    QString id() const override { return moduleID; }
    QString title() const override;
    QString symbol() const override;
    std::vector<PermissionKind> permissions() const override;
    QWidget* makeView(const ModuleContext& context) override;
    // Room for every capture's card at its narrowest, at least 600.
    std::optional<double> contentWidth() const override;

private:
    CaptureStore& m_captures;
    CaptureActions& m_screenshots;
    ShelfStore& m_shelf;
    ActivityCenter& m_activity;
    Pasteboard& m_pasteboard;
    Workspace& m_workspace;
    TextRecognizer* m_recognizer;
    Clock& m_clock;
};

}  // namespace velto
