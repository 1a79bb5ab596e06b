// The main menu: the home screen and main loop of the interactive run.
#pragma once

namespace shell {

// Never returns; the quit command ends the program through shutdown.
[[noreturn]] void runMainMenu();

// One drawing of the menu screen (base screen, box, title, items).
void drawMainMenu();

}  // namespace shell
