#pragma once

// The keys inspector: whether the shortcuts pressed (Super, Alt, Ctrl) show over the recording.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeKeysTab(StudioEditorModel& model);

}  // namespace velto
