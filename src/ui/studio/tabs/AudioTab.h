#pragma once

// The audio inspector: the volumes of the system's sound and of the microphone.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeAudioTab(StudioEditorModel& model);

}  // namespace velto
