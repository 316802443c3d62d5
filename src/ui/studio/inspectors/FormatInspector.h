#pragma once

// The format inspector: the aspect of the exported movie.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeFormatInspector(StudioEditorModel& model);

}  // namespace velto
