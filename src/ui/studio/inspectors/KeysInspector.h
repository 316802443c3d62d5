#pragma once

// The keys inspector: whether the shortcuts pressed (Super, Alt, Ctrl) show over the recording.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeKeysInspector(StudioEditorModel& model);

}  // namespace velto
