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

QWidget* makeHomeCard(HomeCard card, const HomeCardParts& in, SettingsStore& settings, Clock& clock,
                      const ModuleContext& context, HomeView* home) {
    switch (card) {
    case HomeCard::favorites:
        if (!in.favorites) return nullptr;
        return new FavoritesCard(in.favorites->favorites, settings, in.favorites->activity, in.favorites->workspace,
                                 clock, context);
    case HomeCard::music:
        if (!in.music) return nullptr;
        return new MusicCard(in.music->media, in.music->apps, clock);
    case HomeCard::agenda:
        if (!in.agenda) return nullptr;
        return new AgendaCard(in.agenda->calendar, in.agenda->meetings, clock, context);
    case HomeCard::focus:
        if (!in.focus) return nullptr;
        return new FocusCard(in.focus->timers, settings, clock, context);
    case HomeCard::shelf:
        if (!in.shelf) return nullptr;
        return new ShelfHomeCard(in.shelf->shelf, settings, in.shelf->workspace, context);
    case HomeCard::notes:
        if (!in.notes) return nullptr;
        return new NotesHomeCard(in.notes->notes, in.notes->activity, clock, context);
    case HomeCard::clipboard:
        if (!in.clipboard) return nullptr;
        return new ClipboardHomeCard(in.clipboard->clipboard, in.clipboard->monitor, settings, in.clipboard->activity,
                                     clock, context);
    case HomeCard::system: {
        if (!in.system) return nullptr;
        auto* view = new SystemHomeCard(in.system->power, in.system->audio, in.system->captureActivity, clock, context);
        // The row's order reads the battery this card polls, rather than asking again.
        QPointer<HomeView> row(home);
        view->onBattery = [row](const std::optional<BatteryInfo>& battery) {
            if (row) row->setBattery(battery);
        };
        return view;
    }
    case HomeCard::captures:
        if (!in.captures) return nullptr;
        return new CapturesHomeCard(in.captures->captures, in.captures->actions, clock, context);
    }
    return nullptr;
}

}  // namespace velto
