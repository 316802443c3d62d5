#pragma once

// The cut inspector: where the recording starts and ends, set at the playhead or restored.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeCutTab(StudioEditorModel& model);

}  // namespace velto
