// render: the whole level as the editor's full redraw draws it, window by window.
#include <string>

#include "editor_library.h"
#include "level_picture.h"
#include "level_tool.h"
#include "library_check.h"

// Draws one level to a picture file, with bricks loaded from a library folder that becomes the
// current folder on the way. The level is therefore read, and the output path fixed, before that
// change. The library must be started before LevelPicture draws with it.
int RunRender(const ToolOptions& options, std::string* error) {
  const std::string& levelPath = options.inputs[0];
  const std::string outName =
      options.output.empty() ? ReplaceExtension(levelPath, ".png") : options.output;
  LevelBytes level;
  if (!ReadLevelFile(levelPath, &level, error)) return 2;
  // Made absolute while the caller's folder is still current; outName stays as given for the
  // messages.
  const std::string outPath = AbsolutePath(outName);
  if (SamePlace(outPath, levelPath)) {
    *error = "the picture would replace the level " + levelPath + "; give -o OUT.png";
    return 2;
  }
  std::string looked;
  const std::string folder = LibraryFolder(options, {levelPath}, &looked);
  if (!EnterLibraryFolder(folder, error)) return 2;
  if (!LibraryListPresent()) {
    *error = NoListText(looked);
    return 2;
  }
  WarnOfNamesOutsideFolder(ListPathIn(folder));

  StartEditorLibrary();
  const RgbPicture picture =
      ScaledPicture(LevelPicture(level, options.grid, nullptr), options.scale);
  if (!WritePicture(outPath, picture, error, outName)) return 2;
  SayWritten(options, outName,
             std::to_string(picture.width) + " x " + std::to_string(picture.height));
  return 0;
}
