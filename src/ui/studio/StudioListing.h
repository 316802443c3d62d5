#pragma once

// The studio editor's texts and the rules its views follow, computed without drawing: value texts
// (always with a point, whatever the locale), the tabs, the export's proposed name and summary,
// the timeline's geometry and ruler.
//
//   studio_listing::clock(3725.5)                  // "62:05.5"
//   studio_listing::TimelineGeometry g(width, project.duration);   g.x(12.5), g.t(mouseX)

#include "core/studio/StudioProject.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace velto {

// The inspector tabs, in the rail's order.
enum class StudioTab { frame, cut, zoom, cursor, format, audio, keys };
inline constexpr std::array<StudioTab, 7> allStudioTabs{StudioTab::frame,  StudioTab::cut,   StudioTab::zoom,
                                                        StudioTab::cursor, StudioTab::format, StudioTab::audio,
                                                        StudioTab::keys};

namespace studio_texts {
inline const QString title = QStringLiteral("Estúdio");
inline const QString symbol = QStringLiteral("film.stack");
inline const QString windowTitlePrefix = QStringLiteral("Estúdio — ");
inline const QString undoHelp = QStringLiteral("Desfazer (Ctrl+Z)");
inline const QString redoHelp = QStringLiteral("Refazer (Ctrl+Shift+Z)");
inline const QString aspectLabel = QStringLiteral("Formato");
inline const QString exportButton = QStringLiteral("Exportar");
inline const QString showVideo = QStringLiteral("Mostrar vídeo");
inline const QString exportFailedTitle = QStringLiteral("Não foi possível exportar");
inline const QString exportedTitle = QStringLiteral("Vídeo exportado");
inline const QString exportSheetTitle = QStringLiteral("Exportar vídeo");
inline const QString resolutionLabel = QStringLiteral("Resolução");
inline const QString framesLabel = QStringLiteral("Quadros");
inline const QString exportHint = QStringLiteral("4K mantém o texto nítido mesmo com zoom. Use 1080p para arquivos menores.");
inline const QString cancel = QStringLiteral("Cancelar");
inline const QString exportEllipsis = QStringLiteral("Exportar…");
inline const QString saveDialogTitle = QStringLiteral("Salvar vídeo");
inline const QString exportFilter = QStringLiteral("Vídeo MPEG-4 (*.mp4)");
// Frame inspector.
inline const QString backgroundCard = QStringLiteral("Fundo");
inline const QString colorLabel = QStringLiteral("Cor");
inline const QString imageButton = QStringLiteral("Imagem…");
inline const QString wallpapersCard = QStringLiteral("Papéis de parede do sistema");
inline const QString yourScreen = QStringLiteral("Sua tela");
inline const QString marginCard = QStringLiteral("Margem e cantos");
inline const QString margin = QStringLiteral("Margem");
inline const QString cornerRadius = QStringLiteral("Raio dos cantos");
inline const QString shadowCard = QStringLiteral("Sombra");
// Cut inspector.
inline const QString cutCard = QStringLiteral("Começo e fim");
inline const QString nothingCut = QStringLiteral("Nada cortado.");
inline const QString startHere = QStringLiteral("Começar aqui");
inline const QString endHere = QStringLiteral("Terminar aqui");
inline const QString restore = QStringLiteral("Restaurar");
inline const QString cutTip = QStringLiteral("Dica: arraste as alças nas pontas do vídeo na linha do tempo.");
// Cursor, format, audio and keys inspectors.
inline const QString styleCard = QStringLiteral("Estilo");
inline const QString size = QStringLiteral("Tamanho");
inline const QString clickCard = QStringLiteral("Clique");
inline const QString cursorPress = QStringLiteral("Cursor afunda no clique");
inline const QString clickRipple = QStringLiteral("Onda no clique");
inline const QString noCursorPath =
    QStringLiteral("Sem caminho do cursor nesta gravação. Grave pelo Estúdio para o cursor aparecer aqui.");
inline const QString formatCard = QStringLiteral("Formato do vídeo");
inline const QString volumeCard = QStringLiteral("Volume");
inline const QString systemSound = QStringLiteral("Som do sistema");
inline const QString microphone = QStringLiteral("Microfone");
inline const QString keysCard = QStringLiteral("Atalhos na tela");
inline const QString showKeys = QStringLiteral("Mostrar atalhos usados (Super Alt Ctrl)");
inline const QString noKeys = QStringLiteral("Nenhum atalho nesta gravação. Ative “Registrar atalhos” antes de gravar.");
inline const QString keysCountSuffix =
    QStringLiteral(" atalho(s) registrados. Só combinações com Super, Alt, Ctrl — nada do que você digita.");
// Zoom inspector.
inline const QString motionCard = QStringLiteral("Movimento do zoom");
inline const QString motion = QStringLiteral("Movimento");
inline const QString cursorResponse = QStringLiteral("Resposta ao cursor");
inline const QString zoomTransition = QStringLiteral("Transição do zoom");
inline const QString chosenZoomCard = QStringLiteral("Zoom escolhido");
inline const QString magnification = QStringLiteral("Aproximação");
inline const QString transition = QStringLiteral("Transição");
inline const QString followCursor = QStringLiteral("Seguir o cursor");
inline const QString followsNote = QStringLiteral("A câmera acompanha o mouse dentro deste zoom.");
inline const QString staysNote = QStringLiteral("Fica parado no ponto onde o cursor estava no começo.");
inline const QString deleteThisZoom = QStringLiteral("Apagar este zoom");
inline const QString addZoomHere = QStringLiteral("Adicionar zoom aqui");
inline const QString replanAuto = QStringLiteral("Refazer os automáticos");
inline const QString removeAll = QStringLiteral("Tirar todos");
inline const QString outsideStudioNote =
    QStringLiteral("Esta gravação foi feita fora do Estúdio, sem o caminho do cursor: os zooms ficam no centro.");
// Timeline.
inline const QString zoomButton = QStringLiteral("Zoom");
inline const QString deleteButton = QStringLiteral("Apagar");
inline const QString toStart = QStringLiteral("Ir ao começo");
inline const QString playPause = QStringLiteral("Reproduzir");
inline const QString toEnd = QStringLiteral("Ir ao fim");
inline const QString videoTrack = QStringLiteral("Vídeo");
inline const QString zoomTrack = QStringLiteral("Zoom");
inline const QString zoomTrackHelp = QStringLiteral("Clique para ir até o ponto · clique duplo para criar um zoom");
inline const QString timelineName = QStringLiteral("Linha do tempo");
inline const QString previewName = QStringLiteral("Prévia");
}  // namespace studio_texts

namespace studio_listing {

QString tabTitle(StudioTab tab);
QString tabSymbol(StudioTab tab);
// "frame", "cut", …; none for any other text.
QString tabRaw(StudioTab tab);
std::optional<StudioTab> tabFromRaw(const QString& raw);

// "%d:%04.1f" of whole minutes and the remainder in seconds: 3725.5 → "62:05.5".
QString clock(double seconds);
// The value × 100 cut toward zero, then "%": 0.069 → "6%".
QString percent(double value);
// "%.1f×": 3 → "3.0×".
QString factor(double value);
// "%.1f s": 0.75 → "0.8 s".
QString seconds(double value);
// "Rápida" below 0.35, "Equilibrada" below 0.7, "Suave" from there.
QString followWord(double value);
// "0 zooms no vídeo", "1 zoom no vídeo".
QString zoomCountTitle(std::size_t count);
// "Do 0:02.5 ao 1:10.0." when trimmed, else "Nada cortado.".
QString cutSummary(const StudioProject& project);
bool isTrimmed(const StudioProject& project);
bool canRestoreTrim(const StudioProject& project);
// The texts of the keys inspector's note.
QString keysNote(std::size_t count);
// "1920 × 1080 · YouTube, sites".
QString aspectDetail(StudioAspect aspect);
// "Demo (quadrado).mp4": the video's name without its last extension and the aspect in lower case.
QString proposedExportName(const StudioProject& project);
QString exportFolder(const StudioProject& project);
// "Estúdio — Demo.final" for Demo.final.mov.
QString windowTitle(const QString& videoPath);
// "3840 × 2160 · 60 fps · MP4 (H.264) · 42 s": the nominal size, the rate and the trimmed length
// rounded half to even, never negative.
QString exportSummary(const StudioProject& project);
// "Auto 1.8×", "Zoom 2.5×".
QString zoomCaption(const ZoomSegment& zoom);
// "#rrggbb" of components 0…1, each cut toward zero after × 255.
QString hexColor(double red, double green, double blue);
// The time text of the timeline panel: "1:05.3 / 1:32.0".
QString playheadText(double time, double duration);

// The "Sua tela" badge: only on the first wallpaper, and only when it lies in none of the desktop's
// wallpaper folders (then it is the user's own picture).
bool marksYourScreen(int index, const QString& path, const QStringList& folders);
// The tooltip of a wallpaper tile: its file name without the extension.
QString wallpaperName(const QString& path);

// Trim edits at the playhead, keeping 0.5 s to the other end.
double startHere(double time, double trimEnd);
double endHere(double time, double trimStart);

// The timeline's time axis: 70 points of captions, then W = width − 70 for D = max(duration, 0.1).
struct TimelineGeometry {
    static constexpr double captionWidth = 70;
    static constexpr double minimumBlock = 8;
    double width = 0;
    double duration = 0.1;
    TimelineGeometry(double viewWidth, double projectDuration);
    double area() const { return width - captionWidth; }
    // Not limited: a time beyond D lies beyond the right edge.
    double x(double t) const;
    // Within 0…D; not a number reads 0.
    double t(double x) const;
    // Width of a zoom block, at least 8 points.
    double blockWidth(const ZoomSegment& zoom) const;
    // Width of one of a zoom's ramps.
    double rampWidth(const ZoomSegment& zoom, double styleTransition) const;
};

// The ruler: a step of 10 s over 60 s, 5 s over 20 s, else 1 s; ticks from 0 while ≤ D.
double rulerStep(double duration);
struct RulerTick {
    double seconds;
    QString label;  // "%d:%02d"
};
std::vector<RulerTick> rulerTicks(double duration);

// The block move: the start the dragged zoom asks for, kept within 0 and D − length.
double movedStart(double originalStart, double length, double translation, const TimelineGeometry& geometry);

}  // namespace studio_listing

}  // namespace velto
