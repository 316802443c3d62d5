#pragma once

// Whether a notch panel is open: what would show under the collapsed notch keeps quiet while one
// is. The application's commands answer it.
//
//   if (!presence.isPanelOpen()) banner.show(message);

namespace velto {

class PanelPresence {
public:
    virtual ~PanelPresence() = default;
    virtual bool isPanelOpen() const = 0;
};

}  // namespace velto
