// The red box shown instead of a screen that needs records when there are none.
#pragma once

#include <string_view>

namespace screens {

// actionWord: "DELETE", "EDIT", "VIEW" or "CHECK". Sounds the error tones
// and returns when the user has struck a key; the key is not acted on.
void showFileEmptyMessage(std::string_view actionWord);

}  // namespace screens
