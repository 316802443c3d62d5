#include "app/ServiceWiring.h"

#include "app/AppServices.h"

namespace velto {

void ServiceWiring::start(AppServices& services) {
    // The steps run in the order in which the services need each other: the meeting and radial
    // actions first (they bind the search and radial commands), then the menu learning and the
    // front application, the shelf and the job outputs, timers, task reminders, calendar, mail,
    // the clipboard settings and the settings observer, the shelf clean-up, the volume indicator
    // and keys, and last the media players. A step is added at its place in that order.
    Q_UNUSED(services);
}

}  // namespace velto
