#pragma once

// The cursor inspector: the pointer's style and size, and how clicks show.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeCursorTab(StudioEditorModel& model);

}  // namespace velto
