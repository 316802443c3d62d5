#pragma once

// The mail views over a mail service of the test's own (scripted servers, in-memory secrets, a
// manual clock), with the stores and desktop pieces they read kept in memory.

#include "support/MailFixture.h"
#include "support/RecordingCommands.h"

#include "core/activity/ActivityCenter.h"
#include "core/mail/MailBannerState.h"
#include "core/settings/SettingsStore.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryWorkspace.h"
#include "ui/kit/Animation.h"
#include "ui/kit/NotchPalette.h"
#include "ui/mail/MailBannerView.h"

#include <QTest>

namespace velto::test {

struct MailViews : MailFixture {
    SettingsStore settings{dir.file(QStringLiteral("settings.json")), 0.3, clock};
    ActivityCenter activity{std::nullopt, 7, clock};
    MemoryWorkspace workspace;
    MemoryPasteboard pasteboard;
    MailBannerState banner{clock};
    RecordingCommands commands;
    kit::AnimationDriver driver{clock};
    kit::AnimationDriver::Override animations{driver};

    // Shows a view at a size on the dark or light panel palette.
    template <class W>
    W* host(W* view, QSize size, bool light = false) {
        kit::installPalette(view, light ? kit::NotchPalette::light() : kit::NotchPalette::dark());
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    static void click(QWidget* widget, QPoint at = {}) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
};

}  // namespace velto::test
