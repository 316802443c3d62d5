#pragma once

// The frame inspector: the recording's background (gradients, wallpapers, a picture, a colour),
// its margin, corner radius and shadow.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeFrameTab(StudioEditorModel& model);

}  // namespace velto
