#include "screens/file_empty_message.h"

#include "screens/screen_kit.h"

namespace screens {

// Not built yet.
void showFileEmptyMessage(std::string_view) { playRefusalBeep(); }

}  // namespace screens
