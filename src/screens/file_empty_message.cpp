#include "screens/file_empty_message.h"

#include <string>

#include "screens/screen_kit.h"

namespace screens {

namespace {
constexpr std::string_view headline = "   ***  FILE IS EMPTY  ***   ";
constexpr std::string_view addLine = " You must ADD records before ";
constexpr std::string_view actionLead = " you can ";
}  // namespace

void showFileEmptyMessage(std::string_view actionWord) {
  drawBaseScreen();
  boxTopRow = 8;
  boxInnerHeight = 4;
  boxInnerWidth = static_cast<int>(headline.size()) + 2;
  useColours(warningFrameColours);
  drawBox();

  const std::string blankLine(headline.size(), ' ');
  const std::string actionLine = std::string(actionLead) + std::string(actionWord) + ". ";
  const int column = centredColumn(headline);
  const int actionColumn = centredColumn(actionLine);
  useColours(warningTextColours);
  writeAt(10, column, blankLine);
  writeAt(11, column, addLine);
  writeAt(12, column, blankLine);
  writeAt(12, actionColumn, actionLine);

  // The words that matter stand out over the lines already written.
  useColours(alertColours);
  writeAt(11, column + static_cast<int>(addLine.find("ADD")), "ADD");
  writeAt(12, actionColumn + static_cast<int>(actionLead.size()), actionWord);
  writeAt(9, column, headline);

  playErrorTones();
  boxTopRow = 18;
  showPauseBox();
}

}  // namespace screens
