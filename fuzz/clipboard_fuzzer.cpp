// Arbitrary bytes as what the clipboard or a drop brings (plain text, web fragments)
// and as what an editor holds: no line break may ever reach a cell, whose field is one
// line of the page file.

#include "FuzzContext.h"
#include "editor/CellText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagora;
  const std::string_view bytes = fuzz::Bytes(data, size);
  for (const std::string& cell :
       {CellTextFromHtml(bytes), CellTextFromClipboard(bytes), DescriptionFromEditor(bytes)}) {
    if (cell.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  }
  ClipboardTextFromCell(bytes);
  DescriptionForEditor(bytes);
  return 0;
}
