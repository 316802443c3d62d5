#pragma once

// The format inspector: the aspect of the exported movie.

namespace velto {

class InspectorPage;
class StudioEditorModel;

InspectorPage* makeFormatTab(StudioEditorModel& model);

}  // namespace velto
