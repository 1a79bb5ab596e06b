#include "shell/shared_state.h"

#include "dates/calendar.h"
#include "lists/show_list.h"
#include "screens/field_editor.h"
#include "screens/record_chooser.h"
#include "screens/reminder_form.h"
#include "screens/screen_kit.h"
#include "store/record_table.h"

namespace shell {

void resetSharedState() {
  store::resetRecordTable();
  dates::resetCalendarTables();
  screens::resetScreenKit();
  screens::selectedRecord = 0;
  screens::formTitle.clear();
  screens::resetFieldTable();
  lists::listMode.clear();
  lists::resetListState();
}

}  // namespace shell
