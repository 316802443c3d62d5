#pragma once

// The zoom inspector: the zooms' motion and transition, and the chosen zoom's magnification and
// how it follows the cursor.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeZoomTab(StudioEditorModel& model);

}  // namespace velto
