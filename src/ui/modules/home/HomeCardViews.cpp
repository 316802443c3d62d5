#include "ui/modules/home/HomeCardViews.h"

#include "ui/modules/home/AgendaCard.h"
#include "ui/modules/home/CapturesHomeCard.h"
#include "ui/modules/home/ClipboardHomeCard.h"
#include "ui/modules/home/FavoritesCard.h"
#include "ui/modules/home/FocusCard.h"
#include "ui/modules/home/HomeView.h"
#include "ui/modules/home/MusicCard.h"
#include "ui/modules/home/NotesHomeCard.h"
#include "ui/modules/home/ShelfHomeCard.h"
#include "ui/modules/home/SystemHomeCard.h"

#include <QPointer>

namespace velto {

QWidget* makeHomeCard(HomeCard card, const HomeSources& in, const ModuleContext& context, HomeView* home) {
    switch (card) {
    case HomeCard::favorites:
        if (!in.favorites || !in.activity || !in.workspace) return nullptr;
        return new FavoritesCard(*in.favorites, *in.settings, *in.activity, *in.workspace, *in.clock, context);
    case HomeCard::music:
        if (!in.media) return nullptr;
        return new MusicCard(*in.media, in.apps, *in.clock);
    case HomeCard::agenda:
        if (!in.calendar) return nullptr;
        return new AgendaCard(*in.calendar, in.meetings, *in.clock, context);
    case HomeCard::focus:
        if (!in.timers) return nullptr;
        return new FocusCard(*in.timers, *in.settings, *in.clock, context);
    case HomeCard::shelf:
        if (!in.shelf || !in.workspace) return nullptr;
        return new ShelfHomeCard(*in.shelf, *in.settings, *in.workspace, context);
    case HomeCard::notes:
        if (!in.notes || !in.activity) return nullptr;
        return new NotesHomeCard(*in.notes, *in.activity, *in.clock, context);
    case HomeCard::clipboard:
        if (!in.clipboard || !in.clipboardMonitor || !in.activity) return nullptr;
        return new ClipboardHomeCard(*in.clipboard, *in.clipboardMonitor, *in.settings, *in.activity, *in.clock,
                                     context);
    case HomeCard::system: {
        if (!in.power || !in.audio || !in.captureActivity) return nullptr;
        auto* view = new SystemHomeCard(*in.power, *in.audio, *in.captureActivity, *in.clock, context);
        // The row's order reads the battery this card polls, rather than asking again.
        QPointer<HomeView> row(home);
        view->onBattery = [row](const std::optional<BatteryInfo>& battery) {
            if (row) row->setBattery(battery);
        };
        return view;
    }
    case HomeCard::captures:
        if (!in.captures || !in.captureActions) return nullptr;
        return new CapturesHomeCard(*in.captures, *in.captureActions, *in.clock, context);
    }
    return nullptr;
}

}  // namespace velto
