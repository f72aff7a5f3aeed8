#include "screens/file_selector.h"

namespace kv {

TSaveSlotInfo SaveSlots[10];
int32_t SelectedSlot = -1;
uint8_t FileSelectorSaving = 0;

void ShowFileSelector(const std::string&, const std::string&) {}
void DrawFileSelector() {}

} // namespace kv
