// The red box shown instead of a screen that needs records when there are none.
#pragma once

#include <string_view>

namespace screens {

// Returns when the user has struck a key.
void showFileEmptyMessage(std::string_view actionWord);

}  // namespace screens
